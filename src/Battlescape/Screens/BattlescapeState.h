#pragma once
#include <array>
#include <list>
#include <string>
#include <vector>
#include "Battlescape/BattleScreen.h"
#include "Engine/State.h"

namespace Orvane
{

class Bar;
class Battlefield;
class CombatItem;
class CombatUnit;
class ImageButton;
class InteractiveSurface;
class Map;
class NumberText;
class Ruleset;
class Surface;
class Text;
class Timer;
class WarningMessage;

/// Rounds half away from zero.
int roundToNearest(double x);
/// The path of the first picture prefix + three digits + ".png" of the folder that does not
/// exist yet; empty (with an error in the log) when 000 to 999 all do.
std::string firstFreePictureName(const std::string &folder, const std::string &prefix);

/// The screen every battle is played on: the map view over the whole display, the control
/// panel along the bottom edge with its buttons and read-outs, the warning strip, the two
/// timers that drive animation and the battle controller, and the controller itself. Pop-ups
/// opened by the battle wait in a queue and are shown one per tick.
class BattlescapeState : public State, public BattleScreen
{
public:
	/// The panel's size; it sits centred on the bottom edge.
	static constexpr int PANEL_WIDTH = 320, PANEL_HEIGHT = 56;
	static constexpr int VISIBLE_ENEMIES = 10;
	static constexpr unsigned DEFAULT_INTERVAL = 100;

	/// Makes the screen that scores an ended battle; while it is empty the battle is deleted
	/// instead and the main menu (a quick battle) or the screen below shown.
	static State *(*makeDebriefing)();
	/// Pushes the debriefing of the campaign's battle, or does without it as said above.
	static void showDebriefing();
	/// The stage that follows the mission type's; empty for the UFO missions, which have
	/// none, and (with a warning) for a type the rules have no deployment of.
	static std::string nextStageOf(const Ruleset &rules, const std::string &missionType);

	/// Shows the battle of the game's campaign; the campaign must hold one.
	BattlescapeState();
	~BattlescapeState() override;
	/// A battle screen for the game's campaign, or none (with a warning in the log) when the
	/// campaign holds no battle.
	static BattlescapeState *open();

	void init() override;
	void handle(InputEvent *action) override;
	void tick() override;
	void resize(int &dX, int &dY) override;

	/// The screen is pushed by a later tick, one per tick, after those queued before it.
	void queuePopup(State *screen);
	size_t getPopupCount() const { return _popups.size(); }
	/// Whether the controller's untargeted action waits for the next tick without pop-ups.
	static bool isAfterPopup() { return _afterPopup; }

	/// The side in play is the player's (or debug mode), the panic pass is done (or the
	/// first initialisation is still to come) and no shot flies.
	bool buttonsAllowed() const;
	/// A unit is selected and the buttons are allowed.
	bool canCommandUnit() const;

	void selectNextUnit(bool checkReselect, bool setReselect, bool checkInventory);
	void selectPreviousUnit(bool checkReselect, bool checkInventory);
	void onCenterUnit(InputEvent *action);
	void onNextUnit(InputEvent *action);
	void onPreviousUnit(InputEvent *action);
	void onInventory(InputEvent *action);
	void onOptions(InputEvent *action);
	void onEndTurn(InputEvent *action);
	void onMapOver(InputEvent *action);
	void onMapPress(InputEvent *action);
	void onMapClick(InputEvent *action);
	void onMapEnter(InputEvent *action);
	void onUnitUp(InputEvent *action);
	void onUnitDown(InputEvent *action);
	void onViewUp(InputEvent *action);
	void onViewDown(InputEvent *action);
	void onMiniMap(InputEvent *action);
	void onKneel(InputEvent *action);
	void onDeselectUnit(InputEvent *action);
	void onMultiLevelView(InputEvent *action);
	void onAbort(InputEvent *action);
	void onUnitStats(InputEvent *action);
	void onLeftHand(InputEvent *action);
	void onRightHand(InputEvent *action);
	void onVisibleEnemy(InputEvent *action);
	void onLaunch(InputEvent *action);
	void onPsi(InputEvent *action);
	void onReserve(InputEvent *action);
	void onReserveKneel(InputEvent *action);
	void onExpendTimeUnits(InputEvent *action);
	void onReload(InputEvent *action);
	void onPersonalLighting(InputEvent *action);
	/// Debug pictures into the user folder: the exposure map of the selected unit's level, the
	/// view from its eyes, and horizontal slices of the map every two voxels.
	void saveAIMap();
	void saveFirstPersonView();
	void saveVoxelSlices();
	/// The item's actions, when the campaign may use it.
	void openItemActions(CombatItem *item);
	/// The enemy in a visible-enemy slot (none for an empty slot).
	void setVisibleEnemy(int n, CombatUnit *unit);
	/// Pulses the visible-enemy buttons one step.
	void blinkVisibleEnemies();
	static int getPulseColor() { return _pulseColor; }
	void onAnimationTimer();
	void onStateTimer();

	// The screen.
	BattlescapeGame *getBattleGame() override { return _battleGame; }
	void setStateInterval(unsigned interval) override;
	unsigned getStateInterval() const;
	/// Redraws the selected unit's read-outs, hands and visible-enemy buttons.
	void refreshUnitPanel() override;
	void showWarning(const std::string &key) override;
	/// Removes the screens above this one and goes on to the mission's next stage with a new
	/// briefing, or ends the battle: the debriefing, or a final mission's victory or defeat.
	/// Called while the controller works, it waits until the controller is back.
	void finishBattle(bool aborted, int exitCount) override;
	void showLaunchButton(bool show) override;
	void showPsiButton(bool show) override;
	void setDebugText(const std::wstring &text) override;
	void stopDragScroll() override { _isMouseScrolling = false; }
	void showNextTurn() override;
	void showInfobox(const std::wstring &text) override;
	void showInfoboxOK(const std::wstring &text) override;
	void showMindProbe(CombatUnit *unit) override;

	// The map view.
	void setCursorType(int kind, int size) override;
	int getCursorType() const override;
	std::vector<Position> &getWaypointMarkers() override;
	void invalidateMap() override;
	void setProjectile(Projectile *projectile) override;
	Projectile *getProjectile() const override;
	std::list<MapExplosion *> &getExplosions() override;
	void setUnitDying(bool dying) override;
	void drawMap() override;
	void cacheUnit(CombatUnit *unit) override;
	void cacheUnits() override;

	// The camera.
	int getTileWidth() const override;
	int getTileHeight() const override;
	int getViewWidth() const override;
	int getViewHeight() const override;
	Position getMapOffset() const override;
	void setMapOffset(const Position &offset) override;
	int getViewLevel() const override;
	void setViewLevel(int level) override;
	void stopMouseScrolling() override;
	void centerOnPosition(const Position &cell, bool redraw) override;
	Position mapToScreen(const Position &cell) const override;

	Map *getMap() const { return _map; }
	InteractiveSurface *getPanel() const { return _icons; }
	InteractiveSurface *getUnitUpButton() const { return _btnUnitUp; }
	InteractiveSurface *getKneelButton() const { return _btnKneel; }
	InteractiveSurface *getMultiLevelButton() const { return _btnShowLayers; }
	NumberText *getMultiLevelNumber() const { return _numLayers; }
	ImageButton *getReserveKneelButton() const { return _btnReserveKneel; }
	InteractiveSurface *getLaunchButton() const { return _btnLaunch; }
	InteractiveSurface *getEndTurnButton() const { return _btnEndTurn; }
	InteractiveSurface *getInventoryButton() const { return _btnInventory; }
	InteractiveSurface *getPsiButton() const { return _btnPsi; }
	InteractiveSurface *getVisibleEnemyButton(int n) const { return _btnVisibleUnit[size_t(n)]; }
	NumberText *getVisibleEnemyNumber(int n) const { return _numVisibleUnit[size_t(n)]; }
	ImageButton *getReserveButton(int kind) const;
	ImageButton *getSelectedReserve() const { return _reserve; }
	WarningMessage *getWarning() const { return _warning; }
	Text *getDebugLine() const { return _txtDebug; }
	Text *getTooltipLine() const { return _txtTooltip; }
	Surface *getRankBadge() const { return _rank; }
	Text *getUnitName() const { return _txtName; }
	Bar *getTimeUnitBar() const { return _barTimeUnits; }
	Bar *getHealthBar() const { return _barHealth; }
	NumberText *getTimeUnitNumber() const { return _numTimeUnits; }
	InteractiveSurface *getHandButton(bool right) const { return right ? _btnRightHandItem : _btnLeftHandItem; }
	NumberText *getAmmoNumber(bool right) const { return right ? _numAmmoRight : _numAmmoLeft; }
	CombatUnit *getVisibleEnemy(int n) const { return _visibleUnit[size_t(n)]; }
	bool isFirstInit() const { return _firstInit; }
	bool isMouseScrolling() const { return _isMouseScrolling; }

protected:
	/// The controller's untargeted action, chosen in a pop-up and run once it has gone.
	virtual void doUntargetedAction();
	/// Whether the mouse button is held; the system's mouse state (a seam for the tests).
	virtual bool isButtonHeld(Uint8 button) const;
	/// Moves the system's mouse with motion events off, so that the move is not fed back.
	virtual void warpMouse(int x, int y);

private:
	Map *_map;
	InteractiveSurface *_icons;
	NumberText *_numLayers;
	Surface *_rank;
	InteractiveSurface *_btnUnitUp, *_btnUnitDown, *_btnMapUp, *_btnMapDown, *_btnShowMap, *_btnKneel;
	InteractiveSurface *_btnInventory, *_btnCenter, *_btnNextSoldier, *_btnNextStop, *_btnShowLayers, *_btnHelp;
	InteractiveSurface *_btnEndTurn, *_btnAbort, *_btnStats;
	Text *_txtName;
	NumberText *_numTimeUnits, *_numEnergy, *_numHealth, *_numMorale;
	Bar *_barTimeUnits, *_barEnergy, *_barHealth, *_barMorale;
	ImageButton *_btnReserveNone, *_btnReserveSnap, *_btnReserveAimed, *_btnReserveAuto, *_btnReserveKneel,
		*_btnZeroTUs;
	InteractiveSurface *_btnLeftHandItem, *_btnRightHandItem;
	NumberText *_numAmmoLeft, *_numAmmoRight;
	std::array<InteractiveSurface *, VISIBLE_ENEMIES> _btnVisibleUnit{};
	std::array<NumberText *, VISIBLE_ENEMIES> _numVisibleUnit{};
	std::array<CombatUnit *, VISIBLE_ENEMIES> _visibleUnit{};
	WarningMessage *_warning;
	Text *_txtDebug, *_txtTooltip;
	InteractiveSurface *_btnLaunch, *_btnPsi;

	Battlefield *_battle;
	BattlescapeGame *_battleGame = nullptr;
	Timer *_animTimer, *_gameTimer;
	unsigned _stateInterval = DEFAULT_INTERVAL;
	ImageButton *_reserve = nullptr;
	std::list<State *> _popups;
	bool _firstInit = true;
	bool _mouseOverIcons = false;
	bool _isMouseScrolling = false, _isMouseScrolled = false;
	/// The drag scroll: where the system's mouse was and the camera stood when it began, the
	/// game cursor's held position (window pixels), the motion so far and when it began.
	int _dragStartX = 0, _dragStartY = 0;
	Position _dragStartOffset;
	bool _cursorHeld = false;
	int _heldX = 0, _heldY = 0;
	int _dragTotalX = 0, _dragTotalY = 0;
	bool _dragBeyondTolerance = false;
	Uint32 _dragStartTime = 0;
	std::string _currentTooltip;
	/// finishBattle was called; what it was called with; the controller is at work.
	bool _battleOver = false, _endPending = false, _inControllerStep = false;
	bool _endAborted = false;
	int _endExitCount = 0;
	/// A pop-up of the battle's is open, or closed without this screen's init having run yet
	/// (the game ticks the screen below once before its init): the controller waits.
	bool _popUpOpen = false;

	/// One flag for the whole program: a pop-up has just been pushed.
	static bool _afterPopup;
	/// The visible-enemy pulse, kept for the whole program.
	static int _pulseColor, _pulseStep;

	/// The map view's, panel buttons' and keys' handlers.
	void registerInput();
	/// The keys of the debug option: Ctrl+D, Ctrl+V, Ctrl+K, F11 and (tracing the AI) F9.
	void handleDebugKeys(const SDL_Event *ev);
	void onPanelEnter(InputEvent *action);
	/// The tooltip line names the button under the mouse.
	void onTooltipEnter(InputEvent *action);
	void onTooltipLeave(InputEvent *action);
	bool tooltipsShown() const;
	void onPanelLeave(InputEvent *action);
	/// The selector follows the mouse again after the camera moved.
	void refreshSelector();
	/// Ends the player's targeting or drops the preview, as the controller's cancel does.
	void cancelCurrentAction();
	/// The drag lasted too briefly and moved too little to count as one.
	bool dragWasClick() const;
	void endDragScroll(InputEvent *action);
	/// Consumed: no later widget reacts to the event.
	static void consume(InputEvent *action);
	/// Draws the path preview again, in the colours of the current reservation.
	void redrawPreview();
	void onHand(const std::string &slot);
	/// The launch's waypoints go, with their markers and the launch button.
	void dropLaunchWaypoints();
	/// The work of finishBattle, with the controller back from its work.
	void endBattle();
	/// A next stage that could not be built: the battle goes, unscored, and the main menu
	/// shows the error.
	void abandonBattle(const std::string &error);
};

}
