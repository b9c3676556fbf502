// Bytes draw an 8 x 8 x 3 battle, in runs of cells, from the fixture's tile parts with some of its units (their
// armours changed as a mod may change them), open some UFO doors, then ask the tile engine
// for probes, voxel and cell lines, arcs and blockage anywhere, the map's edges and far off
// it included. Nothing may crash, read out of bounds or loop without end; refusals are
// Exceptions and out-of-range errors.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "FuzzBattle.h"
#include "fixtures/BattleFixture.h"

namespace
{

using Orvane::Position;
using Orvane::Fixtures::BattleFixture;

const char CELLS[] = ".[^LDdUuWw#/\\chxsSTgol  ";
const char *const UNITS[] = {"SOLDIER", "STR_PALID_SOLDIER", "STR_OSSUAN_SOLDIER", "STR_GNASHER_TERRORIST",
	"STR_ROVER_CANNON", "STR_SENTRY_DRONE", "MALE_CIVILIAN", "STR_VORRIN_LEADER"};

struct Bytes
{
	const uint8_t *data;
	size_t size, at = 0;
	uint8_t next() { return at < size ? data[at++] : 0; }
	int16_t next16() { return int16_t(next() | next() << 8); }
	bool done() const { return at >= size; }
};

/// A voxel near the map most of the time, anywhere within 16 bits otherwise.
Position voxel(Bytes &in)
{
	if (in.next() < 200)
		return Position(int(in.next()) % 160 - 16, int(in.next()) % 160 - 16, int(in.next()) % 104 - 16);
	return Position(in.next16(), in.next16(), in.next16());
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	BattleFixture &f = Orvane::fuzzBattleFixture();
	Bytes in{data, size};
	const BattleFixture::AsciiMap map = Orvane::fuzzedAsciiBattle(in, CELLS, UNITS, 0, 6);
	Orvane::Battlefield *battle = nullptr;
	try
	{
		battle = &f.fromAscii(map, true);
	}
	catch (const Orvane::Exception &)
	{
		return 0;
	}
	for (Orvane::CombatUnit *unit : battle->getUnits())
		unit->setKneeled(in.next() % 2 == 1);
	for (int i = in.next() % 8; i > 0; --i)
	{
		if (Orvane::MapTile *tile = battle->tileAt(Position(in.next() % 8, in.next() % 8, in.next() % 3)))
			tile->setFrame(1 + in.next() % 3, in.next() % 8);
	}

	const Orvane::TileEngine &engine = *battle->getTileEngine();
	std::vector<Position> path;
	for (int steps = 0; !in.done() && steps < 64; ++steps)
	{
		const uint8_t op = in.next() % 7;
		const Orvane::CombatUnit *excluded =
			battle->getUnits().empty() ? nullptr : battle->getUnits()[in.next() % battle->getUnits().size()];
		try
		{
			path.clear();
			switch (op)
			{
			case 0: engine.probeVoxel(voxel(in), excluded, in.next() % 2, in.next() % 2); break;
			case 1: engine.traceLine(voxel(in), voxel(in), in.next() % 2, &path, excluded, true, in.next() % 2); break;
			case 2:
			{
				const Position a(in.next() % 10 - 1, in.next() % 10 - 1, in.next() % 4), b(in.next() % 10 - 1,
					in.next() % 10 - 1, in.next() % 4);
				engine.traceLine(a, b, true, &path, excluded, false);
				break;
			}
			case 3:
			{
				const Position a = voxel(in), b = voxel(in);
				engine.traceArc(a, b, in.next() % 2, &path, excluded, 0.25 + in.next() % 16 * 0.25,
					in.next() % 21 - 10, in.next() % 21 - 10, in.next() % 21 - 10);
				break;
			}
			case 4: engine.shadowHeight(voxel(in)); break;
			case 5: engine.isVoxelVisible(voxel(in)); break;
			default:
			{
				const Position a(in.next() % 10 - 1, in.next() % 10 - 1, in.next() % 4), b(in.next() % 10 - 1,
					in.next() % 10 - 1, in.next() % 4);
				const int type = in.next() % 10;
				engine.stepBlockage(battle->tileAt(a), battle->tileAt(b), type);
				engine.levelBlockage(battle->tileAt(a), battle->tileAt(b), type);
				engine.partBlockage(battle->tileAt(a), in.next() % 6 - 1, type, in.next() % 11 - 1, in.next() % 2);
				break;
			}
			}
		}
		catch (const std::out_of_range &)
		{
		}
	}
	return 0;
}
