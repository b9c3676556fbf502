/*
 * Finds cells where a unit can stand, and picks route nodes for spawning and patrols. The node
 * searches call the placement test in its test-only mode, so looking at candidates moves nobody,
 * while the search around a given cell places the unit at the first cell that passes. The map's
 * tiles, the route nodes and the pathfinding are shared battle state, and ties or scouting choices
 * are settled by random draws.
 */
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/MapData.h"
#include "RouteNode.h"

namespace Orvane
{

namespace
{

/// Directions 2, 3 and 4: the steps a large unit's top-left cell takes into the rest of it.
const int LARGE_UNIT_STEPS[] = {2, 3, 4};
const int FULL_HEIGHT = -24;

}

// Counts a step as open when there is no pathfinding or no starting tile, so callers then rely on
// the cell tests alone. The given unit stays set in the pathfinding afterwards.
bool Battlefield::placementStepBlocked(const MapTile *from, int direction, CombatUnit *unit)
{
	// The pathfinding's own step test, for the unit being placed.
	if (_pathfinding == nullptr || from == nullptr)
		return false;
	_pathfinding->setUnit(unit);
	return _pathfinding->stepBlocked(from, direction, nullptr);
}

bool Battlefield::tryPlaceUnit(CombatUnit *unit, const Position &position, bool testOnly)
{
	const int s = unit->getSize() - 1;
	const int movement = unit->getMovementType();
	for (int x = s; x >= 0; --x)
	{
		for (int y = s; y >= 0; --y)
		{
			const Position cell = position + Position(x, y, 0);
			const MapTile *tile = tileAt(cell);
			// The unit's own cells count as free, so it can be placed overlapping where it already
			// stands. An object cost of 255 means the cell cannot be entered.
			if (tile == nullptr || (tile->getUnit() != nullptr && tile->getUnit() != unit)
				|| tile->partTUCost(MapTile::OBJECT, movement) == 255)
				return false;
			// Movement type 1 needs no floor; it is also the type that flying nodes demand.
			if (movement != 1 && tile->hasNoFloor(tileAt(cell - Position(0, 0, 1))))
				return false;
		}
	}
	if (s > 0)
	{
		for (int direction : LARGE_UNIT_STEPS)
		{
			if (placementStepBlocked(tileAt(position), direction, unit))
				return false;
		}
	}
	// Every refusal comes before this point, so a failed placement changes neither the unit nor
	// the tiles.
	if (testOnly)
		return true;
	// Counting down makes the top-left cell the last one, so the unit's own tile ends as that one.
	// For size 2 the order is (1,1), (1,0), (0,1), (0,0).
	for (int x = s; x >= 0; --x)
	{
		for (int y = s; y >= 0; --y)
		{
			if (x == 0 && y == 0)
			{
				unit->setLastPosition(unit->getPosition());
				unit->setPosition(position);
			}
			const Position cell = position + Position(x, y, 0);
			MapTile *tile = tileAt(cell);
			unit->setTile(tile);
			unit->updateFloatingState(tileAt(cell - Position(0, 0, 1)));
			tile->setUnit(unit);
		}
	}
	return true;
}

// Tries the cell itself, then its eight neighbours in direction order, then the cell above for
// movement type 1. The first fit wins, and false leaves the unit unplaced.
bool Battlefield::placeUnitNear(CombatUnit *unit, const Position &position)
{
	if (tryPlaceUnit(unit, position, false))
		return true;
	const MapTile *from = tileAt(position);
	for (int direction = 0; direction < 8; ++direction)
	{
		const Position next = position + Pathfinding::directionVector(direction);
		if (tileAt(next) != nullptr && !placementStepBlocked(from, direction, unit) && tryPlaceUnit(unit, next, false))
			return true;
	}
	if (unit->getMovementType() != 1)
		return false;
	const Position up = position + Position(0, 0, 1);
	const MapTile *above = tileAt(up);
	// Going up needs a cell above, no full-height surface below, and no solid floor between.
	if (above == nullptr || (from != nullptr && from->surfaceLevel() == FULL_HEIGHT))
		return false;
	const MapData *floor = above->partData(MapTile::FLOOR);
	if (floor != nullptr && !floor->isNoFloor())
		return false;
	return tryPlaceUnit(unit, up, false);
}

RouteNode *Battlefield::pickSpawnNode(int rank, CombatUnit *unit)
{
	std::vector<RouteNode *> candidates;
	int best = -1;
	for (RouteNode *node : _nodes)
	{
		if (node->getRank() != rank || node->getPriority() <= 0)
			continue;
		if ((node->getType() & RouteNode::TYPE_SMALL) && unit->getSize() != 1)
			continue;
		if ((node->getType() & RouteNode::TYPE_FLYING) && unit->getMovementType() != 1)
			continue;
		if (!tryPlaceUnit(unit, node->getPosition(), true))
			continue;
		// A higher priority discards the weaker candidates: priorities 3, 5, 5 leave the two
		// fives, and one is drawn at random.
		if (node->getPriority() > best)
		{
			candidates.clear();
			best = node->getPriority();
		}
		if (node->getPriority() == best)
			candidates.push_back(node);
	}
	if (candidates.empty())
		return nullptr;
	return candidates[size_t(RNG::generate(0, int(candidates.size()) - 1))];
}

RouteNode *Battlefield::choosePatrolNode(bool scout, CombatUnit *unit, RouteNode *from)
{
	// Without route nodes there is nowhere to go, and no node to draw a start from.
	if (_nodes.empty())
		return nullptr;
	if (from == nullptr)
	{
		if (Options::traceAI)
		{
			Log(LOG_INFO) << "This alien got lost. :(";
		}
		from = _nodes.at(size_t(RNG::generate(0, int(_nodes.size()) - 1)));
	}
	const auto accepts = [&](const RouteNode *node)
	{
		// A guard takes only nodes with positive flags or a positive rank; a scout takes either
		// kind.
		if (!scout && node->getFlags() <= 0 && node->getRank() <= 0)
			return false;
		if ((node->getType() & RouteNode::TYPE_SMALL) && unit->getSize() != 1)
			return false;
		if ((node->getType() & RouteNode::TYPE_FLYING) && unit->getMovementType() != 1)
			return false;
		if (node->isAllocated() || (node->getType() & RouteNode::TYPE_NO_PATROL))
			return false;
		if (!tryPlaceUnit(unit, node->getPosition(), true))
			return false;
		const MapTile *tile = tileAt(node->getPosition());
		if (tile == nullptr || tile->getFire() != 0)
			return false;
		if (unit->getFaction() == SIDE_HOSTILE && tile->getDanger())
			return false;
		if (scout && node == from)
			return false;
		// The map's west and north edge lines are never destinations.
		return node->getPosition().x > 0 && node->getPosition().y > 0;
	};
	std::vector<RouteNode *> accepted;
	RouteNode *best = nullptr;
	if (scout)
	{
		for (RouteNode *node : _nodes)
		{
			if (accepts(node))
				accepted.push_back(node);
		}
	}
	else
	{
		for (int link : from->getLinks())
		{
			// Node 0 and the special exits are never followed; nor is a link to no node.
			if (link < 1 || size_t(link) >= _nodes.size())
				continue;
			RouteNode *node = _nodes[size_t(link)];
			if (!accepts(node))
				continue;
			accepted.push_back(node);
			// The strict comparison keeps the first linked node among equal flags.
			if (best == nullptr || node->getFlags() > best->getFlags())
				best = node;
		}
	}
	if (accepted.empty())
	{
		if (Options::traceAI)
		{
			Log(LOG_INFO) << (scout ? "Scout " : "Guard") << " found on patrol node! XXX XXX XXX";
		}
		// A large guard with no accepted link searches again as a scout, over all nodes. This
		// recurses once at most, since a scout never reaches the call.
		if (!scout && unit->getSize() > 1)
			return choosePatrolNode(true, unit, from);
		return nullptr;
	}
	if (scout)
		return accepted[size_t(RNG::generate(0, int(accepted.size()) - 1))];
	if (Options::traceAI)
	{
		Log(LOG_INFO) << "Choosing node flagged " << best->getFlags();
	}
	return best;
}

}
