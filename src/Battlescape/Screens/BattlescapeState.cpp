/*
 * Runs the battle screen: it lays out the map and control panel, passes input to the controller,
 * and takes the mission to its end. Each tick runs the controller, the animation timer and the
 * state timer in turn, or else pushes one queued pop-up. The end of a battle comes in two steps:
 * finishBattle records the outcome, and endBattle acts on it once the controller is out of its
 * step, with a next stage, a final screen or the debriefing. The short methods at the end forward
 * to the Map and its Camera.
 */
#include "BattlescapeState.h"
#include <algorithm>
#include <cmath>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapGen/BriefingState.h"
#include "Battlescape/Pathfinding.h"
#include "Camera.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Engine/TranslatedText.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "FrontEnd/OriginStyle.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/Dialogs/DefeatState.h"
#include "Geoscape/Dialogs/VictoryState.h"
#include "InfoboxOKState.h"
#include "InfoboxState.h"
#include "InventoryState.h"
#include "NextTurnState.h"
#include "Map.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/Ruleset.h"
#include "WarningMessage.h"
#include "Widgets/Bar.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/ImageButton.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"

namespace Orvane
{

// Static, so it belongs to no single screen: set when a queued pop-up is pushed, and used up by a
// later tick that finds the queue empty.
bool BattlescapeState::_afterPopup = false;
// While this is null, showDebriefing drops the battle itself and goes back to the menu or the
// campaign.
State *(*BattlescapeState::makeDebriefing)() = nullptr;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3, while -2.4 gives -2.
int roundToNearest(double x)
{
	return x < 0.0 ? int(std::ceil(x - 0.5)) : int(std::floor(x + 0.5));
}

namespace
{

/// Rows of "ICONS.PCK" that hold the panel, and where a replacement picture of the reserve
/// buttons goes on it.
constexpr int ICONS_TOP = 144, RESERVE_PICTURE_X = 48, RESERVE_PICTURE_Y = 176;
// Entry n belongs to enemy button n, so the order has to follow the buttons.
const char *const ENEMY_TOOLTIPS[BattlescapeState::VISIBLE_ENEMIES] = {"STR_CENTER_ON_ENEMY_1", "STR_CENTER_ON_ENEMY_2",
	"STR_CENTER_ON_ENEMY_3", "STR_CENTER_ON_ENEMY_4", "STR_CENTER_ON_ENEMY_5", "STR_CENTER_ON_ENEMY_6",
	"STR_CENTER_ON_ENEMY_7", "STR_CENTER_ON_ENEMY_8", "STR_CENTER_ON_ENEMY_9", "STR_CENTER_ON_ENEMY_10"};

}

// The constructor uses the campaign and its battle without testing them, so this is where both are
// checked. The caller must be ready for null.
BattlescapeState *BattlescapeState::open()
{
	const Campaign *campaign = game->getCampaign();
	if (campaign == nullptr || campaign->getBattle() == nullptr)
	{
		Log(LOG_WARNING) << "No battle in the campaign: no battle screen opened";
		return nullptr;
	}
	return new BattlescapeState();
}

BattlescapeState::BattlescapeState() : State(true), _battle(game->getCampaign()->getBattle())
{
	// First, before anything is made: a battle without the palette of its depth leaves no
	// half-built screen behind.
	_battle->applyPalette(this);
	// Panel widgets are placed from this corner, with the panel centred and at the bottom. A base
	// width of 640 and a panel 320 wide would give x = 160.
	const int W = Options::baseXResolution, H = Options::baseYResolution;
	const int x = W / 2 - PANEL_WIDTH / 2, y = H - PANEL_HEIGHT;

	// The map covers the whole screen, panel included; the last argument is the height left
	// visible above the panel.
	_map = new Map(game->getResourcePack(), _battle, W, H, 0, 0, H - PANEL_HEIGHT);
	_icons = new InteractiveSurface(PANEL_WIDTH, PANEL_HEIGHT, x, y);
	_numLayers = new NumberText(3, 5, x + 232, y + 6);
	_rank = new Surface(26, 23, x + 107, y + 33);
	_btnUnitUp = new InteractiveSurface(32, 16, x + 48, y);
	_btnUnitDown = new InteractiveSurface(32, 16, x + 48, y + 16);
	_btnMapUp = new InteractiveSurface(32, 16, x + 80, y);
	_btnMapDown = new InteractiveSurface(32, 16, x + 80, y + 16);
	_btnShowMap = new InteractiveSurface(32, 16, x + 112, y);
	_btnKneel = new InteractiveSurface(32, 16, x + 112, y + 16);
	_btnInventory = new InteractiveSurface(32, 16, x + 144, y);
	_btnCenter = new InteractiveSurface(32, 16, x + 144, y + 16);
	_btnNextSoldier = new InteractiveSurface(32, 16, x + 176, y);
	_btnNextStop = new InteractiveSurface(32, 16, x + 176, y + 16);
	_btnShowLayers = new InteractiveSurface(32, 16, x + 208, y);
	_btnHelp = new InteractiveSurface(32, 16, x + 208, y + 16);
	_btnEndTurn = new InteractiveSurface(32, 16, x + 240, y);
	_btnAbort = new InteractiveSurface(32, 16, x + 240, y + 16);
	_btnStats = new InteractiveSurface(164, 23, x + 107, y + 33);
	_txtName = new Text(136, 10, x + 135, y + 32);
	_numTimeUnits = new NumberText(15, 5, x + 136, y + 42);
	_numEnergy = new NumberText(15, 5, x + 154, y + 42);
	_numHealth = new NumberText(15, 5, x + 136, y + 50);
	_numMorale = new NumberText(15, 5, x + 154, y + 50);
	_barTimeUnits = new Bar(102, 3, x + 170, y + 41);
	_barEnergy = new Bar(102, 3, x + 170, y + 45);
	_barHealth = new Bar(102, 3, x + 170, y + 49);
	_barMorale = new Bar(102, 3, x + 170, y + 53);
	_btnReserveNone = new ImageButton(17, 11, x + 60, y + 33);
	_btnReserveSnap = new ImageButton(17, 11, x + 78, y + 33);
	_btnReserveAimed = new ImageButton(17, 11, x + 60, y + 45);
	_btnReserveAuto = new ImageButton(17, 11, x + 78, y + 45);
	_btnReserveKneel = new ImageButton(10, 23, x + 96, y + 33);
	_btnZeroTUs = new ImageButton(10, 23, x + 49, y + 33);
	_btnLeftHandItem = new InteractiveSurface(32, 48, x + 8, y + 5);
	_numAmmoLeft = new NumberText(30, 5, x + 8, y + 4);
	_btnRightHandItem = new InteractiveSurface(32, 48, x + 280, y + 5);
	_numAmmoRight = new NumberText(30, 5, x + 280, y + 4);
	// The enemy buttons stack upwards, 13 pixels apart: the first is at y - 16, the tenth at y -
	// 133.
	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		_btnVisibleUnit[size_t(n)] = new InteractiveSurface(15, 12, x + 300, y - 16 - 13 * n);
		_numVisibleUnit[size_t(n)] = new NumberText(15, 12, x + 306, y - 12 - 13 * n);
	}
	// The tenth has two digits.
	_numVisibleUnit[VISIBLE_ENEMIES - 1]->setX(_numVisibleUnit[VISIBLE_ENEMIES - 1]->getX() - 2);
	_warning = new WarningMessage(x + 48, y + 32);
	_txtDebug = new Text(300, 10, 20, 0);
	_txtTooltip = new Text(300, 10, x + 2, y - 10);
	_btnLaunch = new InteractiveSurface(32, 24, W - 32, 0);
	_btnPsi = new InteractiveSurface(32, 24, W - 32, 25);

	if (game->getCursor() != nullptr)
		game->getCursor()->setColor(144);
	if (game->getFpsCounter() != nullptr)
		game->getFpsCounter()->setColor(144);

	// The map and then the panel go in first, so that the buttons, numbers and bars are drawn over
	// them.
	for (Surface *s : std::initializer_list<Surface *>{_map, _icons, _numLayers, _rank, _btnUnitUp, _btnUnitDown,
			 _btnMapUp, _btnMapDown, _btnShowMap, _btnKneel, _btnInventory, _btnCenter, _btnNextSoldier,
			 _btnNextStop, _btnShowLayers, _btnHelp, _btnEndTurn, _btnAbort, _btnStats, _txtName, _numTimeUnits,
			 _numEnergy, _numHealth, _numMorale, _barTimeUnits, _barEnergy, _barHealth, _barMorale,
			 _btnReserveNone, _btnReserveSnap, _btnReserveAimed, _btnReserveAuto, _btnReserveKneel, _btnZeroTUs,
			 _btnLeftHandItem, _numAmmoLeft, _btnRightHandItem, _numAmmoRight})
		add(s);
	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		add(_btnVisibleUnit[size_t(n)]);
		add(_numVisibleUnit[size_t(n)]);
	}
	add(_warning);
	add(_txtDebug);
	add(_txtTooltip);
	ResourcePack *pack = game->getResourcePack();
	const SpriteSet *spicons = pack->getSpriteSet("SPICONS.DAT");
	add(_btnLaunch);
	add(_btnPsi);
	// A missing sprite set or frame leaves a null here, and the button stays blank; the battle
	// still opens, with a warning in the log.
	Surface *launch = spicons != nullptr ? spicons->getFrame(0) : nullptr;
	Surface *psi = spicons != nullptr ? spicons->getFrame(1) : nullptr;
	if (launch != nullptr)
		launch->blitShaded(_btnLaunch, 0, 0, 0);
	if (psi != nullptr)
		psi->blitShaded(_btnPsi, 0, 0, 0);
	Surface *icons = pack->getSurface("ICONS.PCK");
	if (icons == nullptr || launch == nullptr || psi == nullptr)
	{
		Log(LOG_WARNING) << "ICONS.PCK or the launch and psi pictures of SPICONS.DAT are missing: "
						 << "the battle's control panel is drawn without them";
	}
	_btnLaunch->setVisible(false);
	_btnPsi->setVisible(false);

	_map->init();
	// The controller is made near the end of this constructor, so until then the map is told that
	// there is none.
	_map->setBattleGame(nullptr);

	// The panel's picture, with a replacement for the reserve buttons when there is one.
	if (icons != nullptr)
	{
		// The replacement is painted on a copy, which keeps it off the resource pack's own
		// picture.
		Surface picture(*icons);
		if (Surface *reserve = pack->getSurface("VETHReserve"))
			reserve->blitShaded(&picture, RESERVE_PICTURE_X, RESERVE_PICTURE_Y, 0);
		// Panel row 0 comes from picture row 144. The limits on both sizes keep a smaller picture
		// from being read past its edge; the rest of the panel is then left as it was.
		for (int py = 0; py < PANEL_HEIGHT && ICONS_TOP + py < picture.getHeight(); ++py)
			for (int px = 0; px < PANEL_WIDTH && px < picture.getWidth(); ++px)
				_icons->setPixel(px, py, picture.getPixel(px, ICONS_TOP + py));
	}

	_numLayers->setColor(14);
	_numLayers->setValue(1);
	_numAmmoLeft->setColor(2);
	_numAmmoLeft->setValue(999);
	_numAmmoRight->setColor(2);
	_numAmmoRight->setValue(999);
	_icons->setEnterHandler(InputHandler(&BattlescapeState::onPanelEnter));
	_icons->setLeaveHandler(InputHandler(&BattlescapeState::onPanelLeave));

	const struct
	{
		InteractiveSurface *button;
		const char *tooltip;
	} tooltips[] = {{_btnUnitUp, "STR_UNIT_LEVEL_ABOVE"}, {_btnUnitDown, "STR_UNIT_LEVEL_BELOW"},
		{_btnMapUp, "STR_VIEW_LEVEL_ABOVE"}, {_btnMapDown, "STR_VIEW_LEVEL_BELOW"}, {_btnShowMap, "STR_MINIMAP"},
		{_btnKneel, "STR_KNEEL"}, {_btnInventory, "STR_INVENTORY"}, {_btnCenter, "STR_CENTER_SELECTED_UNIT"},
		{_btnNextSoldier, "STR_NEXT_UNIT"}, {_btnNextStop, "STR_DESELECT_UNIT"},
		{_btnShowLayers, "STR_MULTI_LEVEL_VIEW"}, {_btnHelp, "STR_OPTIONS"}, {_btnEndTurn, "STR_END_TURN"},
		{_btnAbort, "STR_ABORT_MISSION"}, {_btnStats, "STR_UNIT_STATS"},
		{_btnReserveNone, "STR_DONT_RESERVE_TIME_UNITS"}, {_btnReserveSnap, "STR_RESERVE_TIME_UNITS_FOR_SNAP_SHOT"},
		{_btnReserveAimed, "STR_RESERVE_TIME_UNITS_FOR_AIMED_SHOT"},
		{_btnReserveAuto, "STR_RESERVE_TIME_UNITS_FOR_AUTO_SHOT"},
		{_btnReserveKneel, "STR_RESERVE_TIME_UNITS_FOR_KNEEL"}, {_btnZeroTUs, "STR_EXPEND_ALL_TIME_UNITS"},
		{_btnLeftHandItem, "STR_USE_LEFT_HAND"}, {_btnRightHandItem, "STR_USE_RIGHT_HAND"}};
	// The buttons share two handlers, which read the text's key from the sender's tooltip.
	for (const auto &entry : tooltips)
	{
		entry.button->setTooltip(entry.tooltip);
		InteractiveSurface *button = entry.button;
		button->setEnterHandler(InputHandler(&BattlescapeState::onTooltipEnter));
		button->setLeaveHandler(InputHandler(&BattlescapeState::onTooltipLeave));
	}

	_btnInventory->setClickHandler(InputHandler(&BattlescapeState::onInventory), SDL_BUTTON_LEFT);
	_btnInventory->setKeyPressHandler(InputHandler(&BattlescapeState::onInventory), Options::keyBattleInventory);
	_btnCenter->setClickHandler(InputHandler(&BattlescapeState::onCenterUnit), SDL_BUTTON_LEFT);
	_btnCenter->setKeyPressHandler(InputHandler(&BattlescapeState::onCenterUnit), Options::keyBattleCenterUnit);
	_btnNextSoldier->setClickHandler(InputHandler(&BattlescapeState::onNextUnit), SDL_BUTTON_LEFT);
	_btnNextSoldier->setKeyPressHandler(InputHandler(&BattlescapeState::onNextUnit), Options::keyBattleNextUnit);
	_btnNextSoldier->setKeyPressHandler(InputHandler(&BattlescapeState::onPreviousUnit), Options::keyBattlePrevUnit);
	_btnHelp->setClickHandler(InputHandler(&BattlescapeState::onOptions), SDL_BUTTON_LEFT);
	_btnHelp->setKeyPressHandler(InputHandler(&BattlescapeState::onOptions), Options::keyBattleOptions);
	_btnEndTurn->setClickHandler(InputHandler(&BattlescapeState::onEndTurn), SDL_BUTTON_LEFT);
	_btnEndTurn->setKeyPressHandler(InputHandler(&BattlescapeState::onEndTurn), Options::keyBattleEndTurn);
	registerInput();

	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		_btnVisibleUnit[size_t(n)]->setTooltip(ENEMY_TOOLTIPS[n]);
		_btnVisibleUnit[size_t(n)]->setEnterHandler(InputHandler(&BattlescapeState::onTooltipEnter));
		_btnVisibleUnit[size_t(n)]->setLeaveHandler(InputHandler(&BattlescapeState::onTooltipLeave));
		_numVisibleUnit[size_t(n)]->setColor(16);
		_numVisibleUnit[size_t(n)]->setValue(unsigned(n + 1));
		// No enemy in the slot yet: the unit panel's refresh shows the buttons in use.
		const bool used = _visibleUnit[size_t(n)] != nullptr;
		_btnVisibleUnit[size_t(n)]->setVisible(used);
		_numVisibleUnit[size_t(n)]->setVisible(used);
	}

	_warning->setColor(32);
	_warning->setTextColor(16);
	_txtName->setColor(128);
	_txtName->setSecondaryColor(128);
	_txtName->setHighContrast(true);
	_numTimeUnits->setColor(64);
	_numEnergy->setColor(16);
	_numHealth->setColor(32);
	_numMorale->setColor(192);
	_barTimeUnits->setColor(64);
	_barTimeUnits->setScale(1.0);
	_barEnergy->setColor(16);
	_barEnergy->setScale(1.0);
	_barHealth->setColor(32);
	_barHealth->setSecondaryColor(82);
	_barHealth->setScale(1.0);
	_barMorale->setColor(192);
	_barMorale->setScale(1.0);
	_txtDebug->setColor(128);
	_txtDebug->setSecondaryColor(128);
	_txtDebug->setHighContrast(true);
	_txtTooltip->setColor(255);
	_txtTooltip->setSecondaryColor(255);
	_txtTooltip->setHighContrast(true);

	// The image buttons show the panel's own picture under them.
	const std::pair<ImageButton *, Uint8> images[] = {{_btnReserveNone, 67}, {_btnReserveSnap, 35},
		{_btnReserveAimed, 35}, {_btnReserveAuto, 35}, {_btnReserveKneel, 35}, {_btnZeroTUs, 35}};
	// The panel must be painted by now: a copy taken earlier would be empty.
	for (const auto &[button, colour] : images)
	{
		button->copy(_icons);
		button->setColor(colour);
	}
	// The four share the address of _reserve, so that one pointer stands for the reservation
	// chosen; init sets it from the battle.
	for (ImageButton *button : {_btnReserveNone, _btnReserveSnap, _btnReserveAimed, _btnReserveAuto})
		button->setGroup(&_reserve);

	pack->playMusic("GMTACTIC");

	_animTimer = new Timer(int(DEFAULT_INTERVAL));
	_animTimer->onTimer(StateHandler(&BattlescapeState::onAnimationTimer));
	_gameTimer = new Timer(int(DEFAULT_INTERVAL));
	_gameTimer->onTimer(StateHandler(&BattlescapeState::onStateTimer));

	_battle->setBattleScreen(this);
	_battleGame = new BattlescapeGame(_battle, this);
	_battleGame->setRules(game->getRuleset(), game->getCampaign()->getDifficulty());
	_battleGame->setLanguage(game->getLanguage());
	// The map gets the controller last, when it already has its rules and language.
	_map->setBattleGame(_battleGame);
	// Until init has found a unit to command, this stands in for the finished panic phase in the
	// button checks.
	_firstInit = true;
	_isMouseScrolling = false;
	_isMouseScrolled = false;
	_currentTooltip.clear();
}

BattlescapeState::~BattlescapeState()
{
	delete _animTimer;
	delete _gameTimer;
	delete _battleGame;
	// Queued screens that were not pushed still belong to this one; pushed ones have left the
	// queue and belong to the game.
	for (State *popup : _popups)
		delete popup;
	// The battle outlives its screen when the stack is replaced.
	const Campaign *campaign = game->getCampaign();
	// The pointer is compared with the campaign's battle before it is followed, as the battle may
	// be gone already. The last test leaves a newer screen's registration alone.
	if (_battle != nullptr && campaign != nullptr && campaign->getBattle() == _battle
		&& _battle->getBattleScreen() == this)
		_battle->setBattleScreen(nullptr);
}

// A reservation without a button of its own counts as no reservation.
ImageButton *BattlescapeState::getReserveButton(int kind) const
{
	switch (kind)
	{
	case UnitAction::AUTO_SHOT:
		return _btnReserveAuto;
	case UnitAction::SNAP_SHOT:
		return _btnReserveSnap;
	case UnitAction::AIMED_SHOT:
		return _btnReserveAimed;
	default:
		return _btnReserveNone;
	}
}

void BattlescapeState::init()
{
	State::init();
	// A battle that is over may already be gone: this screen is leaving the stack.
	if (_battleOver)
		return;
	// Lets tick work again after a next-turn or information screen, which set this flag when they
	// opened.
	_popUpOpen = false;
	_animTimer->start();
	_gameTimer->start();
	_map->setFocus(true);
	// Repeated at each return, since a screen above, such as the inventory, may have changed what
	// a unit carries.
	for (CombatUnit *unit : _battle->getUnits())
		_map->cacheUnit(unit);
	_map->invalidate();
	_map->draw();

	// From turn 2 on the player's panic has to be dealt with again. Until the controller reports
	// it done, buttonsAllowed refuses the panel's commands.
	if (_battle->getSide() == Battlefield::SIDE_PLAYER && _battle->getTurn() > 1)
		_battleGame->clearPlayerPanicDone();
	refreshUnitPanel();

	// Read once and written back to the battle last, so the battle keeps this value whatever the
	// controller's two setters do.
	const int reserved = _battle->getTUReserved();
	_battleGame->setTUReserved(reserved);
	_battleGame->setPlayerTUReserved(reserved);
	_battle->setTUReserved(reserved);
	_reserve = getReserveButton(reserved);
	// Without a unit to command the flag stays set, and a later init centres the view instead.
	if (_firstInit && canCommandUnit())
	{
		_battleGame->updateCursorForAction();
		_map->getCamera()->centerOnPosition(_battle->getSelectedUnit()->getPosition(), true);
		_firstInit = false;
		for (ImageButton *button : {_btnReserveNone, _btnReserveSnap, _btnReserveAimed, _btnReserveAuto})
			button->setGroup(&_reserve);
	}
	_txtTooltip->setText(L"");
	// The button is toggled just when it disagrees with the battle, which holds the saved choice.
	if (_btnReserveKneel->isPressed() != _battle->getKneelReserved())
		_btnReserveKneel->toggle(_battle->getKneelReserved());
	_battleGame->setKneelReserved(_battle->getKneelReserved());
}

void BattlescapeState::tick()
{
	// Ended: the screen is off the stack and waits to be deleted.
	if (_battleOver)
		return;
	if (!_gameTimer->isRunning() || _popUpOpen)
		return;
	if (_popups.empty())
	{
		// While this is set, finishBattle puts the end off; otherwise the battle could be deleted
		// under the controller that called it.
		_inControllerStep = true;
		// Each step may end the battle or open a pop-up, after which nothing more runs.
		const auto running = [this] { return !_battleOver && !_popUpOpen; };
		State::tick();
		if (running())
			_battleGame->tick();
		if (running())
			_animTimer->tick(this, nullptr);
		if (running())
			_gameTimer->tick(this, nullptr);
		// Waits for the whole queue. With two pop-ups queued, one tick pushes the first, the next
		// tick after it closes pushes the second, and the tick after that carries out the action
		// once.
		if (_afterPopup && running())
		{
			_afterPopup = false;
			doUntargetedAction();
		}
		_inControllerStep = false;
	}
	else if (!_battleOver)
	{
		State *next = _popups.front();
		// Taken off the queue before the push, because the game then owns it and the destructor
		// must not delete it as well.
		_popups.pop_front();
		_afterPopup = true;
		game->pushState(next);
	}
	// Only here, with the controller back from its work, may the battle change or go.
	if (_endPending)
	{
		_endPending = false;
		endBattle();
	}
}

void BattlescapeState::doUntargetedAction()
{
	// The action menu's choice: the controller carries it out once the menu is gone.
	_battleGame->doUntargetedAction();
}

// Takes ownership of the screen. Screens come up in the order queued, one per tick, and the
// controller's step is skipped in a tick that pushes one.
void BattlescapeState::queuePopup(State *screen)
{
	_popups.push_back(screen);
}

void BattlescapeState::onAnimationTimer()
{
	_map->animate(!_battleGame->isBusy());
	blinkVisibleEnemies();
}

void BattlescapeState::onStateTimer()
{
	_battleGame->stepFrontState();
}

void BattlescapeState::setStateInterval(unsigned interval)
{
	_stateInterval = interval;
	_gameTimer->setInterval(int(interval));
}

unsigned BattlescapeState::getStateInterval() const
{
	return _stateInterval;
}

// Sets the new base resolution and returns the growth in dX and dY. A display of 1920 by 1080 at
// scale 4 gives 960 by 540, or 960 by 450 with non-square pixels, and the result is at least 320
// by 200. Other scales than 3, 4 and 5 change nothing and return 0.
void BattlescapeState::resize(int &dX, int &dY)
{
	const int oldWidth = Options::baseXResolution, oldHeight = Options::baseYResolution;
	int divisor;
	switch (Options::battlescapeScale)
	{
	case 3:
		divisor = 3;
		break;
	case 4:
		divisor = 2;
		break;
	case 5:
		divisor = 1;
		break;
	default:
		dX = dY = 0;
		return;
	}
	const int width = std::max(320, Options::displayWidth / divisor);
	const double ratio = Options::nonSquarePixelRatio ? 1.2 : 1.0;
	const int height = std::max(200, int(Options::displayHeight / ratio / divisor));
	Options::baseXResolution = width;
	Options::baseYResolution = height;
	dX = width - oldWidth;
	dY = height - oldHeight;

	_map->setWidth(width);
	_map->setHeight(height);
	Camera *camera = _map->getCamera();
	camera->setScreenSize(_map->getWidth(), _map->getHeight(), height - PANEL_HEIGHT);
	Position offset = camera->getMapOffset();
	// Half the growth on each axis keeps the same part of the map in the middle of the view.
	offset.x += dX / 2;
	offset.y += dY / 2;
	camera->setMapOffset(offset);
	camera->updateCenter();

	for (Surface *surface : getSurfaces())
	{
		if (surface == _map || surface == _txtDebug)
			continue;
		// These two hang from the top right corner, so they take the full width change and no
		// height change. The panel below is centred at the bottom: half the width, all of the
		// height. The map and debug text stay at the top left.
		if (surface == _btnLaunch || surface == _btnPsi)
		{
			surface->setX(surface->getX() + dX);
			continue;
		}
		surface->setX(surface->getX() + dX / 2);
		surface->setY(surface->getY() + dY);
	}
}

// The common gate for the panel's commands: the player's side or debug mode, panic dealt with, and
// no projectile in flight.
bool BattlescapeState::buttonsAllowed() const
{
	return (_battle->getSide() == Battlefield::SIDE_PLAYER || _battle->getDebugMode())
		&& (_battleGame->getPlayerPanicDone() || _firstInit) && _map->getProjectile() == nullptr;
}

bool BattlescapeState::canCommandUnit() const
{
	return _battle->getSelectedUnit() != nullptr && buttonsAllowed();
}

void BattlescapeState::refreshSelector()
{
	_map->refreshSelectorPosition();
}

void BattlescapeState::cancelCurrentAction()
{
	_battleGame->cancelAction(false);
}

void BattlescapeState::selectNextUnit(bool checkReselect, bool setReselect, bool checkInventory)
{
	// The selection cannot change in the middle of an action, which still refers to its actor.
	if (!buttonsAllowed() || _battleGame->getCurrentAction().type != UnitAction::NONE)
		return;
	CombatUnit *unit = _battle->selectNextUnit(1, checkReselect, setReselect, checkInventory);
	refreshUnitPanel();
	if (unit != nullptr)
		_map->getCamera()->centerOnPosition(unit->getPosition(), true);
	// The old action is cancelled before the new actor goes in, and the cursor comes last because
	// it depends on both. With no unit to select, the actor becomes null and the view stays.
	cancelCurrentAction();
	_battleGame->getCurrentAction().actor = unit;
	_battleGame->updateCursorForAction();
}

void BattlescapeState::selectPreviousUnit(bool checkReselect, bool checkInventory)
{
	if (!buttonsAllowed() || _battleGame->getCurrentAction().type != UnitAction::NONE)
		return;
	// The step of -1 walks the units backwards; the rest follows selectNextUnit.
	CombatUnit *unit = _battle->selectNextUnit(-1, checkReselect, false, checkInventory);
	refreshUnitPanel();
	if (unit != nullptr)
		_map->getCamera()->centerOnPosition(unit->getPosition(), true);
	cancelCurrentAction();
	_battleGame->getCurrentAction().actor = unit;
	_battleGame->updateCursorForAction();
}

void BattlescapeState::onCenterUnit(InputEvent *)
{
	if (!canCommandUnit())
		return;
	_map->getCamera()->centerOnPosition(_battle->getSelectedUnit()->getPosition(), true);
	refreshSelector();
}

void BattlescapeState::onNextUnit(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	selectNextUnit(true, false, false);
	refreshSelector();
}

void BattlescapeState::onPreviousUnit(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	selectPreviousUnit(true, false);
	refreshSelector();
}

void BattlescapeState::onInventory(InputEvent *)
{
	// In debug mode opening the inventory also starts a fresh turn for each unit of the side to
	// move.
	if (_battle->getDebugMode())
	{
		for (CombatUnit *unit : _battle->getUnits())
			if (unit->getFaction() == _battle->getSide())
				unit->startTurn();
		refreshUnitPanel();
	}
	if (!canCommandUnit())
		return;
	const CombatUnit *unit = _battle->getSelectedUnit();
	// Units larger than one cell have no inventory outside debug mode.
	if (unit->getSize() != 1 && !_battle->getDebugMode())
		return;
	// Terrorists that fight for the player without being his from the start are refused, in debug
	// mode too.
	if (unit->getOriginalFaction() != CombatUnit::FACTION_PLAYER && unit->getRank() == "STR_LIVE_TERRORIST")
		return;
	UnitAction &action = _battleGame->getCurrentAction();
	// A half-planned launch is dropped. The waypoints are held by both the action and the map's
	// markers, so both lists are cleared.
	if (action.type == UnitAction::LAUNCH_MISSILE)
	{
		action.waypoints.clear();
		_map->getWaypoints().clear();
		showLaunchButton(false);
	}
	if (Pathfinding *pathfinding = _battle->getPathfinding(); pathfinding != nullptr && pathfinding->isPreviewShown())
		pathfinding->hidePreview();
	_battleGame->cancelAction(true);
	game->pushState(new InventoryState(!_battle->getDebugMode(), this));
}

void BattlescapeState::onOptions(InputEvent *)
{
	// Unlike buttonsAllowed this leaves out whose turn it is, so the options open during the other
	// side's turn as well.
	if ((_battleGame->getPlayerPanicDone() || _firstInit) && _map->getProjectile() == nullptr)
		game->pushState(new PauseState(ScreenOrigin::Battle));
}

void BattlescapeState::onEndTurn(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	_txtTooltip->setText(L"");
	_battleGame->requestEndTurn();
}

bool BattlescapeState::tooltipsShown() const
{
	return Options::battleTooltips
		&& (_battle->getSide() == Battlefield::SIDE_PLAYER || _battle->getDebugMode())
		&& (_battleGame->getPlayerPanicDone() || _firstInit) && _map->getProjectile() == nullptr;
}

void BattlescapeState::onTooltipEnter(InputEvent *action)
{
	if (!tooltipsShown() || action->getSender() == nullptr)
		return;
	// The key is remembered so that leaving can tell whose text is showing.
	_currentTooltip = action->getSender()->getTooltip();
	_txtTooltip->setText(game->getLanguage()->lookup(_currentTooltip).text());
}

void BattlescapeState::onTooltipLeave(InputEvent *action)
{
	if (!tooltipsShown() || action->getSender() == nullptr)
		return;
	// When the mouse goes straight to a neighbouring button, its enter may arrive before this
	// leave; the newer text then has to stay.
	if (action->getSender()->getTooltip() == _currentTooltip)
		_txtTooltip->setText(L"");
}

void BattlescapeState::onPanelEnter(InputEvent *)
{
	_mouseOverIcons = true;
	_map->setMouseOverPanel(true);
}

void BattlescapeState::onPanelLeave(InputEvent *)
{
	_mouseOverIcons = false;
	_map->setMouseOverPanel(false);
}

void BattlescapeState::handle(InputEvent *action)
{
	const SDL_Event *ev = action->getDetails();
	if (game->getCursor() != nullptr && !game->getCursor()->getVisible())
	{
		// With the cursor hidden, right-button events are the ones let through; other input is
		// dropped here.
		const bool rightButton = (ev->type == SDL_MOUSEBUTTONDOWN || ev->type == SDL_MOUSEBUTTONUP)
			&& ev->button.button == SDL_BUTTON_RIGHT;
		if (!rightButton)
			return;
	}
	State::handle(action);
	if (_isMouseScrolling && !Options::battleDragScrollInvert && _cursorHeld)
	{
		// The selector follows the held cursor, not the system's mouse, during the drag.
		const double xs = action->getXScale() > 0.0 ? action->getXScale() : 1.0;
		const double ys = action->getYScale() > 0.0 ? action->getYScale() : 1.0;
		// Turns window pixels into base pixels: a held x of 500 with a black band of 100 and a
		// scale of 2 becomes 200.
		const Position cell = _map->getCamera()->convertScreenToMap(
			int((_heldX - action->getLeftBlackBand()) / xs),
			int((_heldY - action->getTopBlackBand()) / ys) + _map->getSpriteHeight() / 4);
		_map->setSelectorPosition(cell.x, cell.y);
	}
	if (ev->type == SDL_MOUSEBUTTONDOWN)
	{
		if (ev->button.button == 6)
			onNextUnit(action);
		else if (ev->button.button == 7)
			onPreviousUnit(action);
	}
	if (ev->type != SDL_KEYDOWN)
		return;
	if (Options::debug)
		handleDebugKeys(ev);
	const Campaign *campaign = game->getCampaign();
	// Ironman campaigns get neither quick key, and debug mode turns both off here.
	if (!Options::debug && campaign != nullptr && !campaign->isIronman())
	{
		const SDLKey key = ev->key.keysym.sym;
		if (key == Options::keyQuickSave)
			game->pushState(new SaveGameState(ScreenOrigin::Battle, SaveKind::Quick, _palette));
		else if (key == Options::keyQuickLoad)
			game->pushState(new LoadGameState(ScreenOrigin::Battle, _palette));
	}
	if (ev->key.keysym.sym == Options::keyBattleVoxelView)
		saveFirstPersonView();
}

void BattlescapeState::showWarning(const std::string &key)
{
	_warning->showMessage(game->getLanguage()->lookup(key).text());
}

void BattlescapeState::showNextTurn()
{
	// Set along with the push, so that a tick in progress stops at its next running() test. The
	// two information boxes below do the same.
	_popUpOpen = true;
	game->pushState(new NextTurnState(_battle, this));
}

void BattlescapeState::showInfobox(const std::wstring &text)
{
	_popUpOpen = true;
	game->pushState(new InfoboxState(text));
}

void BattlescapeState::showInfoboxOK(const std::wstring &text)
{
	_popUpOpen = true;
	game->pushState(new InfoboxOKState(text));
}

// The first call counts and later ones are ignored. It stops the timers and stores the result for
// endBattle, which runs at once or, from within a controller step, at the end of that tick.
void BattlescapeState::finishBattle(bool aborted, int exitCount)
{
	if (_battleOver)
		return;
	int liveHostile = 0, livePlayer = 0;
	_battle->countLiveUnits(liveHostile, livePlayer);
	// This word is for the log; endBattle decides by the abort flag and exit count. With nobody
	// alive on either side it reads "won".
	const char *outcome = aborted ? "aborted" : liveHostile == 0 ? "won" : livePlayer == 0 ? "lost" : "ended";
	Log(LOG_INFO) << "The battle is over: " << outcome << " on turn " << _battle->getTurn() << ", " << exitCount
				  << " live soldiers, " << liveHostile << " live aliens";
	_animTimer->stop();
	_gameTimer->stop();
	_battleOver = true;
	_endAborted = aborted;
	_endExitCount = exitCount;
	// The controller's step may still hold the battle's units: the end waits for it.
	if (_inControllerStep)
		_endPending = true;
	else
		endBattle();
}

std::string BattlescapeState::nextStageOf(const Ruleset &rules, const std::string &missionType)
{
	// These two missions have a single stage, so the rules are not asked. An empty name means that
	// no stage follows.
	if (missionType == "STR_UFO_GROUND_ASSAULT" || missionType == "STR_UFO_CRASH_RECOVERY")
		return std::string();
	const RuleAlienDeployment *deployment = rules.getAlienDeployment(missionType);
	if (deployment == nullptr)
	{
		// A battle saved under other rules: it simply has no next stage.
		Log(LOG_WARNING) << "The rules have no alien deployment " << missionType << ": the mission has no next stage";
		return std::string();
	}
	return deployment->getNextStage();
}

void BattlescapeState::endBattle()
{
	const std::vector<State *> &states = game->getStates();
	// Without this test the loop below would pop screens in search of one that is not there.
	if (std::find(states.begin(), states.end(), this) == states.end())
	{
		Log(LOG_ERROR) << "The battle ended without its screen on the stack";
		return;
	}
	// Whatever lies above goes first, so that the next popState removes this screen.
	while (!game->isTopState(this))
		game->popState();
	if (game->getCursor() != nullptr)
		game->getCursor()->setVisible(true);
	for (State *popup : _popups)
		delete popup;
	_popups.clear();

	Campaign *campaign = game->getCampaign();
	// Copied before setMissionType can change it, since the choice of final screen below needs the
	// mission just played.
	const std::string mission = _battle->getMissionType();
	const std::string next = nextStageOf(*game->getRuleset(), mission);
	// The next stage needs somebody to carry on. An aborted mission with units at the exit
	// continues too, as the abort flag is not tested here.
	if (!next.empty() && _endExitCount != 0)
	{
		_battle->setMissionType(next);
		// The generator works on the campaign's current battle, so a failure may leave it half
		// changed; the battle is then given up, not resumed.
		try
		{
			BattleMapGenerator generator(*game->getRuleset(), *campaign, game->getResourcePack());
			generator.setRaceName("STR_MIXED");
			generator.runFollowUpStage();
		}
		catch (const Exception &e)
		{
			abandonBattle(e.what());
			return;
		}
		game->popState();
		game->pushState(new BriefingState(nullptr, nullptr));
		return;
	}

	game->popState();
	const bool campaignFinal = campaign->getMonthsPassed() != -1;
	// An abort or an exit count of 0 both count as not won.
	const bool won = !_endAborted && _endExitCount != 0;
	// The final screens need a real campaign, not the -1 months of a quick battle. Victory takes
	// the final assault, while failing either Mars mission means defeat: a landing with an exit
	// count of 0 ends here.
	if (won && campaignFinal && mission == "STR_MARS_THE_FINAL_ASSAULT")
		game->pushState(new VictoryState());
	else if (!won && campaignFinal && (mission == "STR_MARS_THE_FINAL_ASSAULT" || mission == "STR_MARS_CYDONIA_LANDING"))
		game->pushState(new DefeatState());
	else
	{
		// Without a debriefing screen, showDebriefing drops the battle at once. The pointers are
		// cleared so that the destructor neither frees the controller again nor uses the battle.
		if (makeDebriefing == nullptr)
		{
			// The battle goes without its controller, which points into it.
			delete _battleGame;
			_battleGame = nullptr;
			_battle = nullptr;
		}
		showDebriefing();
	}
	if (game->getCursor() != nullptr)
		game->getCursor()->setColor(252);
	if (game->getFpsCounter() != nullptr)
		game->getFpsCounter()->setColor(252);
}

// Static, so it also works when no battle screen was opened, as after a crash without survivors.
// The leaving screen must already be off the stack.
void BattlescapeState::showDebriefing()
{
	if (makeDebriefing != nullptr)
	{
		game->pushState(makeDebriefing());
		return;
	}
	Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->getBattle() != nullptr)
	{
		// The battle is still reachable through the campaign here, so its link to the screen is
		// cut before it is let go.
		campaign->getBattle()->setBattleScreen(nullptr);
		campaign->setBattle(nullptr);
	}
	// A quick battle's throw-away campaign goes; a campaign goes on on the screen below.
	if (campaign == nullptr || campaign->getMonthsPassed() == -1 || game->getStates().empty())
	{
		MainMenuState::returnToMenu();
		return;
	}
	// The campaign screen below has its own resolution, which must be in place before the display
	// is reset.
	Options::baseXResolution = Options::baseXGeoscape;
	Options::baseYResolution = Options::baseYGeoscape;
	if (game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);
}

void BattlescapeState::abandonBattle(const std::string &error)
{
	Log(LOG_ERROR) << "The next stage could not be built: " << error;
	// The controller refers to the battle, so it goes before the campaign lets the battle go.
	delete _battleGame;
	_battleGame = nullptr;
	_battle = nullptr;
	// Nothing is scored or saved: the last save stays as it was.
	if (Campaign *campaign = game->getCampaign())
		campaign->setBattle(nullptr);
	MainMenuState::returnToMenu();
	// Comes after the return to the menu, so the error lies on top of it and back() gives the
	// menu's palette.
	OriginStyle::pushError(ScreenOrigin::MainMenu, Language::utf8ToWide(error), game->getStates().back()->getPalette());
}

void BattlescapeState::showLaunchButton(bool show)
{
	_btnLaunch->setVisible(show);
}

void BattlescapeState::showPsiButton(bool show)
{
	_btnPsi->setVisible(show);
}

void BattlescapeState::setDebugText(const std::wstring &text)
{
	// Outside debug mode the call is ignored, and text already there stays.
	if (_battle->getDebugMode())
		_txtDebug->setText(text);
}

void BattlescapeState::setCursorType(int kind, int size)
{
	_map->setCursorType(kind, size);
}

int BattlescapeState::getCursorType() const
{
	return _map->getCursorType();
}

std::vector<Position> &BattlescapeState::getWaypointMarkers()
{
	// The map's own list, not a copy: a change made through it changes the markers drawn.
	return _map->getWaypoints();
}

void BattlescapeState::invalidateMap()
{
	_map->invalidate();
}

void BattlescapeState::setProjectile(Projectile *projectile)
{
	_map->setProjectile(projectile);
}

Projectile *BattlescapeState::getProjectile() const
{
	return _map->getProjectile();
}

std::list<MapExplosion *> &BattlescapeState::getExplosions()
{
	// The map's own list as well, so the caller adds and removes explosions in place.
	return _map->getExplosions();
}

void BattlescapeState::setUnitDying(bool dying)
{
	_map->setUnitDying(dying);
}

void BattlescapeState::drawMap()
{
	// Redraws at once, where invalidateMap leaves the drawing for later.
	_map->invalidate();
	_map->draw();
}

void BattlescapeState::cacheUnit(CombatUnit *unit)
{
	_map->cacheUnit(unit);
}

void BattlescapeState::cacheUnits()
{
	_map->cacheUnits();
}

int BattlescapeState::getTileWidth() const
{
	return _map->getSpriteWidth();
}

int BattlescapeState::getTileHeight() const
{
	return _map->getSpriteHeight();
}

int BattlescapeState::getViewWidth() const
{
	return _map->getWidth();
}

int BattlescapeState::getViewHeight() const
{
	// The height above the panel, less than the map surface's own height, which runs on beneath
	// it.
	return _map->getVisibleMapHeight();
}

Position BattlescapeState::getMapOffset() const
{
	return _map->getCamera()->getMapOffset();
}

void BattlescapeState::setMapOffset(const Position &offset)
{
	_map->getCamera()->setMapOffset(offset);
}

int BattlescapeState::getViewLevel() const
{
	return _map->getCamera()->getViewLevel();
}

void BattlescapeState::setViewLevel(int level)
{
	_map->getCamera()->setViewLevel(level);
	// Another level shows other tiles, so the picture already drawn is out of date.
	_map->invalidate();
}

void BattlescapeState::stopMouseScrolling()
{
	_map->getCamera()->stopMouseScrolling();
}

void BattlescapeState::centerOnPosition(const Position &cell, bool redraw)
{
	_map->getCamera()->centerOnPosition(cell, redraw);
}

Position BattlescapeState::mapToScreen(const Position &cell) const
{
	return _map->getCamera()->convertMapToScreen(cell);
}

}
