#include "TileEngine.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include "Battlefield.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/MapData.h"

namespace Orvane
{

namespace
{

const int DT_SMOKE = 9;
const int CELL = 16, LEVEL = 24;

/// Big-wall kinds that a move in a direction (0-7) does not cross.
bool passesBeside(int kind, int direction)
{
	switch (direction)
	{
	case 0: return kind == 4 || kind == 6 || kind == 7 || kind == 8;
	case 1: return kind == 4 || kind == 7;
	case 2: return kind == 4 || kind == 5 || kind == 7;
	case 3: return kind == 4 || kind == 5;
	case 4: return kind == 4 || kind == 5 || kind == 6;
	case 5: return kind == 5 || kind == 6;
	case 6: return kind == 5 || kind == 6 || kind == 7 || kind == 8;
	case 7: return kind == 6 || kind == 7 || kind == 8;
	default: return kind != 0 && kind != 1;
	}
}

}

struct TileEngine::ProbeCache
{
	/// The cell and layer last looked at; air: all of that layer is air; cellAir: all of the cell.
	int cell = -1, layer = -1;
	bool air = false, cellAir = false;
	/// With air, the layers of the run of air the layer lies in; without, when only the parts
	/// can answer there, their solid voxels of the layer, row by row, west edge in bit 15.
	int airFirst = 0, airLast = 0;
	bool rowsKnown = false;
	uint16_t rows[16];
	/// With the rows, the box of their solid voxels in the cell: x and y, least and greatest.
	int solidBox[4] = {};

	bool covers(int index, int at) const
	{
		return index == cell && (air ? at >= airFirst && at <= airLast : at == layer);
	}
};

TileEngine::TileEngine(Battlefield *battle, const std::vector<uint16_t> *voxelShapes)
	: _battle(battle), _voxelShapes(voxelShapes), _personalLights(true)
{
	const size_t shapes = voxelShapes->size() / 16;
	_emptyShape.resize(shapes);
	for (size_t n = 0; n < shapes; ++n)
	{
		const auto first = voxelShapes->begin() + std::ptrdiff_t(n * 16);
		_emptyShape[n] = std::all_of(first, first + 16, [](uint16_t row) { return row == 0; });
	}
	// A set of shapes names the empty shape after the table in 16 bits.
	if (shapes < 0xffff)
	{
		_shapeRows.assign(voxelShapes->begin(), voxelShapes->begin() + std::ptrdiff_t(shapes * 16));
		_shapeRows.resize(_shapeRows.size() + 16, 0);
		_skipShape = unsigned(shapes);
	}
}

namespace
{

/// Out of the probe's way, so that the test itself stays small.
[[noreturn]] __attribute__((noinline, cold)) void shapeBeyondTable(int shape, size_t shapes)
{
	throw std::out_of_range("voxel shape " + std::to_string(shape) + " is beyond the " + std::to_string(shapes)
		+ " shapes");
}

}

bool TileEngine::shapeSolid(int shape, int x, int y, bool mirrored) const
{
	if (shape < 0 || size_t(shape) >= _voxelShapes->size() / 16)
		shapeBeyondTable(shape, _voxelShapes->size() / 16);
	const unsigned row = (*_voxelShapes)[size_t(shape) * 16 + size_t(y)];
	// Terrain shapes are mirrored: bit 15 is their west edge; unit shapes keep bit 0 there.
	return (row >> (mirrored ? 15 - x : x)) & 1u;
}

const CombatUnit *TileEngine::probedUnit(const MapTile *tile, const MapTile *below, const CombatUnit *excluded,
	bool onlyVisible, const CombatUnit *onlyUnit, const MapTile **used) const
{
	const CombatUnit *unit = tile->getUnit();
	*used = tile;
	if (unit == nullptr)
	{
		// A unit standing below with its head in this cell, seen through a missing floor.
		const MapData *floor = tile->partData(MapTile::FLOOR);
		if ((floor == nullptr || floor->isNoFloor()) && below != nullptr)
		{
			unit = below->getUnit();
			*used = below;
		}
	}
	if (unit == nullptr || unit == excluded || (onlyUnit != nullptr && unit != onlyUnit)
		|| (onlyVisible && !unit->getVisible()))
		return nullptr;
	return unit;
}

int TileEngine::probeCell(const Position &voxel, const CombatUnit *excluded, bool ignoreUnits, bool onlyVisible,
	const CombatUnit *onlyUnit) const
{
	if (voxel.x < 0 || voxel.y < 0 || voxel.z < 0)
		return VOXEL_OUTSIDE;
	const Position cell(int(unsigned(voxel.x) / CELL), int(unsigned(voxel.y) / CELL), int(unsigned(voxel.z) / LEVEL));
	if (!_battle->inside(cell))
		return VOXEL_OUTSIDE;
	// The summary the voxel lines keep answers for a layer where no part is solid and no unit
	// can be met; only the other cells read their parts.
	if (_seen[MapTile::TERRAIN] != MapTile::terrainRevision() || _seen[MapTile::OCCUPANCY] != MapTile::occupancyRevision()
		|| _cellTerrain.empty())
		syncChanges();
	if (_probeSeen != MapTile::solidsRevision())
		readyProbes();
	const int index = _battle->tileIndex(cell);
	const unsigned terrain = cellTerrain(index);
	const int layer = (voxel.z - cell.z * LEVEL) >> 1;
	if (((terrain >> (ignoreUnits ? layer : layer + int(SUMMARY_OPEN_SHIFT))) & 1u) != 0)
		return VOXEL_EMPTY;
	const unsigned set = _cellProbe[size_t(index)] >> PROBE_SET_SHIFT;
	if (set != 0)
	{
		// The cell's set of shapes answers for its parts without reading the cell.
		const int part = setPartAt(set, voxel, unsigned(layer));
		if (part != VOXEL_EMPTY || ignoreUnits || !unitMayBeProbed(index, terrain))
			return part;
	}
	const MapTile *tile = _battle->getTile(index);
	// The cells of a level follow each other: the one below is a level's length back.
	const MapTile *below = cell.z > 0 ? tile - _battle->getWidth() * _battle->getLength() : nullptr;
	if (tile->isEmpty() && tile->getUnit() == nullptr && (below == nullptr || below->getUnit() == nullptr))
		return VOXEL_EMPTY;

	const int x = voxel.x % CELL, y = voxel.y % CELL;
	if (set == 0)
	{
		const int height = voxel.z % LEVEL;
		const MapData *floor = tile->partData(MapTile::FLOOR);
		if (height < 2 && floor != nullptr && floor->isLift())
		{
			const MapData *lower = below != nullptr ? below->partData(MapTile::FLOOR) : nullptr;
			if (cell.z == 0 || (lower != nullptr && !lower->isLift()))
				return VOXEL_FLOOR;
		}
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const MapData *data = tile->partData(part);
			// An opening or open UFO door lets everything through.
			if (data == nullptr || (data->isUfoDoor() && tile->getFrame(part) != 0))
				continue;
			if (shapeSolid(data->getLoftIndex(layer), x, y, true))
				return part;
		}
		if (ignoreUnits)
			return VOXEL_EMPTY;
	}

	const MapTile *used = nullptr;
	const CombatUnit *unit = probedUnit(tile, below, excluded, onlyVisible, onlyUnit, &used);
	if (unit == nullptr)
		return VOXEL_EMPTY;
	const int bottom = unit->getPosition().z * LEVEL + unit->getFloatHeight() - used->surfaceLevel();
	if (voxel.z <= bottom || voxel.z > bottom + unit->currentHeight())
		return VOXEL_EMPTY;
	const Position &at = used->getPosition(), &origin = unit->getPosition();
	// A large unit's cells and its position change apart while it steps: a cell that is not one
	// of its four takes the nearest part's shape.
	const int last = unit->getSize() - 1;
	const size_t shape = last > 0
		? size_t(std::clamp(at.y - origin.y, 0, last) * 2 + std::clamp(at.x - origin.x, 0, last))
		: 0;
	return shapeSolid(unit->loftempsAt(shape), x, y, false) ? VOXEL_UNIT : VOXEL_EMPTY;
}

void TileEngine::readyProbes() const
{
	const unsigned height = _mapCells[2] * LEVEL;
	if (_probeSpan[0] != _mapCells[0] * CELL || _probeSpan[1] != _mapCells[1] * CELL || _probeSpan[2] != height)
	{
		_probeLevels.resize(height);
		for (unsigned z = 0; z < height; ++z)
			_probeLevels[z] = {z / LEVEL * _mapCells[3], 1u << ((z % LEVEL) >> 1)};
		_probeSpan[0] = _mapCells[0] * CELL;
		_probeSpan[1] = _mapCells[1] * CELL;
		_probeSpan[2] = height;
	}
	_probeSeen = MapTile::solidsRevision();
}

bool TileEngine::airAt(ProbeCache &cache, int index, int layer, const CombatUnit *excluded, bool onlyVisible,
	const CombatUnit *onlyUnit) const
{
	if (cache.covers(index, layer))
		return cache.air;
	cache.cell = index;
	cache.layer = layer;
	cache.airFirst = cache.airLast = layer;
	cache.rowsKnown = false;
	const unsigned terrain = cellTerrain(index);
	if (!unitMayBeProbed(index, terrain))
	{
		// Only the parts can answer: the summary of their shapes says where.
		const unsigned air = terrain & SUMMARY_AIR_LAYERS;
		cache.cellAir = air == SUMMARY_AIR_LAYERS;
		if ((air >> layer) & 1u)
		{
			// The run reaches from just above the nearest solid layer below to just below the
			// nearest one above.
			const unsigned solidBelow = ~air & ((1u << layer) - 1), solidAbove = ~air & SUMMARY_AIR_LAYERS & ~((2u << layer) - 1);
			cache.airFirst = solidBelow != 0 ? 32 - __builtin_clz(solidBelow) : 0;
			cache.airLast = solidAbove != 0 ? __builtin_ctz(solidAbove) - 1 : MapData::LOFT_LAYERS - 1;
			return cache.air = true;
		}
		// Keep the solid voxels of the layer's parts, unless a grav lift's own rule applies.
		const MapTile *tile = _battle->getTile(index);
		const MapData *floor = tile->partData(MapTile::FLOOR);
		if (layer == 0 && floor != nullptr && floor->isLift())
			return cache.air = false;
		std::fill(std::begin(cache.rows), std::end(cache.rows), uint16_t(0));
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const MapData *data = tile->partData(part);
			if (data == nullptr || (data->isUfoDoor() && tile->getFrame(part) != 0))
				continue;
			const int shape = data->getLoftIndex(layer);
			// A shape beyond the table is left to the probe, which reports it.
			if (shape < 0 || size_t(shape) >= _emptyShape.size())
				return cache.air = false;
			const uint16_t *rows = _voxelShapes->data() + size_t(shape) * 16;
			for (int y = 0; y < 16; ++y)
				cache.rows[y] = uint16_t(cache.rows[y] | rows[y]);
		}
		unsigned columns = 0;
		int firstRow = 16, lastRow = -1;
		for (int y = 0; y < 16; ++y)
		{
			if (cache.rows[y] == 0)
				continue;
			columns |= cache.rows[y];
			firstRow = std::min(firstRow, y);
			lastRow = y;
		}
		// Bit 15 is the west edge, x 0.
		cache.solidBox[0] = columns != 0 ? __builtin_clz(columns) - 16 : 16;
		cache.solidBox[1] = columns != 0 ? 15 - __builtin_ctz(columns) : -1;
		cache.solidBox[2] = firstRow;
		cache.solidBox[3] = lastRow;
		cache.rowsKnown = true;
		return cache.air = false;
	}
	const int levelSize = _battle->getWidth() * _battle->getLength();
	const MapTile *tile = _battle->getTile(index);
	const MapTile *below = index >= levelSize ? _battle->getTile(index - levelSize) : nullptr;
	cache.cellAir = tile->isEmpty() && tile->getUnit() == nullptr && (below == nullptr || below->getUnit() == nullptr);
	if (cache.cellAir)
	{
		cache.airFirst = 0;
		cache.airLast = MapData::LOFT_LAYERS - 1;
		return cache.air = true;
	}
	const MapData *floor = tile->partData(MapTile::FLOOR);
	if (layer == 0 && floor != nullptr && floor->isLift())
		return cache.air = false;
	for (int part = 0; part < MapTile::PARTS; ++part)
	{
		const MapData *data = tile->partData(part);
		if (data == nullptr || (data->isUfoDoor() && tile->getFrame(part) != 0))
			continue;
		const int shape = data->getLoftIndex(layer);
		// A shape beyond the table is left to the probe, which reports it.
		if (shape < 0 || size_t(shape) >= _emptyShape.size() || !_emptyShape[size_t(shape)])
			return cache.air = false;
	}
	const MapTile *used = nullptr;
	return cache.air = probedUnit(tile, below, excluded, onlyVisible, onlyUnit, &used) == nullptr;
}

int TileEngine::traceLine(const Position &origin, const Position &target, bool store, std::vector<Position> *path,
	const CombatUnit *excluded, bool voxelChecks, bool onlyVisible, const CombatUnit *onlyUnit) const
{
	if (voxelChecks)
	{
		syncChanges();
		ProbeCache cache;
		return traceVoxels(cache, origin, target, store, path, excluded, onlyVisible, onlyUnit);
	}
	int x0 = origin.x, y0 = origin.y, z0 = origin.z, x1 = target.x, y1 = target.y, z1 = target.z;
	// The driving axis becomes x.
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
	const MapTile *last = _battle->tileAt(origin);
	for (int x = x0;; x += sx)
	{
		Position p(x, y, z);
		if (swapXZ)
			std::swap(p.x, p.z);
		if (swapXY)
			std::swap(p.x, p.y);
		if (store && path != nullptr)
			path->push_back(p);
		const MapTile *current = _battle->tileAt(p);
		const int vertical = levelBlockage(last, current, DT_NONE);
		int horizontal = stepBlockage(last, current, DT_NONE);
		if (horizontal == -1)
		{
			if (vertical <= 127)
				return -1;
			horizontal = 0;
		}
		if (horizontal + vertical >= 128)
			return horizontal + vertical;
		last = current;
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
	return -1;
}

int TileEngine::traceVoxels(ProbeCache &cache, const Position &origin, const Position &target, bool store,
	std::vector<Position> *path, const CombatUnit *excluded, bool onlyVisible, const CombatUnit *onlyUnit) const
{
	// The walk runs on the original axes; order[0] is the driving one, order[1] and order[2]
	// the two that follow it by their drifts.
	const int from[3] = {origin.x, origin.y, origin.z}, to[3] = {target.x, target.y, target.z};
	int order[3] = {0, 1, 2};
	if (std::abs(to[1] - from[1]) > std::abs(to[0] - from[0]))
		std::swap(order[0], order[1]);
	if (std::abs(to[2] - from[2]) > std::abs(to[order[0]] - from[order[0]]))
		std::swap(order[0], order[2]);
	int delta[3], step[3];
	for (int k = 0; k < 3; ++k)
	{
		delta[k] = std::abs(to[order[k]] - from[order[k]]);
		step[k] = to[order[k]] >= from[order[k]] ? 1 : -1;
	}
	const int dx = delta[0];
	int drift[3] = {0, dx / 2, dx / 2};

	// The voxel, its cell and its place in the cell on the original axes, and the cell's
	// index, all kept as the walk moves so that no voxel is divided into cells.
	static const int size[3] = {CELL, CELL, LEVEL};
	const int cells[3] = {_battle->getWidth(), _battle->getLength(), _battle->getHeight()};
	const int stride[3] = {1, cells[0], cells[0] * cells[1]};
	int p[3], cell[3], offset[3];
	for (int a = 0; a < 3; ++a)
		p[a] = from[a];
	int done = 0;
	// A long line first leaps over what is plainly air: as far along as the box between its
	// start and the point reached holds no solid layer of a part and no unit but the one
	// excluded, every voxel probed on the way is empty. It tries near its end first, then
	// nearer its start.
	if (!store && dx > 2 * CELL)
	{
		// The leaps tried, longest first, each half the one before. Their boxes hold each
		// other, so those that are clear are the shortest ones: the longest is tried, then the
		// shortest, then the ones between them by halves.
		int lengths[32], count = 0;
		for (int m = dx - 2 * CELL; m > 2 * CELL && count < 32; m /= 2)
			lengths[count++] = m;
		int at[3], after[3];
		const auto reach = [&](int m)
		{
			at[order[0]] = from[order[0]] + step[0] * m;
			for (int k = 1; k < 3; ++k)
			{
				// Lines far off the map can be long enough for the products to outgrow an int.
				const long long total = static_cast<long long>(m) * delta[k] - dx / 2;
				const long long moves = total > 0 ? (total + dx - 1) / dx : 0;
				at[order[k]] = from[order[k]] + step[k] * int(moves);
				after[k] = int(dx / 2 - static_cast<long long>(m) * delta[k] + moves * dx);
			}
			return voxelBoxClear(origin, Position(at[0], at[1], at[2]), excluded);
		};
		int best = -1;
		if (count > 0 && reach(lengths[0]))
			best = 0;
		else if (count > 1 && reach(lengths[count - 1]))
		{
			// lengths[lo] is clear, lengths[hi] is not.
			int lo = count - 1, hi = 0;
			while (lo - hi > 1)
			{
				const int mid = (lo + hi) / 2;
				if (reach(lengths[mid]))
					lo = mid;
				else
					hi = mid;
			}
			best = lo;
		}
		if (best >= 0)
		{
			reach(lengths[best]);
			for (int a = 0; a < 3; ++a)
				p[a] = at[a];
			drift[1] = after[1];
			drift[2] = after[2];
			done = lengths[best];
		}
	}
	const auto cellOf = [](int v, int s) { return v >= 0 ? v / s : (v + 1) / s - 1; };
	if (_notes != nullptr && done > 0)
	{
		// The cells of the steps leapt over: along each cell the driving axis passes, the
		// cells the followers span there, up to where the walk goes on.
		// Lines on the map are short enough for plain ints.
		const bool small = dx < 32768;
		const auto along = [&](int k, int j)
		{
			if (k == 0)
				return from[order[0]] + step[0] * j;
			if (small)
			{
				const int total = j * delta[k] - dx / 2;
				return from[order[k]] + step[k] * (total > 0 ? (total + dx - 1) / dx : 0);
			}
			const long long total = static_cast<long long>(j) * delta[k] - dx / 2;
			const long long moves = total > 0 ? (total + dx - 1) / dx : 0;
			return from[order[k]] + step[k] * int(moves);
		};
		const int driverSize = size[order[0]];
		for (int j = 0; j < done;)
		{
			const int c0 = cellOf(along(0, j), driverSize);
			const int last = std::min(done - 1, step[0] > 0 ? (c0 + 1) * driverSize - from[order[0]] - 1
														   : from[order[0]] - c0 * driverSize);
			const int reach = std::min(last + 1, done);
			int c[3], low[3], high[3];
			low[0] = high[0] = c0;
			for (int k = 1; k < 3; ++k)
			{
				const int a = cellOf(along(k, j), size[order[k]]), b = cellOf(along(k, reach), size[order[k]]);
				low[k] = std::min(a, b);
				high[k] = std::max(a, b);
			}
			for (c[1] = low[1]; c[1] <= high[1]; ++c[1])
			{
				for (c[2] = low[2]; c[2] <= high[2]; ++c[2])
				{
					c[0] = c0;
					int at[3];
					for (int k = 0; k < 3; ++k)
						at[order[k]] = c[k];
					if (unsigned(at[0]) < unsigned(cells[0]) && unsigned(at[1]) < unsigned(cells[1])
						&& unsigned(at[2]) < unsigned(cells[2]))
						note(at[0] + at[1] * stride[1] + at[2] * stride[2]);
				}
			}
			j = last + 1;
		}
	}
	for (int a = 0; a < 3; ++a)
	{
		cell[a] = cellOf(p[a], size[a]);
		offset[a] = p[a] - cell[a] * size[a];
	}
	const auto within = [&]()
	{
		return unsigned(cell[0]) < unsigned(cells[0]) && unsigned(cell[1]) < unsigned(cells[1])
			&& unsigned(cell[2]) < unsigned(cells[2]);
	};
	int index = cell[0] + cell[1] * stride[1] + cell[2] * stride[2];
	bool inside = within();
	if (_notes != nullptr && inside)
		note(index);
	const auto move = [&](int a, int s)
	{
		p[a] += s;
		offset[a] += s;
		if (unsigned(offset[a]) < unsigned(size[a]))
			return;
		offset[a] -= s * size[a];
		cell[a] += s;
		index += s * stride[a];
		inside = within();
		if (_notes != nullptr && inside)
			note(index);
	};
	const auto probeHere = [&]() __attribute__((always_inline))
	{
		if (!inside)
			return int(VOXEL_OUTSIDE);
		const int layer = offset[2] >> 1;
		if (cache.covers(index, layer))
		{
			if (cache.air)
				return int(VOXEL_EMPTY);
		}
		else if (airAt(cache, index, layer, excluded, onlyVisible, onlyUnit))
			return int(VOXEL_EMPTY);
		if (cache.rowsKnown && ((cache.rows[offset[1]] >> (15 - offset[0])) & 1u) == 0)
			return int(VOXEL_EMPTY);
		return probeCell(Position(p[0], p[1], p[2]), excluded, false, onlyVisible, onlyUnit);
	};
	const auto hit = [&](int what)
	{
		if (path != nullptr)
			path->emplace_back(p[0], p[1], p[2]);
		return what;
	};

	const int a0 = order[0], a1 = order[1], a2 = order[2];
	for (;; ++done)
	{
		if (store && path != nullptr)
			path->emplace_back(p[0], p[1], p[2]);
		const int found = probeHere();
		if (found != VOXEL_EMPTY)
			return hit(found);
		// Through air the walk goes on without probing as far as the air reaches: the rest of
		// the cell when all of it is air, else the rest of its run of air layers; and past the
		// solid voxels of a layer, within it, when they lie outside the box the steps span.
		if ((cache.air || (cache.rowsKnown && cache.cell == index)) && !store && done < dx)
		{
			const auto room = [&](int k, int a)
			{
				if (a == 2)
					return step[k] > 0 ? cache.airLast * 2 + 1 - offset[2] : offset[2] - cache.airFirst * 2;
				return step[k] > 0 ? size[a] - 1 - offset[a] : offset[a];
			};
			int jump = std::min(room(0, a0), dx - done);
			// At most room steps of a following axis fit: jump * delta <= room * dx + drift.
			if (delta[1] > 0)
				jump = std::min(jump, (room(1, a1) * dx + drift[1]) / delta[1]);
			if (delta[2] > 0)
				jump = std::min(jump, (room(2, a2) * dx + drift[2]) / delta[2]);
			if (jump > 0 && !cache.air)
			{
				// Where the x and y of the steps reach, against the solid voxels' box.
				int end[3] = {offset[0], offset[1], offset[2]};
				end[a0] += step[0] * jump;
				for (int k = 1; k < 3; ++k)
				{
					const int left = drift[k] - jump * delta[k];
					if (left < 0)
						end[order[k]] += step[k] * ((dx - 1 - left) / dx);
				}
				const int *box = cache.solidBox;
				if (std::max(offset[0], end[0]) >= box[0] && std::min(offset[0], end[0]) <= box[1]
					&& std::max(offset[1], end[1]) >= box[2] && std::min(offset[1], end[1]) <= box[3])
					jump = 0;
			}
			if (jump > 0)
			{
				p[a0] += step[0] * jump;
				offset[a0] += step[0] * jump;
				for (int k = 1; k < 3; ++k)
				{
					drift[k] -= jump * delta[k];
					if (drift[k] >= 0)
						continue;
					const int moves = (dx - 1 - drift[k]) / dx;
					drift[k] += moves * dx;
					p[order[k]] += step[k] * moves;
					offset[order[k]] += step[k] * moves;
				}
				// The main point it lands on is air too: on to its extra probes.
				done += jump;
			}
		}
		// The extra probes close the corner gaps of the thin line.
		drift[1] -= delta[1];
		if (drift[1] < 0)
		{
			drift[1] += dx;
			move(a1, step[1]);
			const int extra = probeHere();
			if (extra != VOXEL_EMPTY)
				return hit(extra);
		}
		drift[2] -= delta[2];
		if (drift[2] < 0)
		{
			drift[2] += dx;
			move(a2, step[2]);
			const int extra = probeHere();
			if (extra != VOXEL_EMPTY)
				return hit(extra);
		}
		if (done == dx)
			break;
		move(a0, step[0]);
	}
	return -1;
}

bool TileEngine::boxInAir(const int low[3], const int high[3]) const
{
	if ((low[0] | low[1] | low[2]) < 0)
		return false;
	const int x0 = low[0] / CELL, x1 = high[0] / CELL, y0 = low[1] / CELL, y1 = high[1] / CELL;
	const int z0 = low[2] / LEVEL, z1 = high[2] / LEVEL;
	if (x1 >= _battle->getWidth() || y1 >= _battle->getLength() || z1 >= _battle->getHeight())
		return false;
	const int width = _battle->getWidth(), levelSize = width * _battle->getLength();
	for (int z = z0; z <= z1; ++z)
	{
		const int first = z == z0 ? (low[2] - z * LEVEL) >> 1 : 0;
		const int last = z == z1 ? (high[2] - z * LEVEL) >> 1 : MapData::LOFT_LAYERS - 1;
		const unsigned layers = ((2u << last) - 1) & ~((1u << first) - 1);
		for (int y = y0; y <= y1; ++y)
		{
			for (int x = x0; x <= x1; ++x)
			{
				const int index = x + y * width + z * levelSize;
				const unsigned terrain = cellTerrain(index);
				if ((terrain & layers) != layers || unitMayBeProbed(index, terrain))
					return false;
			}
		}
	}
	return true;
}

int TileEngine::traceArc(const Position &origin, const Position &target, bool store, std::vector<Position> *path,
	const CombatUnit *excluded, double curvature, int deltaX, int deltaY, int deltaZ) const
{
	const double ox = origin.x, oy = origin.y, oz = origin.z;
	const double tx = target.x, ty = target.y, tz = target.z;
	const double ro = std::sqrt((tx - ox) * (tx - ox) + (ty - oy) * (ty - oy) + (tz - oz) * (tz - oz));
	if (std::fabs(ro) <= 2.220446049250313e-16)
		return -1;
	const double pi = 3.141592653589793;
	const double te = std::atan2(ty - oy, tx - ox) + (deltaX / ro) * 0.5 * pi;
	// Rounding can take the cosine a hair past 1.
	const double fi = std::acos(std::clamp((tz - oz) / ro, -1.0, 1.0)) + ((deltaY + deltaZ) / ro) / 14 * pi * curvature;
	const double zA = std::sqrt(ro) * curvature;
	const double zK = 4 * zA / ro / ro;
	const double cosTe = std::cos(te), sinTe = std::sin(te), cosFi = std::cos(fi), sinFi = std::sin(fi);

	syncChanges();
	ProbeCache cache;
	Position last = origin;
	// A box of voxels known to be air to the arc's probes, lowest and highest x, y and z: the
	// run of air layers of one cell, none at first.
	int air[6] = {0, -1, 0, -1, 0, -1};
	const int width = _battle->getWidth(), length = _battle->getLength(), height = _battle->getHeight();
	// Beyond these the arc has long left any map.
	const double far = 1 << 24;
	for (int i = 8; last.z > 0; ++i)
	{
		const double x = ox + i * cosTe * sinFi, y = oy + i * sinTe * sinFi,
					 z = oz + i * cosFi - zK * (i - ro / 2) * (i - ro / 2) + zA;
		if (!(std::fabs(x) < far && std::fabs(y) < far && std::fabs(z) < far))
			return VOXEL_OUTSIDE;
		const Position p(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
		if (store && path != nullptr)
			path->push_back(p);
		// The step's line keeps within the box of its ends but for its last extra probes, which
		// may go one voxel past p along an axis it moves on. It passes at once inside the box
		// of air, looked up again when p has left it; else when the cells' summaries show all
		// the voxels it may probe as air.
		const int from[3] = {last.x, last.y, last.z}, to[3] = {p.x, p.y, p.z};
		int low[3], high[3];
		for (int k = 0; k < 3; ++k)
		{
			low[k] = std::min(from[k], to[k] < from[k] ? to[k] - 1 : to[k]);
			high[k] = std::max(from[k], to[k] > from[k] ? to[k] + 1 : to[k]);
		}
		const auto inAir = [&]()
		{
			return low[0] >= air[0] && high[0] <= air[1] && low[1] >= air[2] && high[1] <= air[3] && low[2] >= air[4]
				&& high[2] <= air[5];
		};
		bool known = inAir();
		if (!known && !(p.x >= air[0] && p.x <= air[1] && p.y >= air[2] && p.y <= air[3] && p.z >= air[4] && p.z <= air[5])
			&& p.x >= 0 && p.y >= 0 && p.z >= 0 && p.x / CELL < width && p.y / CELL < length && p.z / LEVEL < height)
		{
			const Position at(p.x / CELL, p.y / CELL, p.z / LEVEL);
			const int base = at.z * LEVEL;
			if (airAt(cache, _battle->tileIndex(at), (p.z - base) >> 1, excluded, false, nullptr))
			{
				air[0] = at.x * CELL;
				air[1] = air[0] + CELL - 1;
				air[2] = at.y * CELL;
				air[3] = air[2] + CELL - 1;
				air[4] = base + cache.airFirst * 2;
				air[5] = base + cache.airLast * 2 + 1;
				known = inAir();
			}
		}
		int hit = VOXEL_EMPTY;
		if (!known && !boxInAir(low, high))
			hit = traceVoxels(cache, last, p, false, nullptr, excluded, false, nullptr);
		if (hit != VOXEL_EMPTY)
		{
			// Still rising: the throw cannot go there.
			if (last.z < p.z)
				hit = VOXEL_OUTSIDE;
			if (!store && path != nullptr)
				path->push_back(p);
			return hit;
		}
		last = p;
	}
	if (!store && path != nullptr)
		path->push_back(last);
	return -1;
}

int TileEngine::shadowHeight(const Position &voxel) const
{
	int start = voxel.z;
	Position cell(voxel.x / CELL, voxel.y / CELL, voxel.z / LEVEL);
	for (const MapTile *tile = _battle->tileAt(cell); tile != nullptr && tile->isEmpty() && tile->getUnit() == nullptr;
		 tile = _battle->tileAt(cell))
	{
		start = cell.z * LEVEL;
		--cell.z;
	}
	for (int z = start; z > 0; --z)
	{
		if (probeVoxel(Position(voxel.x, voxel.y, z)) != VOXEL_EMPTY)
			return z;
	}
	return 0;
}

bool TileEngine::isVoxelVisible(const Position &voxel) const
{
	if ((voxel.z + 3) / LEVEL > voxel.z / LEVEL)
		return true;
	int x = voxel.x, y = voxel.y;
	const int top = voxel.z / LEVEL * LEVEL + LEVEL - 1;
	for (int z = voxel.z + 3; z <= top; ++z)
	{
		if (probeVoxel(Position(x, y, z)) == VOXEL_OBJECT)
			return false;
		++x;
		if (probeVoxel(Position(x, y, z)) == VOXEL_OBJECT)
			return false;
		++y;
		if (probeVoxel(Position(x, y, z)) == VOXEL_OBJECT)
			return false;
	}
	return true;
}

int TileEngine::partBlockage(const MapTile *tile, int part, int damageType, int direction, bool leaving) const
{
	const MapData *data = tile != nullptr ? tile->partData(part) : nullptr;
	if (data == nullptr)
		return 0;
	// Without a direction the part is always in the way.
	int kind = 1;
	if (direction != -1)
	{
		kind = MapTile::bigWallOf(data);
		if ((leaving && (kind == 2 || kind == 3)) || passesBeside(kind, direction))
			return 0;
	}
	const bool openDoor = data->isUfoDoor() && tile->getFrame(part) != 0;
	if (openDoor)
		return 0;
	// Smoke is held by every wall and floor and by the big walls.
	if (damageType == DT_SMOKE && kind != 0)
		return 256;
	return data->getBlock(damageType);
}

int TileEngine::stepBlockage(const MapTile *from, const MapTile *to, int damageType) const
{
	if (from == nullptr || to == nullptr || from->getPosition().z != to->getPosition().z)
		return 0;
	const int direction = Pathfinding::vectorDirection(to->getPosition() - from->getPosition());
	if (direction == -1)
		return 0;
	if (damageType == DT_NONE)
		return sightStep(from, to);
	return computeStepBlockage(from, to, direction, damageType);
}

int TileEngine::sightStep(const MapTile *from, const MapTile *to) const
{
	if (_seen[MapTile::TERRAIN] != MapTile::terrainRevision() || _sightSteps.empty())
		syncChanges();
	const int direction = Pathfinding::vectorDirection(to->getPosition() - from->getPosition());
	CachedBlockage &entry = _sightSteps[size_t(_battle->tileIndex(from->getPosition())) * 8 + size_t(direction)];
	if (entry.revision != _sightEpoch)
	{
		entry.value = computeStepBlockage(from, to, direction, DT_NONE);
		entry.revision = _sightEpoch;
	}
	return entry.value;
}

int TileEngine::computeStepBlockage(const MapTile *from, const MapTile *to, int direction, int damageType) const
{
	const Position &at = from->getPosition();
	const auto neighbour = [this, &at](int dx, int dy) { return _battle->tileAt(at + Position(dx, dy, 0)); };
	const MapTile *north = neighbour(0, -1), *east = neighbour(1, 0), *south = neighbour(0, 1),
				  *west = neighbour(-1, 0);
	const auto wall = [this, damageType](const MapTile *tile, int part)
	{ return partBlockage(tile, part, damageType, -1); };
	const auto object = [this, damageType](const MapTile *tile, int d)
	{ return partBlockage(tile, MapTile::OBJECT, damageType, d); };
	const int W = MapTile::WEST_WALL, N = MapTile::NORTH_WALL;
	const bool sight = damageType == DT_NONE;
	const bool toHasObject = to->partData(MapTile::OBJECT) != nullptr;

	int b = 0;
	switch (direction)
	{
	case 0: b = wall(from, N); break;
	case 2: b = wall(to, W); break;
	case 4: b = wall(to, N); break;
	case 6: b = wall(from, W); break;
	case 1:
		if (sight)
		{
			// The first way round the corner when it is wholly open, else the second.
			b = wall(from, N) + wall(to, W) + object(north, 3);
			if (b != 0)
				b = wall(east, W) + wall(east, N) + object(east, 7);
		}
		else
		{
			b = (wall(east, N) + wall(east, W)) / 2 + (wall(from, N) + wall(to, W)) / 2;
			if (!toHasObject)
				b += (object(north, 4) + object(north, 2) + object(east, 1)) / 2;
		}
		break;
	case 3:
		if (sight)
		{
			b = wall(south, N) + wall(to, W) + object(south, 1);
			if (b != 0)
				b = wall(east, W) + wall(to, N) + object(east, 5);
		}
		else
		{
			b = (wall(south, N) + wall(east, W)) / 2 + (wall(to, N) + wall(to, W)) / 2;
			if (!toHasObject)
				b += (object(south, 2) + object(east, 4)) / 2;
		}
		break;
	case 5:
		if (sight)
		{
			b = wall(south, N) + wall(south, W) + object(south, 7);
			if (b != 0)
				b = wall(from, W) + wall(to, N) + object(west, 3);
		}
		else
		{
			b = (wall(south, N) + wall(south, W)) / 2 + (wall(from, W) + wall(to, N)) / 2;
			if (!toHasObject)
				b += (object(west, 2) + object(west, 4) + object(south, 5)) / 2;
		}
		break;
	default:
		if (sight)
		{
			b = wall(north, W) + wall(from, N) + object(north, 5);
			if (b != 0)
				b = wall(west, N) + wall(from, W) + object(west, 1);
		}
		else
		{
			b = (wall(west, N) + wall(north, W)) / 2 + (wall(from, N) + wall(from, W)) / 2;
			if (!toHasObject)
				b += (object(north, 4) + object(west, 2)) / 2;
		}
		break;
	}
	b += partBlockage(from, MapTile::OBJECT, damageType, direction, true);
	const int opposite = partBlockage(to, MapTile::OBJECT, damageType, (direction + 4) % 8, false);
	if (!sight)
		return b + opposite;
	if (b > 127)
		return b;
	// The line has come up against a big wall, which it shows.
	if (opposite >= 128)
		return -1;
	return b;
}

int TileEngine::levelBlockage(const MapTile *from, const MapTile *to, int damageType) const
{
	if (from == nullptr || to == nullptr || from->getPosition().z == to->getPosition().z)
		return 0;
	const Position &a = from->getPosition(), &b = to->getPosition();
	int block = 0;
	const auto column = [&](int x, int y, int direction)
	{
		if (b.z > a.z)
		{
			for (int z = a.z + 1; z <= b.z; ++z)
			{
				const MapTile *tile = _battle->tileAt(Position(x, y, z));
				block += partBlockage(tile, MapTile::FLOOR, damageType, -1)
					+ partBlockage(tile, MapTile::OBJECT, damageType, direction == -1 ? -1 : Pathfinding::DIR_UP);
			}
		}
		else
		{
			for (int z = a.z; z > b.z; --z)
			{
				const MapTile *tile = _battle->tileAt(Position(x, y, z));
				block += partBlockage(tile, MapTile::FLOOR, damageType, -1)
					+ partBlockage(tile, MapTile::OBJECT, damageType, direction == -1 ? -1 : Pathfinding::DIR_DOWN);
			}
		}
	};
	column(a.x, a.y, 0);
	if (a.x != b.x || a.y != b.y)
	{
		block += stepBlockage(from, _battle->tileAt(Position(b.x, b.y, a.z)), damageType);
		column(b.x, b.y, -1);
	}
	return block;
}

int TileEngine::tileDistance(const Position &a, const Position &b)
{
	const float dx = float(a.x - b.x), dy = float(a.y - b.y);
	return int(std::round(std::sqrt(dx * dx + dy * dy)));
}

int TileEngine::directionBetween(const Position &from, const Position &to)
{
	const double dx = to.x - from.x;
	// Negated as a real: a cell towards itself gives atan2(0, -0), a half turn.
	const double north = -static_cast<double>(to.y - from.y);
	const double a = std::atan2(dx, north);
	if (a > 2.748893571891069 || a < -2.748893571891069)
		return 4;
	if (a > 1.9634954084936207)
		return 3;
	if (a > 1.1780972450961724)
		return 2;
	if (a > 0.39269908169872414)
		return 1;
	if (a < -1.9634954084936207)
		return 5;
	if (a < -1.1780972450961724)
		return 6;
	if (a < -0.39269908169872414)
		return 7;
	return 0;
}

}
