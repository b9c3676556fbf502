/*
 * Stands in for the battle screen in tests: the code under test calls it as a BattleScreen, and
 * the test then reads what was asked of it. Operations pass their name and arguments to note(),
 * which appends one line to calls, and callsTo() picks out the lines of one operation. The getters
 * answer from public fields or fixed sizes and leave no line, nor do setMapOffset() and
 * setViewLevel(). Nothing here empties calls, so a test interested in one step clears it first.
 */
#pragma once
#include <sstream>
#include <string>
#include <vector>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/CombatUnit.h"
#include "Engine/Language.h"

namespace Orvane
{

/// A battle screen that draws nothing and writes down every call, in order, as one line:
/// the name of the operation and its arguments ("showWarning STR_NO_AMMUNITION"). The
/// camera is a plain view of 320 x 200 over 32 x 40 cells.
class RecordingBattleScreen : public BattleScreen
{
public:
	std::vector<std::string> calls;
	BattlescapeGame *game = nullptr;
	int cursorKind = CURSOR_SELECT, cursorSize = 1;
	std::vector<Position> waypoints;
	Projectile *projectile = nullptr;
	// Handed out by reference, so callers edit this very list. The pointers are not deleted here.
	std::list<MapExplosion *> explosions;
	Position offset{0, 0, 0};
	int viewLevel = 0;

	/// The calls whose line starts with the operation's name.
	std::vector<std::string> callsTo(const std::string &operation) const
	{
		std::vector<std::string> found;
		for (const std::string &call : calls)
		{
			// The added space keeps "showInfobox" from also matching "showInfoboxOK 5", and
			// "cacheUnit" from matching "cacheUnits". The equality covers calls without arguments,
			// which have no space after the name.
			if (call == operation || call.compare(0, operation.size() + 1, operation + " ") == 0)
				found.push_back(call);
		}
		return found;
	}

	BattlescapeGame *getBattleGame() override { return game; }
	void setStateInterval(unsigned interval) override { note("setStateInterval", interval); }
	void refreshUnitPanel() override { note("refreshUnitPanel"); }
	void showWarning(const std::string &key) override { note("showWarning", key); }
	void finishBattle(bool aborted, int liveSoldiers) override { note("finishBattle", aborted, liveSoldiers); }
	void showLaunchButton(bool show) override { note("showLaunchButton", show); }
	void showPsiButton(bool show) override { note("showPsiButton", show); }
	// note() writes to a narrow stream, which cannot take a std::wstring, so wide texts become
	// UTF-8 first.
	void setDebugText(const std::wstring &text) override { note("setDebugText", Language::wideToUtf8(text)); }
	void stopDragScroll() override { note("stopDragScroll"); }
	void showNextTurn() override { note("showNextTurn"); }
	void showInfobox(const std::wstring &text) override { note("showInfobox", Language::wideToUtf8(text)); }
	void showInfoboxOK(const std::wstring &text) override { note("showInfoboxOK", Language::wideToUtf8(text)); }
	void showMindProbe(CombatUnit *unit) override { note("showMindProbe", unit->getId()); }

	void setCursorType(int kind, int size) override
	{
		cursorKind = kind;
		cursorSize = size;
		note("setCursorType", kind, size);
	}
	int getCursorType() const override { return cursorKind; }
	std::vector<Position> &getWaypointMarkers() override { return waypoints; }
	void invalidateMap() override { note("invalidateMap"); }
	void setProjectile(Projectile *p) override
	{
		projectile = p;
		// Only presence is written, "setProjectile true" or "setProjectile false", because an
		// address would differ from run to run.
		note("setProjectile", p != nullptr);
	}
	Projectile *getProjectile() const override { return projectile; }
	std::list<MapExplosion *> &getExplosions() override { return explosions; }
	void setUnitDying(bool dying) override { note("setUnitDying", dying); }
	void drawMap() override { note("drawMap"); }
	void cacheUnit(CombatUnit *unit) override { note("cacheUnit", unit->getId()); }
	void cacheUnits() override { note("cacheUnits"); }

	int getTileWidth() const override { return 32; }
	int getTileHeight() const override { return 40; }
	int getViewWidth() const override { return 320; }
	int getViewHeight() const override { return 200; }
	Position getMapOffset() const override { return offset; }
	void setMapOffset(const Position &o) override { offset = o; }
	int getViewLevel() const override { return viewLevel; }
	void setViewLevel(int level) override { viewLevel = level; }
	void stopMouseScrolling() override { note("stopMouseScrolling"); }
	void centerOnPosition(const Position &cell, bool redraw) override
	{
		// The view level follows the cell, but offset stays as it was, so mapToScreen() gives the
		// same results after centring.
		viewLevel = cell.z;
		note("centerOnPosition", cell, redraw);
	}
	/// The camera's conversion for a 32 x 40 cell.
	Position mapToScreen(const Position &cell) const override
	{
		// With no offset, cell (2, 1, 1) gives x = 1 * 16 = 16 and y = 3 * 8 - 24 * 1 = 0: each
		// level up raises the point by 24 pixels.
		const int width = getTileWidth(), height = getTileHeight();
		return Position((cell.x - cell.y) * (width / 2) + offset.x,
			(cell.x + cell.y) * (width / 4) - ((height + width / 4) / 2) * cell.z + offset.y, 0);
	}

private:
	// Each argument needs an operator<< for a narrow stream. boolalpha stays set for the whole
	// line, so note("finishBattle", true, 1) gives "finishBattle true 1".
	template <typename... Args>
	void note(const std::string &operation, const Args &...args)
	{
		std::ostringstream line;
		line << std::boolalpha << operation;
		((line << ' ' << args), ...);
		calls.push_back(line.str());
	}
};

}
