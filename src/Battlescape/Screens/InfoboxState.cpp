/*
 * Shows a framed message over the battle and closes it on a timer or on input, whichever comes
 * first. handle and the timer, driven from tick, both end in close, where the shared _closed flag
 * lets a single pop through.
 */
#include "InfoboxState.h"
#include "Battlescape/Battlefield.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Timer.h"
#include "Widgets/Frame.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

/// The battle's palette, when the campaign holds a battle.
void applyBattlePalette(State *screen)
{
	const Campaign *campaign = State::game->getCampaign();
	if (campaign != nullptr && campaign->getBattle() != nullptr)
		campaign->getBattle()->applyPalette(screen);
}

}

InfoboxState::InfoboxState(const std::wstring &message) : State(false)
{
	_frame = new Frame(261, 122, 34, 10);
	_txtMessage = new Text(251, 112, 39, 15);

	applyBattlePalette(this);
	add(_frame);
	add(_txtMessage);
	centerAllSurfaces();

	_frame->setColor(7);
	_frame->setSecondaryColor(14);
	_frame->setThickness(9);
	_frame->setHighContrast(true);

	_txtMessage->setColor(255);
	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setHighContrast(true);
	_txtMessage->setText(message);

	_timer = new Timer(CLOSE_INTERVAL);
	_timer->onTimer(StateHandler(&InfoboxState::close));
	_timer->start();
}

InfoboxState::~InfoboxState()
{
	// The timer is deleted here because, unlike the frame and the text, it was not handed over
	// with add.
	delete _timer;
}

void InfoboxState::handle(InputEvent *action)
{
	State::handle(action);
	const Uint8 type = action->getDetails()->type;
	// Presses count but releases don't, so letting go of a key held while the box opened leaves it
	// up.
	if (type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN)
		close();
}

void InfoboxState::tick()
{
	State::tick();
	// The timer fires from here alone, so the box stays open while the state isn't ticked.
	_timer->tick(this, nullptr);
}

void InfoboxState::close()
{
	// A key and the timer in the same frame would pop the screen below as well.
	if (_closed)
		return;
	_closed = true;
	_timer->stop();
	game->popState();
}

}
