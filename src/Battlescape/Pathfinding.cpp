#include "Pathfinding.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Engine/Options.h"
#include "MapTile.h"
#include "Rules/MapData.h"

namespace Orvane
{

namespace
{

const Position vectors[Pathfinding::DIRECTIONS] = {Position(0, -1, 0), Position(1, -1, 0), Position(1, 0, 0),
	Position(1, 1, 0), Position(0, 1, 0), Position(-1, 1, 0), Position(-1, 0, 0), Position(-1, -1, 0),
	Position(0, 0, 1), Position(0, 0, -1)};

const Position UP(0, 0, 1), DOWN(0, 0, -1);
const int FLOOR = MapTile::FLOOR, WEST = MapTile::WEST_WALL, NORTH = MapTile::NORTH_WALL, OBJECT = MapTile::OBJECT;
/// The levels of cells, in voxels: a full cell's height, the top of stairs, the lowest
/// surface that a step down a slope lands on, a raised step.
const int FULL_HEIGHT = -24, STAIRS = -16, SLOPE = -12, RAISED = -8;
/// The missile's search: flying, with this limit.
const int MISSILE_LIMIT = 10000;
/// What a hostile unit's step into a burning cell costs more.
const int FIRE_SURCHARGE = 32;

bool ctrlDown()
{
	return (SDL_GetModState() & KMOD_CTRL) != 0;
}

}

Pathfinding::Pathfinding(Battlefield *battle)
	: _battle(battle), _width(battle->getWidth()), _length(battle->getLength()), _height(battle->getHeight()),
	  _layer(_width * _length), _cellsRevision(0), _unit(nullptr), _previewShown(false), _strafing(false),
	  _ctrlHeld(false), _totalCost(0), _movementType(MOVE_WALK)
{
	_nodes.reserve(size_t(_layer) * size_t(std::max(_height, 0)));
	for (int i = 0; i < _layer * _height; ++i)
		_nodes.emplace_back(Position(i % _layer % _width, i % _layer / _width, i / _layer));
}

Position Pathfinding::directionVector(int direction)
{
	if (direction < 0 || direction >= DIRECTIONS)
		return Position(0, 0, 0);
	return vectors[direction];
}

int Pathfinding::vectorDirection(const Position &vector)
{
	for (int direction = 0; direction < 8; ++direction)
	{
		if (vectors[direction].x == vector.x && vectors[direction].y == vector.y)
			return direction;
	}
	return -1;
}

PathNode *Pathfinding::getNode(const Position &position)
{
	const int index = indexAt(position);
	return index >= 0 ? &_nodes[size_t(index)] : nullptr;
}

void Pathfinding::refreshCells()
{
	const size_t count = _nodes.size();
	if (_cellsRevision == MapTile::terrainRevision() && _cells.size() == count)
		return;
	_cells.resize(count);
	for (auto &costs : _costs)
		costs.resize(count);
	for (size_t i = 0; i < count; ++i)
	{
		const MapTile &tile = *_battle->getTile(int(i));
		Cell &cell = _cells[i];
		// Levels beyond a few cells' height mean nothing more; the clamp keeps their
		// differences from overflowing.
		cell.level = std::clamp(tile.surfaceLevel(), -1000000, 1000000);
		cell.bigWall = int8_t(std::clamp(MapTile::bigWallOf(tile.partData(OBJECT)), -1, 100));
		cell.flags = 0;
		cell.doors = 0;
		const MapData *floor = tile.partData(FLOOR);
		if (floor != nullptr)
		{
			cell.flags |= HAS_FLOOR;
			if (!floor->isNoFloor())
				cell.flags |= SOLID_FLOOR;
			if (floor->isLift())
				cell.flags |= LIFT;
		}
		if (tile.partData(OBJECT) != nullptr)
			cell.flags |= HAS_OBJECT;
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			for (int type = 0; type < 3; ++type)
				_costs[size_t(type)][i][size_t(part)] = uint16_t(std::clamp(tile.partTUCost(part, type), 0, 65535));
			const MapData *data = tile.partData(part);
			if (data == nullptr)
				continue;
			if (data->isDoor())
				cell.doors |= uint8_t(1u << part);
			if (data->isUfoDoor() && !tile.ufoDoorOpen(part))
				cell.doors |= uint8_t(1u << (4 + part));
		}
		_costs[3][i] = PartCosts{};
	}
	// Support needs the level of the cell below, now known everywhere.
	for (size_t i = 0; i < count; ++i)
	{
		Cell &cell = _cells[i];
		const bool fullBelow = i >= size_t(_layer) && _cells[i - size_t(_layer)].level == FULL_HEIGHT;
		if (!fullBelow && (cell.flags & SOLID_FLOOR) == 0)
		{
			cell.flags |= HOLLOW;
			if (i >= size_t(_layer))
				cell.flags |= UNSUPPORTED;
		}
	}
	_cellsRevision = MapTile::terrainRevision();
}

int Pathfinding::indexOf(const MapTile *tile) const
{
	return tile != nullptr ? indexAt(tile->getPosition()) : -1;
}

int Pathfinding::partCost(int index, int part) const
{
	const size_t table = unsigned(_movementType) < 3 ? size_t(_movementType) : 3;
	return _costs[table][size_t(index)][size_t(part)];
}

CombatUnit *Pathfinding::unitAt(int index) const
{
	return _battle->getTile(index)->getUnit();
}

bool Pathfinding::partBlocksAt(int index, int part, const CombatUnit *target, int excludedBigWall) const
{
	if (index < 0)
		return true;
	const Position at = positionOf(index);
	switch (part)
	{
	case -1:
	{
		const int kind = bigWall(index);
		return kind >= 1 && kind <= 3 && kind != excludedBigWall;
	}
	case WEST:
	{
		if (bigWall(index) == 4 || at.x == 0)
			return true;
		const int west = bigWall(index - 1);
		if (west == 6 || west == 8)
			return true;
		break;
	}
	case NORTH:
	{
		if (bigWall(index) == 5 || at.y == 0)
			return true;
		const int north = bigWall(index - _width);
		if (north == 7 || north == 8)
			return true;
		break;
	}
	case FLOOR:
	{
		const CombatUnit *unit = unitAt(index);
		if (unit != nullptr)
		{
			if (unit == _unit || unit == target || unit->isOutOfPlay() || _unit == nullptr)
				break;
			const int faction = _unit->getFaction();
			if (faction == CombatUnit::FACTION_PLAYER
				&& (unit->getFaction() == CombatUnit::FACTION_PLAYER || unit->getVisible()))
				return true;
			if (unit->getFaction() == faction)
				return true;
			if (faction == CombatUnit::FACTION_HOSTILE)
			{
				const std::vector<CombatUnit *> &spotted = _unit->getUnitsSpottedThisTurn();
				if (std::find(spotted.begin(), spotted.end(), unit) != spotted.end())
					return true;
			}
		}
		else if (!has(index, SOLID_FLOOR) && _movementType != MOVE_FLY)
		{
			// A walker drops through a hole: what stands below is in its way.
			const bool large = _unit != nullptr && _unit->getSize() > 1;
			for (int below = index; below >= 0; below -= _layer)
			{
				const CombatUnit *other = unitAt(below);
				if (other != nullptr && other != _unit
					&& (large || (other != target && !other->isOutOfPlay() && other->getSize() > 1)))
					return true;
				if (has(below, SOLID_FLOOR))
					break;
			}
		}
		break;
	}
	default: break;
	}
	if (part < 0 || part >= MapTile::PARTS)
		return false;
	if (target != nullptr && (isDoor(index, part) || isShutUfoDoor(index, part)))
		return true;
	return partCost(index, part) == IMPOSSIBLE;
}

bool Pathfinding::stepBlockedAt(int index, int direction, const CombatUnit *target) const
{
	if (direction == DIR_UP || direction == DIR_DOWN)
		return false;
	if (index < 0)
		return true;
	const Position f = positionOf(index);
	const auto at = [&](int dx, int dy) { return indexAt(Position(f.x + dx, f.y + dy, f.z)); };
	const auto wall = [&](int cell, int part) { return partBlocksAt(cell, part, target, -1); };
	const auto big = [&](int cell, int excluded) { return partBlocksAt(cell, -1, target, excluded); };
	switch (direction)
	{
	case 0: return wall(index, NORTH);
	case 1:
	{
		const int e = at(1, 0);
		return wall(index, NORTH) || wall(at(1, -1), WEST) || wall(e, WEST) || wall(e, NORTH) || big(e, 2)
			|| big(at(0, -1), 2);
	}
	case 2: return wall(at(1, 0), WEST);
	case 3:
	{
		const int e = at(1, 0), s = at(0, 1), se = at(1, 1);
		return wall(e, WEST) || wall(s, NORTH) || wall(se, NORTH) || wall(se, WEST) || big(e, 3) || big(s, 3);
	}
	case 4: return wall(at(0, 1), NORTH);
	case 5:
	{
		const int s = at(0, 1);
		return wall(index, WEST) || wall(s, WEST) || wall(s, NORTH) || big(s, 2) || big(at(-1, 0), 2)
			|| wall(at(-1, 1), NORTH);
	}
	case 6: return wall(index, WEST);
	case 7:
	{
		const int w = at(-1, 0), n = at(0, -1);
		return wall(index, WEST) || wall(index, NORTH) || wall(w, NORTH) || wall(n, WEST) || big(n, 3) || big(w, 3);
	}
	default: return true;
	}
}

bool Pathfinding::canMoveUpDownAt(const CombatUnit *unit, const Position &position, int direction) const
{
	if (direction != DIR_UP && direction != DIR_DOWN)
		return false;
	const int from = indexAt(position), to = indexAt(position + vectors[direction]);
	if (to < 0)
		return false;
	if (from >= 0 && has(from, LIFT) && has(to, LIFT))
		return true;
	if (unit == nullptr || unit->getMovementType() != MOVE_FLY)
		return false;
	if (direction == DIR_UP)
		return !has(to, HAS_FLOOR);
	return from >= 0 && has(from, HOLLOW);
}

bool Pathfinding::unitMayFallAt(const Position &position, int size) const
{
	for (int x = 0; x < size; ++x)
	{
		for (int y = 0; y < size; ++y)
		{
			const int index = indexAt(position + Position(x, y, 0));
			if (index < 0 || !has(index, UNSUPPORTED))
				return false;
		}
	}
	return true;
}

bool Pathfinding::partBlocks(const MapTile *tile, int part, const CombatUnit *target, int excludedBigWall)
{
	refreshCells();
	return partBlocksAt(indexOf(tile), part, target, excludedBigWall);
}

bool Pathfinding::stepBlocked(const MapTile *from, int direction, const CombatUnit *target)
{
	refreshCells();
	return stepBlockedAt(indexOf(from), direction, target);
}

bool Pathfinding::canMoveUpDown(const CombatUnit *unit, const Position &position, int direction)
{
	refreshCells();
	return canMoveUpDownAt(unit, position, direction);
}

bool Pathfinding::mayFall(const MapTile *tile)
{
	refreshCells();
	const int index = indexOf(tile);
	return index >= 0 && has(index, UNSUPPORTED);
}

bool Pathfinding::unitMayFall(const Position &position, int size)
{
	refreshCells();
	return unitMayFallAt(position, size);
}

int Pathfinding::stepCost(const Position &start, int direction, Position *end, CombatUnit *unit,
	const CombatUnit *target, bool missile, int *fireSurcharge)
{
	refreshCells();
	_unit = unit;
	Position reached = start;
	const int cost = costOfStep(start, direction, reached, target, missile, fireSurcharge);
	if (end != nullptr)
		*end = reached;
	return cost;
}

int Pathfinding::costOfStep(const Position &start, int direction, Position &end, const CombatUnit *target,
	bool missile, int *fireSurcharge)
{
	if (fireSurcharge != nullptr)
		*fireSurcharge = 0;
	end = start;
	if (_unit == nullptr || direction < 0 || direction >= DIRECTIONS)
		return IMPOSSIBLE;
	end = start + vectors[direction];
	const int s = _unit->getSize() - 1;
	const int parts = (s + 1) * (s + 1);
	const bool flying = _movementType == MOVE_FLY;
	const bool hostile = _unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	int partsUp = 0, partsDown = 0, partsFalling = 0;
	bool fellDown = false, climbed = false;
	int total = 0, surcharge = 0;
	for (int x = 0; x <= s; ++x)
	{
		for (int y = 0; y <= s; ++y)
		{
			const Position offset(x, y, 0);
			int cost = 0, lift = 0;
			int startTile = indexAt(start + offset);
			int destTile = indexAt(end + offset);
			const int below = indexAt(end + offset + DOWN), above = indexAt(end + offset + UP);
			if (startTile < 0 || destTile < 0)
				return IMPOSSIBLE;
			const auto blockedAcross = [&]()
			{
				return stepBlockedAt(startTile, direction, target) || level(startTile) - level(destTile) > 8;
			};
			if (direction < DIR_UP && level(startTile) > STAIRS && blockedAcross())
				return IMPOSSIBLE;

			if (direction < DIR_UP && level(startTile) <= STAIRS && !climbed
				&& (level(destTile) == FULL_HEIGHT || (above >= 0 && has(above, SOLID_FLOOR))))
			{
				// Up the stairs: the top of the flight is the floor of the level above.
				if (++partsUp > s)
				{
					end.z += 1;
					lift = 1;
					destTile = indexAt(end + offset);
					climbed = true;
				}
			}
			else if (!fellDown && !flying && below >= 0 && has(destTile, UNSUPPORTED) && level(below) <= SLOPE)
			{
				// Down a slope: the surface below is high enough to step onto.
				if (++partsDown == parts)
				{
					end.z -= 1;
					destTile = indexAt(end + offset);
					fellDown = true;
				}
			}
			else if (flying && below >= 0)
			{
				const CombatUnit *under = unitAt(below);
				if (under != nullptr && under != _unit
					&& under->currentHeight() + under->getFloatHeight() - level(below) > 26)
					return IMPOSSIBLE;
			}
			if (destTile < 0)
				return IMPOSSIBLE;

			if (direction < DIR_UP)
			{
				if (end.z == start.z && blockedAcross())
					return IMPOSSIBLE;
			}
			else
			{
				if (!canMoveUpDownAt(_unit, start + offset, direction))
					return IMPOSSIBLE;
				cost = 8;
			}

			if (!flying && !fellDown && has(startTile, UNSUPPORTED))
			{
				if (++partsFalling == parts)
				{
					end = start + DOWN;
					destTile = indexAt(end + offset);
					fellDown = true;
					direction = DIR_DOWN;
				}
			}
			if (lift != 0)
			{
				startTile = indexAt(start + offset + UP);
				if (startTile < 0)
					return IMPOSSIBLE;
			}
			if (direction < DIR_UP && partsUp != 0 && blockedAcross())
				return IMPOSSIBLE;

			int walls = 0;
			if (direction == 7 || direction == 0 || direction == 1)
				walls += partCost(startTile, NORTH);
			if (direction == 1 || direction == 2 || direction == 3)
				walls += partCost(destTile, WEST);
			if (direction == 3 || direction == 4 || direction == 5)
				walls += partCost(destTile, NORTH);
			if (direction == 5 || direction == 6 || direction == 7)
				walls += partCost(startTile, WEST);

			// The far corner of a large unit does not fit through a doorway.
			if (x > 0 && y > 0 && (isDoor(destTile, NORTH) || isDoor(destTile, WEST)))
				return IMPOSSIBLE;
			if (partBlocksAt(destTile, FLOOR, target, -1))
				return IMPOSSIBLE;
			if (target != nullptr && (isDoor(destTile, OBJECT) || isShutUfoDoor(destTile, OBJECT)))
				return IMPOSSIBLE;
			if (partCost(destTile, OBJECT) == IMPOSSIBLE)
				return IMPOSSIBLE;

			if (direction < DIR_UP)
			{
				if (!fellDown && !has(destTile, SOLID_FLOOR))
					cost = 4;
				cost += partCost(destTile, FLOOR);
				if (!fellDown && !climbed && has(destTile, HAS_OBJECT))
					cost += partCost(destTile, OBJECT);
				cost += lift;
				if (direction % 2 == 1)
				{
					walls /= 2;
					cost = cost * 3 / 2;
				}
			}
			int partTotal = cost + walls;
			if (hostile && _battle->getTile(destTile)->getFire() > 0)
			{
				partTotal += FIRE_SURCHARGE;
				surcharge += FIRE_SURCHARGE;
			}
			if (Options::strafe && _strafing)
			{
				if (s > 0)
					_strafing = false;
				else
				{
					const int facing = _unit->getDirection();
					const int turn = std::min({std::abs(facing - direction + 8), std::abs(facing - direction),
						std::abs(direction - facing + 8)});
					if (turn > 2)
						_strafing = false;
					else if (facing != direction)
						partTotal += 1;
				}
			}
			total += partTotal;
		}
	}
	if (s > 0)
	{
		const int withoutFire = (total - surcharge) / parts;
		total /= parts;
		surcharge = total - withoutFire;
		const int corner = indexAt(end + Position(1, 1, 0)), origin = indexAt(end);
		if (stepBlockedAt(corner, 7, target))
			return IMPOSSIBLE;
		if (!fellDown && (origin < 0 || std::abs(level(corner) - level(origin)) > 10))
			return IMPOSSIBLE;
	}
	if (missile)
		return 0;
	if (fireSurcharge != nullptr)
		*fireSurcharge = surcharge;
	return total;
}

bool Pathfinding::headsForStairs(const Position &start, const Position &end)
{
	refreshCells();
	return headsForStairsAt(start, end);
}

bool Pathfinding::headsForStairsAt(const Position &start, const Position &end) const
{
	const int southStairs = indexAt(end + Position(0, 1, 0));
	if (southStairs >= 0 && level(southStairs) == STAIRS)
	{
		const int beyond = indexAt(end + Position(0, 2, 0));
		if (beyond >= 0 && level(beyond) != RAISED)
			return false;
		if (start == end + Position(0, 1, 0) || start == end + Position(0, 2, 0) || start == end + Position(0, 3, 0))
			return true;
	}
	const int eastStairs = indexAt(end + Position(1, 0, 0));
	if (eastStairs < 0 || level(eastStairs) != STAIRS)
		return false;
	const int beyond = indexAt(end + Position(2, 0, 0));
	if (beyond >= 0 && level(beyond) != RAISED)
		return false;
	return start == end + Position(1, 0, 0) || start == end + Position(2, 0, 0) || start == end + Position(3, 0, 0);
}

void Pathfinding::findPath(CombatUnit *unit, const Position &endPosition, const CombatUnit *target, int maxCost)
{
	_totalCost = 0;
	_path.clear();
	if (unit == nullptr)
		return;
	refreshCells();
	const int n = unit->getSize();
	Position end = endPosition;
	if (end.x > _width - n || end.y > _length - n || end.x < 0 || end.y < 0)
		return;
	const bool sneak = Options::sneakyAI && unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	const Position start = unit->getPosition();
	_movementType = unit->getMovementType();
	if (target != nullptr && maxCost == -1)
	{
		_movementType = MOVE_FLY;
		maxCost = MISSILE_LIMIT;
	}
	_unit = unit;

	const int destTile = indexAt(end);
	if (destTile < 0 || partBlocksAt(destTile, FLOOR, target, -1))
		return;
	if (target != nullptr && (isDoor(destTile, OBJECT) || isShutUfoDoor(destTile, OBJECT)))
		return;
	if (partCost(destTile, OBJECT) == IMPOSSIBLE)
		return;

	if (headsForStairsAt(start, end))
		end.z += 1;
	while (end.z < _height && level(indexAt(end)) == FULL_HEIGHT)
		end.z += 1;
	// Above the top of the map there is nowhere to stand.
	if (indexAt(end) < 0)
		return;
	while (_movementType != MOVE_FLY && indexAt(end) >= 0 && unitMayFallAt(end, n))
		end.z -= 1;

	if (n > 1)
	{
		struct Corner
		{
			Position offset;
			int direction;
		};
		const Corner corners[] = {{Position(0, n - 1, 0), 4}, {Position(n - 1, 0, 0), 2}, {Position(n - 1, n - 1, 0), 3}};
		for (const Corner &corner : corners)
		{
			if (stepBlockedAt(destTile, corner.direction, unit) && stepBlockedAt(destTile, corner.direction, target))
				return;
			const int t = indexAt(end + corner.offset);
			if (t < 0)
				return;
			const CombatUnit *other = unitAt(t);
			if (other != nullptr && other != unit && other->getVisible() && other != target)
				return;
			if (corner.direction == 3 && (isDoor(t, NORTH) || isDoor(t, WEST)))
				return;
		}
	}

	_strafing = Options::strafe && ctrlDown() && start.z == end.z && std::abs(start.x - end.x) <= 1
		&& std::abs(start.y - end.y) <= 1;

	if (start.z == end.z && straightPath(start, end, target, sneak))
	{
		std::reverse(_path.begin(), _path.end());
		return;
	}
	_path.clear();
	if (!searchBestPath(start, end, target, sneak, maxCost))
	{
		_path.clear();
		_totalCost = 0;
	}
}

bool Pathfinding::straightPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak)
{
	refreshCells();
	_path.clear();
	_totalCost = 0;
	int lastCost = -1;
	Position last = start;

	int x0 = start.x, y0 = start.y, z0 = start.z, x1 = end.x, y1 = end.y, z1 = end.z;
	const bool swapXY = std::abs(y1 - y0) > std::abs(x1 - x0);
	if (swapXY)
	{
		std::swap(x0, y0);
		std::swap(x1, y1);
	}
	const bool swapXZ = std::abs(z1 - z0) > std::abs(x1 - x0);
	if (swapXZ)
	{
		std::swap(x0, z0);
		std::swap(x1, z1);
	}
	const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0), dz = std::abs(z1 - z0);
	const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1, sz = z1 >= z0 ? 1 : -1;
	int driftY = dx / 2, driftZ = dx / 2;
	int y = y0, z = z0;
	for (int x = x0;; x += sx)
	{
		Position point(x, y, z);
		if (swapXZ)
			std::swap(point.x, point.z);
		if (swapXY)
			std::swap(point.x, point.y);
		if (point != start)
		{
			const int direction = vectorDirection(point - last);
			if (direction < 0)
				return false;
			Position next;
			const int cost = costOfStep(last, direction, next, target, false, nullptr);
			if (sneak)
			{
				const int seen = indexAt(next);
				if (seen >= 0 && _battle->getTile(seen)->getVisible() != 0)
					return false;
			}
			const bool diagonal = direction % 2 == 1;
			// One kind of ground all along: a diagonal step costs half as much again as a
			// straight one.
			const bool even = lastCost == -1 || cost == lastCost || (diagonal && cost == lastCost + lastCost / 2)
				|| (!diagonal && cost + cost / 2 == lastCost);
			if (next != point || cost >= IMPOSSIBLE || !even)
				return false;
			if (stepBlockedAt(indexAt(last), direction, target))
				return false;
			_path.push_back(direction);
			if (target == nullptr)
			{
				_totalCost += cost;
				lastCost = cost;
			}
			last = point;
		}
		driftY -= dy;
		driftZ -= dz;
		if (driftY < 0)
		{
			y += sy;
			driftY += dx;
		}
		if (driftZ < 0)
		{
			z += sz;
			driftZ += dx;
		}
		if (x == x1)
			break;
	}
	return true;
}

int Pathfinding::estimate(const Position &from, const Position &to)
{
	const double dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
	return int(4.0 * std::sqrt(dx * dx + dy * dy + dz * dz));
}

void Pathfinding::resetNodes()
{
	for (PathNode &node : _nodes)
		node.reset();
	_queue.clear();
}

bool Pathfinding::searchBestPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak,
	int maxCost)
{
	refreshCells();
	_path.clear();
	PathNode *first = getNode(start);
	if (first == nullptr || _unit == nullptr)
		return false;
	resetNodes();
	first->setCost(0);
	first->setPrevious(nullptr, 0);
	first->setEstimate(estimate(start, end));
	first->setOpenEntry(_queue.push(first, first->getEstimate()));
	while (!_queue.empty())
	{
		PathNode *current = _queue.pop();
		_queue.dropDead();
		if (current == nullptr)
			continue;
		current->setOpenEntry(PathNode::NO_ENTRY);
		current->setClosed(true);
		if (current->getPosition() == end)
		{
			// Back to the start: the first step ends up at the back.
			for (const PathNode *node = current; node->getPrevious() != nullptr; node = node->getPrevious())
				_path.push_back(node->getPreviousDirection());
			_totalCost = current->getCost();
			return true;
		}
		for (int direction = 0; direction < DIRECTIONS; ++direction)
		{
			Position next;
			int cost = costOfStep(current->getPosition(), direction, next, target, false, nullptr);
			if (cost >= IMPOSSIBLE)
				continue;
			const int nextIndex = indexAt(next);
			if (nextIndex < 0)
				continue;
			if (sneak && _battle->getTile(nextIndex)->getVisible() != 0)
				cost *= 2;
			PathNode &node = _nodes[size_t(nextIndex)];
			if (node.isClosed())
				continue;
			const int total = current->getCost() + cost;
			if (node.isQueued() && node.getCost() <= total)
				continue;
			if (total > maxCost)
				continue;
			node.setCost(total);
			node.setPrevious(current, direction);
			if (node.isQueued())
				_queue.kill(node.getOpenEntry());
			else
				node.setEstimate(estimate(next, end));
			node.setOpenEntry(_queue.push(&node, node.getEstimate() + total));
		}
	}
	return false;
}

std::vector<int> Pathfinding::reachableTiles(CombatUnit *unit, int tuMax)
{
	std::vector<int> tiles;
	PathNode *first = unit != nullptr ? getNode(unit->getPosition()) : nullptr;
	if (first == nullptr)
		return tiles;
	refreshCells();
	_unit = unit;
	// The area is the unit's own: a flyer's is not reckoned by the last walker's costs.
	_movementType = unit->getMovementType();
	const int energy = unit->getEnergy();
	resetNodes();
	_reached.clear();
	first->setCost(0);
	first->setPrevious(nullptr, 0);
	first->setEstimate(0);
	first->setOpenEntry(_queue.push(first, 0));
	while (!_queue.empty())
	{
		PathNode *current = _queue.pop();
		_queue.dropDead();
		if (current == nullptr)
			continue;
		current->setOpenEntry(PathNode::NO_ENTRY);
		for (int direction = 0; direction < DIRECTIONS; ++direction)
		{
			Position next;
			const int cost = costOfStep(current->getPosition(), direction, next, nullptr, false, nullptr);
			if (cost == IMPOSSIBLE)
				continue;
			const int total = current->getCost() + cost;
			if (total > tuMax || total / 2 > energy)
				continue;
			const int nextIndex = indexAt(next);
			if (nextIndex < 0)
				continue;
			PathNode &node = _nodes[size_t(nextIndex)];
			if (node.isClosed() || (node.isQueued() && node.getCost() <= total))
				continue;
			node.setCost(total);
			node.setPrevious(current, direction);
			node.setEstimate(0);
			if (node.isQueued())
				_queue.kill(node.getOpenEntry());
			node.setOpenEntry(_queue.push(&node, total));
		}
		current->setClosed(true);
		_reached.push_back(current);
	}
	std::stable_sort(_reached.begin(), _reached.end(),
		[](const PathNode *a, const PathNode *b) { return a->getCost() < b->getCost(); });
	tiles.reserve(_reached.size());
	for (const PathNode *node : _reached)
		tiles.push_back(indexAt(node->getPosition()));
	return tiles;
}

bool Pathfinding::showPreview(bool remove, const ReserveTest &reserve)
{
	if (_path.empty() || (!remove && _previewShown) || _unit == nullptr)
		return false;
	refreshCells();
	_previewShown = !remove;
	const int s = _unit->getSize() - 1;
	const int kneel = _unit->isKneeled() ? 8 : 0;
	int tus = _unit->getTU() - kneel, energy = _unit->getEnergy(), total = kneel;
	_ctrlHeld = ctrlDown();
	const bool running = Options::strafe && _ctrlHeld && s == 0 && _path.size() > 1;
	Position position = _unit->getPosition();
	for (size_t i = _path.size(); i-- > 0;)
	{
		const int direction = _path[i];
		Position next;
		int cost = costOfStep(position, direction, next, nullptr, false, nullptr);
		// A path planned on a map that has changed since: nothing beyond a step that can
		// no longer be made is drawn, nor cleared.
		if (cost >= IMPOSSIBLE)
			break;
		if (running)
			cost = cost * 3 / 4;
		if (direction < DIR_UP)
			energy -= cost / 2;
		tus -= cost;
		total += cost;
		const bool free = reserve ? reserve(_unit, total) : true;
		position = next;
		for (int x = s; x >= 0; --x)
		{
			for (int y = s; y >= 0; --y)
			{
				MapTile *tile = _battle->tileAt(next + Position(x, y, 0));
				if (tile == nullptr)
					continue;
				MapTile *above = _battle->tileAt(next + Position(x, y, 1));
				if (remove)
				{
					tile->setPreview(-1);
					tile->setTUMarker(-1);
					tile->setMarkerColor(0);
					continue;
				}
				tile->setPreview(i == 0 ? PREVIEW_END : _path[i - 1]);
				if ((x > 0 && y > 0) || s == 0)
					tile->setTUMarker(std::max(tus, 0));
				if (above != nullptr && above->getPreview() == 0 && cost == 0 && _movementType != MOVE_FLY)
					above->setPreview(PREVIEW_FALL);
				tile->setMarkerColor(tus < 0 || energy < 0 ? MARKER_SHORT : free ? MARKER_FREE : MARKER_RESERVED);
			}
		}
	}
	return true;
}

bool Pathfinding::hidePreview()
{
	if (!_previewShown)
		return false;
	showPreview(true);
	// Cleared even when the path went meanwhile, so that the next preview can be drawn.
	_previewShown = false;
	return true;
}

int Pathfinding::dequeueStep()
{
	if (_path.empty())
		return -1;
	const int step = _path.back();
	_path.pop_back();
	return step;
}

void Pathfinding::clearPath()
{
	_path.clear();
	_totalCost = 0;
}

}
