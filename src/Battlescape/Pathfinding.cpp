/*
 * Works out where a battle unit can go and what it costs in time units: one step, a path to a
 * cell, or the area within reach. refreshCells keeps compact copies of the map's terrain,
 * occupants and fire in step with MapTile's revisions, and must run before the tests that take a
 * cell index. The rules of a step sit in stepRules; quickStep answers common cases from remembered
 * terrain results and hands back the rest. findPath tries a straight line, then a search over the
 * node grid. The mover and the movement type are shared state. A path keeps its first step at the
 * back.
 */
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

// Indexed by direction: 0 is y - 1, then on around by eighths, so that odd numbers are the
// diagonals; the last two are one level up and one down. The parity tests and the wall tables rely
// on this order.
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
/// Per direction, the walls whose cost a step adds (see stepRules).
const uint8_t WALLS_CROSSED[Pathfinding::DIRECTIONS] = {1, 1 | 2, 2, 2 | 4, 4, 4 | 8, 8, 8 | 1, 0, 0};

bool ctrlDown()
{
	return (SDL_GetModState() & KMOD_CTRL) != 0;
}

}

// The dimensions are read once, and all cell indexes rest on them. Revisions start at 0, which
// MapTile never gives, so that the first refresh takes in the whole map; the epoch starts at 1, so
// that a stamp of 0 reads as unknown.
Pathfinding::Pathfinding(Battlefield *battle)
	: _battle(battle), _width(battle->getWidth()), _length(battle->getLength()), _height(battle->getHeight()),
	  _layer(_width * _length), _cellsRevision(0), _occupancyRevision(0), _terrainEpoch(1), _stepFlags(0), _unit(nullptr), _moverSize(1),
	  _moverFlies(false), _previewShown(false), _strafing(false), _ctrlHeld(false), _totalCost(0),
	  _movementType(MOVE_WALK)
{
	_stepBlocksRevision.fill(0);
	for (int direction = 0; direction < DIRECTIONS; ++direction)
	{
		const Position &v = vectors[direction];
		// The index distance of a step: on a map 50 wide, direction 1 is (1, -1, 0) and gives 1 -
		// 50 = -49. It holds only while the neighbour is on the map.
		_deltas[size_t(direction)] = v.x + v.y * _width + v.z * _layer;
	}
	// The four places where a one-cell unit's step can end, counted from its start: the neighbour,
	// the cell above it (stairs), the cell below it (a slope) and the cell under the start (a
	// fall). A remembered step stores only its place in this list, and quickStep takes the third
	// for the cell below the neighbour, so the order matters.
	for (size_t direction = 0; direction < _stepEnds.size(); ++direction)
	{
		const int delta = _deltas[direction];
		_stepEnds[direction] = {delta, delta + _layer, delta - _layer, -_layer};
	}
	// A node's place in the grid is its cell index, and the searches get the index back by
	// subtracting pointers. With 10 by 10 cells a level, index 123 is x 3, y 2, z 1.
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

// Only x and y are compared, so (1, 0, 1) also gives 2. A zero vector, a purely vertical one or
// one longer than a single step gives -1.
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

// Boils one cell down to the flags, level and costs that the step rules read. Everything is reset
// first, so that a cell that lost its parts keeps nothing of them. Support is left to supportCell,
// because it depends on the cell below.
void Pathfinding::summarizeCell(size_t i)
{
	const MapTile &tile = *_battle->getTile(int(i));
	Cell &cell = _cells[i];
	cell = Cell{};
	_costs[0][i] = _costs[1][i] = _costs[2][i] = _costs[3][i] = PartCosts{};
	const MapData *floor = tile.partData(FLOOR), *object = tile.partData(OBJECT);
	if (floor == nullptr && object == nullptr && tile.partData(WEST) == nullptr && tile.partData(NORTH) == nullptr)
		return;
	// Levels beyond a few cells' height mean nothing more; the clamp keeps their
	// differences from overflowing.
	cell.level = std::clamp(tile.surfaceLevel(), -1000000, 1000000);
	// The clamp makes the kind fit into 8 bits; the tests compare it with 1 to 8 only, so nothing
	// they need is lost.
	cell.bigWall = int8_t(std::clamp(MapTile::bigWallOf(object), -1, 100));
	if (floor != nullptr)
	{
		cell.flags |= HAS_FLOOR;
		if (!floor->isNoFloor())
			cell.flags |= SOLID_FLOOR;
		if (floor->isLift())
			cell.flags |= LIFT;
	}
	if (object != nullptr)
		cell.flags |= HAS_OBJECT;
	for (int part = 0; part < MapTile::PARTS; ++part)
	{
		const MapData *data = tile.partData(part);
		if (data == nullptr)
			continue;
		for (int type = 0; type < 3; ++type)
			_costs[size_t(type)][i][size_t(part)] = uint16_t(std::clamp(tile.partTUCost(part, type), 0, 65535));
		// Ordinary doors take the low four bits, shut UFO doors the high four: a shut UFO door in
		// the north wall slot (2) sets bit 6. One that is opening already counts as open and sets
		// none.
		if (data->isDoor())
			cell.doors |= uint8_t(1u << part);
		if (data->isUfoDoor() && !tile.ufoDoorOpen(part))
			cell.doors |= uint8_t(1u << (4 + part));
	}
}

// A cell is hollow when it has no solid floor and the cell below does not fill its full height. It
// is unsupported only if there is also a level below to fall to, so a hollow cell on the lowest
// level never lets a unit fall. The summaries of this cell and the one below must be current.
void Pathfinding::supportCell(size_t i)
{
	Cell &cell = _cells[i];
	cell.flags &= uint8_t(~(HOLLOW | UNSUPPORTED));
	const bool fullBelow = i >= size_t(_layer) && _cells[i - size_t(_layer)].level == FULL_HEIGHT;
	if (!fullBelow && (cell.flags & SOLID_FLOOR) == 0)
	{
		cell.flags |= HOLLOW;
		if (i >= size_t(_layer))
			cell.flags |= UNSUPPORTED;
	}
}

// Brings the copies up to the map's present revisions; when nothing has changed it costs a few
// comparisons. Occupants and fire are handled apart from the terrain, so that a unit's move does
// not throw away the blockage tables and remembered steps.
void Pathfinding::refreshCells()
{
	const size_t count = _nodes.size();
	const auto occupy = [this](size_t i)
	{
		const MapTile &tile = *_battle->getTile(int(i));
		_occupants[i] = tile.getUnit();
		_burning[i] = tile.getFire() > 0;
	};
	// Only the cells whose unit or fire changed, unless more changed than the journal keeps.
	if (_occupants.size() != count
		|| !MapTile::changesSince(MapTile::OCCUPANCY, _occupancyRevision, [&](const Position &p)
			{
				if (_battle->inside(p))
					occupy(size_t(_battle->tileIndex(p)));
			}))
	{
		_occupants.resize(count);
		_burning.resize(count);
		for (size_t i = 0; i < count; ++i)
			occupy(i);
	}
	_occupancyRevision = MapTile::occupancyRevision();
	if (_cellsRevision == MapTile::terrainRevision() && _cells.size() == count)
		return;
	// A few changed cells are summarized again with what depends on them; a new map, or
	// more than the journal keeps, everything.
	_changedCells.clear();
	// On a map of 10000 cells up to 625 changes are patched one by one. A cell that changed twice
	// is listed and counted twice, which only repeats its work.
	const bool few = _cells.size() == count && _cellsRevision != 0
		&& MapTile::changesSince(MapTile::TERRAIN, _cellsRevision,
			[&](const Position &p)
			{
				if (_battle->inside(p))
					_changedCells.push_back(_battle->tileIndex(p));
			})
		&& _changedCells.size() <= count / 16;
	if (few)
	{
		refreshChangedCells();
		return;
	}
	_cells.resize(count);
	for (auto &costs : _costs)
		costs.resize(count);
	for (size_t i = 0; i < count; ++i)
		summarizeCell(i);
	// Support needs the level of the cell below, now known everywhere.
	for (size_t i = 0; i < count; ++i)
		supportCell(i);
	// The blockage tables are marked stale and rebuilt when next asked for. The new epoch makes
	// the stamps of all remembered steps out of date without touching them.
	_cellsRevision = MapTile::terrainRevision();
	_stepBlocksRevision.fill(0);
	++_terrainEpoch;
}

// Patches the copies around the cells in _changedCells. All of them are summarized before any
// support is worked out, because a cell and the one below it may both be in the list.
void Pathfinding::refreshChangedCells()
{
	for (int i : _changedCells)
		summarizeCell(size_t(i));
	for (int i : _changedCells)
	{
		// The cell above is included because its support rests on this cell's level.
		supportCell(size_t(i));
		if (i + _layer < int(_cells.size()))
			supportCell(size_t(i + _layer));
	}
	// A step's blockage reads the walls two cells around; a cell's terrain steps read its
	// blockage, its neighbours and the cells above and below them.
	const unsigned revision = MapTile::terrainRevision();
	for (size_t table = 0; table < _stepBlocks.size(); ++table)
	{
		// A table that was stale before these changes stays stale: patching a few of its cells and
		// marking it current would pass off the old rest as valid. stepBlocks rebuilds it when
		// needed.
		if (_stepBlocksRevision[table] != _cellsRevision)
			continue;
		// All walls come before any step mask, since a mask reads the walls of neighbouring cells.
		for (int i : _changedCells)
		{
			const Position p = positionOf(i);
			forBox(p, 2, 2, 0, [&](int cell, int x, int y)
				{ _wallBlocks[table][size_t(cell)] = wallBlocksOf(table, cell, x, y); });
		}
		for (int i : _changedCells)
		{
			const Position p = positionOf(i);
			forBox(p, 2, 2, 0, [&](int cell, int x, int y)
				{ _stepBlocks[table][size_t(cell)] = stepBlocksOf(table, cell, x, y); });
		}
		_stepBlocksRevision[table] = revision;
	}
	for (TerrainSteps &known : _terrainSteps)
	{
		// This table was not yet made for a map of this size; terrainSteps will make it with empty
		// stamps.
		if (known.stamps.size() != _cells.size())
			continue;
		for (int i : _changedCells)
			forBox(positionOf(i), 2, 2, 2, [&](int cell, int, int) { known.stamps[size_t(cell)] = 0; });
	}
	// Set last, because the loop over the tables compares against the old revision.
	_cellsRevision = revision;
}

// Visits the cells within the given distances of the centre, both ends included and clipped to the
// map, and passes each one's index with its x and y.
template <typename Visit>
void Pathfinding::forBox(const Position &centre, int dx, int dy, int dz, Visit visit) const
{
	const int x0 = std::max(centre.x - dx, 0), x1 = std::min(centre.x + dx, _width - 1);
	const int y0 = std::max(centre.y - dy, 0), y1 = std::min(centre.y + dy, _length - 1);
	const int z0 = std::max(centre.z - dz, 0), z1 = std::min(centre.z + dz, _height - 1);
	for (int z = z0; z <= z1; ++z)
		for (int y = y0; y <= y1; ++y)
			for (int x = x0; x <= x1; ++x)
				visit(x + y * _width + z * _layer, x, y);
}

namespace
{

/// The walls that stand between a cell and its neighbour in a direction 0-7, as offsets of
/// the cells from the first and their parts: where a missile's doors are looked for.
struct WallTerm
{
	int dx, dy, part;
};
struct StepWalls
{
	int count;
	WallTerm wall[4];
};
// A straight step crosses one wall. A diagonal one passes a corner where four meet: direction 1
// looks at the start's north wall, the west wall of the cell it goes to, and the west and north
// walls of the start's east neighbour.
const StepWalls STEP_WALLS[8] = {
	{1, {{0, 0, NORTH}}},
	{4, {{0, 0, NORTH}, {1, -1, WEST}, {1, 0, WEST}, {1, 0, NORTH}}},
	{1, {{1, 0, WEST}}},
	{4, {{1, 0, WEST}, {0, 1, NORTH}, {1, 1, NORTH}, {1, 1, WEST}}},
	{1, {{0, 1, NORTH}}},
	{4, {{0, 0, WEST}, {0, 1, WEST}, {0, 1, NORTH}, {-1, 1, NORTH}}},
	{1, {{0, 0, WEST}}},
	{4, {{0, 0, WEST}, {0, 0, NORTH}, {-1, 0, NORTH}, {0, -1, WEST}}},
};

}

// Tells as bits 1 and 2 whether the cell's west and north sides are closed, for one cost table. A
// side is closed by the cell's own big wall, by one in the neighbour on that side, by the edge of
// the map or by a wall part that cannot be passed.
uint8_t Pathfinding::wallBlocksOf(size_t table, int i, int x, int y) const
{
	const PartCosts &costs = _costs[table][size_t(i)];
	const int own = bigWall(i);
	uint8_t walls = 0;
	// The edge is tested before the neighbour is read, since i - 1 at x 0 would be a cell of
	// another row.
	if (own == 4 || x == 0 || bigWall(i - 1) == 6 || bigWall(i - 1) == 8 || costs[WEST] == IMPOSSIBLE)
		walls |= 1u << WEST;
	if (own == 5 || y == 0 || bigWall(i - _width) == 7 || bigWall(i - _width) == 8 || costs[NORTH] == IMPOSSIBLE)
		walls |= 1u << NORTH;
	return walls;
}

// Gives one bit per direction 0-7, set when walls or big walls close the step. It reads the
// neighbours' entries in _wallBlocks, which must be filled first. Units, doors and surface levels
// are not part of it.
uint8_t Pathfinding::stepBlocksOf(size_t table, int i, int x, int y) const
{
	const std::vector<uint8_t> &walls = _wallBlocks[table];
	const bool west = x > 0, east = x + 1 < _width, north = y > 0, south = y + 1 < _length;
	// A missing neighbour stands in the way of whatever looks at it.
	const auto wall = [&](bool exists, int cell, int part)
	{ return !exists || (walls[size_t(cell)] >> part & 1) != 0; };
	// Big walls 1 to 3 in the two cells beside a diagonal step close it, except the kind that is
	// named: kind 2 lets directions 1 and 5 pass, kind 3 lets 3 and 7 pass, and kind 1 stops all
	// four.
	const auto big = [&](bool exists, int cell, int excluded)
	{
		if (!exists)
			return true;
		const int kind = bigWall(cell);
		return kind >= 1 && kind <= 3 && kind != excluded;
	};
	const int n = i - _width, e = i + 1, s = i + _width, w = i - 1;
	const bool blocked[8] = {wall(true, i, NORTH),
		wall(true, i, NORTH) || wall(north && east, n + 1, WEST) || wall(east, e, WEST) || wall(east, e, NORTH)
			|| big(east, e, 2) || big(north, n, 2),
		wall(east, e, WEST),
		wall(east, e, WEST) || wall(south, s, NORTH) || wall(south && east, s + 1, NORTH)
			|| wall(south && east, s + 1, WEST) || big(east, e, 3) || big(south, s, 3),
		wall(south, s, NORTH),
		wall(true, i, WEST) || wall(south, s, WEST) || wall(south, s, NORTH) || big(south, s, 2) || big(west, w, 2)
			|| wall(south && west, s - 1, NORTH),
		wall(true, i, WEST),
		wall(true, i, WEST) || wall(true, i, NORTH) || wall(west, w, NORTH) || wall(north, n, WEST)
			|| big(north, n, 3) || big(west, w, 3)};
	uint8_t mask = 0;
	for (int direction = 0; direction < 8; ++direction)
		mask |= uint8_t(blocked[direction] ? 1u << direction : 0u);
	return mask;
}

// Gives the step masks for the current movement type's costs, building the table on first use
// after the terrain changed. The cells must be refreshed already.
const uint8_t *Pathfinding::stepBlocks()
{
	const size_t table = costTable();
	if (_stepBlocksRevision[table] == _cellsRevision)
		return _stepBlocks[table].data();
	const size_t count = _cells.size();
	// First whether each cell's own west and north walls stand in the way.
	std::vector<uint8_t> &blocks = _stepBlocks[table];
	blocks.resize(count);
	std::vector<uint8_t> &walls = _wallBlocks[table];
	walls.resize(count);
	// Two full passes, because a step mask reads the walls of cells to the east and south, which a
	// single pass would not have reached yet.
	for (int pass = 0; pass < 2; ++pass)
	{
		uint8_t *out = pass == 0 ? walls.data() : blocks.data();
		for (int z = 0, i = 0; z < _height; ++z)
		{
			for (int y = 0; y < _length; ++y)
			{
				for (int x = 0; x < _width; ++x, ++i)
					out[i] = pass == 0 ? wallBlocksOf(table, i, x, y) : stepBlocksOf(table, i, x, y);
			}
		}
	}
	_stepBlocksRevision[table] = _cellsRevision;
	return blocks.data();
}

int Pathfinding::indexOf(const MapTile *tile) const
{
	return tile != nullptr ? indexAt(tile->getPosition()) : -1;
}

int Pathfinding::partCost(int index, int part) const
{
	return _costs[costTable()][size_t(index)][size_t(part)];
}

// Whether the mover cannot enter the cell because of its floor or of a unit there. The answer
// depends on the mover and movement type set last.
bool Pathfinding::floorBlocks(int index, const CombatUnit *target) const
{
	const CombatUnit *unit = unitAt(index);
	if (unit != nullptr)
	{
		// The mover's own side blocks, and so does an enemy the mover knows of: one that is
		// visible for the player, one spotted this turn for a hostile unit. An unknown enemy does
		// not, so a planned path may run straight through it and gives nothing away.
		if (unit != _unit && unit != target && !unit->isOutOfPlay() && _unit != nullptr)
		{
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
	}
	else if (!has(index, SOLID_FLOOR) && _movementType != MOVE_FLY)
	{
		// A walker drops through a hole: what stands below is in its way.
		const bool large = _unit != nullptr && _unit->getSize() > 1;
		// The column is followed down to the first solid floor, and the unit standing on that
		// floor is still tested. A one-cell walker is stopped only by a larger unit in play that
		// is not the target; a large walker by any unit but itself.
		for (int below = index - _layer; below >= 0; below -= _layer)
		{
			const CombatUnit *other = unitAt(below);
			if (other != nullptr && other != _unit
				&& (large || (other != target && !other->isOutOfPlay() && other->getSize() > 1)))
				return true;
			if (has(below, SOLID_FLOOR))
				break;
		}
	}
	if (target != nullptr && (isDoor(index, FLOOR) || isShutUfoDoor(index, FLOOR)))
		return true;
	return partCost(index, FLOOR) == IMPOSSIBLE;
}

// Answers for one part what the tables answer for whole steps. Part -1 asks about a big wall
// across a diagonal, with one kind let through. A cell off the map blocks; an unknown part number
// does not. The wall rules repeat those of wallBlocksOf, so the two must be changed together.
bool Pathfinding::partBlocksAt(int index, int part, const CombatUnit *target, int excludedBigWall) const
{
	if (index < 0)
		return true;
	if (part == FLOOR)
		return floorBlocks(index, target);
	if (part == -1)
	{
		const int kind = bigWall(index);
		return kind >= 1 && kind <= 3 && kind != excludedBigWall;
	}
	if (part < 0 || part >= MapTile::PARTS)
		return false;
	const Position at = positionOf(index);
	if (part == WEST)
	{
		if (bigWall(index) == 4 || at.x == 0 || bigWall(index - 1) == 6 || bigWall(index - 1) == 8)
			return true;
	}
	else if (part == NORTH)
	{
		if (bigWall(index) == 5 || at.y == 0 || bigWall(index - _width) == 7 || bigWall(index - _width) == 8)
			return true;
	}
	if (target != nullptr && (isDoor(index, part) || isShutUfoDoor(index, part)))
		return true;
	return partCost(index, part) == IMPOSSIBLE;
}

// Steps up and down always pass here, as canMoveUpDownAt decides them. Without a target the mask
// is the whole answer, and doors do not count as obstacles.
bool Pathfinding::stepBlockedAt(int index, int direction, const CombatUnit *target)
{
	if (direction == DIR_UP || direction == DIR_DOWN)
		return false;
	if (index < 0 || direction < 0 || direction >= DIRECTIONS)
		return true;
	if ((stepBlocks()[index] >> direction & 1) != 0)
		return true;
	if (target == nullptr)
		return false;
	// Every cell the test reads exists, or the step would be blocked already: doors and
	// shut UFO doors stand in the way of a missile as well.
	const StepWalls &walls = STEP_WALLS[direction];
	for (int t = 0; t < walls.count; ++t)
	{
		const WallTerm &w = walls.wall[t];
		const int cell = index + w.dx + w.dy * _width;
		if (isDoor(cell, w.part) || isShutUfoDoor(cell, w.part))
			return true;
	}
	return false;
}

// A lift in both cells carries anyone; otherwise only flying armour changes level.
bool Pathfinding::canMoveUpDownAt(bool armourFlies, const Position &position, int direction) const
{
	if (direction != DIR_UP && direction != DIR_DOWN)
		return false;
	const int from = indexAt(position), to = indexAt(position + vectors[direction]);
	if (to < 0)
		return false;
	if (from >= 0 && has(from, LIFT) && has(to, LIFT))
		return true;
	if (!armourFlies)
		return false;
	// Going up needs a cell with no floor record at all, even one that does not hold. Going down
	// needs a hollow start: no solid floor and no full-height surface beneath.
	if (direction == DIR_UP)
		return !has(to, HAS_FLOOR);
	return from >= 0 && has(from, HOLLOW);
}

// One supported cell, or one off the map, is enough to hold up the whole unit.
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

// The public tests refresh the cells and then call the forms ending in At, which searches use
// directly so as not to repeat the check for each step. Whether a unit in the cell blocks is
// judged for the mover set last.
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
	return canMoveUpDownAt(unit != nullptr && unit->getMovementType() == MOVE_FLY, position, direction);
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

// Makes the unit the mover, but leaves the movement type as it was set before. The end is written
// even for an impossible step, so the cost must be looked at first.
int Pathfinding::stepCost(const Position &start, int direction, Position *end, CombatUnit *unit,
	const CombatUnit *target, bool missile, int *fireSurcharge)
{
	refreshCells();
	setUnit(unit);
	Position reached = start;
	const int cost = costOfStep(start, indexAt(start), direction, reached, target, missile, fireSurcharge, nullptr);
	if (end != nullptr)
		*end = reached;
	return cost;
}

// Picks the compiled form of the step rules for the mover. The end starts out as the start; when a
// later rule refuses the step, it may hold a cell that was only tried.
int Pathfinding::costOfStep(const Position &start, int startIndex, int direction, Position &end,
	const CombatUnit *target, bool missile, int *fireSurcharge, int *endIndex)
{
	if (fireSurcharge != nullptr)
		*fireSurcharge = 0;
	end = start;
	if (_unit == nullptr || unsigned(direction) >= unsigned(DIRECTIONS) || startIndex < 0)
		return IMPOSSIBLE;
	// One body of rules; the searches' common cases are compiled apart, with what they
	// leave out known.
	if (_moverSize == 1)
	{
		return target == nullptr
			? stepRules<true, false, false>(start, startIndex, direction, end, nullptr, missile, fireSurcharge, endIndex)
			: stepRules<true, true, false>(start, startIndex, direction, end, target, missile, fireSurcharge, endIndex);
	}
	// Large units share one form, so a target may still be null here in spite of the TARGETED
	// flag.
	return stepRules<false, true, false>(start, startIndex, direction, end, target, missile, fireSurcharge, endIndex);
}

// Goes through the cells the unit covers, x outside and y inside, and adds up what each one costs.
// Stairs, a slope or a fall change the end or the direction on the way, and the cells that follow
// are judged by the changed values, so the order of the tests matters. With TERRAIN, units, fire
// and strafing are left out, and _stepFlags reports where they could change the result.
template <bool SMALL, bool TARGETED, bool TERRAIN>
int Pathfinding::stepRules(const Position &start, int startIndex, int direction, Position &end,
	const CombatUnit *targetGiven, bool missile, int *fireSurcharge, int *endIndex)
{
	const CombatUnit *const target = TARGETED ? targetGiven : nullptr;
	// Up or down needs a lift or a flying armour from where the unit stands; whatever else
	// the step would meet, it ends here.
	if (direction >= DIR_UP
		&& ((!_moverFlies && !has(startIndex, LIFT)) || !canMoveUpDownAt(_moverFlies, start, direction)))
		return IMPOSSIBLE;
	end = start + vectors[direction];
	const size_t table = costTable();
	const PartCosts *costs = _costs[table].data();
	const uint8_t *blocks = _stepBlocksRevision[table] == _cellsRevision ? _stepBlocks[table].data() : stepBlocks();
	const int s = SMALL ? 0 : _moverSize - 1;
	const int parts = (s + 1) * (s + 1);
	const bool flying = _movementType == MOVE_FLY;
	const bool hostile = !TERRAIN && _unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	int partsUp = 0, partsDown = 0, partsFalling = 0;
	bool fellDown = false, climbed = false;
	int total = 0, surcharge = 0, reached = -1;
	for (int x = 0; x <= s; ++x)
	{
		for (int y = 0; y <= s; ++y)
		{
			const Position offset(x, y, 0);
			int cost = 0, lift = 0;
			int startTile, destTile;
			if (SMALL)
			{
				// The first part: the end is the neighbour in the direction.
				startTile = startIndex;
				// A negative coordinate becomes a huge unsigned number, so one comparison covers
				// both edges. Without it a step off the east edge would land in the next row.
				destTile = unsigned(end.x) < unsigned(_width) && unsigned(end.y) < unsigned(_length)
						&& unsigned(end.z) < unsigned(_height)
					? startIndex + _deltas[direction]
					: -1;
			}
			else
			{
				startTile = indexAt(start + offset);
				destTile = indexAt(end + offset);
			}
			if (startTile < 0 || destTile < 0)
				return IMPOSSIBLE;
			const int below = end.z > 0 ? destTile - _layer : -1;
			// Walls between the cells, or a surface more than 8 voxels higher.
			const auto blockedAcross = [&]()
			{
				if (target == nullptr ? (blocks[startTile] >> direction & 1) != 0
									  : stepBlockedAt(startTile, direction, target))
					return true;
				// Levels are 0 or negative, and lower numbers lie higher. From flat ground (0) a
				// raised step (-8) gives 8 and passes, but the top of stairs (-16) gives 16 and
				// does not; from the raised step to the stairs it is 8 again.
				return level(startTile) - level(destTile) > 8;
			};
			// From stairs the test waits, because the step may end a level higher, where other
			// walls count.
			const bool tested = direction < DIR_UP && level(startTile) > STAIRS;
			if (tested && blockedAcross())
				return IMPOSSIBLE;

			if (direction < DIR_UP && level(startTile) <= STAIRS && !climbed
				&& (level(destTile) == FULL_HEIGHT || (end.z + 1 < _height && has(destTile + _layer, SOLID_FLOOR))))
			{
				// Up the stairs: the top of the flight is the floor of the level above.
				if (++partsUp > s)
				{
					// A one-cell unit goes up at once, a unit of size 2 with the second of its
					// cells that finds stairs. Going down a slope or falling, by contrast, needs
					// all of its cells to agree.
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
				if (TERRAIN)
				{
					// Whoever is below is asked about when the step is taken.
					_stepFlags |= STEP_BELOW;
				}
				else
				{
					// The top of the unit below, counted from its cell's floor, may be at most 26
					// voxels up, 2 above a cell's height of 24. A unit 22 tall on a level of -4
					// comes to 26 and passes; on -8 it comes to 30 and blocks the flyer.
					const CombatUnit *under = unitAt(below);
					if (under != nullptr && under != _unit
						&& under->currentHeight() + under->getFloatHeight() - level(below) > 26)
						return IMPOSSIBLE;
				}
			}
			if (destTile < 0)
				return IMPOSSIBLE;

			if (direction < DIR_UP)
			{
				// Unless tested already on these very cells.
				if (end.z == start.z && !tested && blockedAcross())
					return IMPOSSIBLE;
			}
			else
			{
				if (!canMoveUpDownAt(_moverFlies, start + offset, direction))
					return IMPOSSIBLE;
				// A change of level has this fixed price; the floor and object of the cell reached
				// are not added to it.
				cost = 8;
			}

			if (!flying && !fellDown && has(startTile, UNSUPPORTED))
			{
				// A walker standing on nothing drops straight down, whichever way it was heading.
				// The direction becomes down, so no walls and no floor are charged and a one-cell
				// unit's fall costs 0, apart from fire.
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
				// After a climb the walls to cross are those one level up, so the start is taken
				// from there for the test and the costs that follow.
				startTile = indexAt(start + offset + UP);
				if (startTile < 0)
					return IMPOSSIBLE;
			}
			if (direction < DIR_UP && partsUp != 0 && blockedAcross())
				return IMPOSSIBLE;

			const PartCosts &from = costs[startTile], &to = costs[destTile];
			// The walls crossed: the start's north wall going north, the end's west wall going
			// east, the end's north wall going south, the start's west wall going west.
			int walls = 0;
			const unsigned crossed = WALLS_CROSSED[direction];
			if ((crossed & 1) != 0)
				walls += from[NORTH];
			if ((crossed & 2) != 0)
				walls += to[WEST];
			if ((crossed & 4) != 0)
				walls += to[NORTH];
			if ((crossed & 8) != 0)
				walls += from[WEST];

			// The far corner of a large unit does not fit through a doorway.
			if (x > 0 && y > 0 && (isDoor(destTile, NORTH) || isDoor(destTile, WEST)))
				return IMPOSSIBLE;
			if (TERRAIN && !flying && !has(destTile, SOLID_FLOOR))
			{
				// The units below a hole decide.
				_stepFlags |= STEP_SLOW;
				// No real refusal: terrainStepsOf sees the flag first and leaves this step to the
				// full rules every time.
				return IMPOSSIBLE;
			}
			// floorBlocks is called only where a unit, a hole or a target can matter. In all other
			// cases it would come down to the floor's cost, which the next branch compares
			// directly.
			if (target != nullptr || (!TERRAIN && unitAt(destTile) != nullptr)
				|| (!flying && !has(destTile, SOLID_FLOOR)))
			{
				if (floorBlocks(destTile, target))
					return IMPOSSIBLE;
			}
			else if (to[FLOOR] == IMPOSSIBLE)
				return IMPOSSIBLE;
			if (target != nullptr && (isDoor(destTile, OBJECT) || isShutUfoDoor(destTile, OBJECT)))
				return IMPOSSIBLE;
			if (to[OBJECT] == IMPOSSIBLE)
				return IMPOSSIBLE;

			if (direction < DIR_UP)
			{
				// A cell without a solid floor, as a flyer crosses it, starts from 4. After a
				// climb or a descent the object's cost is left out, and the climb adds 1 instead:
				// stairs up to a floor of 4 cost 5.
				if (!fellDown && !has(destTile, SOLID_FLOOR))
					cost = 4;
				cost += to[FLOOR];
				if (!fellDown && !climbed && has(destTile, HAS_OBJECT))
					cost += to[OBJECT];
				cost += lift;
				if (direction % 2 == 1)
				{
					// A diagonal step pays the average of the walls it crosses and half as much
					// again for the ground: walls of 1 and 3 add 2, a ground cost of 4 becomes 6,
					// and 5 becomes 7.
					walls /= 2;
					cost = cost * 3 / 2;
				}
			}
			int partTotal = cost + walls;
			if (hostile && _burning[size_t(destTile)])
			{
				// Also counted apart, so that a caller can tell the step's real time units from
				// the added reluctance.
				partTotal += FIRE_SURCHARGE;
				surcharge += FIRE_SURCHARGE;
			}
			if (!TERRAIN && _strafing && Options::strafe)
			{
				// Once switched off, strafing stays off for the rest of the path. A large unit
				// never strafes.
				if (s > 0)
					_strafing = false;
				else
				{
					const int facing = _unit->getDirection();
					// The shortest turn around the eight directions: facing 7 and moving in 0
					// gives 15, 7 and 1, so 1. Up to two eighths the unit keeps its facing and
					// pays 1 more; beyond that it no longer strafes.
					const int turn = std::min({std::abs(facing - direction + 8), std::abs(facing - direction),
						std::abs(direction - facing + 8)});
					if (turn > 2)
						_strafing = false;
					else if (facing != direction)
						partTotal += 1;
				}
			}
			total += partTotal;
			reached = destTile;
		}
	}
	if (s > 0)
	{
		// A large unit pays the average of its cells. With four cells at 4 and one of them
		// burning, 48 / 4 is 12; without the fire it is 4, so 8 is reported as the surcharge.
		const int withoutFire = (total - surcharge) / parts;
		total /= parts;
		surcharge = total - withoutFire;
		// The unit must also fit where it ends: no wall may run between its far corner and its
		// origin, and their surfaces may differ by 10 voxels at most, unless it came down a level.
		const int corner = indexAt(end + Position(1, 1, 0)), origin = indexAt(end);
		if (stepBlockedAt(corner, 7, target))
			return IMPOSSIBLE;
		if (!fellDown && (origin < 0 || std::abs(level(corner) - level(origin)) > 10))
			return IMPOSSIBLE;
	}
	if (endIndex != nullptr)
		*endIndex = SMALL ? reached : indexAt(end);
	if (TERRAIN)
		_stepFlags |= STEP_MADE;
	if (missile)
		return 0;
	if (fireSurcharge != nullptr)
		*fireSurcharge = surcharge;
	return total;
}

// One table per set of costs and per kind of armour, flying or not. It is made on first use, with
// stamps of 0 that mark every cell as not worked out.
Pathfinding::TerrainSteps &Pathfinding::terrainSteps()
{
	TerrainSteps &known = _terrainSteps[costTable() * 2 + (_moverFlies ? 1 : 0)];
	if (known.stamps.size() != _cells.size())
	{
		known.stamps.assign(_cells.size(), 0);
		known.steps.assign(_cells.size() * 8, TerrainStep{});
	}
	return known;
}

// Works out a cell's eight level directions the first time they are asked for since the terrain
// around it changed, and afterwards returns them as they are. A step is stored as blocked, as slow
// (ask the full rules) or with its cost and end.
const Pathfinding::TerrainStep *Pathfinding::terrainStepsOf(TerrainSteps &known, int index)
{
	TerrainStep *steps = &known.steps[size_t(index) * 8];
	if (known.stamps[size_t(index)] == _terrainEpoch)
		return steps;
	const Position &start = _nodes[size_t(index)].getPosition();
	for (int direction = 0; direction < 8; ++direction)
	{
		// stepRules only adds flags, so each direction must begin with none.
		_stepFlags = 0;
		Position end;
		int endIndex = -1;
		const int cost = stepRules<true, false, true>(start, index, direction, end, nullptr, false, nullptr, &endIndex);
		TerrainStep &step = steps[direction];
		step = TerrainStep{0, _stepFlags, 0};
		if ((step.flags & STEP_SLOW) != 0)
			continue;
		if ((step.flags & STEP_MADE) == 0)
		{
			step.flags = STEP_BLOCKED;
			continue;
		}
		// The end is stored as its place among the four possible ones, which fits into a byte and
		// holds for any cell.
		const std::array<int, 4> &ends = _stepEnds[size_t(direction)];
		const auto kind = std::find(ends.begin(), ends.end(), endIndex - index);
		// A sum that reads as a blocked step, or an end off the map, is left to the rules.
		if (cost >= IMPOSSIBLE || endIndex < 0 || kind == ends.end())
			step.flags = STEP_SLOW;
		else
			step = TerrainStep{uint16_t(cost), uint8_t(step.flags & STEP_BELOW), uint8_t(kind - ends.begin())};
	}
	known.stamps[size_t(index)] = _terrainEpoch;
	return steps;
}

// Answers a step from the remembered terrain. It gives IMPOSSIBLE for a blocked step, a cost
// together with endIndex, or -1 when the caller must ask costOfStep; endIndex is untouched in the
// other two cases.
int Pathfinding::quickStep(const TerrainStep *steps, int index, int direction, bool hostile, int &endIndex) const
{
	if (direction >= DIR_UP)
	{
		// The first rule of stepRules: without a lift or a flying armour there is no way up
		// or down.
		return !_moverFlies && !has(index, LIFT) ? IMPOSSIBLE : -1;
	}
	// The full rules compare the unit's facing and may end the strafing, which a stored cost
	// cannot do.
	if (_strafing && Options::strafe)
		return -1;
	const TerrainStep &step = steps[direction];
	// Units only ever stand in the way: a step the terrain blocks stays blocked.
	if (step.flags == STEP_BLOCKED)
		return IMPOSSIBLE;
	if ((step.flags & STEP_SLOW) != 0)
		return -1;
	const std::array<int, 4> &ends = _stepEnds[size_t(direction)];
	const int end = index + ends[step.end];
	// Whether an occupant blocks depends on its side, on what is known of it and on its height, so
	// an occupied end, or for a flyer an occupied cell below the end, goes to the full rules.
	if (_occupants[size_t(end)] != nullptr
		|| ((step.flags & STEP_BELOW) != 0 && _occupants[size_t(index + ends[2])] != nullptr))
		return -1;
	endIndex = end;
	return hostile && _burning[size_t(end)] ? step.cost + FIRE_SURCHARGE : step.cost;
}

bool Pathfinding::headsForStairs(const Position &start, const Position &end)
{
	refreshCells();
	return headsForStairsAt(start, end);
}

// Whether the end lies just past the top of a flight of stairs that the start leads up to, from
// the south or from the east. For an end at (5, 5) the stairs are at (5, 6), a raised step at (5,
// 7) or the map's edge, and the start is at (5, 6), (5, 7) or (5, 8). findPath then aims one level
// higher.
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

// Leaves the path in _path, first step at the back, and its cost in _totalCost. When there is no
// way, the path is empty and the cost 0. The end is first checked as given and then moved to the
// level on which the unit would come to stand.
void Pathfinding::findPath(CombatUnit *unit, const Position &endPosition, const CombatUnit *target, int maxCost)
{
	_totalCost = 0;
	_path.clear();
	if (unit == nullptr)
		return;
	refreshCells();
	const int n = unit->getSize();
	Position end = endPosition;
	// The position is the unit's lowest x and y, so a unit of size 2 must end at least one cell
	// short of the east and south edges.
	if (end.x > _width - n || end.y > _length - n || end.x < 0 || end.y < 0)
		return;
	const bool sneak = Options::sneakyAI && unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	const Position start = unit->getPosition();
	_movementType = unit->getMovementType();
	// A target with a limit of -1 marks a missile: it flies whatever the unit's own movement is.
	if (target != nullptr && maxCost == -1)
	{
		_movementType = MOVE_FLY;
		maxCost = MISSILE_LIMIT;
	}
	// After the movement type is settled and before the first block test, which judges occupants
	// by the mover.
	setUnit(unit);

	const int destTile = indexAt(end);
	if (destTile < 0 || partBlocksAt(destTile, FLOOR, target, -1))
		return;
	if (target != nullptr && (isDoor(destTile, OBJECT) || isShutUfoDoor(destTile, OBJECT)))
		return;
	if (partCost(destTile, OBJECT) == IMPOSSIBLE)
		return;

	if (headsForStairsAt(start, end))
		end.z += 1;
	// A cell filled to its full height is stood upon, not in, so the end rises until it is clear
	// of such cells.
	while (end.z < _height && level(indexAt(end)) == FULL_HEIGHT)
		end.z += 1;
	// Above the top of the map there is nowhere to stand.
	if (indexAt(end) < 0)
		return;
	// A walker cannot stop in mid-air: the end sinks to where something holds it. The loop ends at
	// the lowest level at the latest, where no cell is unsupported.
	while (_movementType != MOVE_FLY && indexAt(end) >= 0 && unitMayFallAt(end, n))
		end.z -= 1;

	if (n > 1)
	{
		struct Corner
		{
			Position offset;
			int direction;
		};
		// The other three cells of a size 2 unit, each with the direction that leads to it from
		// the first. Each must be on the map, reachable from the first cell and free of other
		// visible units.
		const Corner corners[] = {
			{Position(0, n - 1, 0), 4}, {Position(n - 1, 0, 0), 2}, {Position(n - 1, n - 1, 0), 3}};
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

	// Strafing is meant for a single step to a neighbour on the same level. It must be set before
	// the searches, because the step rules read it and may clear it.
	_strafing = Options::strafe && ctrlDown() && start.z == end.z && std::abs(start.x - end.x) <= 1
		&& std::abs(start.y - end.y) <= 1;

	if (start.z == end.z && straightPath(start, end, target, sneak))
	{
		std::reverse(_path.begin(), _path.end());
		return;
	}
	// A failed straight line leaves the steps it had found so far.
	_path.clear();
	if (!searchBestPath(start, end, target, sneak, maxCost))
	{
		_path.clear();
		_totalCost = 0;
	}
}

// Follows a line from start to end cell by cell and gives up as soon as a step is blocked, ends
// elsewhere or meets different ground; the search then takes over. The steps are stored first to
// last, so findPath has to reverse them.
bool Pathfinding::straightPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak)
{
	refreshCells();
	_path.clear();
	_totalCost = 0;
	int lastCost = -1;
	Position last = start;

	int x0 = start.x, y0 = start.y, z0 = start.z, x1 = end.x, y1 = end.y, z1 = end.z;
	// The axes are swapped so that x is the longest, and each point is swapped back before use.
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
	// Each drift starts at half the long distance and moves its axis when it falls below 0. From
	// (0, 0) to (3, 1) it starts at 1 and goes to 0, then -1, which moves y, so the line runs over
	// (1, 0), (2, 1) and (3, 1).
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
			const int cost = costOfStep(last, indexAt(last), direction, next, target, false, nullptr, nullptr);
			if (sneak)
			{
				// A sneaking unit takes no straight line through a cell that is seen; the search
				// may still cross one at double cost.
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
			// With a target nothing is added up and lastCost stays -1, so the ground need not be
			// even.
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

// Reckons 4 time units for each cell of straight distance: (3, 4, 0) away is 5 cells, so 20.
int Pathfinding::estimate(const Position &from, const Position &to)
{
	const double dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
	return int(4.0 * std::sqrt(dx * dx + dy * dy + dz * dz));
}

void Pathfinding::resetNodes()
{
	// The nodes the last search never queued are as they were.
	for (PathNode *node : _touched)
		node->reset();
	_touched.clear();
	_queue.clear();
}

// The node's cost must be set already. An older live entry must be killed before this call, since
// its number is overwritten here. A node that is still queued is in _touched already and is not
// listed again.
void Pathfinding::enqueue(PathNode &node, int priority)
{
	if (!node.isQueued())
		_touched.push_back(&node);
	node.setOpenEntry(_queue.push(&node, priority));
}

// Takes the node with the lowest cost plus estimate each time and tries its ten directions until
// the end comes off the queue. The mover and movement type must be set. Nodes keep costs and links
// from earlier searches, but these are read only once a node is queued or closed in this one.
bool Pathfinding::searchBestPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak,
	int maxCost)
{
	refreshCells();
	_path.clear();
	PathNode *first = getNode(start);
	if (first == nullptr || _unit == nullptr)
		return false;
	resetNodes();
	// A one-cell unit's steps without a target mostly come from the terrain's.
	TerrainSteps *known = _moverSize == 1 && target == nullptr ? &terrainSteps() : nullptr;
	const bool hostile = _unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	first->setCost(0);
	first->setPrevious(nullptr, 0);
	first->setEstimate(estimate(start, end));
	enqueue(*first, first->getEstimate());
	while (!_queue.empty())
	{
		PathNode *current = _queue.pop();
		_queue.dropDead();
		// The entry at the top can be killed while a node's steps are tried, after the last
		// dropDead, so a pop may still yield none.
		if (current == nullptr)
			continue;
		current->setOpenEntry(PathNode::NO_ENTRY);
		const int currentIndex = int(current - _nodes.data());
		current->setClosed(true);
		if (current->getPosition() == end)
		{
			// Back to the start: the first step ends up at the back.
			for (const PathNode *node = current; node->getPrevious() != nullptr; node = node->getPrevious())
				_path.push_back(node->getPreviousDirection());
			_totalCost = current->getCost();
			return true;
		}
		const TerrainStep *steps = known != nullptr ? terrainStepsOf(*known, currentIndex) : nullptr;
		for (int direction = 0; direction < DIRECTIONS; ++direction)
		{
			int nextIndex = -1;
			int cost = steps == nullptr ? -1 : quickStep(steps, currentIndex, direction, hostile, nextIndex);
			if (cost < 0)
			{
				Position next;
				cost = costOfStep(
					current->getPosition(), currentIndex, direction, next, target, false, nullptr, &nextIndex);
			}
			if (cost >= IMPOSSIBLE || nextIndex < 0)
				continue;
			// Seen cells count double for a sneaking unit, also in the total cost and against the
			// limit.
			if (sneak && _battle->getTile(nextIndex)->getVisible() != 0)
				cost *= 2;
			PathNode &node = _nodes[size_t(nextIndex)];
			if (node.isClosed())
				continue;
			const int total = current->getCost() + cost;
			// An equal cost replaces nothing, so the direction tried first wins.
			if (node.isQueued() && node.getCost() <= total)
				continue;
			if (total > maxCost)
				continue;
			node.setCost(total);
			node.setPrevious(current, direction);
			// A queued node's old entry holds a higher priority than it now deserves, so it is
			// made dead. The estimate depends only on the place and is worked out once.
			if (node.isQueued())
				_queue.kill(node.getOpenEntry());
			else
				node.setEstimate(estimate(node.getPosition(), end));
			enqueue(node, node.getEstimate() + total);
		}
	}
	return false;
}

// Spreads out from the unit by cost alone, with no estimate, and gives the indexes of all cells it
// can pay for, the cheapest first. The unit's own cell is among them at cost 0. No unit, or one
// off the map, gives an empty list.
std::vector<int> Pathfinding::reachableTiles(CombatUnit *unit, int tuMax)
{
	std::vector<int> tiles;
	PathNode *first = unit != nullptr ? getNode(unit->getPosition()) : nullptr;
	if (first == nullptr)
		return tiles;
	refreshCells();
	setUnit(unit);
	// The area is the unit's own: a flyer's is not reckoned by the last walker's costs.
	_movementType = unit->getMovementType();
	const int energy = unit->getEnergy();
	resetNodes();
	TerrainSteps *known = _moverSize == 1 ? &terrainSteps() : nullptr;
	const bool hostile = unit->getFaction() == CombatUnit::FACTION_HOSTILE;
	_reached.clear();
	first->setCost(0);
	first->setPrevious(nullptr, 0);
	first->setEstimate(0);
	enqueue(*first, 0);
	while (!_queue.empty())
	{
		PathNode *current = _queue.pop();
		_queue.dropDead();
		if (current == nullptr)
			continue;
		current->setOpenEntry(PathNode::NO_ENTRY);
		const int currentIndex = int(current - _nodes.data());
		const TerrainStep *steps = known != nullptr ? terrainStepsOf(*known, currentIndex) : nullptr;
		for (int direction = 0; direction < DIRECTIONS; ++direction)
		{
			int nextIndex = -1;
			int cost = steps == nullptr ? -1 : quickStep(steps, currentIndex, direction, hostile, nextIndex);
			if (cost < 0)
			{
				Position next;
				cost = costOfStep(
					current->getPosition(), currentIndex, direction, next, nullptr, false, nullptr, &nextIndex);
			}
			if (cost == IMPOSSIBLE)
				continue;
			const int total = current->getCost() + cost;
			// Energy runs at half the time units, rounded down: with 12 energy a total of 25 is
			// still allowed, 26 is not.
			if (total > tuMax || total / 2 > energy || nextIndex < 0)
				continue;
			PathNode &node = _nodes[size_t(nextIndex)];
			if (node.isClosed() || (node.isQueued() && node.getCost() <= total))
				continue;
			node.setCost(total);
			node.setPrevious(current, direction);
			node.setEstimate(0);
			if (node.isQueued())
				_queue.kill(node.getOpenEntry());
			enqueue(node, total);
		}
		current->setClosed(true);
		_reached.push_back(current);
	}
	// Cells of equal cost stay in the order in which they were reached.
	std::stable_sort(_reached.begin(), _reached.end(),
		[](const PathNode *a, const PathNode *b) { return a->getCost() < b->getCost(); });
	tiles.reserve(_reached.size());
	for (const PathNode *node : _reached)
		tiles.push_back(indexAt(node->getPosition()));
	return tiles;
}

// Draws the marks, or clears them with remove, by walking the stored path again from where the
// unit stands. It returns false and does nothing without a path or a unit, or when a preview is
// already drawn.
bool Pathfinding::showPreview(bool remove, const ReserveTest &reserve)
{
	if (_path.empty() || (!remove && _previewShown) || _unit == nullptr)
		return false;
	refreshCells();
	_previewShown = !remove;
	const int s = _unit->getSize() - 1;
	// A kneeling unit is charged 8 time units before its first step, and the reserve test counts
	// them too.
	const int kneel = _unit->isKneeled() ? 8 : 0;
	int tus = _unit->getTU() - kneel, energy = _unit->getEnergy(), total = kneel;
	_ctrlHeld = ctrlDown();
	// Running takes a quarter off each step, rounded down: 4 becomes 3 and 6 becomes 4.
	const bool running = Options::strafe && _ctrlHeld && s == 0 && _path.size() > 1;
	Position position = _unit->getPosition();
	for (size_t i = _path.size(); i-- > 0;)
	{
		const int direction = _path[i];
		Position next;
		int cost = costOfStep(position, indexAt(position), direction, next, nullptr, false, nullptr, nullptr);
		// A path planned on a map that has changed since: nothing beyond a step that can
		// no longer be made is drawn, nor cleared.
		if (cost >= IMPOSSIBLE)
			break;
		if (running)
			cost = cost * 3 / 4;
		// Steps straight up or down take time units but no energy.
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
				// A cell shows the direction of the step that leaves it, which is the next one
				// towards the front of the path. A large unit shows the time units left only in
				// its far corner.
				tile->setPreview(i == 0 ? PREVIEW_END : _path[i - 1]);
				if ((x > 0 && y > 0) || s == 0)
					tile->setTUMarker(std::max(tus, 0));
				// A free step is a fall. The search tries direction 0 first and keeps it at equal
				// cost, so a fall normally stands in the path as 0, and that mark is replaced
				// here.
				if (above != nullptr && above->getPreview() == 0 && cost == 0 && _movementType != MOVE_FLY)
					above->setPreview(PREVIEW_FALL);
				// Too few time units or too little energy outweighs the reserve, so a step beyond
				// the unit's means is never shown as merely reserved.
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

// Size and flight are copied for the step rules; without a unit they are those of a one-cell
// walker.
void Pathfinding::setUnit(CombatUnit *unit)
{
	_unit = unit;
	_moverSize = unit != nullptr ? unit->getSize() : 1;
	_moverFlies = unit != nullptr && unit->getMovementType() == MOVE_FLY;
}

// Takes the next step off the back of the path, or gives -1 when none is left. The total cost
// keeps the value of the whole path.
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
