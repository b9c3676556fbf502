// Bytes draw an 8 x 8 x 3 battle of the fixture's tile parts with smoke, fires, lamps, flares
// and units of every side in every state and facing, then light it and let the units look
// around, move and look again, and ask for eyes, aim points and sightings anywhere. Nothing
// may crash, read out of bounds or loop without end; a cell never counts as seen by more
// player units than there are, and once every unit is out of play no cell counts as seen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FuzzBattle.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

namespace
{

using Orvane::CombatUnit;
using Orvane::MapTile;
using Orvane::Position;
using Orvane::Fixtures::BattleFixture;

const char CELLS[] = "...[^LDdUuWw#/\\chxsSTgol    ";
const char *const UNITS[] = {"SOLDIER", "SOLDIER", "STR_PALID_SOLDIER", "STR_OSSUAN_SOLDIER", "STR_ROVER_CANNON",
	"STR_SENTRY_DRONE", "MALE_CIVILIAN", "STR_VORRIN_LEADER"};
const int STATUSES[] = {CombatUnit::STATUS_STANDING, CombatUnit::STATUS_STANDING, CombatUnit::STATUS_FLYING,
	CombatUnit::STATUS_DEAD, CombatUnit::STATUS_UNCONSCIOUS, CombatUnit::STATUS_PANICKING};

struct Bytes
{
	const uint8_t *data;
	size_t size, at = 0;
	uint8_t next() { return at < size ? data[at++] : 0; }
	int16_t next16() { return int16_t(next() | next() << 8); }
	bool done() const { return at >= size; }
};

Position cell(Bytes &in)
{
	return Position(int(in.next() % 10) - 1, int(in.next() % 10) - 1, int(in.next() % 4));
}

Position voxel(Bytes &in)
{
	if (in.next() < 200)
		return Position(int(in.next()) % 160 - 16, int(in.next()) % 160 - 16, int(in.next()) % 104 - 16);
	return Position(in.next16(), in.next16(), in.next16());
}

/// Every cell's count of player units seeing it lies between 0 and their number.
void checkCounts(Orvane::Battlefield &battle, bool none)
{
	int players = 0;
	for (const CombatUnit *unit : battle.getUnits())
		players += unit->getFaction() == CombatUnit::FACTION_PLAYER ? 1 : 0;
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		const int count = battle.getTile(i)->getVisible();
		if (count < 0 || count > players || (none && count != 0))
			std::abort();
	}
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	BattleFixture &f = Orvane::fuzzBattleFixture();
	Bytes in{data, size};
	const BattleFixture::AsciiMap map = Orvane::fuzzedAsciiBattle(in, CELLS, UNITS, 0, 7);
	Orvane::Battlefield *battle = nullptr;
	try
	{
		battle = &f.fromAscii(map, true);
	}
	catch (const Orvane::Exception &)
	{
		return 0;
	}
	for (CombatUnit *unit : battle->getUnits())
	{
		unit->setKneeled(in.next() % 2 == 1);
		unit->setStatus(STATUSES[in.next() % (sizeof(STATUSES) / sizeof(STATUSES[0]))]);
		unit->setFire(in.next() % 4 == 0 ? 1 + in.next() % 3 : 0);
		unit->setTurretType(int(in.next() % 3) - 1);
		unit->setDirectionTurret(in.next() % 8);
	}
	for (int i = in.next() % 12; i > 0; --i)
	{
		MapTile *tile = battle->tileAt(Position(in.next() % 8, in.next() % 8, in.next() % 3));
		const uint8_t what = in.next();
		if (tile == nullptr)
			continue;
		if (what % 4 == 0)
			tile->setSmoke(what / 4 % 16);
		else if (what % 4 == 1)
			tile->setFire(what / 4 % 4);
		else if (what % 4 == 2)
			f.setPart(tile->getPosition(), BattleFixture::SET_URBAN, Orvane::Fixtures::Urban::FLOOR_LIGHT);
		else
			f.addGroundItem("STR_FLARE", tile->getPosition());
	}
	battle->setGlobalShade(in.next() % 17);
	Orvane::Options::strafe = in.next() % 2 == 1;

	Orvane::TileEngine &engine = *battle->getTileEngine();
	try
	{
		engine.applySunLight();
		engine.applyTerrainLight();
		engine.applyUnitLight();
		engine.updateAllVision();
		checkCounts(*battle, false);
		for (int steps = 0; !in.done() && steps < 48; ++steps)
		{
			const uint8_t op = in.next() % 9;
			CombatUnit *unit =
				battle->getUnits().empty() ? nullptr : battle->getUnits()[in.next() % battle->getUnits().size()];
			Position scan;
			switch (op)
			{
			case 0:
				if (unit != nullptr)
				{
					unit->setPosition(Position(in.next() % 8, in.next() % 8, in.next() % 3));
					unit->setDirection(in.next() % 8);
					battle->placeUnitsOnTiles();
					engine.applyUnitLight();
					engine.updateVisionNear(unit->getPosition());
				}
				break;
			case 1:
				if (unit != nullptr)
					engine.updateUnitVision(unit);
				break;
			case 2:
				if (unit != nullptr)
					engine.isUnitVisible(battle->tileAt(cell(in)), unit);
				break;
			case 3:
				engine.findUnitAimPoint(voxel(in), in.next() % 2 ? unit : nullptr, &scan, battle->tileAt(cell(in)),
					in.next() % 2 ? unit : nullptr);
				break;
			case 4:
				engine.findPartAimPoint(voxel(in), battle->tileAt(cell(in)), int(in.next() % 6) - 1, &scan,
					in.next() % 2 ? unit : nullptr);
				break;
			case 5:
				if (unit != nullptr)
					engine.eyeVoxel(unit);
				break;
			case 6:
				if (MapTile *tile = battle->tileAt(cell(in)))
					f.addGroundItem("STR_FLARE", tile->getPosition());
				engine.applyTerrainLight();
				break;
			case 7: engine.togglePersonalLights(); break;
			default:
				if (MapTile *tile = battle->tileAt(cell(in)))
					tile->setSmoke(in.next() % 16);
				engine.updateAllVision();
				break;
			}
			checkCounts(*battle, false);
		}
		// Out of play, every unit takes back what it counted.
		for (CombatUnit *unit : battle->getUnits())
		{
			unit->setStatus(CombatUnit::STATUS_DEAD);
			engine.updateUnitVision(unit);
		}
		checkCounts(*battle, true);
	}
	catch (const std::out_of_range &)
	{
	}
	Orvane::Options::strafe = false;
	return 0;
}
