#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/BattleScreen.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

/// A data folder of its own below the temporary folder, written once by `write` and removed
/// when the program ends.
struct BenchFolder
{
	std::string path;
	explicit BenchFolder(const std::function<void(const std::string &)> &write)
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			std::abort();
		path = pattern + "/";
		write(path);
	}
	~BenchFolder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
};

/// The battle fixture's data folder.
inline const std::string &battleBenchFolder()
{
	static const BenchFolder folder(&Fixtures::BattleFixture::writeData);
	return folder.path;
}

/// The sample data folder, with the rules, sheets and tile sets the program ships.
inline const std::string &sampleBenchFolder()
{
	static const BenchFolder folder([](const std::string &path) { Fixtures::writeSampleData(path); });
	return folder.path;
}

/// A battle screen that shows nothing, for the battle's controller run without a window.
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

}
