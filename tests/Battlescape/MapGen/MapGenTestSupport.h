#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Campaign/Campaign.h"
#include "Engine/Logger.h"
#include "Engine/RNG.h"
#include "Rules/MapBlock.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleTerrain.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/BlockBuilder.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/McdWriter.h"
#include "fixtures/PckWriter.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

/// The sample data folder, as orvane-make-data writes it, once for all the tests.
inline const std::string &sampleFolder()
{
	static TempDir folder;
	static bool written = false;
	if (!written)
	{
		Fixtures::writeSampleData(folder.path());
		written = true;
	}
	return folder.path();
}

/// The log's lines while it lives.
struct MapGenLog
{
	TempDir folder;
	std::string oldPath = Logger::logFilePath();
	int oldThreshold = Logger::logThreshold;
	MapGenLog()
	{
		Logger::logFilePath() = folder.path() + "test.log";
		Logger::logThreshold = LOG_WARNING;
	}
	~MapGenLog()
	{
		Logger::logFilePath() = oldPath;
		Logger::logThreshold = oldThreshold;
	}
	std::string text() const { return folder.read("test.log"); }
};

/// A map generation test on the sample data: its rule set, shapes and tile sets, a fixed
/// seed, and terrains of its own whose blocks it writes.
struct MapGenTest : ::testing::Test
{
	std::unique_ptr<Fixtures::BattleFixture> fixture;
	std::vector<std::unique_ptr<RuleTerrain>> terrains;
	uint64_t oldSeed = 0;

	void SetUp() override
	{
		oldSeed = RNG::getSeed();
		RNG::setSeed(4242);
		fixture = std::make_unique<Fixtures::BattleFixture>(sampleFolder());
	}
	void TearDown() override
	{
		fixture.reset();
		terrains.clear();
		RNG::setSeed(oldSeed);
	}

	Ruleset &rules() { return fixture->rules(); }
	Campaign &campaign() { return fixture->campaign(); }
	Battlefield &battle() { return *campaign().getBattle(); }
	MapTile *tile(int x, int y, int z) { return battle().tileAt(Position(x, y, z)); }

	/// A new battle of that size and mission in the campaign, its map empty.
	Battlefield &emptyBattle(int width, int length, int height, const std::string &mission = "STR_UFO_GROUND_ASSAULT")
	{
		auto *b = new Battlefield();
		campaign().setBattle(b);
		b->setMissionType(mission);
		b->initMap(width, length, height);
		return *b;
	}
	/// A terrain of the test, read from YAML with the rule set's tile sets.
	RuleTerrain *terrain(const std::string &yaml)
	{
		terrains.push_back(std::make_unique<RuleTerrain>("TEST"));
		terrains.back()->load(YAML::Load(yaml), &rules());
		return terrains.back().get();
	}
	/// Writes a file below the data folder.
	void writeData(const std::string &relative, const std::string &bytes)
	{
		Fixtures::writeFile(sampleFolder() + relative, bytes);
	}
	/// A tile set of the rule set with count plain floor records, written and loaded.
	MapDataSet *floorSet(const std::string &name, int count)
	{
		std::vector<Fixtures::McdRecord> records{size_t(count)};
		for (Fixtures::McdRecord &r : records)
		{
			r.tuWalk = r.tuSlide = r.tuFly = 4;
			r.flammability = 255;
		}
		writeData("TERRAIN/" + name + ".MCD", Fixtures::writeMcd(records));
		Fixtures::writePck(sampleFolder() + "TERRAIN/" + name + ".PCK", sampleFolder() + "TERRAIN/" + name + ".TAB", 32, 40,
			{std::vector<uint8_t>(32 * 40, 0)});
		MapDataSet *set = rules().getMapDataSet(name);
		set->unloadData();
		set->loadData();
		return set;
	}
};

}
