#pragma once
#include <list>
#include <string>
#include <vector>
#include "Position.h"

namespace Orvane
{

class BattlescapeGame;
class CombatUnit;
class MapExplosion;
class Projectile;

/// What the battle model and its action states ask of the screen that shows the battle:
/// the screen itself, its map view and the map view's camera. The battle screen implements
/// it; so do stand-ins and the tests' recorder, which keeps the model free of pictures.
class BattleScreen
{
public:
	/// Map cursor kinds.
	static constexpr int CURSOR_NONE = 0, CURSOR_SELECT = 1, CURSOR_AIM = 2, CURSOR_PSI = 3, CURSOR_WAYPOINT = 4,
		CURSOR_THROW = 5;

	virtual ~BattleScreen() = default;

	// The screen.
	/// The battle controller the screen owns.
	virtual BattlescapeGame *getBattleGame() = 0;
	/// Milliseconds between two steps of the front action state.
	virtual void setStateInterval(unsigned interval) = 0;
	/// Redraws the selected unit's panel.
	virtual void refreshUnitPanel() = 0;
	/// Shows the translated key in the warning strip.
	virtual void showWarning(const std::string &key) = 0;
	/// Ends the battle: the next stage, the debriefing or the final outcome.
	virtual void finishBattle(bool aborted, int liveSoldiers) = 0;
	virtual void showLaunchButton(bool show) = 0;
	virtual void showPsiButton(bool show) = 0;
	/// The debug line; shown only while the battle is in debug mode.
	virtual void setDebugText(const std::wstring &text) = 0;
	/// A shot in flight stops the drag scroll.
	virtual void stopDragScroll() = 0;
	/// The pop-ups the battle opens over the screen.
	virtual void showNextTurn() = 0;
	virtual void showInfobox(const std::wstring &text) = 0;
	virtual void showInfoboxOK(const std::wstring &text) = 0;
	/// The unit's statistics in mind-probe mode.
	virtual void showMindProbe(CombatUnit *unit) = 0;

	// The map view.
	virtual void setCursorType(int kind, int size) = 0;
	virtual int getCursorType() const = 0;
	virtual std::vector<Position> &getWaypointMarkers() = 0;
	/// Asks for the map to be drawn again.
	virtual void invalidateMap() = 0;
	/// The projectile drawn each frame (none when no shot flies); the screen does not own it.
	virtual void setProjectile(Projectile *projectile) = 0;
	virtual Projectile *getProjectile() const = 0;
	/// The explosion sprites drawn in this order; the action states fill and empty the list.
	virtual std::list<MapExplosion *> &getExplosions() = 0;
	/// Keeps the map drawn while a player unit's death is animated.
	virtual void setUnitDying(bool dying) = 0;
	/// Draws the map view now.
	virtual void drawMap() = 0;
	/// Renders the unit's cached frames again; cacheUnits does it for every unit.
	virtual void cacheUnit(CombatUnit *unit) = 0;
	virtual void cacheUnits() = 0;

	// The camera of the map view.
	virtual int getTileWidth() const = 0;
	virtual int getTileHeight() const = 0;
	virtual int getViewWidth() const = 0;
	virtual int getViewHeight() const = 0;
	/// The map offset in pixels (x, y) and the view level (z).
	virtual Position getMapOffset() const = 0;
	virtual void setMapOffset(const Position &offset) = 0;
	virtual int getViewLevel() const = 0;
	virtual void setViewLevel(int level) = 0;
	virtual void stopMouseScrolling() = 0;
	virtual void centerOnPosition(const Position &cell, bool redraw) = 0;
	/// The screen position of a map cell; z of the result is unused.
	virtual Position mapToScreen(const Position &cell) const = 0;
};

}
