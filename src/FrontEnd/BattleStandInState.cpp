/*
 * Shows a running battle as a unit list and a flat map of one level, and turns keys and clicks
 * into calls on a BattlescapeGame controller. Input handlers change the controller or the battle
 * and then call refresh, which rebuilds the texts, the list and the map from the Battlefield. The
 * tick drives the controller's action states through a timer, but stands still while a pop-up is
 * open; init, run when the pop-up closes, releases it. The end of a battle is only flagged by
 * finishBattle, and the next safe point in tick tears the battle down and changes the screen.
 */
#include "BattleStandInState.h"
#include <algorithm>
#include <sstream>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Engine/TranslatedText.h"
#include "LoadGameState.h"
#include "MainMenuState.h"
#include "OptionsBaseState.h"
#include "OriginStyle.h"
#include "PauseState.h"
#include "SaveGameState.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

/// Where the grid lies in the 320 x 200 layout.
const int GRID_X = 220, GRID_Y = 40;
/// Cells at least this large carry their unit's letter.
const int LETTER_CELL = 8;
/// Milliseconds between two steps of an action state until a state sets its own.
const unsigned STATE_INTERVAL = 100;

// Colours of the battle palette: greys from light to dark, then the sides' hues.
const Uint8 WALL = 3, OBJECT = 7, FLOOR = 12, NOTHING = 15;
/// Behind a letter, a dark shade of the side's hue; without one, a light shade.
const Uint8 SIDE_DARK[] = {60, 44, 92}, SIDE_LIGHT[] = {50, 34, 82};

const char *const SIDE_KEYS[] = {"STR_FACTION_PLAYER", "STR_FACTION_HOSTILE", "STR_FACTION_NEUTRAL"};
const char *const STATUS_KEYS[] = {"STR_STATUS_STANDING", "STR_STATUS_WALKING", "STR_STATUS_FLYING",
	"STR_STATUS_TURNING", "STR_STATUS_AIMING", "STR_STATUS_COLLAPSING", "STR_STATUS_DEAD", "STR_STATUS_UNCONSCIOUS",
	"STR_STATUS_PANICKING", "STR_STATUS_BERSERK"};

std::wstring cellText(const Position &p)
{
	std::wostringstream out;
	out << p;
	return out.str();
}

// Takes coordinates relative to the surface; SDL clips whatever reaches over its edge, as a large
// unit on the last cell may.
void fill(Surface *surface, int x, int y, int w, int h, Uint8 color)
{
	SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	SDL_FillRect(surface->getSurface(), &r, color);
}

}

BattleStandInState::BattleStandInState() : State(true), _stateInterval(STATE_INTERVAL)
{
	// Made without frame skipping, so a late tick still runs at most one step of an action state.
	_stateTimer = new Timer(int(_stateInterval));
	_stateTimer->onTimer(StateHandler(&BattleStandInState::onStateStep));
	_stateTimer->start();
	_txtMission = new Text(320, 17, 0, 2);
	_txtSummary = new Text(320, 9, 0, 20);
	_lstHeader = new TextList(214, 9, 2, 30);
	_lstUnits = new TextList(214, 160, 2, 40);
	_txtLevel = new Text(GRID_SIZE, 9, GRID_X, 30);
	_grid = new InteractiveSurface(GRID_SIZE, GRID_SIZE, GRID_X, GRID_Y);
	_txtWarning = new Text(GRID_SIZE, 36, GRID_X, GRID_Y + GRID_SIZE + 4);

	Battlefield *b = battle();
	if (b != nullptr)
		b->applyPalette(this);
	else
		setPalette("PAL_BATTLESCAPE");
	add(_txtMission);
	add(_txtSummary);
	add(_lstHeader);
	add(_lstUnits);
	add(_txtLevel);
	add(_grid);
	add(_txtWarning);
	// One letter for each unit, put on the grid where its unit stands.
	const size_t units = b != nullptr ? b->getUnits().size() : 0;
	// The letters are counted once, here. A unit that joins the battle later has none, and drawMap
	// then gives it the light, unlettered square.
	for (size_t i = 0; i < units; ++i)
	{
		auto *letter = new Text(LETTER_CELL, 9, 0, 0);
		add(letter);
		letter->setText(std::wstring(1, unitLetter(i)));
		_letters.push_back(letter);
	}
	centerAllSurfaces();
	applyBattlescapeTheme();

	_txtMission->setBig();
	_txtMission->setAlign(1);
	_txtSummary->setAlign(1);
	_txtWarning->setWordWrap(true);
	for (Text *letter : _letters)
		letter->setAlign(1);
	for (TextList *list : {_lstHeader, _lstUnits})
	{
		list->setColor(255);
		list->setHighContrast(true);
		list->setArrowColor(255);
		// The six widths add up to the list's 214 pixels: 10 + 80 + 42 + 20 + 20 + 42. The header
		// uses the same columns, so its titles stand above the values.
		list->setColumns(6, 10, 80, 42, 20, 20, 42);
	}
	_lstHeader->addRow(6, L"", tr("STR_UNIT").c_str(), tr("STR_CELL").c_str(), tr("STR_TU_SHORT").c_str(),
		tr("STR_HEALTH_SHORT").c_str(), tr("STR_STATUS").c_str());

	// The keyboard handlers all hang on the unit list. Keys that share a handler, such as level up
	// and down, are told apart there by the event's key symbol.
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onMenuKey), Options::keyBattleOptions);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onQuickSaveKey), Options::keyQuickSave);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onQuickLoadKey), Options::keyQuickLoad);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onEndTurnKey), Options::keyBattleEndTurn);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onNextUnitKey), Options::keyBattleNextUnit);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onPreviousUnitKey), Options::keyBattlePrevUnit);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onInventoryKey), Options::keyBattleInventory);
	_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onKneelKey), Options::keyBattleKneel);
	for (const SDLKey key : {Options::keyBattleLevelUp, Options::keyBattleLevelDown})
		_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onUnitLevelKey), key);
	for (const SDLKey key : {Options::keyBattleReserveNone, Options::keyBattleReserveSnap, Options::keyBattleReserveAimed,
			 Options::keyBattleReserveAuto, Options::keyBattleReserveKneel})
		_lstUnits->setKeyPressHandler(InputHandler(&BattleStandInState::onReserveKey), key);
	_grid->setClickHandler(InputHandler(&BattleStandInState::onGridClick), 0);

	if (b != nullptr)
	{
		// Registered before the controller is made, so the battle already knows its screen when
		// the controller starts work.
		b->setBattleScreen(this);
		if (b->getSelectedUnit() != nullptr)
			_viewLevel = b->getSelectedUnit()->getPosition().z;
	}
	// This first refresh needs only the battle, not the controller, which does not exist yet. It
	// also sets the cell size that clicks and mapToScreen divide and multiply by.
	refresh();
	if (b != nullptr)
	{
		// Needs no null check: battle() finds a battle only through an existing campaign.
		const Campaign *campaign = game->getCampaign();
		_battleGame = new BattlescapeGame(b, this);
		_battleGame->setRules(game->getRuleset(), campaign->getDifficulty());
		_battleGame->setLanguage(game->getLanguage());
		// The reserve settings live in the battle and are handed to each new controller;
		// onReserveKey writes changes back, so they outlast this screen.
		_battleGame->setTUReserved(b->getTUReserved());
		_battleGame->setPlayerTUReserved(b->getTUReserved());
		_battleGame->setKneelReserved(b->getKneelReserved());
		_battleGame->updateCursorForAction();
	}
}

BattleStandInState::~BattleStandInState()
{
	delete _battleGame;
	delete _stateTimer;
	// The battle outlives its screen when the stack is replaced.
	Battlefield *b = battle();
	// The comparison keeps this destructor from unregistering another screen that has taken over
	// the battle in the meantime.
	if (b != nullptr && b->getBattleScreen() == this)
		b->setBattleScreen(nullptr);
}

const TranslatedText &BattleStandInState::tr(const std::string &key) const
{
	return game->getLanguage()->lookup(key);
}

// Looked up anew on each use rather than stored, because leaveBattle takes the battle away from
// the campaign while this screen still exists. Null without a campaign or a battle.
Battlefield *BattleStandInState::battle() const
{
	return game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr;
}

// Units 0 to 25 get A to Z and 26 to 51 get a to z, so index 27 is b; from 52 on the letters
// repeat. The list and the map both use it, which ties a row to its square.
wchar_t BattleStandInState::unitLetter(size_t index)
{
	const size_t i = index % 52;
	return i < 26 ? wchar_t(L'A' + i) : wchar_t(L'a' + (i - 26));
}

// Divides the grid by the longer side of the map, so a 50 by 40 map gets cells of a fiftieth of
// the grid. The 1 in the inner list prevents a division by zero on an empty map, and the outer one
// keeps cells of at least one pixel on huge maps.
int BattleStandInState::cellSize(int width, int length)
{
	return std::max(1, GRID_SIZE / std::max({width, length, 1}));
}

void BattleStandInState::init()
{
	State::init();
	// This screen is on top again, so any pop-up has closed and the controller may go on.
	_popUpOpen = false;
	Battlefield *b = battle();
	if (_turnScreenOpen)
	{
		// The turn screen has closed: what the last turn left behind can go, and a side
		// without units has lost.
		_turnScreenOpen = false;
		if (_battleGame != nullptr && b != nullptr)
		{
			_battleGame->deleteFinishedStates();
			int liveHostile = 0, livePlayer = 0;
			_battleGame->countLiveUnits(liveHostile, livePlayer, false);
			// Counted only after the turn screen, so a side wiped out during a turn loses the
			// battle between turns. With the flag set here, the next tick leaves the battle.
			if (liveHostile == 0 || livePlayer == 0)
				finishBattle(false, livePlayer);
		}
	}
	// From the second turn on, the player's side has to get through its panic phase again before
	// playerMayAct allows an order. The first turn is exempt.
	if (_battleGame != nullptr && b != nullptr && b->getSide() == Battlefield::SIDE_PLAYER && b->getTurn() > 1)
		_battleGame->clearPlayerPanicDone();
	refresh();
}

void BattleStandInState::tick()
{
	State::tick();
	// The game ticks the screen once more before its init when a pop-up closes.
	if (_battleGame != nullptr && !_battleOver && !_popUpOpen)
	{
		// The step may open a pop-up or end the battle, which is why both flags are tested again
		// before the controller's own tick.
		_stateTimer->tick(this, nullptr);
		if (!_battleOver && !_popUpOpen)
			_battleGame->tick();
	}
	// Only here, with the controller back from its work, may the battle go.
	if (_battleOver)
		leaveBattle();
}

void BattleStandInState::onStateStep()
{
	if (_battleGame != nullptr && !_battleOver && !_popUpOpen)
		_battleGame->stepFrontState();
}

// The timer is not restarted: time already waited counts against the new interval. After 60 ms of
// a 100 ms wait, a change to 50 fires on the next tick.
void BattleStandInState::setStateInterval(unsigned interval)
{
	_stateInterval = interval;
	_stateTimer->setInterval(int(interval));
}

// The common gate for player orders. True also guarantees that the controller and the battle
// exist, so handlers use both without further checks. Another side's turn passes only with the
// debug handover.
bool BattleStandInState::playerMayAct() const
{
	const Battlefield *b = battle();
	return _battleGame != nullptr && b != nullptr && !_battleOver && !_popUpOpen
		&& (b->getSide() == Battlefield::SIDE_PLAYER || BattlescapeGame::debugHandover) && !_battleGame->isBusy()
		&& _battleGame->getPlayerPanicDone();
}

void BattleStandInState::onEndTurnKey(InputEvent *)
{
	if (playerMayAct())
		_battleGame->requestEndTurn();
	refresh();
}

void BattleStandInState::onNextUnitKey(InputEvent *)
{
	if (!playerMayAct())
		return;
	Battlefield *b = battle();
	// The action being prepared belongs to the unit selected so far, so it is dropped before the
	// selection moves.
	_battleGame->cancelAction(true);
	if (CombatUnit *unit = b->selectNextUnit(1, false, false, false))
		centerOnPosition(unit->getPosition(), false);
	_battleGame->updateCursorForAction();
	refresh();
}

// Mirrors onNextUnitKey with a step of -1. The map is not redrawn while centring, since the
// closing refresh draws it once anyway.
void BattleStandInState::onPreviousUnitKey(InputEvent *)
{
	if (!playerMayAct())
		return;
	Battlefield *b = battle();
	_battleGame->cancelAction(true);
	if (CombatUnit *unit = b->selectNextUnit(-1, false, false, false))
		centerOnPosition(unit->getPosition(), false);
	_battleGame->updateCursorForAction();
	refresh();
}

// The flag goes up before the push, so the controller rests from this moment until init lowers it.
// Callers inside the controller's work still return into it normally.
void BattleStandInState::popUp(const std::wstring &text)
{
	_popUpOpen = true;
	OriginStyle::pushError(ScreenOrigin::Battle, text, _palette);
}

void BattleStandInState::showNextTurn()
{
	const Battlefield *b = battle();
	if (b == nullptr)
		return;
	// Marks this pop-up as the turn screen; init does its end-of-turn work only for this one and
	// not for info boxes.
	_turnScreenOpen = true;
	// Keeps the index inside SIDE_KEYS whatever side number the battle reports.
	const int side = std::clamp(b->getSide(), 0, 2);
	// Each withArg fills a copy, so the language's own text keeps its placeholder for the next
	// turn.
	popUp(tr("STR_TURN").withArg(b->getTurn()).text() + L"\n"
		+ tr("STR_SIDE_IN_PLAY").withArg(tr(SIDE_KEYS[side]).text()).text());
}

void BattleStandInState::showInfobox(const std::wstring &text)
{
	popUp(text);
}

void BattleStandInState::showInfoboxOK(const std::wstring &text)
{
	popUp(text);
}

// May be called from inside the controller, so it only logs and raises a flag; deleting the
// controller here would pull it away under its running code. Later calls do nothing, so the first
// outcome stands.
void BattleStandInState::finishBattle(bool aborted, int liveSoldiers)
{
	if (_battleOver)
		return;
	const Battlefield *b = battle();
	int liveHostile = 0, livePlayer = 0;
	if (b != nullptr)
		b->countLiveUnits(liveHostile, livePlayer);
	// The order decides ties: an abort outranks the counts, and with nobody alive on either side
	// the outcome reads as won.
	const char *outcome = aborted ? "aborted" : liveHostile == 0 ? "won" : livePlayer == 0 ? "lost" : "ended";
	Log(LOG_INFO) << "The battle is over: " << outcome << " on turn " << (b != nullptr ? b->getTurn() : 0) << ", "
				  << liveSoldiers << " live soldiers, " << liveHostile << " live aliens";
	_battleOver = true;
}

// Called from tick alone, when no controller code is on the call stack. The controller goes first
// because it was built on the battle, then the battle loses its pointer to this screen, and last
// the campaign lets go of the battle.
void BattleStandInState::leaveBattle()
{
	_battleOver = false;
	delete _battleGame;
	_battleGame = nullptr;
	Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->getBattle() != nullptr)
	{
		campaign->getBattle()->setBattleScreen(nullptr);
		campaign->setBattle(nullptr);
	}
	// Until the debriefing exists: a quick battle's throw-away campaign goes, a campaign goes on.
	if (campaign == nullptr || campaign->getMonthsPassed() == -1 || !OptionsBaseState::openers.geoscape)
	{
		MainMenuState::returnToMenu();
		return;
	}
	// The base resolution has to change before the display reset that applies it, and both come
	// before the geoscape screen is created.
	Options::baseXResolution = Options::baseXGeoscape;
	Options::baseYResolution = Options::baseYGeoscape;
	if (game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);
	game->setState(OptionsBaseState::openers.geoscape());
}

// Rebuilds everything from the battle instead of tracking changes, so handlers can call it after
// any order, even one that was refused. Without a battle it blanks the list and the texts and
// stops.
void BattleStandInState::refresh()
{
	Battlefield *b = battle();
	_lstUnits->clearList();
	if (b == nullptr)
	{
		_txtMission->setText(L"");
		_txtSummary->setText(L"");
		_txtLevel->setText(L"");
		return;
	}
	_txtMission->setText(tr(b->getMissionType()));
	// The warning is kept as a key and translated here, so it survives each refresh until a
	// handler clears it.
	_txtWarning->setText(_warning.empty() ? L"" : tr(_warning).text());
	const int side = std::clamp(b->getSide(), 0, 2);
	const CombatUnit *selected = b->getSelectedUnit();
	const Language *language = game->getLanguage();
	const std::wstring selectedName = selected != nullptr ? selected->getName(language, false) : tr("STR_NONE").text();
	_txtSummary->setText(tr("STR_TURN").withArg(b->getTurn()).text() + L"    "
		+ tr("STR_SIDE_IN_PLAY").withArg(tr(SIDE_KEYS[side]).text()).text() + L"    "
		+ tr("STR_SELECTED_UNIT").withArg(selectedName).text());

	const std::vector<CombatUnit *> &units = b->getUnits();
	for (size_t i = 0; i < units.size(); ++i)
	{
		const CombatUnit *unit = units[i];
		const int status = unit->getStatus();
		// A status outside the ten known ones leaves the column empty instead of reading past the
		// table.
		const std::wstring statusText = status >= 0 && status < 10 ? tr(STATUS_KEYS[status]).text() : L"";
		// The strings behind these pointers are temporaries that live until the addRow call ends.
		_lstUnits->addRow(6, std::wstring(1, unitLetter(i)).c_str(), unit->getName(language, false).c_str(),
			cellText(unit->getPosition()).c_str(), std::to_wstring(unit->getTU()).c_str(),
			std::to_wstring(unit->getHealth()).c_str(), statusText.c_str());
	}
	drawMap();
}

// Repaints the whole grid for the level in view. All letters are hidden first, and only those of
// units drawn on this level are shown again, so none stays behind where a unit has left, died or
// changed level.
void BattleStandInState::drawMap()
{
	Battlefield *b = battle();
	fill(_grid, 0, 0, GRID_SIZE, GRID_SIZE, 0);
	for (Text *letter : _letters)
		letter->setVisible(false);
	if (b == nullptr)
		return;
	// The level is limited here, at the point of use, so setViewLevel and centerOnPosition may
	// store any value. A battle with no levels gives 0.
	_viewLevel = std::clamp(_viewLevel, 0, std::max(0, b->getHeight() - 1));
	_txtLevel->setText(tr("STR_LEVEL").withArg(_viewLevel).text());
	_cell = cellSize(b->getWidth(), b->getLength());
	const int c = _cell;
	// Both loops also stop at the grid's edge: a map with more cells than the grid has pixels is
	// cut off rather than shrunk further.
	for (int y = 0; y < b->getLength() && y * c < GRID_SIZE; ++y)
	{
		for (int x = 0; x < b->getWidth() && x * c < GRID_SIZE; ++x)
		{
			const MapTile *tile = b->tileAt(Position(x, y, _viewLevel));
			const bool floor = tile->getDataId(MapTile::FLOOR) != -1;
			const bool object = tile->getDataId(MapTile::OBJECT) != -1;
			// An object hides the floor under it. Walls are one-pixel lines drawn over this
			// square, and only from three pixels up, since in a smaller cell a line would cover
			// half of it or all.
			fill(_grid, x * c, y * c, c, c, object ? OBJECT : floor ? FLOOR : NOTHING);
			// The walls along the cell's west and north edges.
			if (c >= 3 && tile->getDataId(MapTile::WEST_WALL) != -1)
				fill(_grid, x * c, y * c, 1, c, WALL);
			if (c >= 3 && tile->getDataId(MapTile::NORTH_WALL) != -1)
				fill(_grid, x * c, y * c, c, 1, WALL);
		}
	}
	const std::vector<CombatUnit *> &units = b->getUnits();
	for (size_t i = 0; i < units.size(); ++i)
	{
		const CombatUnit *unit = units[i];
		const Position &p = unit->getPosition();
		// Besides units out of play and on other levels, this skips positions off the map, which
		// have no cell to draw.
		if (unit->isOutOfPlay() || p.z != _viewLevel || !b->inside(p))
			continue;
		const int side = std::clamp(unit->getFaction(), 0, 2);
		const bool lettered = c >= LETTER_CELL && i < _letters.size();
		// A large unit's position is its north-west cell: with size 2 and 8-pixel cells it fills
		// 16 by 16 pixels to the east and south.
		const int size = unit->getSize() * c;
		fill(_grid, p.x * c, p.y * c, size, size, lettered ? SIDE_DARK[side] : SIDE_LIGHT[side]);
		if (lettered)
		{
			Text *letter = _letters[i];
			// Letters are placed in screen coordinates, hence the grid's own position is added. In
			// a 16-pixel square, an 8-pixel letter starts 4 pixels in.
			letter->setX(_grid->getX() + p.x * c + (size - letter->getWidth()) / 2);
			letter->setY(_grid->getY() + p.y * c + (size - letter->getHeight()) / 2 + 1);
			letter->setVisible(true);
		}
	}
}

int BattleStandInState::getViewWidth() const
{
	return GRID_SIZE;
}

int BattleStandInState::getViewHeight() const
{
	return GRID_SIZE;
}

void BattleStandInState::setViewLevel(int level)
{
	_viewLevel = level;
	drawMap();
}

// The grid does not scroll, so only the level of the cell matters. Callers that refresh afterwards
// pass false to avoid drawing twice.
void BattleStandInState::centerOnPosition(const Position &cell, bool redraw)
{
	_viewLevel = cell.z;
	if (redraw)
		drawMap();
}

// Gives the top-left pixel of the cell at the size last drawn: with 8-pixel cells, cell (3, 2)
// lies 24 right and 16 below the grid's corner. The level plays no part, and z comes back as 0.
Position BattleStandInState::mapToScreen(const Position &cell) const
{
	return Position(_grid->getX() + cell.x * _cell, _grid->getY() + cell.y * _cell, 0);
}

void BattleStandInState::onMenuKey(InputEvent *)
{
	game->pushState(new PauseState(ScreenOrigin::Battle));
}

// An ironman campaign has only the one save it makes itself.
void BattleStandInState::onQuickSaveKey(InputEvent *)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && !campaign->isIronman())
		game->pushState(new SaveGameState(ScreenOrigin::Battle, SaveKind::Quick, _palette));
}

// Ironman campaigns are barred from quick loading as well.
void BattleStandInState::onQuickLoadKey(InputEvent *)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && !campaign->isIronman())
		game->pushState(new LoadGameState(ScreenOrigin::Battle, _palette));
}

// Moves cost time units, as in any battle outside debug mode.
void BattleStandInState::onInventoryKey(InputEvent *)
{
	const Battlefield *b = battle();
	if (b != nullptr && b->getSelectedUnit() != nullptr)
		game->pushState(new InventoryState(!b->getDebugMode(), this));
}

// Shows the text at once and remembers the key for later refreshes.
void BattleStandInState::showWarning(const std::string &key)
{
	_warning = key;
	_txtWarning->setText(tr(key).text());
}

void BattleStandInState::onGridClick(InputEvent *action)
{
	Battlefield *b = battle();
	if (_battleGame == nullptr || b == nullptr || _battleOver || _popUpOpen || _cursorType == CURSOR_NONE
		|| _battleGame->isBusy())
		return;
	// The mouse position is in scaled pixels, so the scale is divided out before the cell size:
	// 100 at scale 2 is pixel 50, which is cell 6 with 8-pixel cells.
	const int x = int(action->getRelativeMouseX() / action->getXScale()) / _cell;
	const int y = int(action->getRelativeMouseY() / action->getYScale()) / _cell;
	const Position cell(x, y, _viewLevel);
	// The map rarely fills the grid exactly; a click on the strip beside it is ignored.
	if (!b->inside(cell))
		return;
	// Cleared before the order is given, so a warning the order itself raises is still there for
	// the refresh below.
	_warning.clear();
	const Uint8 button = action->getDetails()->button.button;
	// Alt with the left button counts as a secondary click.
	const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
	if (button == SDL_BUTTON_RIGHT || (button == SDL_BUTTON_LEFT && alt))
	{
		// The first secondary click ends what is being prepared.
		if (!_battleGame->cancelAction(false) && b->getSelectedUnit() != nullptr && playerMayAct())
			_battleGame->onSecondaryClick(cell);
	}
	else if (button == SDL_BUTTON_LEFT)
		_battleGame->onPrimaryClick(cell);
	refresh();
}

void BattleStandInState::onKneelKey(InputEvent *)
{
	Battlefield *b = battle();
	// The gate is tested first because it also proves the battle pointer valid for the second
	// test.
	if (!playerMayAct() || b->getSelectedUnit() == nullptr)
		return;
	_warning.clear();
	_battleGame->toggleKneel(b->getSelectedUnit());
	refresh();
}

void BattleStandInState::onUnitLevelKey(InputEvent *action)
{
	Battlefield *b = battle();
	if (!playerMayAct() || b->getSelectedUnit() == nullptr)
		return;
	_warning.clear();
	// Only the two level keys are bound to this handler, so anything but up means down.
	const bool up = action->getDetails()->key.keysym.sym == Options::keyBattleLevelUp;
	_battleGame->changeUnitLevel(b->getSelectedUnit(), up ? Pathfinding::DIR_UP : Pathfinding::DIR_DOWN);
	refresh();
}

void BattleStandInState::onReserveKey(InputEvent *action)
{
	Battlefield *b = battle();
	if (!playerMayAct())
		return;
	const SDLKey key = action->getDetails()->key.keysym.sym;
	if (key == Options::keyBattleReserveKneel)
	{
		// Reserving for kneeling is a separate switch: it toggles and leaves the kind of shot
		// reserved as it was.
		_battleGame->setKneelReserved(!_battleGame->getKneelReserved());
		b->setKneelReserved(_battleGame->getKneelReserved());
		return;
	}
	// The reserve-none key needs no test of its own and falls through to NONE.
	const int kind = key == Options::keyBattleReserveSnap ? UnitAction::SNAP_SHOT
		: key == Options::keyBattleReserveAimed           ? UnitAction::AIMED_SHOT
		: key == Options::keyBattleReserveAuto            ? UnitAction::AUTO_SHOT
														  : UnitAction::NONE;
	// The kind is set for the controller's current use, as the player's choice, and in the battle,
	// where the constructor finds it again. Nothing on this screen displays it, so no refresh
	// follows.
	_battleGame->setTUReserved(kind);
	_battleGame->setPlayerTUReserved(kind);
	b->setTUReserved(kind);
}

}
