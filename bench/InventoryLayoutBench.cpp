/*
 * Times laying out the items on a crowded ground cell in the inventory, and drawing the contents
 * afterwards. Both cases share one scene, built on first use from sample data written to a
 * temporary folder. Building it happens before the timed loops, so neither case pays for it in its
 * figures.
 */
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Screens/Inventory.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

std::string samplePath;

const std::string &sampleFolder()
{
	if (samplePath.empty())
	{
		samplePath =
			(std::filesystem::temp_directory_path() / ("orvane-bench-inventory-" + std::to_string(getpid()))).string()
			+ "/";
		Fixtures::writeSampleData(samplePath);
		// Registered while the Stores constructor is still running, so at exit the stores are
		// destroyed first, then the folder is removed, and samplePath, built earlier, goes last.
		std::atexit([] {
			std::error_code ignored;
			std::filesystem::remove_all(samplePath, ignored);
		});
	}
	return samplePath;
}

/// A soldier over the stores of a base defence: 300 items of mixed sizes on its cell, every
/// other one primed so that few of them stack.
struct Stores
{
	// Members are destroyed in reverse order, so the widget goes before the pack and the fixture
	// it was built from.
	std::unique_ptr<Fixtures::BattleFixture> fixture;
	std::unique_ptr<KeruResourcePack> pack;
	std::unique_ptr<Inventory> widget;

	Stores()
	{
		Logger::logThreshold = LOG_WARNING;
		Logger::logFilePath() = "/dev/null";
		Options::audioMuted = true;
		fixture = std::make_unique<Fixtures::BattleFixture>(sampleFolder());
		Options::dataFolder = sampleFolder();
		Options::searchFolders.clear();
		pack.reset(new KeruResourcePack({}, {}));
		fixture->fromAscii({{{"...."}}, {}, {}});
		const Position cell(1, 0, 0);
		CombatUnit *unit = fixture->addSoldier(1, cell);
		fixture->battle().tryPlaceUnit(unit, cell, false);
		const char *types[] = {"STR_CARBINE", "STR_CARBINE_MAG", "STR_SIDEARM", "STR_ROCKET_TUBE", "STR_FRAG_GRENADE",
			"STR_FIELD_MEDKIT", "STR_MOTION_TRACKER", "STR_BREACHING_CHARGE", "STR_ION_CANNON", "STR_SMOKE_CANISTER"};
		// Ten types in turn give 30 items of each; the fuse is set on even i, such as the
		// STR_SIDEARM at i = 2 and 12.
		for (int i = 0; i < 300; ++i)
		{
			CombatItem *item = fixture->addGroundItem(types[i % 10], cell);
			if (i % 2 == 0)
				item->setFuseTimer(0);
		}
		widget = std::make_unique<Inventory>(fixture->rules(), pack.get(), false);
		widget->setUnit(unit);
	}
};

Stores &stores()
{
	static Stores s;
	return s;
}

void layOutGround(benchmark::State &state)
{
	Stores &s = stores();
	for (auto _ : state)
	{
		s.widget->layOutGround(false);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(layOutGround)->Unit(benchmark::kMillisecond);

void drawContents(benchmark::State &state)
{
	Stores &s = stores();
	// Laid out once before the loop, so that only drawing is timed and this case can run without
	// the other.
	s.widget->layOutGround(false);
	for (auto _ : state)
	{
		s.widget->drawContents();
		benchmark::ClobberMemory();
	}
}
BENCHMARK(drawContents)->Unit(benchmark::kMillisecond);

}
