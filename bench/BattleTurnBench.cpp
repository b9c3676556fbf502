// A full cycle of turns on the large town (player, hostile, neutral, player again) with
// every mind answering that it stays idle: the controller's queue and hand-overs, each
// decision's look around and the end-of-turn passes with their vision.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/TileEngine.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const std::string &dataFolder()
{
	static struct Folder
	{
		std::string path;
		Folder()
		{
			std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
			if (mkdtemp(pattern.data()) == nullptr)
				std::abort();
			path = pattern + "/";
			BattleFixture::writeData(path);
		}
		~Folder()
		{
			std::error_code ignored;
			std::filesystem::remove_all(path, ignored);
		}
	} folder;
	return folder.path;
}

/// A screen that shows nothing.
class SilentScreen : public BattleScreen
{
public:
	BattlescapeGame *getBattleGame() override { return nullptr; }
	void setStateInterval(unsigned) override {}
	void refreshUnitPanel() override {}
	void showWarning(const std::string &) override {}
	void finishBattle(bool, int) override {}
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
	void setProjectile(Projectile *) override {}
	Projectile *getProjectile() const override { return nullptr; }
	void setFollowProjectile(bool) override {}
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
	std::vector<Position> _waypoints;
	std::list<MapExplosion *> _explosions;
};

void FullTurnCycleLargeTown(benchmark::State &state)
{
	BattleFixture fixture(dataFolder());
	Battlefield &battle = fixture.large();
	TileEngine &engine = *battle.getTileEngine();
	engine.applySunLight();
	engine.applyTerrainLight();
	engine.applyUnitLight();
	engine.updateAllVision();
	SilentScreen screen;
	const BattlescapeGame::Links links = BattlescapeGame::links;
	BattlescapeGame::links = BattlescapeGame::Links();
	BattlescapeGame game(&battle, &screen);
	long ticks = 0;
	for (auto _ : state)
	{
		const int turn = battle.getTurn();
		game.requestEndTurn();
		while (battle.getTurn() == turn)
		{
			game.tick();
			++ticks;
		}
		game.deleteFinishedStates();
	}
	BattlescapeGame::links = links;
	state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(FullTurnCycleLargeTown)->Unit(benchmark::kMillisecond);

}
