/*
 * Announces whose turn begins, then settles what follows once the player or a timer dismisses it.
 * Input and timer both lead to close, which acts once: it takes this screen off the stack, counts
 * the living units and either finishes the battle or centres on a unit and perhaps saves. The save
 * comes last, so a finished battle is not autosaved here.
 */
#include "NextTurnState.h"
#include <algorithm>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "BattlescapeMessage.h"
#include "BattlescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "FrontEnd/SaveGameState.h"
#include "Map.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

/// Where the texts stand below the window's top.
constexpr int TITLE_Y = 68, TURN_Y = 92, SIDE_Y = 108, MESSAGE_Y = 132;

}

NextTurnState::NextTurnState(Battlefield *battle, BattlescapeState *screen)
	: State(true), _battle(battle), _screen(screen)
{
	const int W = Options::baseXResolution, H = Options::baseYResolution;
	const int dx = (W - 320) / 2;
	// The box stands where the map view centres its messages, above the panel.
	const int y0 = _screen->getMap()->getMessage()->getY();

	_bg = new Surface(W, H, 0, 0);
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_txtTitle = new Text(320, 17, 0, 0);
	_txtTurn = new Text(320, 17, 0, 0);
	_txtSide = new Text(320, 17, 0, 0);
	_txtMessage = new Text(320, 17, 0, 0);

	_battle->applyPalette(this);
	add(_bg);
	add(_window);
	add(_txtTitle);
	add(_txtTurn);
	add(_txtSide);
	add(_txtMessage);
	centerAllSurfaces();

	// Explicit places are set after centerAllSurfaces, which would otherwise move them. At a width
	// of 640 the box starts at x = 160, and the background covers the whole screen from its
	// corner.
	_bg->setX(0);
	_bg->setY(0);
	SDL_Rect all{0, 0, Uint16(W), Uint16(H)};
	SDL_FillRect(_bg->getSurface(), &all, 15);
	_window->setX(dx);
	_window->setY(y0);
	const std::pair<Text *, int> rows[] = {{_txtTitle, TITLE_Y}, {_txtTurn, TURN_Y}, {_txtSide, SIDE_Y},
		{_txtMessage, MESSAGE_Y}};
	for (const auto &[text, offset] : rows)
	{
		text->setX(dx);
		text->setY(y0 + offset);
	}

	_window->setColor(255);
	_window->setHighContrast(true);
	if (ResourcePack *pack = game->getResourcePack())
		_window->setBackground(pack->getSurface("TAC00.SCR"));

	const Language *language = game->getLanguage();
	const bool player = _battle->getSide() == Battlefield::SIDE_PLAYER;
	_txtTitle->setText(language->lookup("STR_ORVANE").text());
	_txtTurn->setText(language->lookup("STR_TURN").withArg(_battle->getTurn()).text());
	// Any side other than the player's is announced as the aliens.
	_txtSide->setText(
		language->lookup("STR_SIDE").withArg(language->lookup(player ? "STR_KERU" : "STR_ALIENS").text()).text());
	_txtMessage->setText(language->lookup("STR_PRESS_BUTTON_TO_CONTINUE").text());
	for (const auto &row : rows)
	{
		Text *text = row.first;
		text->setColor(255);
		text->setBig();
		text->setAlign(1);
		text->setHighContrast(true);
	}

	// A drag begun on the battle screen must not carry on beneath this one.
	_screen->stopDragScroll();
	// The timer exists only with this option, so tick and close test it for null.
	if (Options::skipNextTurnScreen)
	{
		_timer = new Timer(SKIP_INTERVAL);
		_timer->onTimer(StateHandler(&NextTurnState::close));
		_timer->start();
	}
}

NextTurnState::~NextTurnState()
{
	delete _timer;
}

// Turn 1 always qualifies, then each multiple of the frequency: with 5, turns 1, 5 and 10. A
// frequency of 0 or less counts as 1, which also avoids dividing by zero.
bool NextTurnState::isAutosaveTurn(int turn, int frequency)
{
	return turn == 1 || turn % std::max(1, frequency) == 0;
}

void NextTurnState::handle(InputEvent *action)
{
	State::handle(action);
	const Uint8 type = action->getDetails()->type;
	if (type == SDL_KEYDOWN || type == SDL_MOUSEBUTTONDOWN)
		close();
}

void NextTurnState::tick()
{
	State::tick();
	if (_timer != nullptr)
		_timer->tick(this, nullptr);
}

void NextTurnState::resize(int &dX, int &dY)
{
	// Recentring shifts the background with the rest, so it is put back in the corner.
	recenter(dX, dY);
	_bg->setX(0);
	_bg->setY(0);
}

void NextTurnState::close()
{
	// A key and the timer in the same frame would settle the turn twice.
	if (_closed)
		return;
	_closed = true;
	if (_timer != nullptr)
		_timer->stop();
	// Finished states are cleared before the units are counted below.
	if (BattlescapeGame *controller = _screen->getBattleGame())
		controller->deleteFinishedStates();
	// Popped before anything else is opened, so that a save screen pushed later is not the one
	// removed. Members are still read afterwards, so this object has to outlive the call.
	game->popState();

	int liveHostile = 0, livePlayer = 0;
	if (BattlescapeGame *controller = _screen->getBattleGame())
		controller->countLiveUnits(liveHostile, livePlayer, false);
	// With either side wiped out the battle ends here, with neither centring nor saving.
	if (liveHostile == 0 || livePlayer == 0)
	{
		_screen->finishBattle(false, livePlayer);
		return;
	}
	_screen->onCenterUnit(nullptr);

	// Saves are made only as the player's own turn starts.
	if (_battle->getSide() != Battlefield::SIDE_PLAYER || !isAutosaveTurn(_battle->getTurn(), Options::autosaveFrequency))
		return;
	const Campaign *campaign = game->getCampaign();
	// An ironman campaign saves even when the autosave option is off, and never makes the ordinary
	// autosave here.
	if (campaign != nullptr && campaign->isIronman())
		game->pushState(new SaveGameState(ScreenOrigin::Battle, SaveKind::Ironman, _palette));
	else if (Options::autosave)
		game->pushState(new SaveGameState(ScreenOrigin::Battle, SaveKind::AutoBattle, _palette));
}

}
