#pragma once
#include <string>
#include <vector>
#include "BattleTestSupport.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Options.h"

namespace Orvane
{

/// Battles for the minds of units: by default 12 x 12 x 2 of open grass in daylight, with
/// the cell (6, 5) walled west and east so that units on row 6 to either side cannot aim
/// into it.
struct AITest : BattleTest
{
	OptionGuard<bool> noTrace{Options::traceAI, false};

	static std::vector<std::string> coverRows()
	{
		std::vector<std::string> rows(12, std::string(12, '.'));
		rows[5][6] = '[';
		rows[5][7] = '[';
		return rows;
	}
	Battlefield &build(const std::vector<Fixtures::BattleFixture::UnitPlacement> &units,
		const std::vector<Fixtures::BattleFixture::NodePlacement> &nodes = {},
		const std::vector<std::string> &ground = coverRows())
	{
		Fixtures::BattleFixture::AsciiMap map;
		map.levels = {ground, std::vector<std::string>(ground.size(), std::string(ground[0].size(), ' '))};
		map.units = units;
		map.nodes = nodes;
		Battlefield &b = fixture->fromAscii(map);
		b.setGlobalShade(0);
		b.getTileEngine()->applySunLight();
		return b;
	}
	static Fixtures::BattleFixture::NodePlacement node(const Position &p, int type = 0)
	{
		Fixtures::BattleFixture::NodePlacement placed;
		placed.position = p;
		placed.type = type;
		return placed;
	}
	CombatUnit *unit(size_t index) { return battle().getUnits()[index]; }
	/// The unit is known to the other side now.
	static void spotted(CombatUnit *unit) { unit->setTurnsSinceSpotted(0); }
};

}
