/*
 * Loads patches from YAML text, applies them to a tile set of three records held in memory and
 * reads the records back. Before a test runs, the fixture writes the voxel table and the set's
 * files and loads them, so a patch meets loaded records and a known number of shapes. Parsing and
 * applying fail apart: a malformed entry is refused by load, an index the set cannot hold only by
 * modifyData.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "fixtures/LoftempsWriter.h"
#include "fixtures/McdWriter.h"
#include "fixtures/PckWriter.h"
#include "RulesetFixture.h"
#include "Rules/MCDPatch.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

/// A loaded tile set of three records over a voxel table of three shapes.
struct PatchFiles : RulesetFiles
{
	std::vector<uint16_t> voxels;
	std::unique_ptr<MapDataSet> set;

	void SetUp() override
	{
		RulesetFiles::SetUp();
		// The shape count set here bounds the LOFTS values of a patch: with three shapes 0 to 2
		// fit and 3 does not.
		MapDataSet::loadLOFTEMPS(data.write("GEODATA/LOFTEMPS.DAT",
			writeLoftemps({emptyShape(), solidShape(), solidShape()})), voxels);
		McdRecord object;
		object.objectType = 3;
		object.heBlock = 6;
		object.loftIndices.fill(1);
		data.write("TERRAIN/SET.MCD", writeMcd({McdRecord(), object, object}));
		PckFiles pck = encodePck(32, 40, {std::vector<uint8_t>(32 * 40, 0)});
		data.write("TERRAIN/SET.PCK", pck.pck);
		data.write("TERRAIN/SET.TAB", pck.tab);
		set = std::make_unique<MapDataSet>("SET");
		set->loadData();
	}
	// The text becomes the data value of a YAML flow map, so it has to be a flow list itself, such
	// as [{MCDIndex: 1, armor: 5}].
	MCDPatch patch(const std::string &data)
	{
		MCDPatch p;
		p.load(YAML::Load("{type: SET, data: " + data + "}"));
		return p;
	}
};

}

TEST_F(PatchFiles, WritesEveryFieldAndLaterValuesWin)
{
	MCDPatch p = patch("[{MCDIndex: 1, bigWall: 3, TUWalk: 11, TUFly: 12, TUSlide: 13, deathTile: 2,"
		" terrainHeight: -6, specialType: 14, explosive: 20, armor: 60, flammability: 7, fuel: 2, HEBlock: 9,"
		" noFloor: true, LOFTS: [2, 0]}, {MCDIndex: 1, armor: 70}]");
	p.modifyData(set.get());
	const MapData *d = set->getRecord(1);
	EXPECT_EQ(d->getBigWall(), 3);
	EXPECT_EQ(d->getTUWalk(), 11);
	EXPECT_EQ(d->getTUFly(), 12);
	EXPECT_EQ(d->getTUSlide(), 13);
	EXPECT_EQ(d->getDeathTile(), 2);
	EXPECT_EQ(d->getTerrainLevel(), -6);
	EXPECT_EQ(d->getSpecialType(), 14);
	EXPECT_EQ(d->getObjectType(), 3);
	EXPECT_EQ(d->getExplosive(), 20);
	EXPECT_EQ(d->getArmor(), 70);
	EXPECT_EQ(d->getFlammability(), 7);
	EXPECT_EQ(d->getFuel(), 2);
	EXPECT_TRUE(d->isNoFloor());
	// Only the explosion block value; the gas block keeps the file's byte.
	EXPECT_EQ(d->getBlockValues()[2], 9);
	EXPECT_EQ(d->getBlockValues()[5], 6);
	// The layers given, from layer 0 on.
	EXPECT_EQ(d->getLoftIndex(0), 2);
	EXPECT_EQ(d->getLoftIndex(1), 0);
	EXPECT_EQ(d->getLoftIndex(2), 1);
	// Record 2 was written equal to record 1, so a patch that reached the wrong record would show
	// here.
	EXPECT_EQ(set->getRecord(2)->getArmor(), 0);
}

TEST_F(PatchFiles, IndicesBeyondTheSetChangeNothing)
{
	// Each list sets armor 5 on record 1 before or beside the bad index, so the final check for
	// armor 0 shows that nothing is written until the whole patch has passed.
	for (const char *bad : {"[{MCDIndex: 1, armor: 5}, {MCDIndex: 3, armor: 5}]", "[{MCDIndex: 1, armor: 5, deathTile: 3}]",
		"[{MCDIndex: 1, armor: 5, LOFTS: [3]}]"})
	{
		MCDPatch p = patch(bad);
		try
		{
			p.modifyData(set.get());
			FAIL() << bad;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("SET"), std::string::npos) << e.what();
		}
		EXPECT_EQ(set->getRecord(1)->getArmor(), 0) << bad;
	}
}

TEST_F(PatchFiles, MalformedEntriesFailTheLoad)
{
	for (const char *bad : {"[{MCDIndex: -1}]", "[{MCDIndex: 1, armor: hard}]",
		"[{MCDIndex: 1, LOFTS: [-1]}]", "[{MCDIndex: 1, noFloor: maybe}]"})
	{
		MCDPatch p;
		EXPECT_THROW(p.load(YAML::Load(std::string("{type: SET, data: ") + bad + "}")), YAML::BadConversion) << bad;
	}
	// These values convert well but break the patch's own rules: no index, a negative armor,
	// thirteen layers where a record has twelve.
	for (const char *bad : {"[{armor: 5}]", "[{MCDIndex: 1, armor: -5}]", "[{MCDIndex: 1, LOFTS: [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]}]"})
	{
		MCDPatch p;
		try
		{
			p.load(YAML::Load(std::string("{type: SET, data: ") + bad + "}"));
			FAIL() << bad;
		}
		catch (const Exception &e)
		{
			EXPECT_NE(std::string(e.what()).find("MCD patch SET"), std::string::npos) << e.what();
		}
	}
}

TEST_F(PatchFiles, EntriesForOneSetFollowEachOther)
{
	rules("Base.rul", "MCDPatches: [{type: SET, data: [{MCDIndex: 1, armor: 5, TUWalk: 3}]}]\n");
	rules("Mod.rul", "MCDPatches: [{type: SET, data: [{MCDIndex: 1, armor: 8}]}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base", "Mod"}).empty());
	EXPECT_EQ(r.getMCDPatchesList(), (std::vector<std::string>{"SET"}));
	// Both files feed one patch in load order: armor 8 replaces 5, while TUWalk 3, which the
	// second file leaves out, stays.
	r.getMCDPatch("SET")->modifyData(set.get());
	EXPECT_EQ(set->getRecord(1)->getArmor(), 8);
	EXPECT_EQ(set->getRecord(1)->getTUWalk(), 3);
}
