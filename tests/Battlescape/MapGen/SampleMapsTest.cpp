/*
 * Reads each map block of the rules alone, then assembles whole maps with assembleBlocks, and
 * checks tiles, route nodes and links against the rules. For a single block the battle is sized to
 * it and the block is read at the origin, so block and map coordinates agree. For a whole map,
 * emptyBattle comes first, then the generator gets its terrain, UFO, craft or base, and the checks
 * follow assembly. Two further tests compare maps made from one seed and scan the terrain frames
 * for reserved palette colours.
 */
#include <sstream>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "MapGenTestSupport.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfo.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"

using namespace Orvane;

namespace
{

/// A block rule, the terrain that holds it and what it is for.
struct NamedBlock
{
	// Both pointers are borrowed from the rules and must not be deleted through this struct.
	MapBlock *block;
	RuleTerrain *terrain;
	/// "terrain", "ufo" with the UFO's type, or "craft" with the craft's.
	std::string kind, owner;
};

struct SampleMapsTest : MapGenTest
{
	// The result has one entry for each pairing of block and owner, so two owners that share a
	// terrain would both contribute its blocks. The owner name lets later checks find the matching
	// deployment or craft rule.
	std::vector<NamedBlock> allBlocks()
	{
		std::vector<NamedBlock> all;
		for (const std::string &name : rules().getTerrainList())
		{
			RuleTerrain *t = rules().getTerrain(name);
			for (const auto &b : t->getMapBlocks())
				all.push_back({b.get(), t, "terrain", name});
		}
		for (const std::string &name : rules().getUfosList())
		{
			RuleTerrain *t = rules().getUfo(name)->getBattlescapeTerrainData();
			for (const auto &b : t->getMapBlocks())
				all.push_back({b.get(), t, "ufo", name});
		}
		for (const std::string &name : rules().getCraftsList())
		{
			RuleTerrain *t = rules().getCraft(name)->getBattlescapeTerrainData();
			// A craft without a battlescape terrain adds no blocks.
			if (t == nullptr)
				continue;
			for (const auto &b : t->getMapBlocks())
				all.push_back({b.get(), t, "craft", name});
		}
		return all;
	}
	/// Whether a unit two cells across fits at the position.
	bool roomForTwo(const Position &p)
	{
		// Tests the four cells from p to p + 1 in x and y. A cell off the map or one with an
		// object refuses the unit; a missing floor does not.
		for (int dx = 0; dx < 2; ++dx)
		{
			for (int dy = 0; dy < 2; ++dy)
			{
				const MapTile *t = tile(p.x + dx, p.y + dy, p.z);
				if (t == nullptr || t->partData(MapTile::OBJECT) != nullptr)
					return false;
				// Only walls that would run through the unit count. For p at (4, 6) these are west
				// walls at x 5 and north walls at y 7; walls on the outer west and north edges
				// don't matter.
				if ((dx == 1 && t->partData(MapTile::WEST_WALL) != nullptr) || (dy == 1 && t->partData(MapTile::NORTH_WALL) != nullptr))
					return false;
			}
		}
		return true;
	}
	/// A base with the rule set's facilities side by side, one still being built.
	std::unique_ptr<Base> sampleBase()
	{
		auto base = std::make_unique<Base>(&rules());
		// Coordinates count base modules, not cells. Only the fabrication shop has build time
		// left, and it lies directly north of the lift, so the border between a finished and an
		// unfinished module can be checked.
		const struct
		{
			const char *type;
			int x, y, buildTime;
		} layout[] = {{"STR_ACCESS_LIFT", 2, 2, 0}, {"STR_BARRACKS", 3, 2, 0}, {"STR_SUPPLY_DEPOT", 2, 3, 0},
			{"STR_AIRCRAFT_BAY", 3, 3, 0}, {"STR_RESEARCH_LAB", 1, 2, 0}, {"STR_FABRICATION_SHOP", 2, 1, 6},
			{"STR_SPECIMEN_VAULT", 5, 3, 0}, {"STR_PSI_CHAMBER", 2, 4, 0}};
		for (const auto &f : layout)
		{
			auto *facility = new BaseFacility(rules().getBaseFacility(f.type), base.get());
			facility->setX(f.x);
			facility->setY(f.y);
			facility->setBuildTime(f.buildTime);
			base->getFacilities()->push_back(facility);
		}
		return base;
	}
	/// Every tile's parts and every node, as text.
	std::string snapshot()
	{
		// Parts are written as data numbers and set indices, not as pointers, so texts from two
		// separately built battles can be compared. Of a node, only id, position, segment, rank
		// and links go in.
		std::ostringstream out;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapTile *t = battle().getTile(i);
			for (int part = 0; part < MapTile::PARTS; ++part)
				out << t->getDataId(part) << ':' << t->getDataSetIndex(part) << ' ';
		}
		for (const RouteNode *n : battle().getNodes())
		{
			out << '\n' << n->getId() << n->getPosition() << n->getSegment() << ' ' << n->getRank();
			for (int link : n->getLinks())
				out << ' ' << link;
		}
		return out.str();
	}
};

}

TEST_F(SampleMapsTest, EveryBlockOfTheRuleSetReadsAsItsRuleSays)
{
	const std::vector<NamedBlock> all = allBlocks();
	// This counts entries of the list above, so adding a block to the rules changes the number.
	EXPECT_EQ(all.size(), 60u);
	MapGenLog log;
	for (const NamedBlock &named : all)
	{
		MapBlock *block = named.block;
		SCOPED_TRACE(block->getName());
		// Noted before the read, so the returned height is compared with the number the rule held
		// beforehand.
		const int ruleHeight = block->getHeight();
		emptyBattle(block->getWidth(), block->getLength(), 4);
		BattleMapGenerator generator(rules(), campaign());
		// The sets are loaded and entered in the battle before the block is read, in the terrain's
		// own order.
		for (MapDataSet *set : named.terrain->getMapDataSets())
		{
			set->loadData();
			battle().getMapDataSets().push_back(set);
		}
		// An exception ends the test, because everything below needs the block. A wrong height is
		// only recorded, and the loop goes on.
		ASSERT_NO_THROW(EXPECT_EQ(generator.readMapBlock(block, 0, 0, named.terrain->getMapDataSets(), 0, false, false),
			ruleHeight));
		ASSERT_NO_THROW(generator.readRouteBlock(block, 0, 0, 0));
		const int type = block->getType();
		// Plain ground blocks of a terrain are excused from the checks for outside nodes and for
		// room. A UFO or craft block of the same type is not.
		const bool ground = type == BattleMapGenerator::BLOCK_EMPTY && named.kind == "terrain";

		// Spawn points: the UFO's crew on ranks 2 to 8, enough for its largest deployment;
		// the squad's in the bases; the others' outside.
		int crew = 0, squad = 0, outside = 0, room = 0;
		for (const RouteNode *n : battle().getNodes())
		{
			// Nodes with priority zero are not counted as spawn points, but their room and their
			// links are still examined.
			if (n->getPriority() > 0)
			{
				crew += n->getRank() >= 2 ? 1 : 0;
				squad += n->getRank() == 1 ? 1 : 0;
				outside += n->getRank() == 0 ? 1 : 0;
			}
			room += roomForTwo(n->getPosition()) ? 1 : 0;
			for (int link : n->getLinks())
			{
				const Position &p = n->getPosition();
				// Exits lie along their side.
				const bool along[] = {p.x >= block->getWidth() - 2, p.y >= block->getLength() - 2, p.x <= 1, p.y <= 1};
				// The codes -2 to -5 index the sides east, south, west and north, each two cells
				// deep. In a block ten cells wide, a link of -2 needs x of at least 8, while -4
				// needs x of at most 1. A link of -1 is no exit and is passed over.
				if (link <= -2)
				{
					EXPECT_GE(link, -5);
					// A code below -5 has already been reported by the line above, which doesn't
					// stop the test; the cap keeps the index inside the array.
					EXPECT_TRUE(along[std::min(3, -2 - link)]) << p << " " << link;
				}
			}
		}
		if (named.kind == "ufo")
		{
			// The upper bound over all groups: 4 + 2 and 1 + 1 together ask for 8 crew nodes.
			int largest = 0;
			for (const DeploymentData &d : rules().getAlienDeployment(named.owner)->getDeploymentData())
				largest += d.highQty + d.dQty;
			EXPECT_GE(crew, largest);
			EXPECT_GT(outside, 0);
		}
		else if (named.kind == "terrain" && !ground)
		{
			// A search from the end that may only start at position 0 is a test for a prefix, so
			// these letters further inside a name don't count.
			const bool base = block->getName().rfind("KB", 0) == 0 || block->getName().rfind("ABASE", 0) == 0
				|| block->getName().rfind("MBASE", 0) == 0;
			if (base)
			{
				EXPECT_GT(squad, 0);
			}
			EXPECT_GT(outside, 0);
		}
		if (!ground)
		{
			EXPECT_GT(room, 0);
		}

		// The craft's places are start area the squad can stand on.
		if (named.kind == "craft")
		{
			for (const std::vector<int> &place : rules().getCraft(named.owner)->getDeployment())
			{
				// The place can be used as a map position without an offset, since the block was
				// read at the origin.
				const MapTile *t = tile(place[0], place[1], place[2]);
				ASSERT_NE(t, nullptr);
				ASSERT_NE(t->partData(MapTile::FLOOR), nullptr);
				EXPECT_EQ(t->partData(MapTile::FLOOR)->getSpecialType(), 1);
				EXPECT_LT(t->partData(MapTile::FLOOR)->getTUWalk(), 255);
				EXPECT_EQ(t->partData(MapTile::OBJECT), nullptr);
			}
		}
		// The UFOs hold their objective, power sources for the alien fuel and a navigation.
		if (named.kind == "ufo")
		{
			int specials[16] = {};
			for (int i = 0; i < battle().getTileCount(); ++i)
			{
				const MapData *object = battle().getTile(i)->partData(MapTile::OBJECT);
				// Types of 16 and above are skipped, which keeps the index within the array.
				if (object != nullptr && object->getSpecialType() < 16)
					++specials[object->getSpecialType()];
			}
			EXPECT_GT(specials[14], 0);
			EXPECT_GT(specials[2], 0);
			EXPECT_GT(specials[3], 0);
		}
	}
	// Every header agrees with its rule.
	EXPECT_EQ(log.text().find("its rule says"), std::string::npos) << log.text();
}

TEST_F(SampleMapsTest, EveryDeploymentAssemblesOnEachOfItsTerrains)
{
	std::vector<std::string> globeTerrains;
	for (const std::string &name : rules().getTerrainList())
	{
		if (!rules().getTerrain(name)->getTextures().empty())
			globeTerrains.push_back(name);
	}
	ASSERT_EQ(globeTerrains.size(), 4u);
	for (const std::string &type : rules().getDeploymentsList())
	{
		const RuleAlienDeployment *deployment = rules().getAlienDeployment(type);
		const RuleUfo *ufoRule = rules().getUfo(type);
		const std::vector<std::string> terrainNames = deployment->getTerrains().empty() ? globeTerrains : deployment->getTerrains();
		// A deployment named after a UFO is assembled as a crash recovery, with that UFO given to
		// the generator.
		const std::string mission = ufoRule != nullptr ? "STR_UFO_CRASH_RECOVERY" : type;
		for (const std::string &terrainName : terrainNames)
		{
			for (const char *craftType : {"STR_KESTREL", "STR_ARGOSY"})
			{
				SCOPED_TRACE(type + " on " + terrainName + " with " + craftType);
				emptyBattle(deployment->getWidth(), deployment->getLength(), deployment->getHeight(), mission);
				// The UFO, craft and base are declared before the generator, which is handed plain
				// pointers to them; they are destroyed after it.
				auto ufo = ufoRule != nullptr ? std::make_unique<Ufo>(ufoRule) : nullptr;
				auto craft = std::make_unique<Craft>(rules().getCraft(craftType), nullptr, 1);
				std::unique_ptr<Base> base = mission == "STR_BASE_DEFENSE" ? sampleBase() : nullptr;
				BattleMapGenerator generator(rules(), campaign());
				generator.setTerrain(rules().getTerrain(terrainName));
				generator.setUfo(ufo.get());
				// A base defence has a base and no craft; the other missions get the craft and a
				// null base.
				generator.setCraft(base ? nullptr : craft.get());
				generator.setTargetBase(base.get());
				ASSERT_NO_THROW(generator.assembleBlocks());

				// Ground under every whole cell but the base's rock; nodes by their places,
				// every link a node or a code.
				const std::vector<RouteNode *> &nodes = battle().getNodes();
				EXPECT_FALSE(nodes.empty());
				for (size_t i = 0; i < nodes.size(); ++i)
				{
					// Ids must equal list positions, because a link of zero or more is used as an
					// index into this list.
					EXPECT_EQ(nodes[i]->getId(), int(i));
					for (int link : nodes[i]->getLinks())
						EXPECT_TRUE(link < 0 || size_t(link) < nodes.size()) << link;
				}
				// Dividing and multiplying by 10 drops an incomplete block at the edge: a length
				// of 65 is scanned up to 59. Steps of three still touch each ten-cell block at
				// several cells.
				for (int y = 0; y < battle().getLength() / 10 * 10; y += 3)
				{
					for (int x = 0; x < battle().getWidth() / 10 * 10; x += 3)
						EXPECT_NE(tile(x, y, 0)->partData(MapTile::FLOOR), nullptr) << x << "," << y;
				}
				const bool landed = mission != "STR_BASE_DEFENSE" && mission != "STR_ALIEN_BASE_ASSAULT"
					&& mission != "STR_MARS_THE_FINAL_ASSAULT";
				if (landed)
				{
					const Position &at = generator.getCraftPosition();
					for (const std::vector<int> &place : rules().getCraft(craftType)->getDeployment())
					{
						// The craft position counts blocks in x and y, so these are multiplied by
						// ten, while z is added as levels.
						const MapTile *t = tile(place[0] + at.x * 10, place[1] + at.y * 10, place[2] + at.z);
						ASSERT_NE(t, nullptr);
						EXPECT_EQ(t->partData(MapTile::FLOOR)->getSpecialType(), 1);
						EXPECT_TRUE(t->isDiscovered(2));
					}
				}
				if (mission == "STR_BASE_DEFENSE")
				{
					EXPECT_FALSE(battle().getStoragePositions().empty());
					EXPECT_NE(generator.getEquipmentTile(), nullptr);
				}
				// Without a landing the craft type makes no difference to these checks, so one
				// pass is enough.
				if (!landed)
					break;
			}
		}
	}
}

TEST_F(SampleMapsTest, TheBaseModulesOpenIntoEachOther)
{
	// Sixty cells a side make six by six base modules of ten cells.
	emptyBattle(60, 60, 2, "STR_BASE_DEFENSE");
	std::unique_ptr<Base> base = sampleBase();
	BattleMapGenerator generator(rules(), campaign());
	generator.setTerrain(rules().getTerrain("KERUBASE"));
	generator.setTargetBase(base.get());
	generator.assembleBlocks();
	// The lift at (2, 2) opens east into the barracks and south into the stores; the lab at
	// (1, 2) into the lift; the unbuilt workshop's ground above stays shut.
	for (int k = 3; k <= 5; ++k)
	{
		// The loop covers the three cells 3 to 5 along a module's edge. For k = 3 these are (29,
		// 23) and (30, 23) on either side of the lift's east border, (23, 29) on its south edge,
		// (19, 23) on the lab's east edge and (23, 20) on the lift's north edge, where the wall
		// must remain.
		EXPECT_EQ(tile(29, 20 + k, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_EQ(tile(30, 20 + k, 0)->partData(MapTile::WEST_WALL), nullptr) << k;
		EXPECT_EQ(tile(20 + k, 29, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_EQ(tile(19, 20 + k, 0)->partData(MapTile::OBJECT), nullptr) << k;
		EXPECT_NE(tile(20 + k, 20, 0)->partData(MapTile::NORTH_WALL), nullptr) << k;
	}
	EXPECT_EQ(tile(29, 23, 0)->partData(MapTile::NORTH_WALL)->getDataset()->getName(), "KBASE");
	// Supply depot stock lies on its deck; the equipment at its middle.
	EXPECT_EQ(generator.getEquipmentTile(), tile(25, 35, 0));
	for (const Position &p : battle().getStoragePositions())
	{
		EXPECT_EQ(p.z, 1);
		// The depot is module (2, 3), so its cells run from 20 to 29 in x and from 30 to 39 in y.
		EXPECT_TRUE(p.x >= 20 && p.x < 30 && p.y >= 30 && p.y < 40) << p;
	}
	// The module parts stand on the upper level.
	battle().buildModuleMap();
	// The map is read only after buildModuleMap has filled it. No facility of the sample base is
	// placed at (0, 0), where -1 is expected.
	EXPECT_EQ(battle().getModuleMap()[2][2].second, 2);
	EXPECT_EQ(battle().getModuleMap()[0][0].second, -1);
}

TEST_F(SampleMapsTest, OneSeedMakesOneMap)
{
	std::string first;
	for (int run = 0; run < 2; ++run)
	{
		// The seed is set before the battle is emptied and the generator is made, so each run
		// starts its draws from the same state.
		RNG::setSeed(777);
		emptyBattle(60, 60, 4, "STR_TERROR_MISSION");
		Ufo ufo(rules().getUfo("STR_TERROR_SHIP"));
		Craft craft(rules().getCraft("STR_KESTREL"), nullptr, 1);
		BattleMapGenerator generator(rules(), campaign());
		generator.setTerrain(rules().getTerrain("FARMLAND"));
		generator.setUfo(&ufo);
		generator.setCraft(&craft);
		generator.assembleBlocks();
		const std::string map = snapshot();
		if (run == 0)
			first = map;
		else
			EXPECT_TRUE(map == first);
	}
}

TEST_F(SampleMapsTest, TerrainFramesDrawInTheBattlePalettesRamps)
{
	// The battle palette keeps these for its buttons and the mouse pointer: black and white,
	// whatever the group around them.
	const auto reserved = [](int colour)
	{ return (colour >= 16 && colour <= 21) || (colour >= 145 && colour <= 149) || colour >= 252; };
	// A folder of its own: other tests of this program add terrains of theirs to the shared one.
	TempDir sample;
	// The path is joined to folder names without a separator, so it has to end in one.
	Fixtures::writeSampleData(sample.path());
	const std::vector<std::string> sets = PlatformFiles::listFolder(sample.path() + "TERRAIN", "PCK");
	EXPECT_EQ(sets.size(), 12u);
	for (const std::string &file : sets)
	{
		const std::string stem = sample.path() + "TERRAIN/" + PlatformFiles::stripExtension(file);
		SpriteSet frames(32, 40);
		frames.loadPck(stem + ".PCK", stem + ".TAB");
		// Counts over all frames of a set, so a bad set gives one failure with its file name and
		// not one for each pixel.
		int wrong = 0;
		for (const auto &frame : frames.getFrames())
		{
			for (int y = 0; y < 40; ++y)
			{
				for (int x = 0; x < 32; ++x)
					wrong += reserved(frame.second->getPixel(x, y)) ? 1 : 0;
			}
		}
		EXPECT_EQ(wrong, 0) << file;
	}
}
