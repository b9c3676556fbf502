// Bytes draw an 8 x 8 x 3 battle of the fixture's tile parts (doors, UFO doors, stairs,
// blocks, holes) with units of every size in every state, items and bodies on the ground,
// then open doors, shut UFO doors, let units and items fall, look for melee targets, mark
// danger zones and resolve psionic attacks, in the order and at the places the bytes give.
// Nothing may crash or read out of bounds; everything stays on the map, a door's frame stays
// within its eight, and what falls only ever comes down its own column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "FuzzBattle.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/UrbanTerrain.h"

namespace
{

using Orvane::Battlefield;
using Orvane::CombatItem;
using Orvane::CombatUnit;
using Orvane::MapTile;
using Orvane::Position;
using Orvane::Fixtures::BattleFixture;

const char CELLS[] = "....DdUuDdUu[^LsSTTc    ";
const char *const UNITS[] = {"SOLDIER", "SOLDIER", "STR_PALID_SOLDIER", "STR_ROVER_CANNON", "STR_SENTRY_DRONE",
	"MALE_CIVILIAN"};
// Standing is listed twice, so two of the five choices give it.
const int STATUSES[] = {CombatUnit::STATUS_STANDING, CombatUnit::STATUS_STANDING, CombatUnit::STATUS_FLYING,
	CombatUnit::STATUS_DEAD, CombatUnit::STATUS_UNCONSCIOUS};

// Hands out the input byte by byte. Past the end it gives 0, so a short input still completes the
// set-up and the step it has begun; done lets the step loop stop there.
struct Bytes
{
	const uint8_t *data;
	size_t size, at = 0;
	uint8_t next() { return at < size ? data[at++] : 0; }
	bool done() const { return at >= size; }
};

/// A cell on the map or, now and then, just off it.
Position cell(Bytes &in)
{
	// x and y run from -1 to 8 on a map that is 0 to 7, so 0 and 9 fall off either side. The level
	// is 0 to 3, one less when the extra byte is 0, so it can be -1 or 3 where the map has 0 to 2.
	return Position(int(in.next() % 10) - 1, int(in.next() % 10) - 1, int(in.next() % 4) - (in.next() == 0 ? 1 : 0));
}

// Aborts instead of throwing, so the handler around the steps cannot swallow a broken rule, and it
// also works in builds without assertions.
void check(bool holds)
{
	if (!holds)
		std::abort();
}

// The rules that must hold between steps: door frames in range, items on a tile pointing back to
// that tile, and units on the map, dead ones included.
void checkBattle(Battlefield &battle)
{
	for (int i = 0; i < battle.getTileCount(); ++i)
	{
		const MapTile *tile = battle.getTile(i);
		for (int part = 0; part < MapTile::PARTS; ++part)
			check(tile->getFrame(part) >= 0 && tile->getFrame(part) <= MapTile::UFO_DOOR_OPEN_FRAME);
		for (const CombatItem *item : tile->getItems())
			check(item->getTile() == tile);
	}
	for (const CombatUnit *unit : battle.getUnits())
		check(battle.inside(unit->getPosition()));
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	BattleFixture &f = Orvane::fuzzBattleFixture();
	Bytes in{data, size};
	const BattleFixture::AsciiMap map = Orvane::fuzzedAsciiBattle(in, CELLS, UNITS, 1, 6);
	Battlefield *battle = nullptr;
	try
	{
		// A drawing that the fixture refuses is skipped. This return comes before any option is
		// changed, so there is nothing to put back.
		battle = &f.fromAscii(map, true);
	}
	catch (const Orvane::Exception &)
	{
		return 0;
	}
	// Places up to five parts on levels 1 and 2 only, so that units and items there can have
	// something to fall through.
	for (int i = in.next() % 6; i > 0; --i)
		f.setPart(Position(in.next() % 8, in.next() % 8, 1 + in.next() % 2), BattleFixture::SET_URBAN,
			Orvane::Fixtures::Urban::NO_FLOOR);
	for (CombatUnit *unit : battle->getUnits())
	{
		const int status = STATUSES[in.next() % (sizeof(STATUSES) / sizeof(STATUSES[0]))];
		unit->setStatus(status);
		// Health and stun are made to agree with the status: a dead unit has no health, an
		// unconscious one has stun equal to its health.
		if (status == CombatUnit::STATUS_DEAD)
			unit->setHealth(0);
		else if (status == CombatUnit::STATUS_UNCONSCIOUS)
			unit->setStunlevel(unit->getHealth());
		unit->setTU(in.next() % 80);
		unit->setKneeled(in.next() % 4 == 0);
	}
	for (int i = in.next() % 6; i > 0; --i)
	{
		const Position at(in.next() % 8, in.next() % 8, in.next() % 3);
		CombatItem *item = f.addGroundItem(in.next() % 2 ? "STR_PALID_CORPSE" : "STR_BEAM_RIFLE", at);
		// Any item can be tied to a unit, a rifle as well as a corpse, and the unit may be alive
		// or lie elsewhere.
		if (!battle->getUnits().empty() && in.next() % 2)
			item->setUnit(battle->getUnits()[in.next() % battle->getUnits().size()]);
	}
	battle->setTUReserved(in.next() % 8);
	battle->setSide(in.next() % 3);
	Orvane::Options::battleAutoEnd = in.next() % 2 == 1;
	Orvane::Options::allowPsionicCapture = in.next() % 2 == 1;
	Orvane::Options::allowPsiStrengthImprovement = in.next() % 2 == 1;

	Orvane::TileEngine &engine = *battle->getTileEngine();
	// One byte steers both callbacks. With 200, the first one answers true for costs below 8 (200
	// % 16), and the second is set, because 200 is at least 128, and gives 5 (200 % 15). Below 128
	// the second stays unset.
	const uint8_t refuse = in.next();
	Orvane::TileEngine::ControllerLink link;
	link.hasTUBeyondReserve = [refuse](CombatUnit *, int tu) { return tu < refuse % 16; };
	if (refuse >= 128)
		link.reservedKind = [refuse]() { return refuse % 15; };
	engine.setControllerLink(link);
	try
	{
		// Checked before the first step, so a fault of the set-up is not blamed on an operation.
		checkBattle(*battle);
		for (int steps = 0; !in.done() && steps < 40; ++steps)
		{
			const uint8_t op = in.next() % 8;
			// The byte for the unit is only used up when there are units; otherwise the cases that
			// need one do nothing.
			CombatUnit *unit =
				battle->getUnits().empty() ? nullptr : battle->getUnits()[in.next() % battle->getUnits().size()];
			switch (op)
			{
			case 0:
				if (unit != nullptr)
				{
					const int result = engine.openDoorForUnit(unit, in.next() % 2 == 1, int(in.next() % 9) - 1);
					// The allowed results are -1, 0, 1, 3, 4 and 5.
					check(result >= -1 && result <= 5 && result != 2);
				}
				break;
			case 1: check(engine.closeOpenUfoDoors() <= battle->getTileCount()); break;
			case 2:
			{
				const Position at = cell(in);
				MapTile *tile = battle->tileAt(at);
				// Taken before the drop, which may move the unit, so that the two positions can be
				// compared afterwards.
				const Position body = unit != nullptr ? unit->getPosition() : Position();
				MapTile *rest = engine.dropToFloor(tile);
				// A cell off the map gives a null tile, and null must come back for it and for
				// nothing else.
				check((tile == nullptr) == (rest == nullptr));
				if (rest != nullptr)
				{
					const Position &p = rest->getPosition();
					check(p.x == at.x && p.y == at.y && p.z <= at.z);
				}
				// A unit that moved must be strictly lower in its column: from (3, 4, 2) it may
				// reach (3, 4, 0), but not (3, 5, 0).
				if (unit != nullptr && unit->getPosition() != body)
					check(unit->getPosition().x == body.x && unit->getPosition().y == body.y
						&& unit->getPosition().z < body.z);
				break;
			}
			case 3:
				if (unit != nullptr)
				{
					Position target;
					// The last two arguments are null about half the time, and the result is
					// dropped: this step only looks for crashes and a broken battle.
					engine.findMeleeTarget(int(in.next() % 10) - 1, cell(in), unit, in.next() % 2 ? unit : nullptr,
						in.next() % 2 ? &target : nullptr);
				}
				break;
			case 4: engine.markDangerZone(cell(in), in.next() % 6); break;
			case 5:
				if (unit != nullptr)
				{
					Orvane::UnitAction action;
					action.type = in.next() % 2 ? Orvane::UnitAction::MIND_CONTROL : Orvane::UnitAction::PANIC_UNIT;
					// The actor is not filtered by status, so dead and unconscious units act too.
					action.actor = unit;
					action.target = cell(in);
					engine.resolvePsiAction(action);
				}
				break;
			case 6:
				if (unit != nullptr)
				{
					// The new cell is always on the map but may already hold another unit. The
					// tiles are brought up to date right after the move.
					unit->setPosition(Position(in.next() % 8, in.next() % 8, in.next() % 3));
					unit->setDirection(in.next() % 8);
					battle->placeUnitsOnTiles();
				}
				break;
			default:
				if (MapTile *tile = battle->tileAt(cell(in)))
					engine.openUfoDoorRow(tile->getPosition(), in.next() % 2 ? MapTile::WEST_WALL : MapTile::NORTH_WALL);
				break;
			}
			checkBattle(*battle);
		}
	}
	catch (const std::out_of_range &)
	{
	}
	// The options are global and the fixture is shared, so the link and the options are reset
	// here, also after an out_of_range, to keep one input from affecting the next.
	engine.setControllerLink({});
	Orvane::Options::battleAutoEnd = false;
	Orvane::Options::allowPsionicCapture = false;
	Orvane::Options::allowPsiStrengthImprovement = false;
	return 0;
}
