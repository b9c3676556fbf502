#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/MapExplosion.h"
#include "Engine/Logger.h"
#include "FuzzFile.h"
#include "fixtures/BattleFixture.h"

namespace Orvane
{

/// The battle fixture on sample data of the process's own, made once for all inputs.
inline Fixtures::BattleFixture &fuzzBattleFixture()
{
	static std::unique_ptr<Fixtures::BattleFixture> shared;
	if (!shared)
	{
		Logger::logThreshold = LOG_FATAL;
		const std::string folder = makeFuzzFolder();
		Fixtures::BattleFixture::writeData(folder);
		shared = std::make_unique<Fixtures::BattleFixture>(folder);
	}
	return *shared;
}

/// An 8 x 8 x 3 ASCII battle drawn from bytes: the cells in runs (a byte gives a kind of cell
/// from `cells` and how many follow, so that a short input still makes a whole map), then up to
/// between minUnits and maxUnits units of the `units` types at cells, levels and facings the bytes give.
template <class Bytes, size_t CellKinds, size_t UnitKinds>
Fixtures::BattleFixture::AsciiMap fuzzedAsciiBattle(Bytes &in, const char (&cells)[CellKinds],
	const char *const (&units)[UnitKinds], int minUnits, int maxUnits)
{
	Fixtures::BattleFixture::AsciiMap map;
	map.levels.assign(3, std::vector<std::string>(8, std::string(8, ' ')));
	char kind = ' ';
	int run = 0;
	for (auto &level : map.levels)
		for (std::string &row : level)
			for (char &c : row)
			{
				if (run-- <= 0)
				{
					const uint8_t b = in.next();
					kind = cells[b % (CellKinds - 1)];
					run = b / (CellKinds - 1);
				}
				c = kind;
			}
	const int count = minUnits + in.next() % (maxUnits - minUnits + 1);
	for (int u = 0; u < count; ++u)
	{
		const std::string type = units[in.next() % UnitKinds];
		map.units.push_back({type, Position(in.next() % 8, in.next() % 8, in.next() % 3), in.next() % 3, in.next() % 8});
	}
	return map;
}

/// A battle screen that shows nothing, for the controller played without a window: it hands
/// the controller out to the minds and notes the end of the battle.
class FuzzBattleScreen : public BattleScreen
{
public:
	BattlescapeGame *game = nullptr;
	bool finished = false;

	~FuzzBattleScreen() override
	{
		for (MapExplosion *explosion : _explosions)
			delete explosion;
	}
	BattlescapeGame *getBattleGame() override { return game; }
	void setStateInterval(unsigned) override {}
	void refreshUnitPanel() override {}
	void showWarning(const std::string &) override {}
	void finishBattle(bool, int) override { finished = true; }
	void showLaunchButton(bool) override {}
	void showPsiButton(bool) override {}
	void setDebugText(const std::wstring &) override {}
	void stopDragScroll() override {}
	void showNextTurn() override {}
	void showInfobox(const std::wstring &) override {}
	void showInfoboxOK(const std::wstring &) override {}
	void showMindProbe(CombatUnit *) override {}
	void setCursorType(int kind, int) override { _cursor = kind; }
	int getCursorType() const override { return _cursor; }
	std::vector<Position> &getWaypointMarkers() override { return _waypoints; }
	void invalidateMap() override {}
	void setProjectile(Projectile *projectile) override { _projectile = projectile; }
	Projectile *getProjectile() const override { return _projectile; }
	std::list<MapExplosion *> &getExplosions() override { return _explosions; }
	void setUnitDying(bool) override {}
	void drawMap() override {}
	void cacheUnit(CombatUnit *) override {}
	void cacheUnits() override {}
	int getTileWidth() const override { return 32; }
	int getTileHeight() const override { return 40; }
	int getViewWidth() const override { return 320; }
	int getViewHeight() const override { return 200; }
	Position getMapOffset() const override { return Position(); }
	void setMapOffset(const Position &) override {}
	int getViewLevel() const override { return 0; }
	void setViewLevel(int) override {}
	void stopMouseScrolling() override {}
	void centerOnPosition(const Position &, bool) override {}
	Position mapToScreen(const Position &) const override { return Position(); }

private:
	int _cursor = 0;
	Projectile *_projectile = nullptr;
	std::vector<Position> _waypoints;
	std::list<MapExplosion *> _explosions;
};

}
