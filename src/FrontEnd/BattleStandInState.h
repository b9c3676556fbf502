#pragma once
#include <list>
#include <string>
#include <vector>
#include "Battlescape/BattleScreen.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/State.h"

namespace Orvane
{

class Battlefield;
class Surface;
class Timer;
class Text;
class TextList;
class TranslatedText;

/// Stands in for the battle screen, which a saved battle opens on: in the battle's palette, a
/// read-out of the mission, the turn, the side in play and the selected unit, each unit's name,
/// cell, time units, health and status, and the shown level as a grid of cells with the units'
/// letters on it; it answers the battle screen's keys for the game menu, the quick save and the
/// quick load. To the battle it is the battle screen: a plain camera over a map it draws as the
/// grid, and the owner of the battle controller, which it ticks each frame and whose front
/// state it steps from its timer. Its keys end the player's turn and select the next or the
/// previous unit; the turn screen, the controller's messages and the outcome are plain
/// pop-ups, until the real screens exist.
class BattleStandInState : public State, public BattleScreen
{
public:
	/// The side of the grid at most, in pixels.
	static constexpr int GRID_SIZE = 96;

	/// Shows the battle of the game's campaign, which it becomes the screen of.
	BattleStandInState();
	~BattleStandInState() override;

	/// Reads the battle again; after the turn screen closes, tallies the units and ends a battle
	/// that a side has lost. A player turn after the first starts with the panic pass.
	void init() override;
	/// The controller's frame, then a battle that is over leaves.
	void tick() override;
	void onMenuKey(InputEvent *action);
	void onEndTurnKey(InputEvent *action);
	void onNextUnitKey(InputEvent *action);
	void onPreviousUnitKey(InputEvent *action);
	/// One step of the controller's front state.
	void onStateStep();
	void onQuickSaveKey(InputEvent *action);
	void onQuickLoadKey(InputEvent *action);
	/// The selected unit's inventory, as the battle screen opens it.
	void onInventoryKey(InputEvent *action);
	/// A click on a cell of the grid: the player's primary command there, or with the right
	/// button or Alt the secondary one.
	void onGridClick(InputEvent *action);
	void onKneelKey(InputEvent *action);
	/// The selected unit one level up or down, as the battle screen's unit buttons.
	void onUnitLevelKey(InputEvent *action);
	/// The reservation keys: none, snap, aimed, auto, and kneeling on or off.
	void onReserveKey(InputEvent *action);
	Text *getWarningText() const { return _txtWarning; }

	/// The letter of the unit at that place in the battle's list: A to Z, then a to z, then
	/// the letters again.
	static wchar_t unitLetter(size_t index);
	/// The pixels one cell of a map of that size takes in the grid.
	static int cellSize(int width, int length);

	Text *getHeading() const { return _txtMission; }
	Text *getSummary() const { return _txtSummary; }
	Text *getLevelText() const { return _txtLevel; }
	TextList *getUnitList() const { return _lstUnits; }
	Surface *getGrid() const { return _grid; }
	/// The letters on the grid, one per unit standing on the shown level.
	const std::vector<Text *> &getGridLetters() const { return _letters; }

	// The screen.
	BattlescapeGame *getBattleGame() override { return _battleGame; }
	void setStateInterval(unsigned interval) override;
	unsigned getStateInterval() const { return _stateInterval; }
	void refreshUnitPanel() override { refresh(); }
	void showWarning(const std::string &key) override;
	const std::string &getWarning() const { return _warning; }
	/// Logs the outcome; once the controller has returned, the battle is deleted and the main
	/// menu (for a quick battle) or the world map shown.
	void finishBattle(bool aborted, int liveSoldiers) override;
	void showLaunchButton(bool) override {}
	void showPsiButton(bool) override {}
	void setDebugText(const std::wstring &) override {}
	void stopDragScroll() override {}
	void showNextTurn() override;
	void showInfobox(const std::wstring &text) override;
	void showInfoboxOK(const std::wstring &text) override;
	void showMindProbe(CombatUnit *) override {}

	// The map view.
	void setCursorType(int kind, int) override { _cursorType = kind; }
	int getCursorType() const override { return _cursorType; }
	std::vector<Position> &getWaypointMarkers() override { return _waypoints; }
	void invalidateMap() override { drawMap(); }
	void setProjectile(Projectile *projectile) override { _projectile = projectile; }
	Projectile *getProjectile() const override { return _projectile; }
	void setFollowProjectile(bool) override {}
	std::list<MapExplosion *> &getExplosions() override { return _explosions; }
	void setUnitDying(bool) override {}
	void drawMap() override;
	void cacheUnit(CombatUnit *) override {}
	void cacheUnits() override {}

	// The camera: the grid's cells.
	int getTileWidth() const override { return _cell; }
	int getTileHeight() const override { return _cell; }
	int getViewWidth() const override;
	int getViewHeight() const override;
	Position getMapOffset() const override { return _mapOffset; }
	void setMapOffset(const Position &offset) override { _mapOffset = offset; }
	int getViewLevel() const override { return _viewLevel; }
	void setViewLevel(int level) override;
	void stopMouseScrolling() override {}
	void centerOnPosition(const Position &cell, bool redraw) override;
	/// The top left pixel of the cell in the grid.
	Position mapToScreen(const Position &cell) const override;

private:
	Text *_txtMission, *_txtSummary, *_txtLevel, *_txtWarning;
	TextList *_lstHeader, *_lstUnits;
	InteractiveSurface *_grid;
	std::vector<Text *> _letters;
	int _cell = 1, _viewLevel = 0;
	BattlescapeGame *_battleGame = nullptr;
	Timer *_stateTimer;
	unsigned _stateInterval;
	/// The turn screen is open; its close tallies the units.
	bool _turnScreenOpen = false;
	bool _battleOver = false;
	/// A pop-up of the screen's own is open, or closed without the screen's init having run:
	/// the controller waits.
	bool _popUpOpen = false;
	int _cursorType = CURSOR_NONE;
	std::string _warning;
	std::vector<Position> _waypoints;
	Projectile *_projectile = nullptr;
	std::list<MapExplosion *> _explosions;
	Position _mapOffset;

	Battlefield *battle() const;
	const TranslatedText &tr(const std::string &key) const;
	/// The read-out and the grid, from the battle as it is now.
	void refresh();
	/// Whether the player's commands may run now: the player's side (or the debug hand-over),
	/// nothing running, the panic pass done.
	bool playerMayAct() const;
	void popUp(const std::wstring &text);
	/// Deletes the controller and the battle, and opens what follows it.
	void leaveBattle();
};

}
