// Bytes make a tile set of their own (cycles of destroyed forms, parts without armour,
// explosive parts, big walls, any blocks), an 8 x 8 x 2 battle of its records with a few
// units and items, then one hit or one blast of any type anywhere; every detonation it leaves
// is then set off in turn as the explosion states chain them. Nothing may crash, read out of
// bounds or go on without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "FuzzBattle.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/McdWriter.h"
#include "fixtures/PckWriter.h"
#include "fixtures/VoxelShapes.h"

namespace
{

using namespace Orvane;
using Fixtures::BattleFixture;
using Fixtures::McdRecord;

const int RECORDS = 12;
const char *const UNITS[] = {"SOLDIER", "STR_PALID_SOLDIER", "STR_SENTRY_DRONE", "MALE_CIVILIAN"};
const char *const ITEMS[] = {"STR_FRAG_GRENADE", "STR_ION_GRENADE", "STR_PALID_CORPSE"};

struct Bytes
{
	const uint8_t *data;
	size_t size, at = 0;
	uint8_t next() { return at < size ? data[at++] : 0; }
};

/// Small values more often than large ones: armour 0 and short chains are what hurts.
uint8_t smallish(Bytes &in)
{
	const uint8_t b = in.next();
	return b < 128 ? uint8_t(b % 8) : b;
}

std::vector<McdRecord> records(Bytes &in)
{
	std::vector<McdRecord> r(RECORDS);
	for (int n = 1; n < RECORDS; ++n)
	{
		McdRecord &m = r[size_t(n)];
		m.objectType = uint8_t(in.next() % 4);
		m.armor = smallish(in);
		m.deathTile = uint8_t(in.next() % RECORDS);
		m.explosive = smallish(in);
		m.bigWall = uint8_t(in.next() % 9);
		m.heBlock = smallish(in);
		m.blockSmoke = uint8_t(in.next() % 2);
		m.blockSight = uint8_t(in.next() % 2);
		m.flammability = in.next();
		m.fuel = uint8_t(in.next() % 8);
		m.terrainLevel = int8_t(-int(in.next() % 25));
		m.noFloor = uint8_t(in.next() % 2);
		m.specialType = uint8_t(in.next() % 16);
		m.baseModule = uint8_t(in.next() % 2);
		m.tuWalk = m.tuSlide = m.tuFly = in.next();
		const uint8_t shape = uint8_t(in.next() % Fixtures::Shape::COUNT);
		const int layers = in.next() % 13;
		for (int l = 0; l < layers; ++l)
			m.loftIndices[size_t(l)] = shape;
	}
	return r;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	BattleFixture &fixture = fuzzBattleFixture();
	Bytes in{data, size};
	const std::string terrain = Options::getDataFolder() + "TERRAIN/FUZZBLAST";
	static bool frames = false;
	if (!frames)
	{
		Fixtures::writePck(terrain + ".PCK", terrain + ".TAB", 32, 40, {std::vector<uint8_t>(32 * 40, 0)});
		frames = true;
	}

	BattleFixture::AsciiMap map;
	map.levels = {std::vector<std::string>(8, "........"), std::vector<std::string>(8, "")};
	Battlefield &battle = fixture.fromAscii(map, true);
	Fixtures::writeFile(terrain + ".MCD", Fixtures::writeMcd(records(in)));
	MapDataSet *set = fixture.rules().getMapDataSet("FUZZBLAST");
	try
	{
		set->unloadData();
		set->loadData();
	}
	catch (const Exception &)
	{
		return 0;
	}
	const int index = battle.dataSetIndex(set);
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		MapTile *tile = battle.getTile(i);
		const int n = in.next() % (RECORDS * 2);
		if (n == 0 || n >= RECORDS)
			continue;
		MapData *record = set->getRecord(size_t(n));
		tile->setPart(record, n, index, record->getObjectType());
		if (in.next() % 4 == 0)
			tile->setExplosive(smallish(in));
	}
	battle.setMissionType(in.next() % 2 ? "STR_BASE_DEFENSE" : "STR_TERROR_MISSION");
	battle.buildModuleMap();
	const int units = in.next() % 4;
	for (int u = 0; u < units; ++u)
	{
		const std::string type = UNITS[in.next() % 4];
		const Position at(in.next() % 8, in.next() % 8, in.next() % 2);
		if (type == "SOLDIER")
			fixture.addSoldier(1 + u, at);
		else
			fixture.addUnit(type, in.next() % 3, at);
	}
	const int items = in.next() % 4;
	for (int i = 0; i < items; ++i)
		fixture.addGroundItem(ITEMS[in.next() % 3], Position(in.next() % 8, in.next() % 8, in.next() % 2));
	battle.placeUnitsOnTiles();

	TileEngine &engine = *battle.getTileEngine();
	const Position voxel(int(in.next()) - 32, int(in.next()) - 32, int(in.next() % 80) - 8);
	const int power = in.next() * 2 - 20, type = in.next() % 10, radius = in.next() % 14 - 1;
	CombatUnit *attacker = battle.getUnits().empty() ? nullptr : battle.getUnits().front();
	if (in.next() % 2)
		engine.applyHit(voxel, power, type, attacker);
	else
		engine.castExplosion(voxel, power, type, radius, attacker);

	// Each blast arms only cells whose parts it destroyed, so the chain runs out.
	int blasts = 0;
	while (MapTile *pending = engine.findPendingDetonation())
	{
		if (++blasts > 2000)
			std::abort();
		const Position at = pending->getPosition();
		const int explosive = pending->getExplosive();
		engine.castExplosion(Position(16 * at.x + 8, 16 * at.y + 8, 24 * at.z), explosive, 3, explosive / 10, nullptr);
	}
	return 0;
}
