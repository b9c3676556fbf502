#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <vector>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Options.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;
namespace Urban = Fixtures::Urban;

namespace
{

/// What one look left on the map and in the viewer: per cell its discovered flags and how many
/// units count it as seen, and the units the viewer sees.
struct LookResult
{
	std::vector<int> cells;
	std::set<const CombatUnit *> units;
};

struct DiscoverySweepTest : FacingBattleTest
{
	/// The viewer's look through the engine, on a map with nothing discovered.
	LookResult look(TileEngine &engine, CombatUnit *viewer)
	{
		Battlefield &b = battle();
		b.resetTileVisibility();
		engine.updateUnitVision(viewer);
		LookResult r;
		for (int i = 0; i < b.getTileCount(); ++i)
		{
			const MapTile *t = b.getTile(i);
			r.cells.push_back(t->getVisible() << 3 | (t->isDiscovered(2) ? 4 : 0) | (t->isDiscovered(1) ? 2 : 0)
				| (t->isDiscovered(0) ? 1 : 0));
		}
		r.units.insert(viewer->getVisibleUnits().begin(), viewer->getVisibleUnits().end());
		return r;
	}
	void moveUnit(CombatUnit *unit, const Position &to)
	{
		Battlefield &b = battle();
		b.tileAt(unit->getPosition())->setUnit(nullptr);
		unit->setPosition(to);
		b.tileAt(to)->setUnit(unit);
		unit->setTile(b.tileAt(to));
	}
	/// A free cell drawn at random: in every third draw on an edge of the map, in every ninth
	/// in a corner.
	Position freeCell(std::mt19937 &random, int draw)
	{
		Battlefield &b = battle();
		for (;;)
		{
			const int width = b.getWidth(), length = b.getLength();
			int x = int(random() % unsigned(width)), y = int(random() % unsigned(length));
			const int z = int(random() % unsigned(b.getHeight()));
			if (draw % 3 == 1 && random() % 2 == 0)
				x = random() % 2 == 0 ? 0 : width - 1;
			else if (draw % 3 == 1)
				y = random() % 2 == 0 ? 0 : length - 1;
			if (draw % 9 == 4)
			{
				x = random() % 2 == 0 ? 0 : width - 1;
				y = random() % 2 == 0 ? 0 : length - 1;
			}
			const MapTile *t = b.tileAt(Position(x, y, z));
			if (t != nullptr && t->getUnit() == nullptr)
				return Position(x, y, z);
		}
	}
	/// Looks of a soldier from cells all over the battle, every facing, standing and kneeling:
	/// the sweep marks, counts and sees just what the walk along the lines does.
	void expectSweepAsWalk(CombatUnit *soldier, int looks, unsigned seed, const std::string &map)
	{
		Battlefield &b = battle();
		b.setGlobalShade(0);
		b.getTileEngine()->applySunLight();
		TileEngine walk(&b, b.getTileEngine()->getVoxelShapes());
		walk.setDiscoverySweep(false);
		std::mt19937 random(seed);
		for (int n = 0; n < looks; ++n)
		{
			moveUnit(soldier, freeCell(random, n));
			soldier->setDirection(n % 8);
			soldier->setKneeled(random() % 3 == 0);
			std::ostringstream what;
			what << map << " look " << n << " from " << soldier->getPosition() << " facing " << n % 8;
			const LookResult swept = look(*b.getTileEngine(), soldier), walked = look(walk, soldier);
			for (size_t i = 0; i < swept.cells.size(); ++i)
				ASSERT_EQ(swept.cells[i], walked.cells[i]) << what.str() << " cell " << b.getTile(int(i))->getPosition();
			ASSERT_EQ(swept.units, walked.units) << what.str();
		}
	}
	/// A field of grass with parts of every kind that stops or lets sight through put about it.
	Battlefield &builtField(int width, int length, int height, int parts, unsigned seed)
	{
		BattleFixture::AsciiMap map;
		map.levels.resize(size_t(height));
		map.levels[0].assign(size_t(length), std::string(size_t(width), '.'));
		Battlefield &b = fixture->fromAscii(map);
		const int kinds[] = {Urban::BRICK_WEST, Urban::BRICK_NORTH, Urban::WINDOW_WEST, Urban::WINDOW_NORTH,
			Urban::DOOR, Urban::DOOR_NORTH, Urban::OPEN_DOOR, Urban::PILLAR, Urban::CRATE, Urban::DIAGONAL_NE,
			Urban::DIAGONAL_NW, Urban::UPPER_FLOOR, Urban::UPPER_FLOOR, Urban::NO_FLOOR, Urban::HEDGE, Urban::TREE,
			Urban::BLOCK};
		std::mt19937 random(seed);
		for (int n = 0; n < parts; ++n)
		{
			const Position at(int(random() % unsigned(width)), int(random() % unsigned(length)),
				int(random() % unsigned(height)));
			fixture->setPart(at, BattleFixture::SET_URBAN, kinds[random() % (sizeof(kinds) / sizeof(kinds[0]))]);
		}
		return b;
	}
};

TEST_F(DiscoverySweepTest, SweptLooksMarkWhatTheWalkAlongTheLinesMarks)
{
	// The town with its houses and units in daylight, then fields with walls, doors, windows,
	// floors and open floors on several levels: a long one first, whose lines reach so far
	// that cells on them hold more than two words of lines, then two more.
	Battlefield &town = fixture->named("town");
	town.placeUnitsOnTiles();
	CombatUnit *soldier = nullptr;
	for (CombatUnit *u : town.getUnits())
	{
		if (u->getFaction() == CombatUnit::FACTION_PLAYER && soldier == nullptr)
			soldier = u;
	}
	ASSERT_NE(soldier, nullptr);
	ASSERT_NO_FATAL_FAILURE(expectSweepAsWalk(soldier, 60, 5u, "town"));
	struct Case
	{
		int width, length, height, parts;
	};
	const Case fields[] = {{64, 9, 4, 240}, {30, 26, 4, 260}, {17, 33, 2, 90}};
	for (size_t f = 0; f < sizeof(fields) / sizeof(fields[0]); ++f)
	{
		const Case &c = fields[f];
		builtField(c.width, c.length, c.height, c.parts, 31u + unsigned(f));
		CombatUnit *soldier = fixture->addSoldier(1, Position(0, 0, 0), 3);
		battle().placeUnitsOnTiles();
		ASSERT_NO_FATAL_FAILURE(expectSweepAsWalk(soldier, 80, 7u + unsigned(f), "field " + std::to_string(f)));
	}
}

}
