#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Support/OptionGuard.h"
#include "Support/TempDir.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/McdWriter.h"
#include "fixtures/PckWriter.h"

namespace Orvane
{

/// The fixture's data folder, written once for all the tests of the executable.
inline const std::string &battleDataFolder()
{
	static TempDir folder;
	static bool written = false;
	if (!written)
	{
		Fixtures::BattleFixture::writeData(folder.path());
		written = true;
	}
	return folder.path();
}

/// A test with a fresh fixture (rules, shapes, tile sets and a campaign) and a fixed seed.
struct BattleTest : ::testing::Test
{
	std::unique_ptr<Fixtures::BattleFixture> fixture;
	uint64_t oldSeed = 0;

	void SetUp() override
	{
		oldSeed = RNG::getSeed();
		RNG::setSeed(12345);
		fixture = std::make_unique<Fixtures::BattleFixture>(battleDataFolder());
	}
	void TearDown() override
	{
		fixture.reset();
		RNG::setSeed(oldSeed);
	}

	Battlefield &battle() { return fixture->battle(); }
	/// A tile set of the rule set with these records, written into the data folder and loaded.
	MapDataSet *testSet(const std::string &name, const std::vector<Fixtures::McdRecord> &records)
	{
		const std::string terrain = battleDataFolder() + "TERRAIN/" + name;
		Fixtures::writeFile(terrain + ".MCD", Fixtures::writeMcd(records));
		Fixtures::writePck(terrain + ".PCK", terrain + ".TAB", 32, 40, {std::vector<uint8_t>(32 * 40, 0)});
		MapDataSet *set = fixture->rules().getMapDataSet(name);
		set->unloadData();
		set->loadData();
		return set;
	}
	MapTile *tile(int x, int y, int z) { return fixture->battle().tileAt(Position(x, y, z)); }
	/// The first unit of the battle with that type.
	CombatUnit *unitOfType(const std::string &type)
	{
		for (CombatUnit *unit : battle().getUnits())
		{
			if (unit->getType() == type)
				return unit;
		}
		return nullptr;
	}
};

/// A battle test where each unit looks the way its body faces, whatever the options say.
struct FacingBattleTest : BattleTest
{
	OptionGuard<bool> noStrafe{Options::strafe, false};
};

}
