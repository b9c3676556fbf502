#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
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

/// The battle fixture on the sample data, with the log quiet, the sound muted and the options
/// reading the sample data folder, as the battle screen's pieces want them.
inline std::unique_ptr<Fixtures::BattleFixture> sampleBenchFixture()
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Options::audioMuted = true;
	auto fixture = std::make_unique<Fixtures::BattleFixture>(sampleBenchFolder());
	Options::dataFolder = sampleBenchFolder();
	Options::searchFolders.clear();
	return fixture;
}

/// The fixture's large town lit and seen by every unit, as a battle stands when it opens.
inline Battlefield &litLargeTown(Fixtures::BattleFixture &fixture)
{
	Battlefield &battle = fixture.large();
	TileEngine &engine = *battle.getTileEngine();
	engine.applySunLight();
	engine.applyTerrainLight();
	engine.applyUnitLight();
	engine.updateAllVision();
	return battle;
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
