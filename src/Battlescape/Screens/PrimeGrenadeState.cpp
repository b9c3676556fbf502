/*
 * Builds the timer pop-up and turns a click on one of its buttons into a number equal to the
 * button's index. The constructor lays out the surfaces and fills two parallel arrays of buttons
 * and digits. onTimerClick() finds the clicked button again by comparing the event's sender with
 * the array. In inventory mode the number goes to the grenade and one state is popped; otherwise
 * it goes into the action's primeFuse and two are popped. Cancelling pops one state in either
 * mode.
 */
#include "PrimeGrenadeState.h"
#include <string>
#include <SDL.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Frame.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

void fill(Surface *surface, int x, int y, int w, int h, Uint8 color)
{
	SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	SDL_FillRect(surface->getSurface(), &r, color);
}

}

PrimeGrenadeState::PrimeGrenadeState(UnitAction *action, bool inInventory, CombatItem *grenade)
	: State(false), _action(action), _inInventory(inInventory), _grenade(grenade)
{
	_bg = new Surface(192, 93, 65, 45);
	_frame = new Frame(192, 27, 65, 37);
	_title = new Text(192, 24, 65, 44);
	const Battlefield *battle = game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr;
	if (_inInventory || battle == nullptr)
		setPalette("PAL_BATTLESCAPE");
	else
		battle->applyPalette(this);

	add(_bg);
	add(_frame);
	add(_title);
	for (int i = 0; i < BUTTONS; ++i)
	{
		// Button 13, for example, falls in column 5 of row 1, so it stands at x 66 + 120 = 186 and
		// y 64 + 25 = 89 before centring.
		const int column = i % PER_ROW, row = i / PER_ROW;
		auto *button = new InteractiveSurface(22, 22, 66 + 24 * column, 64 + 25 * row);
		auto *number = new Text(20, 20, 67 + 24 * column, 67 + 25 * row);
		_buttons[static_cast<size_t>(i)] = button;
		_numbers[static_cast<size_t>(i)] = number;
		add(button);
		add(number);
	}
	centerAllSurfaces();
	// Below the middle of a tall display.
	const int down = (Options::baseYResolution - 200) / 2 / 2;
	// This shift adds to the centring, so it has to follow it: a base height of 400 moves
	// everything 50 pixels down, a height of 200 moves nothing.
	for (Surface *s : _surfaces)
		s->setY(s->getY() + down);

	fill(_bg, 0, 0, _bg->getWidth(), _bg->getHeight(), 105);
	_frame->setColor(99);
	_frame->setSecondaryColor(108);
	_frame->setThickness(3);
	_frame->setHighContrast(true);
	_title->setText(game->getLanguage()->lookup("STR_SET_TIMER"));
	_title->setBig();
	_title->setAlign(1);
	_title->setColor(15);
	_title->setHighContrast(true);
	for (int i = 0; i < BUTTONS; ++i)
	{
		InteractiveSurface *button = _buttons[static_cast<size_t>(i)];
		// The smaller second fill leaves a one-pixel border of the first colour.
		fill(button, 0, 0, 22, 22, 15);
		fill(button, 1, 1, 20, 20, 108);
		button->setClickHandler(InputHandler(&PrimeGrenadeState::onTimerClick), 0);
		Text *number = _numbers[static_cast<size_t>(i)];
		number->setBig();
		number->setText(std::to_wstring(i));
		number->setAlign(1);
		number->setVerticalAlign(1);
		number->setColor(15);
		number->setHighContrast(true);
	}
}

// Outside the inventory, -1 in primeFuse tells the action's owner that no timer was chosen, as 0
// is a valid choice.
void PrimeGrenadeState::cancel()
{
	if (!_inInventory && _action != nullptr)
		_action->primeFuse = -1;
	game->popState();
}

void PrimeGrenadeState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *e = action->getDetails();
	if (e != nullptr && e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_RIGHT)
		cancel();
}

void PrimeGrenadeState::onTimerClick(InputEvent *action)
{
	const SDL_Event *e = action != nullptr ? action->getDetails() : nullptr;
	if (e != nullptr && e->button.button == SDL_BUTTON_RIGHT)
	{
		cancel();
		return;
	}
	// Stays -1 when there is no event or the sender is not one of the buttons; the dialog then
	// remains open and nothing is changed.
	int chosen = -1;
	for (int i = 0; i < BUTTONS; ++i)
	{
		if (action != nullptr && action->getSender() == _buttons[static_cast<size_t>(i)])
			chosen = i;
	}
	if (chosen < 0)
		return;
	if (_inInventory)
	{
		if (_grenade != nullptr)
			_grenade->setFuseTimer(chosen);
		game->popState();
		return;
	}
	if (_action != nullptr)
		_action->primeFuse = chosen;
	// The action menu below goes too: the battle screen carries the priming out.
	game->popState();
	game->popState();
}

}
