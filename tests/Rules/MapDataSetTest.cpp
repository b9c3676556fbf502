/*
 * Writes small tile set, sprite and voxel files into a data folder, loads them through MapDataSet
 * and checks the records, the load state and the error messages. The voxel shape count and the
 * destroyed floor record are static and shared by all sets, so the fixture reads a table of four
 * shapes before a test starts. Loading a set checks its layer indices against that count; reading
 * shapes later checks the sets that are already loaded.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/SpriteSet.h"
#include "fixtures/LoftempsWriter.h"
#include "fixtures/McdWriter.h"
#include "fixtures/PckWriter.h"
#include "RulesetFixture.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleTerrain.h"
#include "Rules/Ruleset.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

using Blocks = std::array<int, 6>;

/// A data folder with a voxel table of four shapes and tile sets written on demand.
struct TileSetFiles : RulesetFiles
{
	// Outlives the loading call because the loader appends to the caller's list, and
	// forgetVoxelShapes is handed the same list later.
	std::vector<uint16_t> voxels;

	void SetUp() override
	{
		RulesetFiles::SetUp();
		const std::string path = data.write("GEODATA/LOFTEMPS.DAT",
			writeLoftemps({emptyShape(), solidShape(), emptyShape(), solidShape()}));
		MapDataSet::loadLOFTEMPS(path, voxels);
	}
	/// The MCD file with sprites for frames 0 and 1.
	void tileSet(const std::string &name, const std::string &mcd)
	{
		// Writing a name again replaces its files, which the reload tests use to swap a set's
		// contents on disk.
		data.write("TERRAIN/" + name + ".MCD", mcd);
		PckFiles pck = encodePck(32, 40, {std::vector<uint8_t>(32 * 40, 0), std::vector<uint8_t>(32 * 40, 9)});
		data.write("TERRAIN/" + name + ".PCK", pck.pck);
		data.write("TERRAIN/" + name + ".TAB", pck.tab);
	}
	// Gives the text of the Exception that loadData throws, or an empty text when the load
	// succeeds, in which case the set stays loaded. Other kinds of exception pass through and fail
	// the test.
	std::string error(MapDataSet &set)
	{
		try
		{
			set.loadData();
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
};

bool contains(const std::string &text, const std::string &part)
{
	return text.find(part) != std::string::npos;
}

}

TEST_F(TileSetFiles, RecordFieldsFromTheirBytes)
{
	McdRecord r;
	r.frames = {1, 0, 1, 0, 1, 0, 1, 1};
	// The highest index is 3, the last of the fixture's four shapes, so the load accepts every
	// layer.
	r.loftIndices = {0, 1, 2, 3, 0, 1, 2, 3, 3, 2, 1, 0};
	// Two different bytes, so a reader that took them in the wrong order would give 0x3412.
	r.miniMapIndex = 0x1234;
	r.ufoDoor = 7;
	r.blockSight = 2;
	r.noFloor = 1;
	r.bigWall = 4;
	r.lift = 1;
	r.door = 1;
	r.blockSmoke = 1;
	r.tuWalk = 4;
	r.tuSlide = 6;
	r.tuFly = 8;
	r.armor = 40;
	// Feeds two of the six block values, explosion at position 2 and gas at position 5, so both
	// come out as 3.
	r.heBlock = 3;
	// Comes back twice: from getFlammability and as the block value at position 4.
	r.flammability = 25;
	r.terrainLevel = -8;
	r.yOffset = 12;
	r.lightBlock = 9;
	r.footstepSound = 2;
	r.objectType = 3;
	r.explosive = 30;
	r.fuel = 5;
	r.lightSource = 5;
	r.specialType = 14;
	r.baseModule = 1;
	// Bytes the format leaves unused change nothing.
	for (size_t unused : {22, 29, 36, 38, 47, 50, 54, 56, 61})
		r.raw.emplace_back(unused, 0xAB);
	tileSet("FIELDS", writeMcd({r}));
	MapDataSet set("FIELDS");
	set.loadData();
	ASSERT_EQ(set.getSize(), 1u);
	const MapData *d = set.getRecord(0);
	EXPECT_EQ(d->getDataset(), &set);
	EXPECT_EQ(d->getFrame(6), 1);
	EXPECT_EQ(d->getFrame(1), 0);
	EXPECT_EQ(d->getLoftIndex(3), 3);
	EXPECT_EQ(d->getLoftIndex(11), 0);
	EXPECT_EQ(d->getMiniMapIndex(), 0x1234);
	EXPECT_TRUE(d->isUfoDoor());
	EXPECT_TRUE(d->isNoFloor());
	EXPECT_EQ(d->getBigWall(), 4);
	EXPECT_TRUE(d->isLift());
	EXPECT_TRUE(d->isDoor());
	EXPECT_EQ(d->getTUWalk(), 4);
	EXPECT_EQ(d->getTUSlide(), 6);
	EXPECT_EQ(d->getTUFly(), 8);
	EXPECT_EQ(d->getArmor(), 40);
	EXPECT_EQ(d->getFlammability(), 25);
	// The level has to keep its sign on the way through the file.
	EXPECT_EQ(d->getTerrainLevel(), -8);
	EXPECT_EQ(d->getYOffset(), 12);
	EXPECT_EQ(d->getFootstepSound(), 2);
	EXPECT_EQ(d->getObjectType(), 3);
	EXPECT_EQ(d->getExplosive(), 30);
	EXPECT_EQ(d->getFuel(), 5);
	EXPECT_EQ(d->getSpecialType(), 14);
	EXPECT_TRUE(d->isBaseModule());
	// Only a byte 31 of 1 blocks sight; byte 37 of 1 blocks smoke.
	EXPECT_EQ(d->getBlockValues(), (Blocks{9, 0, 3, 256, 25, 3}));
	ASSERT_NE(set.getSprites(), nullptr);
	EXPECT_EQ(set.getSprites()->getWidth(), 32);
	EXPECT_EQ(set.getSprites()->getHeight(), 40);
	EXPECT_NE(set.getSprites()->getFrame(1), nullptr);
}

TEST_F(TileSetFiles, AccessorRules)
{
	// A record outside any set. Movement types 0 to 2 have a cost; 3 is beyond them and costs 0.
	MapData d(nullptr);
	EXPECT_EQ(d.getTUCost(3), 0);
	EXPECT_EQ(d.getLightSource(), -1);

	McdRecord r;
	r.blockSight = 1;
	r.heBlock = 7;
	r.blockSmoke = 1;
	// Three different costs, so the lookups below show which number picks which: 0 walking, 1
	// flying, 2 sliding.
	r.tuWalk = 1;
	r.tuFly = 2;
	r.tuSlide = 3;
	r.lightSource = 1;
	r.objectType = 1;
	McdRecord five = r;
	five.lightSource = 5;
	tileSet("RULES", writeMcd({r, five}));
	MapDataSet set("RULES");
	set.loadData();
	const MapData *a = set.getRecord(0);
	EXPECT_EQ(a->getTUCost(0), 1);
	EXPECT_EQ(a->getTUCost(1), 2);
	EXPECT_EQ(a->getTUCost(2), 3);
	// A light byte of 1 is special and reads as 15; other values read as one less, so 5 gives 4.
	EXPECT_EQ(a->getLightSource(), 15);
	EXPECT_EQ(set.getRecord(1)->getLightSource(), 4);
	// Pairs of damage type and expected value. Type 0 gets the sight value 255, types 2, 3 and 6
	// get the 7 of heBlock, and type 9 gets the smoke value 256.
	const std::pair<int, int> blocks[] = {{0, 255}, {1, 0}, {2, 7}, {3, 7}, {6, 7}, {9, 256}, {4, 0}, {8, 0}};
	for (const auto &b : blocks)
		EXPECT_EQ(a->getBlock(b.first), b.second) << "damage type " << b.first;
	// With two records the valid indices are 0 and 1, and getRecord checks the bound.
	EXPECT_THROW(set.getRecord(2), std::out_of_range);
}

TEST_F(TileSetFiles, WholeRecordsOnlyAndTheFloorPass)
{
	// With no explosion block of its own, this floor gets new block values on loading: its armor
	// 20 becomes the explosion and gas values, and sight and smoke are set to 255 and 256.
	McdRecord floor;
	floor.armor = 20;
	floor.deathTile = 2;
	McdRecord firm;
	firm.heBlock = 5;
	firm.armor = 30;
	firm.blockSmoke = 1;
	// Object type 3 is no floor. This record changes only because record 0 names it as its death
	// tile, and its own 9 and 4 are then overwritten.
	McdRecord remains;
	remains.objectType = 3;
	remains.heBlock = 9;
	remains.lightBlock = 4;
	// The ten extra bytes are less than one record, so they must not count as a fourth.
	tileSet("FLOORS", writeMcd({floor, firm, remains}) + std::string(10, '\x7F'));
	MapDataSet set("FLOORS");
	set.loadData();
	ASSERT_EQ(set.getSize(), 3u);
	// A floor that stops no explosion, and its remains whatever their bytes say.
	EXPECT_EQ(set.getRecord(0)->getBlockValues(), (Blocks{1, 255, 20, 256, 1, 20}));
	EXPECT_EQ(set.getRecord(2)->getBlockValues(), (Blocks{1, 255, 20, 256, 1, 20}));
	EXPECT_EQ(set.getRecord(1)->getBlockValues(), (Blocks{0, 0, 5, 256, 0, 5}));
}

TEST_F(TileSetFiles, MissingFileAndLoadUnloadOnce)
{
	MapDataSet missing("NOPE");
	EXPECT_EQ(error(missing), "TERRAIN/NOPE.MCD not found in the data folders " + data.path());
	EXPECT_FALSE(missing.isLoaded());

	McdRecord r;
	tileSet("ONCE", writeMcd({r, r}));
	MapDataSet set("ONCE");
	// Unloading a set that is not loaded has to do nothing, here before the first load and again
	// after the first unload.
	set.unloadData();
	set.loadData();
	const MapData *first = set.getRecord(0);
	// The disk now holds one record, but a loaded set does not read again: it keeps its two
	// records at the same addresses. Only the load after unloadData sees the new file.
	tileSet("ONCE", writeMcd({r}));
	set.loadData();
	EXPECT_EQ(set.getSize(), 2u);
	EXPECT_EQ(set.getRecord(0), first);
	set.unloadData();
	EXPECT_FALSE(set.isLoaded());
	EXPECT_EQ(set.getSize(), 0u);
	EXPECT_EQ(set.getSprites(), nullptr);
	set.unloadData();
	set.loadData();
	EXPECT_EQ(set.getSize(), 1u);
}

TEST_F(TileSetFiles, IndicesBeyondTheirTablesAreInvalid)
{
	// The set below has two records, so death tile 2 is the first index past the end. Likewise
	// shape 4 is the first past the four shapes, and object type 4 the first past 3.
	McdRecord deathBeyond;
	deathBeyond.deathTile = 2;
	McdRecord altBeyond;
	altBeyond.altTile = 5;
	McdRecord shapeBeyond;
	shapeBeyond.loftIndices[7] = 4;
	McdRecord partBeyond;
	partBeyond.objectType = 4;
	const McdRecord fine;
	for (const McdRecord &bad : {deathBeyond, altBeyond, shapeBeyond, partBeyond})
	{
		// The sound record comes first, so the message has to name record 1 and not just the start
		// of the file.
		tileSet("BROKEN", writeMcd({fine, bad}));
		MapDataSet set("BROKEN");
		const std::string message = error(set);
		EXPECT_TRUE(contains(message, "Invalid MCD file")) << message;
		EXPECT_TRUE(contains(message, "BROKEN.MCD")) << message;
		EXPECT_TRUE(contains(message, "record 1")) << message;
		// Not marked loaded: mended, the file loads on the next try.
		EXPECT_FALSE(set.isLoaded());
		EXPECT_EQ(set.getSize(), 0u);
		tileSet("BROKEN", writeMcd({fine, fine}));
		set.loadData();
		EXPECT_EQ(set.getSize(), 2u);
	}

	// A file that cannot be read to its end.
	data.write("TERRAIN/DIR.MCD/x", "");
	// The path written above makes DIR.MCD a folder. It exists, so the error is an invalid file
	// and not a missing one.
	MapDataSet unreadable("DIR");
	EXPECT_TRUE(contains(error(unreadable), "Invalid MCD file"));
	EXPECT_FALSE(unreadable.isLoaded());

	// Sprite files are needed as well.
	data.write("TERRAIN/NOSPRITES.MCD", writeMcd({fine}));
	// The records are sound here, yet a failure at the later sprite step must still leave the set
	// unloaded.
	MapDataSet noSprites("NOSPRITES");
	EXPECT_TRUE(contains(error(noSprites), "not found"));
	EXPECT_FALSE(noSprites.isLoaded());
}

TEST_F(TileSetFiles, SetsLoadedBeforeTheVoxelShapesAreCheckedWhenTheyAreRead)
{
	// logFilePath returns a reference to the shared path, so the old value is kept and put back
	// once the log has been read.
	const std::string oldLog = Logger::logFilePath();
	Logger::logFilePath() = data.path() + "sets.log";
	// As in a battle run without picture data: the shapes are not there yet.
	MapDataSet::forgetVoxelShapes(voxels);
	ASSERT_FALSE(MapDataSet::haveVoxelShapes());
	McdRecord fits, beyond;
	// Shape 3 will be the last of four and shape 4 the first beyond them. Without a shape count
	// neither can be judged, so both sets load.
	fits.loftIndices[0] = 3;
	beyond.loftIndices[5] = 4;
	tileSet("EARLY", writeMcd({fits}));
	tileSet("WRONG", writeMcd({fits, beyond}));
	MapDataSet early("EARLY"), wrong("WRONG");
	early.loadData();
	wrong.loadData();
	EXPECT_TRUE(early.isLoaded());
	EXPECT_TRUE(wrong.isLoaded());

	// Reading the shapes now checks the loaded sets. The bad one is logged and unloaded without an
	// exception, so this call succeeds and the good set stays.
	std::vector<uint16_t> shapes;
	MapDataSet::loadLOFTEMPS(data.path() + "GEODATA/LOFTEMPS.DAT", shapes);
	EXPECT_EQ(MapDataSet::getVoxelShapeCount(), 4u);
	EXPECT_TRUE(early.isLoaded());
	EXPECT_FALSE(wrong.isLoaded());
	const std::string log = data.read("sets.log");
	Logger::logFilePath() = oldLog;
	EXPECT_TRUE(contains(log, "[ERROR]\tTERRAIN/WRONG.MCD: Invalid MCD file: record 1 voxel shape 4 of layer 5 is beyond the 4 shapes"))
		<< log;
	// Its next load refuses it, as it would have with the shapes read first.
	EXPECT_TRUE(contains(error(wrong), "record 1 voxel shape 4 of layer 5")) << error(wrong);
	MapDataSet::forgetVoxelShapes(shapes);
}

TEST_F(TileSetFiles, BlanksGivesTheDestroyedFloorWhileLoaded)
{
	McdRecord r;
	tileSet("blanks", writeMcd({r, r}));
	tileSet("BLANKS", writeMcd({r, r}));
	MapDataSet lower("blanks");
	lower.loadData();
	EXPECT_EQ(MapDataSet::destroyedFloorRecord, nullptr);
	{
		// The inner scope destroys the set without a call to unloadData, so the destructor alone
		// has to clear the static pointer.
		MapDataSet blanks("BLANKS");
		blanks.loadData();
		EXPECT_EQ(MapDataSet::destroyedFloorRecord, blanks.getRecord(1));
	}
	// Its records are gone with the set, and so is the slot.
	EXPECT_EQ(MapDataSet::destroyedFloorRecord, nullptr);
}

TEST_F(TileSetFiles, VoxelShapesAppendLittleEndianWords)
{
	// Four shapes of sixteen words each. Word 16 is thus the first of shape 1, which is solid, and
	// word 0 the first of shape 0, which is empty.
	EXPECT_EQ(voxels.size(), 64u);
	EXPECT_EQ(MapDataSet::getVoxelShapeCount(), 4u);
	EXPECT_EQ(voxels[16], 0xFFFF);
	EXPECT_EQ(voxels[0], 0);

	std::vector<uint16_t> list = {7};
	// Five bytes after an existing 7: 01 80 gives 0x8001, 34 12 gives 0x1234 and 99 has no
	// partner. Two words are fewer than the sixteen of a shape, hence the count of 0.
	const std::string path = data.write("GEODATA/ODD.DAT", std::string("\x01\x80\x34\x12\x99", 5));
	MapDataSet::loadLOFTEMPS(path, list);
	// The odd last byte is no word; a part shape counts for no shape.
	EXPECT_EQ(list, (std::vector<uint16_t>{7, 0x8001, 0x1234}));
	EXPECT_EQ(MapDataSet::getVoxelShapeCount(), 0u);

	try
	{
		MapDataSet::loadLOFTEMPS(data.path() + "GEODATA/NONE.DAT", list);
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_EQ(std::string(e.what()), data.path() + "GEODATA/NONE.DAT not found");
	}
	data.write("GEODATA/DIR.DAT/x", "");
	try
	{
		MapDataSet::loadLOFTEMPS(data.path() + "GEODATA/DIR.DAT", list);
		FAIL();
	}
	catch (const Exception &e)
	{
		EXPECT_TRUE(contains(e.what(), "Invalid LOFTEMPS")) << e.what();
		EXPECT_TRUE(contains(e.what(), "DIR.DAT")) << e.what();
	}
	// Neither failed read may touch the list, which still holds the 7 and the two words read
	// before.
	EXPECT_EQ(list.size(), 3u);
}

TEST_F(TileSetFiles, TerrainsShareTheirTileSets)
{
	rules("Base.rul",
		"terrains:\n"
		"  - name: FARM\n    mapDataSets: [BLANKS, CULTIVATION]\n"
		"  - name: FOREST\n    mapDataSets: [BLANKS, FOREST]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Base"}).empty());
	const auto &farm = r.getTerrain("FARM")->getMapDataSets();
	ASSERT_EQ(farm.size(), 2u);
	// The same pointer, not an equal copy: terrains that name a tile set get the one the ruleset
	// keeps under that name.
	EXPECT_EQ(farm[0], r.getTerrain("FOREST")->getMapDataSets()[0]);
	EXPECT_EQ(farm[1], r.getMapDataSet("CULTIVATION"));
	// No files were written for these sets. Reading the rules only creates them, and their data
	// waits for loadData.
	EXPECT_FALSE(farm[1]->isLoaded());
}

TEST_F(TileSetFiles, SampleDataTileSetLoads)
{
	writeSampleLoftemps(data.path());
	writeSampleTerrain(data.path());
	// Read before the set, so that the layers of the sample records are checked against the sample
	// shapes.
	std::vector<uint16_t> shapes;
	MapDataSet::loadLOFTEMPS(data.path() + "GEODATA/LOFTEMPS.DAT", shapes);
	MapDataSet blanks("BLANKS");
	blanks.loadData();
	ASSERT_EQ(blanks.getSize(), 2u);
	EXPECT_EQ(MapDataSet::destroyedFloorRecord, blanks.getRecord(1));
	// The first frame of the destroyed floor must point to a sprite the set really holds.
	EXPECT_NE(blanks.getSprites()->getFrame(blanks.getRecord(1)->getFrame(0)), nullptr);
}
