#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>
#include "Battlefield.h"
#include "CombatUnit.h"
#include "DiscoverySweep.h"
#include "DiscoveryTree.h"
#include "Engine/Options.h"
#include "MapTile.h"
#include "Rules/MapData.h"
#include "Rules/UnitStats.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;
const int VIEW_RADIUS = 100;
/// Voxel steps plus smoke that a sight line can cross.
const int OBSCURITY_LIMIT = 1600;
/// Cells darker than this are seen only within night-vision range.
const int DARKNESS_LIMIT = 8;
/// Step index plus smoke that a discovery line can cross.
const int DISCOVERY_LIMIT = 100;
/// A head this high above its cell's floor looks out from the level above.
const int HEAD_ROOM = 28;

const int AIM_OFFSETS[] = {0, -2, 2, -4, 4, -6, 6, -8, 8, -12, 12};
const int AIM_ROWS = int(sizeof(AIM_OFFSETS) / sizeof(AIM_OFFSETS[0]));

/// Voxel columns of a cell tried for floors and objects, from the middle outwards.
const int OBJECT_COLUMNS[][2] = {{8, 8}, {8, 6}, {10, 6}, {10, 8}, {10, 10}, {8, 10}, {6, 10}, {6, 8}, {6, 6}, {8, 4},
	{10, 4}, {12, 4}, {12, 6}, {12, 8}, {12, 10}, {12, 12}, {10, 12}, {8, 12}, {6, 12}, {4, 12}, {4, 10}, {4, 8}, {4, 6},
	{4, 4}, {6, 4}, {8, 1}, {12, 1}, {15, 1}, {15, 4}, {15, 8}, {15, 12}, {15, 15}, {12, 15}, {8, 15}, {4, 15},
	{1, 15}, {1, 12}, {1, 8}, {1, 4}, {1, 1}, {4, 1}};
const int WEST_COLUMNS[][2] = {{0, 7}, {0, 9}, {0, 6}, {0, 11}, {0, 4}, {0, 13}, {0, 2}};
const int NORTH_COLUMNS[][2] = {{7, 0}, {9, 0}, {6, 0}, {11, 0}, {4, 0}, {13, 0}, {2, 0}};

/// Signs of the cone's axes by facing.
const int SIGN_X[8] = {1, 1, 1, 1, -1, -1, -1, -1};
const int SIGN_Y[8] = {-1, -1, -1, 1, 1, 1, -1, -1};

/// How a cell step of a discovery line ends, as the cache keeps it: not worked out yet, the
/// line goes on, it stops on this cell (a big wall, which it shows) or before it.
enum StepOutcome : unsigned
{
	STEP_UNKNOWN = 0,
	STEP_PASSES = 1,
	STEP_SHOWS_AND_STOPS = 2,
	STEP_STOPS = 3
};
static_assert(DiscoverySweep::STEP_UNKNOWN == STEP_UNKNOWN && DiscoverySweep::STEP_PASSES == STEP_PASSES
		&& DiscoverySweep::STEP_STOPS == STEP_STOPS,
	"the sweep reads the outcomes the sight cache keeps");

/// The widest b of the cone at each a: b² ≤ radius² − a².
const std::vector<int> &coneWidths()
{
	static const std::vector<int> widths = []()
	{
		std::vector<int> w(VIEW_RADIUS + 1);
		for (int a = 0; a <= VIEW_RADIUS; ++a)
		{
			int b = 0;
			while ((b + 1) * (b + 1) + a * a <= VIEW_RADIUS * VIEW_RADIUS)
				++b;
			w[size_t(a)] = b;
		}
		return w;
	}();
	return widths;
}

/// The b for which start + sign·b lies in [0, size).
void onMap(int start, int sign, int size, int &first, int &last)
{
	if (sign > 0)
	{
		first = -start;
		last = size - 1 - start;
	}
	else
	{
		first = start - (size - 1);
		last = start;
	}
}

/// Where a map cell lies in a unit's cone: a along the facing, b across it; false outside.
bool coneCoordinates(int facing, int dx, int dy, int &a, int &b)
{
	const bool swapped = facing == 0 || facing == 4;
	a = swapped ? dy * SIGN_Y[facing] : dx * SIGN_X[facing];
	b = swapped ? dx * SIGN_X[facing] : dy * SIGN_Y[facing];
	if (a < 0 || a > VIEW_RADIUS || a * a + b * b > VIEW_RADIUS * VIEW_RADIUS)
		return false;
	return facing % 2 == 0 ? std::abs(b) <= a : b >= 0;
}

}

struct TileEngine::DiscoveryMemo
{
	/// What the lines depend on: the unit, its cell, facing and eye level, the map's size,
	/// its terrain and its smoke.
	const CombatUnit *unit = nullptr;
	bool valid = false;
	Position origin;
	int facing = 0, eyeLevel = 0, size = 0, width = 0, length = 0, height = 0;
	/// The engine's clock when it was made: it holds while no terrain within a cell of the
	/// cells it marked and no smoke in them has changed since.
	unsigned made = 0;
	/// The cells, in the order the lines first marked them.
	std::vector<int> cells;
};

/// Whether a viewer saw a target, as the search for an aim point and the sight line to it
/// found: it holds while the eye, the target's place and body are the same, no cell the
/// lines crossed (or the one below it) has changed since it was made, and the units that stood
/// in them stand as they did.
struct TileEngine::AimMemo
{
	const CombatUnit *viewer = nullptr, *target = nullptr;
	bool valid = false, seen = false;
	Position eye, at;
	/// Where the line that saw the target was aimed, from its cell's corner.
	Position aim;
	int tile = -1, lowest = 0, highest = 0, size = 0;
	int shapes[4] = {};
	unsigned made = 0;
	/// The sealed edge that stopped the search's lines last, which the next search tries
	/// first (as sealedBefore takes it).
	int sealing = -1;
	std::vector<int> cells;
	struct Met
	{
		const CombatUnit *unit;
		int height, floating;
	};
	std::vector<Met> met;

	bool sameSearch(const AimMemo &o) const
	{
		return viewer == o.viewer && target == o.target && eye == o.eye && at == o.at && tile == o.tile
			&& lowest == o.lowest && highest == o.highest && size == o.size && std::equal(shapes, shapes + 4, o.shapes);
	}
};

struct TileEngine::SightCache
{
	/// Per cell: for each of the 27 steps to a neighbour (x, y and z each −1, 0 or +1), two
	/// bits of StepOutcome, 0 until worked out.
	std::vector<uint64_t> steps;
	/// Per cell: its smoke, while known; how many cells hold some.
	std::vector<uint8_t> smoke;
	bool smokeKnown = false, anySmoke = false;
	int smokyCells = 0;
	/// Per cell: the pass that last counted it as seen and that last discovered it.
	std::vector<unsigned> counted, discovered;
	unsigned pass = 0;
	int width = 0, length = 0, height = 0;
	/// Units standing in the cone, by their place in the cone's order.
	struct Sighting
	{
		long long order;
		MapTile *tile;
		CombatUnit *unit;
		/// The unit's place in the list of units, and which of its cells this is.
		size_t index;
		int part;
	};
	std::vector<Sighting> sightings;
	std::vector<Position> path;
	/// The walk through the tree of discovery lines: a node, its cell, the smoke so far and
	/// whether its lines go up (1) or down (-1) from the eye level, 0 while they keep to it.
	/// Packed into two words, each written and read whole: the step just pushed is most often
	/// the next one taken, and a read of a word written in parts waits for the writes.
	struct TreeStep
	{
		uint64_t span, place;
		TreeStep() = default;
		TreeStep(int32_t node, int32_t end, int32_t index, int density, int rise, int depth)
			: span(uint32_t(node) | uint64_t(uint32_t(end)) << 32),
			  place(uint32_t(index) | uint64_t(uint16_t(density)) << 32 | uint64_t(uint8_t(int8_t(rise))) << 48
				  | uint64_t(uint8_t(depth)) << 56)
		{
		}
		int32_t node() const { return int32_t(uint32_t(span)); }
		int32_t end() const { return int32_t(uint32_t(span >> 32)); }
		int32_t index() const { return int32_t(uint32_t(place)); }
		int density() const { return int(uint16_t(place >> 32)); }
		int rise() const { return int(int8_t(uint8_t(place >> 48))); }
		int depth() const { return int(uint8_t(place >> 56)); }
	};
	/// Room for the deepest walk: at most six steps wait at each depth.
	std::vector<TreeStep> treeSteps = std::vector<TreeStep>(6 * (VIEW_RADIUS + 2));
	/// The cells a walk saw for the first time in the pass, to be shown after it.
	std::vector<int> freshCells;
	/// The masks of the sweep of the discovery lines.
	DiscoverySweep::Layers sweepLayers;

	/// Per unit of the battle (by its place in the list of units) its last discovery, and per
	/// viewer, target and cell of the target its last aim search; units is the list's length
	/// they were made for.
	std::vector<DiscoveryMemo> discoveries;
	std::vector<AimMemo> aims;
	size_t units = 0;
	/// Makes the memos anew for a list of units of another length.
	void fit(size_t count)
	{
		if (units == count)
			return;
		units = count;
		discoveries.assign(units, DiscoveryMemo());
		aims.assign(units * units * 4, AimMemo());
	}
	/// Where markDiscovered notes the cells it marks, while a discovery is kept.
	std::vector<int> *recording = nullptr;

	/// Counts over the boxes from the map's first corner, for the voxel lines: of the layers
	/// of cells (12 a level, counted up through the levels) in which some part is solid, and
	/// of the cells where a probe may meet a unit; with what each cell adds to them, while
	/// they are known.
	std::vector<int> solidLayers, unitCells;
	std::vector<uint16_t> solidOwn;
	std::vector<uint8_t> unitOwn;
	bool layersKnown = false, unitsKnown = false;
	/// Cells whose share of unitCells changed since it was made, with the change (+1 or -1):
	/// a step moves a unit's cells, and adding each to every box that holds it costs a pass
	/// over most of the map, so they are counted apart until there are too many.
	struct UnitMove
	{
		int x, y, z, delta;
	};
	std::vector<UnitMove> unitMoves;
	static constexpr size_t UNIT_MOVES_KEPT = 32;
	/// Counts over the boxes of cells, for the discovery lines: of cells with a wall or an
	/// object that stops sight, or with smoke (bit 0 of a cell's share), and of cells with a
	/// floor that stops sight (bit 1). A box free of both lets every cell-step line inside it
	/// through.
	std::vector<int> walls, floors;
	std::vector<uint8_t> blockOwn;
	bool blocksKnown = false;
	std::vector<int> blocksDirty;
	/// Cells whose share of the counts may have changed since they were made.
	std::vector<int> layersDirty, unitsDirty;
	int layerSpan(int layers) const { return (width + 1) * (length + 1) * layers; }
	int at(const std::vector<int> &sums, int x, int y, int z) const
	{
		return sums[size_t(x + (width + 1) * (y + (length + 1) * z))];
	}
	int count(const std::vector<int> &sums, int x0, int x1, int y0, int y1, int z0, int z1) const
	{
		++x1;
		++y1;
		++z1;
		return at(sums, x1, y1, z1) - at(sums, x0, y1, z1) - at(sums, x1, y0, z1) - at(sums, x1, y1, z0)
			+ at(sums, x0, y0, z1) + at(sums, x0, y1, z0) + at(sums, x1, y0, z0) - at(sums, x0, y0, z0);
	}
	/// One more in the cell (x, y, g), or one fewer: in every box that holds it.
	void addAt(std::vector<int> &sums, int depth, int x, int y, int g, int delta) const
	{
		const size_t row = size_t(width + 1), plane = row * size_t(length + 1);
		for (int G = g + 1; G <= depth; ++G)
		{
			for (int Y = y + 1; Y <= length; ++Y)
			{
				int *entries = sums.data() + size_t(G) * plane + size_t(Y) * row;
				for (int X = x + 1; X <= width; ++X)
					entries[X] += delta;
			}
		}
	}
	/// Fills sums from the counts of each cell, x fastest: a row's running sum, plus the
	/// box that ends a row before on the level, plus the box below.
	template <typename Own> void accumulate(std::vector<int> &sums, int depth, const Own &own) const
	{
		const size_t row = size_t(width + 1), plane = row * size_t(length + 1);
		sums.assign(plane * size_t(depth + 1), 0);
		for (int z = 0; z < depth; ++z)
		{
			for (int y = 0; y < length; ++y)
			{
				int *to = sums.data() + (size_t(z) + 1) * plane + (size_t(y) + 1) * row + 1;
				const int *north = to - row, *below = to - plane, *belowNorth = below - row;
				int running = 0;
				for (int x = 0; x < width; ++x)
				{
					running += own(x, y, z);
					to[x] = running + north[x] - belowNorth[x] + below[x];
				}
			}
		}
	}
};

TileEngine::SightCache &TileEngine::sightCache() const
{
	if (!_sight)
		_sight = std::make_shared<SightCache>();
	syncChanges();
	return *_sight;
}

void TileEngine::syncAll() const
{
	Battlefield &battle = *_battle;
	const size_t cells = size_t(battle.getTileCount());
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	const int levelSize = width * length;
	bool everywhere[MapTile::CHANGE_KINDS] = {};
	if (_stamp.size() != cells || _mapCells[0] != unsigned(width) || _mapCells[1] != unsigned(length)
		|| _mapCells[2] != unsigned(height))
	{
		_cellTerrain.assign(cells, 0);
		_cellProbe.assign(cells, 0);
		_cellUnit.assign(cells, 0);
		_mapCells[0] = unsigned(width);
		_mapCells[1] = unsigned(length);
		_mapCells[2] = unsigned(height);
		_mapCells[3] = unsigned(levelSize);
		_stamp.assign(cells, 0);
		_nearStamp.assign(cells, 0);
		_sightSteps.assign(cells * 8, CachedBlockage{0, 0});
		_cellLevelSize = levelSize;
		for (bool &e : everywhere)
			e = true;
	}
	SightCache *cache = _sight.get();
	if (cache != nullptr && (cache->steps.size() != cells || cache->width != width || cache->length != length
		|| cache->height != height))
	{
		cache->steps.assign(cells, 0);
		cache->smoke.assign(cells, 0);
		cache->counted.assign(cells, 0);
		cache->discovered.assign(cells, 0);
		cache->freshCells.assign(cells, 0);
		cache->pass = 0;
		cache->discoveries.clear();
		cache->aims.clear();
		cache->units = 0;
		cache->width = width;
		cache->length = length;
		cache->height = height;
		cache->layersKnown = cache->unitsKnown = cache->smokeKnown = cache->blocksKnown = false;
	}
	if (cache != nullptr && !cache->smokeKnown)
		everywhere[MapTile::SMOKE] = true;
	bool any = false;
	for (int k = 0; k < MapTile::CHANGE_KINDS; ++k)
	{
		const MapTile::ChangeKind kind = MapTile::ChangeKind(k);
		_changedCells[k].clear();
		if (!everywhere[k] && _seen[k] != MapTile::revision(kind))
		{
			everywhere[k] = !MapTile::changesSince(kind, _seen[k], [&](const Position &p)
				{
					if (battle.inside(p))
						_changedCells[k].push_back(battle.tileIndex(p));
				});
		}
		_seen[k] = MapTile::revision(kind);
		any = any || everywhere[k] || !_changedCells[k].empty();
	}
	// Only a map whose sizes and cache were checked here counts as followed.
	_synced = _sight != nullptr;
	if (!any)
		return;
	// The clock that kept results are dated by.
	const unsigned now = ++_clock;
	const auto around = [&](int index, const auto &each)
	{
		const int x = index % width, y = index / width % length, z = index / levelSize;
		for (int dz = -1; dz <= 1; ++dz)
			for (int dy = -1; dy <= 1; ++dy)
				for (int dx = -1; dx <= 1; ++dx)
				{
					if (unsigned(x + dx) < unsigned(width) && unsigned(y + dy) < unsigned(length)
						&& unsigned(z + dz) < unsigned(height))
						each(index + dx + dy * width + dz * levelSize);
				}
	};
	// A probe of a cell also reads the cell below: its unit and its floor's level.
	const auto touch = [&](int index)
	{
		_stamp[size_t(index)] = now;
		if (index + levelSize < int(cells))
			_stamp[size_t(index + levelSize)] = now;
	};

	if (everywhere[MapTile::TERRAIN])
	{
		std::fill(_cellTerrain.begin(), _cellTerrain.end(), 0u);
		std::fill(_cellProbe.begin(), _cellProbe.end(), 0u);
		// Every cell is summarized again, so the sets start afresh and stay few.
		_shapeSets.clear();
		_shapeSetIds.clear();
		std::fill(_stamp.begin(), _stamp.end(), now);
		std::fill(_nearStamp.begin(), _nearStamp.end(), now);
		if (++_sightEpoch == 0)
			_sightEpoch = 1;
		if (cache != nullptr)
		{
			std::fill(cache->steps.begin(), cache->steps.end(), 0);
			cache->layersKnown = cache->unitsKnown = cache->blocksKnown = false;
		}
	}
	else
	{
		for (int index : _changedCells[MapTile::TERRAIN])
		{
			_cellTerrain[size_t(index)] = 0;
			_cellProbe[size_t(index)] = 0;
			touch(index);
			// What a step of a line from a cell stands against lies within one cell of it.
			around(index, [&](int n)
				{
					_nearStamp[size_t(n)] = now;
					for (int d = 0; d < 8; ++d)
						_sightSteps[size_t(n) * 8 + size_t(d)].revision = 0;
					if (cache != nullptr)
						cache->steps[size_t(n)] = 0;
				});
			if (cache != nullptr)
			{
				cache->layersDirty.push_back(index);
				cache->unitsDirty.push_back(index);
				cache->blocksDirty.push_back(index);
			}
		}
	}
	if (everywhere[MapTile::OCCUPANCY])
	{
		for (size_t i = 0; i < cells; ++i)
			_cellUnit[i] = battle.getTile(int(i))->getUnit() != nullptr;
		std::fill(_cellTerrain.begin(), _cellTerrain.end(), 0u);
		std::fill(_cellProbe.begin(), _cellProbe.end(), 0u);
		std::fill(_stamp.begin(), _stamp.end(), now);
		if (cache != nullptr)
			cache->unitsKnown = false;
	}
	else
	{
		for (int index : _changedCells[MapTile::OCCUPANCY])
		{
			_cellUnit[size_t(index)] = battle.getTile(index)->getUnit() != nullptr;
			// Its summary, and the one of the cell above, tell whether a unit may be met.
			_cellTerrain[size_t(index)] = 0;
			_cellProbe[size_t(index)] = 0;
			if (index + levelSize < int(cells))
			{
				_cellTerrain[size_t(index + levelSize)] = 0;
				_cellProbe[size_t(index + levelSize)] = 0;
			}
			touch(index);
			if (cache != nullptr)
			{
				cache->unitsDirty.push_back(index);
				if (index + levelSize < int(cells))
					cache->unitsDirty.push_back(index + levelSize);
			}
		}
	}
	if (cache != nullptr && everywhere[MapTile::SMOKE])
	{
		cache->smokyCells = 0;
		for (size_t i = 0; i < cells; ++i)
		{
			const int smoke = std::clamp(battle.getTile(int(i))->getSmoke(), 0, 255);
			cache->smoke[i] = uint8_t(smoke);
			cache->smokyCells += smoke > 0 ? 1 : 0;
		}
		cache->smokeKnown = true;
		cache->blocksKnown = false;
	}
	if (everywhere[MapTile::SMOKE])
	{
		std::fill(_stamp.begin(), _stamp.end(), now);
		std::fill(_nearStamp.begin(), _nearStamp.end(), now);
	}
	else
	{
		for (int index : _changedCells[MapTile::SMOKE])
		{
			_stamp[size_t(index)] = now;
			_nearStamp[size_t(index)] = now;
			if (cache != nullptr)
			{
				const uint8_t smoke = uint8_t(std::clamp(battle.getTile(index)->getSmoke(), 0, 255));
				cache->smokyCells += (smoke > 0 ? 1 : 0) - (cache->smoke[size_t(index)] > 0 ? 1 : 0);
				cache->smoke[size_t(index)] = smoke;
				cache->blocksDirty.push_back(index);
			}
		}
	}
	if (cache != nullptr)
		cache->anySmoke = cache->smokyCells > 0;
	// Too many changes for the counts to follow one by one: they are made again.
	if (cache != nullptr && (!cache->layersKnown || cache->layersDirty.size() > 16))
	{
		cache->layersKnown = false;
		cache->layersDirty.clear();
	}
	if (cache != nullptr && (!cache->unitsKnown || cache->unitsDirty.size() > 64))
	{
		cache->unitsKnown = false;
		cache->unitsDirty.clear();
	}
	if (cache != nullptr && (!cache->blocksKnown || cache->blocksDirty.size() > 32))
	{
		cache->blocksKnown = false;
		cache->blocksDirty.clear();
	}
}

unsigned TileEngine::summarizeCell(int index) const
{
	const MapTile *tile = _battle->getTile(index);
	const MapData *floor = tile->partData(MapTile::FLOOR);
	unsigned air = SUMMARY_AIR_LAYERS;
	// The bottom of a grav lift has a rule of its own.
	if (floor != nullptr && floor->isLift())
		air &= ~1u;
	for (int part = 0; part < MapTile::PARTS; ++part)
	{
		const MapData *data = tile->partData(part);
		// An opening or open UFO door lets everything through.
		if (data == nullptr || (data->isUfoDoor() && tile->getFrame(part) != 0))
			continue;
		for (int layer = 0; layer < MapData::LOFT_LAYERS; ++layer)
		{
			const int shape = data->getLoftIndex(layer);
			if (shape < 0 || size_t(shape) >= _emptyShape.size() || !_emptyShape[size_t(shape)])
				air &= ~(1u << layer);
		}
	}
	unsigned summary = air | SUMMARY_KNOWN | (floor == nullptr || floor->isNoFloor() ? unsigned(SUMMARY_NO_FLOOR) : 0u);
	// The edges that all the parts together close, layer by layer; doors, which open, never.
	bool west = true, north = true;
	const size_t shapes = _voxelShapes->size() / 16;
	for (int layer = 0; layer < MapData::LOFT_LAYERS && (west || north); ++layer)
	{
		unsigned column = 0, row = 0;
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const MapData *data = tile->partData(part);
			if (data == nullptr || data->isUfoDoor() || data->isDoor())
				continue;
			const int shape = data->getLoftIndex(layer);
			if (shape < 0 || size_t(shape) >= shapes)
				continue;
			const uint16_t *rows = _voxelShapes->data() + size_t(shape) * 16;
			// Terrain shapes are mirrored: bit 15 is the west edge.
			for (int y = 0; y < 16; ++y)
				column |= ((rows[y] >> 15) & 1u) << y;
			row |= rows[0];
		}
		west = west && (column & 0xffffu) == 0xffffu;
		north = north && (row & 0xffffu) == 0xffffu;
	}
	summary |= (west ? SUMMARY_WEST_SEALED : 0u) | (north ? SUMMARY_NORTH_SEALED : 0u);
	if (!unitMayBeProbed(index, summary))
		summary |= air << SUMMARY_OPEN_SHIFT;
	_cellTerrain[size_t(index)] = summary;
	_cellProbe[size_t(index)] = (uint32_t(shapeSetOf(tile)) << PROBE_SET_SHIFT) | (air & PROBE_AIR)
		| (unitMayBeProbed(index, summary) ? PROBE_UNIT : 0u);
	return summary;
}

uint16_t TileEngine::shapeSetOf(const MapTile *tile) const
{
	static_assert(SET_LAYERS == unsigned(MapData::LOFT_LAYERS), "a set holds every layer");
	// The bottom of a grav lift has a rule of its own.
	const MapData *floor = tile->partData(MapTile::FLOOR);
	if (floor != nullptr && floor->isLift())
		return 0;
	ShapeSetKey key{};
	for (int part = 0; part < MapTile::PARTS; ++part)
	{
		const MapData *data = tile->partData(part);
		key.parts[part] = data;
		if (data != nullptr && data->isUfoDoor() && tile->getFrame(part) != 0)
			key.openDoors |= 1u << part;
	}
	if (_shapeRows.empty())
		return 0;
	const auto known = _shapeSetIds.find(key);
	if (known != _shapeSetIds.end())
		return known->second;
	const size_t layers = size_t(MapData::LOFT_LAYERS);
	// Set 0 is the long way.
	if (_shapeSets.empty())
		_shapeSets.assign(layers, 0);
	if (_shapeSets.size() / layers >= SHAPE_SETS_MAX)
		return 0;
	const size_t shapes = _voxelShapes->size() / 16;
	uint64_t entries[MapData::LOFT_LAYERS];
	for (size_t layer = 0; layer < layers; ++layer)
	{
		uint64_t entry = 0;
		for (int part = MapTile::PARTS - 1; part >= 0; --part)
		{
			const MapData *data = tile->partData(part);
			unsigned field = _skipShape;
			if (data != nullptr && (key.openDoors & (1u << part)) == 0)
			{
				const int shape = data->getLoftIndex(int(layer));
				// A shape beyond the table throws when probed, which the long way does.
				if (shape < 0 || size_t(shape) >= shapes)
				{
					_shapeSetIds.emplace(key, uint16_t(0));
					return 0;
				}
				if (!_emptyShape[size_t(shape)])
					field = unsigned(shape);
			}
			entry = (entry << 16) | field;
		}
		entries[layer] = entry;
	}
	const uint16_t id = uint16_t(_shapeSets.size() / layers);
	_shapeSets.insert(_shapeSets.end(), entries, entries + layers);
	_shapeSetIds.emplace(key, id);
	return id;
}

bool TileEngine::voxelBoxClear(const Position &a, const Position &b, const CombatUnit *excluded) const
{
	const int width = _battle->getWidth(), length = _battle->getLength(), height = _battle->getHeight();
	const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
	const int z0 = std::min(a.z, b.z), z1 = std::max(a.z, b.z);
	if (x0 < 0 || y0 < 0 || z0 < 0 || x1 >= width * CELL || y1 >= length * CELL || z1 >= height * LEVEL)
		return false;
	SightCache &cache = sightCache();
	const int layers = MapData::LOFT_LAYERS;
	const size_t cells = size_t(_battle->getTileCount());
	const auto solid = [&](int index) { return uint16_t(~cellTerrain(index) & SUMMARY_AIR_LAYERS); };
	const auto probed = [&](int index) { return uint8_t(unitMayBeProbed(index, cellTerrain(index)) ? 1 : 0); };
	if (!cache.layersKnown)
	{
		cache.solidOwn.resize(cells);
		for (size_t i = 0; i < cells; ++i)
			cache.solidOwn[i] = solid(int(i));
		cache.accumulate(cache.solidLayers, height * layers, [&](int x, int y, int g)
			{ return (cache.solidOwn[size_t(x + width * (y + length * (g / layers)))] >> (g % layers)) & 1u; });
		cache.layersKnown = true;
		cache.layersDirty.clear();
	}
	for (int index : cache.layersDirty)
	{
		const uint16_t now = solid(index), before = cache.solidOwn[size_t(index)];
		for (int layer = 0; layer < layers; ++layer)
		{
			if (((now ^ before) >> layer) & 1u)
				cache.addAt(cache.solidLayers, height * layers, index % width, index / width % length,
					index / (width * length) * layers + layer, (now >> layer) & 1u ? 1 : -1);
		}
		cache.solidOwn[size_t(index)] = now;
	}
	cache.layersDirty.clear();
	bool remake = false;
	if (!cache.unitsKnown)
	{
		cache.unitOwn.resize(cells);
		for (size_t i = 0; i < cells; ++i)
			cache.unitOwn[i] = probed(int(i));
		cache.unitsKnown = true;
		cache.unitsDirty.clear();
		remake = true;
	}
	for (int index : cache.unitsDirty)
	{
		const uint8_t now = probed(index);
		if (now != cache.unitOwn[size_t(index)])
			cache.unitMoves.push_back(
				{index % width, index / width % length, index / (width * length), now != 0 ? 1 : -1});
		cache.unitOwn[size_t(index)] = now;
	}
	cache.unitsDirty.clear();
	if (remake || cache.unitMoves.size() > SightCache::UNIT_MOVES_KEPT)
	{
		cache.accumulate(cache.unitCells, height, [&](int x, int y, int z)
			{ return int(cache.unitOwn[size_t(x + width * (y + length * z))]); });
		cache.unitMoves.clear();
	}
	const int cx0 = x0 / CELL, cx1 = x1 / CELL, cy0 = y0 / CELL, cy1 = y1 / CELL;
	if (cache.count(cache.solidLayers, cx0, cx1, cy0, cy1, z0 / 2, z1 / 2) != 0)
		return false;
	int units = cache.count(cache.unitCells, cx0, cx1, cy0, cy1, z0 / LEVEL, z1 / LEVEL);
	for (const SightCache::UnitMove &m : cache.unitMoves)
	{
		if (m.x >= cx0 && m.x <= cx1 && m.y >= cy0 && m.y <= cy1 && m.z >= z0 / LEVEL && m.z <= z1 / LEVEL)
			units += m.delta;
	}
	if (units == 0 || excluded == nullptr)
		return units == 0;
	// The excluded unit is air: the cells where only it can be met do not count.
	const auto inBox = [&](const Position &c)
	{
		return c.x >= cx0 && c.x <= cx1 && c.y >= cy0 && c.y <= cy1 && c.z >= z0 / LEVEL && c.z <= z1 / LEVEL;
	};
	for (int xo = 0; xo < excluded->getSize(); ++xo)
	{
		for (int yo = 0; yo < excluded->getSize(); ++yo)
		{
			const Position own = excluded->getPosition() + Position(xo, yo, 0);
			const MapTile *tile = _battle->tileAt(own);
			if (tile == nullptr || tile->getUnit() != excluded)
				continue;
			units -= inBox(own) ? 1 : 0;
			const Position above = own + Position(0, 0, 1);
			const MapTile *over = _battle->tileAt(above);
			if (over != nullptr && over->getUnit() == nullptr
				&& (cellTerrain(_battle->tileIndex(above)) & SUMMARY_NO_FLOOR) != 0)
				units -= inBox(above) ? 1 : 0;
		}
	}
	return units == 0;
}

Position TileEngine::eyeVoxel(const CombatUnit *unit) const
{
	const Position &p = unit->getPosition();
	const MapTile *tile = _battle->tileAt(p);
	const int surface = tile != nullptr ? tile->surfaceLevel() : 0;
	Position eye(p.x * CELL + 7, p.y * CELL + 8,
		p.z * LEVEL - surface + unit->getFloatHeight() + unit->currentHeight() - 1);
	if (unit->getSize() > 1)
	{
		eye.x += 8;
		eye.y += 8;
		eye.z += 1;
	}
	const int ceiling = LEVEL * (p.z + 1);
	if (eye.z >= ceiling)
	{
		// Only an open ceiling lets the eyes into the level above.
		const MapTile *above = _battle->tileAt(p + Position(0, 0, 1));
		const MapData *floor = above != nullptr ? above->partData(MapTile::FLOOR) : nullptr;
		if (above == nullptr || (floor != nullptr && !floor->isNoFloor()))
			eye.z = ceiling - 1;
	}
	return eye;
}

namespace
{

/// The points an aim search at a unit tries, in the order it tries them, and what a hit of
/// one must be to count.
struct UnitAimPoints
{
	/// At most a row for each aim offset, of five slices.
	Position points[AIM_ROWS * 5];
	/// The slice of each point: the points of a slice share their x and y.
	int slice[AIM_ROWS * 5];
	int count = 0;
	Position cell, at;
	int lowest = 0, highest = 0, size = 1;

	UnitAimPoints(const Position &origin, const MapTile *tile, const CombatUnit *target)
	{
		cell = tile->getPosition();
		at = target->getPosition();
		const Position voxel(cell.x * CELL + 7, cell.y * CELL + 8, cell.z * LEVEL);
		lowest = cell.z * LEVEL - tile->surfaceLevel() + target->getFloatHeight();
		const int range = target->isOutOfPlay() ? 12 : target->currentHeight();
		highest = lowest + range;
		const int centre = (lowest + highest) / 2;
		const int half = std::clamp(range / 2, 0, 10);
		size = target->getSize();
		const int radius = size > 1 ? 3 : target->loftempsAt(0);

		// Slices across the line of sight: the middle, then both sides of it and both along it.
		int slices[5][2] = {};
		int sliceCount = 1;
		const int dx = voxel.x - origin.x, dy = voxel.y - origin.y;
		// Straight above or below the target there is no across: the middle alone.
		if (dx != 0 || dy != 0)
		{
			const float factor = float(radius) / std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
			const int p = int(std::floor(float(dy) * factor + 0.5f)), q = int(std::floor(float(-dx) * factor + 0.5f));
			const int offsets[4][2] = {{p, q}, {-p, -q}, {q, -p}, {-q, p}};
			for (int j = 0; j < 4; ++j)
			{
				slices[j + 1][0] = offsets[j][0];
				slices[j + 1][1] = offsets[j][1];
			}
			sliceCount = 5;
		}
		for (int i = 0; i <= half; ++i)
		{
			const int z = centre + AIM_OFFSETS[i];
			const int slicesHere = std::min(sliceCount, i < half - 1 ? 3 : 5);
			for (int j = 0; j < slicesHere; ++j)
			{
				slice[count] = j;
				points[count++] = Position(voxel.x + slices[j][0], voxel.y + slices[j][1], z);
			}
		}
	}

	/// Whether a line to the point that stopped at the impact met the target's body.
	bool hits(const Position &point, const Position &hit) const
	{
		const int a = hit.x / CELL - point.x / CELL - (at.x - cell.x);
		const int b = hit.y / CELL - point.y / CELL - (at.y - cell.y);
		return a >= 0 && a < size && b >= 0 && b < size && hit.z >= lowest && hit.z <= highest;
	}

	/// The box of cells (x, y and level, lowest then highest) outside which a line to the
	/// point can meet nothing that counts: the target's cells and those a hit may lie in, the
	/// point's cell, a level below and above.
	void region(const Position &point, int box[6]) const
	{
		regionAcross(point, box);
		const int pz = point.z / LEVEL;
		box[4] = std::min(lowestLevel(), pz) - 1;
		box[5] = std::max(highestLevel(), pz) + 1;
	}

	/// The box's x and y, the same for the points of a slice.
	void regionAcross(const Position &point, int box[4]) const
	{
		const int px = point.x / CELL, py = point.y / CELL;
		const int ax = px + at.x - cell.x, ay = py + at.y - cell.y;
		box[0] = std::min({at.x, ax, px});
		box[1] = std::max({at.x, ax, px}) + size - 1;
		box[2] = std::min({at.y, ay, py});
		box[3] = std::max({at.y, ay, py}) + size - 1;
	}

	/// The box's levels but for the point's own.
	int lowestLevel() const { return std::min({at.z, cell.z, lowest / LEVEL}); }
	int highestLevel() const { return std::max({at.z, cell.z, highest / LEVEL}); }

	/// Whether the point is one the search tries.
	bool tries(const Position &point) const { return std::find(points, points + count, point) != points + count; }

	/// The farthest any impact that counts can lie from the origin along an axis, in voxels.
	int farthest(const Position &origin) const
	{
		int most = std::max(std::abs(lowest - origin.z), std::abs(highest - origin.z));
		for (int k = 0; k < count; ++k)
		{
			const int x0 = (points[k].x / CELL + at.x - cell.x) * CELL, y0 = (points[k].y / CELL + at.y - cell.y) * CELL;
			const int x1 = x0 + size * CELL - 1, y1 = y0 + size * CELL - 1;
			most = std::max({most, std::abs(x0 - origin.x), std::abs(x1 - origin.x), std::abs(y0 - origin.y),
				std::abs(y1 - origin.y)});
		}
		return most;
	}
};

/// What the edge that sealed the last line of a search tells of its lines to the points of
/// one slice, worked out once for the slice: the lines that the height does not drive reach
/// the edge at the same step of their walk and in the same column of cells, and differ only
/// in the height they reach it at.
struct SealedSlice
{
	/// The edge (2·edge + axis) it holds for, or -1.
	int sealing = -1;
	/// Whether a line to the slice that the height does not drive may cross the edge there.
	bool reaches = false;
	unsigned sealed = 0;
	/// The steps of the horizontal axis that drives, and the one on which the walk reaches
	/// the edge.
	long long length = 0, step = 0;
	/// How far along the straight line it crosses the edge, and the cell there; the cell of
	/// the walk's voxel on the edge.
	double t = 0;
	/// Of the cells where the straight line and the walk cross the edge: their index on the
	/// lowest level, and whether their column lies in the box around the target.
	int line = 0, walk = 0;
	bool lineInBox = false, walkInBox = false;

	/// As sealedByLast and crossesSealed work it out for the lines from the origin to the
	/// slice, all but the height.
	void workOut(const int from[3], const Position &point, int edgeSealing, const UnitAimPoints &search, int width,
		int mapLength, const unsigned sealedBits[2])
	{
		sealing = edgeSealing;
		sealed = sealedBits[edgeSealing & 1];
		reaches = false;
		const int to[2] = {point.x, point.y};
		const int drives = std::abs(to[1] - from[1]) > std::abs(to[0] - from[0]) ? 1 : 0, follows = 1 - drives;
		length = std::abs(to[drives] - from[drives]);
		if (from[0] < 0 || from[1] < 0 || from[2] < 0 || to[0] < 0 || to[1] < 0 || edgeSealing < 0)
			return;
		const int a = edgeSealing & 1, b = 1 - a, edge = edgeSealing >> 1;
		if (to[a] == from[a] || edge % CELL != 0 || edge < std::min(from[a], to[a]) || edge > std::max(from[a], to[a]))
			return;
		const double inverse = 1.0 / double(to[a] - from[a]);
		t = double(edge - from[a]) * inverse;
		const double across = from[b] + t * double(to[b] - from[b]);
		if (across < 0)
			return;
		int crossing[2];
		crossing[a] = edge / CELL;
		crossing[b] = int(across) / CELL;
		if (crossing[0] >= width || crossing[1] >= mapLength)
			return;
		int box[4];
		search.regionAcross(point, box);
		const auto inBox = [&](int x, int y) { return x >= box[0] && x <= box[1] && y >= box[2] && y <= box[3]; };
		line = crossing[0] + width * crossing[1];
		lineInBox = inBox(crossing[0], crossing[1]);
		const long long moves = std::abs(edge - from[a]);
		step = moves;
		if (drives != a && moves > 0)
			step = ((moves - 1) * length + length / 2) / std::abs(to[a] - from[a]) + 1;
		if (step < 0 || step > length)
			return;
		int v[2];
		v[drives] = from[drives] + (to[drives] >= from[drives] ? 1 : -1) * int(step);
		const long long total = step * std::abs(to[follows] - from[follows]) - length / 2;
		v[follows] =
			from[follows] + (to[follows] >= from[follows] ? 1 : -1) * int(total > 0 ? (total + length - 1) / length : 0);
		if (v[a] != edge || v[0] < 0 || v[1] < 0 || v[0] / CELL >= width || v[1] / CELL >= mapLength)
			return;
		walk = v[0] / CELL + width * (v[1] / CELL);
		walkInBox = inBox(v[0] / CELL, v[1] / CELL);
		reaches = true;
	}
};

}

bool TileEngine::findUnitAimPoint(const Position &origin, const CombatUnit *potential, Position *scan,
	const MapTile *tile, const CombatUnit *excluded, int *sealing) const
{
	if (tile == nullptr)
		return false;
	const CombatUnit *target = potential != nullptr ? potential : tile->getUnit();
	if (target == nullptr || target == excluded)
		return false;
	const UnitAimPoints search(origin, tile, target);
	std::vector<Position> &impact = sightCache().path;
	// A line that must cross a sealed edge before it comes near the target misses it. The
	// edges nearest the target are looked at first, then all the others from the eye on; for
	// the other lines only when the first one, to the middle of the target, crosses one: the
	// lines run close together. Every edge between the ends counts: the cells of the line in
	// the box around the target come after all those outside it. A first line that met none
	// last time, most often one in sight, is looked at near its ends only.
	const int TARGET_EDGES = 10, ORIGIN_EDGES = std::numeric_limits<int>::max(), NEAR_ORIGIN_EDGES = 3;
	const int UNSEALED = -2;
	int box[6];
	search.region(search.points[0], box);
	int kept = -1;
	if (sealing == nullptr)
		sealing = &kept;
	const bool walled = sealedBefore(origin, search.points[0], box, TARGET_EDGES,
		*sealing == UNSEALED ? NEAR_ORIGIN_EDGES : ORIGIN_EDGES, sealing);
	if (!walled)
		*sealing = UNSEALED;
	// Most often the edge that sealed the last line seals the next: what it takes to know is
	// the same for the points of a slice but for their height.
	const int from[3] = {origin.x, origin.y, origin.z};
	const int width = _battle->getWidth(), mapLength = _battle->getLength(), height = _battle->getHeight();
	const int levelSize = width * mapLength;
	const int lowestLevel = search.lowestLevel(), highestLevel = search.highestLevel();
	SealedSlice slices[5];
	const unsigned SEALED[2] = {SUMMARY_WEST_SEALED, SUMMARY_NORTH_SEALED};
	const auto sealedByLastAt = [&](const SealedSlice &slice, const Position &point)
	{
		if (!slice.reaches || point.z < 0)
			return false;
		const int dz = point.z - from[2];
		const double up = from[2] + slice.t * double(dz);
		if (up < 0)
			return false;
		const auto inBox = [&](int z)
		{
			const int pz = point.z / LEVEL;
			return z >= std::min(lowestLevel, pz) - 1 && z <= std::max(highestLevel, pz) + 1;
		};
		const int lineZ = int(up) / LEVEL;
		if (lineZ >= height || (slice.lineInBox && inBox(lineZ))
			|| (cellTerrain(slice.line + levelSize * lineZ) & slice.sealed) == 0)
			return false;
		// The walk's height there, in 32 bits when its products fit.
		const long long length = slice.length, total = slice.step * std::abs(dz) - length / 2;
		long long climbed = 0;
		if (total > 0)
			climbed = length < 32768 ? (unsigned(total) + unsigned(length) - 1) / unsigned(length)
									 : (total + length - 1) / length;
		const int walkZ = from[2] + (dz >= 0 ? 1 : -1) * int(climbed);
		if (walkZ < 0 || walkZ / LEVEL >= height || (slice.walkInBox && inBox(walkZ / LEVEL)))
			return false;
		const int index = slice.walk + levelSize * (walkZ / LEVEL);
		if ((cellTerrain(index) & slice.sealed) == 0)
			return false;
		if (_notes != nullptr)
			note(index);
		return true;
	};
	for (int k = 0; k < search.count; ++k)
	{
		const Position &point = search.points[k];
		if (walled && k == 0)
			continue;
		if (walled)
		{
			SealedSlice &slice = slices[search.slice[k]];
			if (slice.sealing != *sealing)
				slice.workOut(from, point, *sealing, search, width, mapLength, SEALED);
			// A line the height drives is looked at the long way: few are.
			const bool steep = std::abs(point.z - origin.z) > slice.length;
			if (!steep && sealedByLastAt(slice, point))
				continue;
			search.region(point, box);
			if (steep ? sealedBefore(origin, point, box, TARGET_EDGES, ORIGIN_EDGES, sealing)
					  : sealedOnEdges(origin, point, box, TARGET_EDGES, ORIGIN_EDGES, sealing))
				continue;
		}
		impact.clear();
		if (traceLine(origin, point, false, &impact, excluded) != VOXEL_UNIT || impact.empty())
			continue;
		if (search.hits(point, impact.back()))
		{
			if (scan != nullptr)
				*scan = point;
			return true;
		}
	}
	return false;
}

namespace
{

/// The axes of a voxel line by how far it goes along them: order[0] drives, the others
/// follow by their drifts; and how many steps the driving one takes.
long long lineOrder(const int from[3], const int to[3], int order[3])
{
	order[0] = 0;
	order[1] = 1;
	order[2] = 2;
	if (std::abs(to[1] - from[1]) > std::abs(to[0] - from[0]))
		std::swap(order[0], order[1]);
	if (std::abs(to[2] - from[2]) > std::abs(to[order[0]] - from[order[0]]))
		std::swap(order[0], order[2]);
	return std::abs(to[order[0]] - from[order[0]]);
}

}

bool TileEngine::crossesSealed(const int from[3], const int to[3], const int order[3], long long length,
	const int box[6], int a, int edge) const
{
	const int width = _battle->getWidth(), mapLength = _battle->getLength(), height = _battle->getHeight();
	const auto inBox = [&](int cx, int cy, int cz)
	{ return cx >= box[0] && cx <= box[1] && cy >= box[2] && cy <= box[3] && cz >= box[4] && cz <= box[5]; };
	// Where the straight line crosses the edge tells the cell to look at; the walk's own
	// voxel there, worked out exactly, decides.
	const int b = 1 - a;
	const unsigned sealed = a == 0 ? SUMMARY_WEST_SEALED : SUMMARY_NORTH_SEALED;
	const double inverse = 1.0 / double(to[a] - from[a]);
	const double t = double(edge - from[a]) * inverse;
	const double across = from[b] + t * double(to[b] - from[b]), up = from[2] + t * double(to[2] - from[2]);
	if (across < 0 || up < 0)
		return false;
	int c[3];
	c[a] = edge / CELL;
	c[b] = int(across) / CELL;
	c[2] = int(up) / LEVEL;
	if (c[0] >= width || c[1] >= mapLength || c[2] >= height || inBox(c[0], c[1], c[2])
		|| (cellTerrain(c[0] + width * (c[1] + mapLength * c[2])) & sealed) == 0)
		return false;
	// The first step whose voxel lies on the edge, and the voxel the walk reaches there.
	const int s = order[0] == a ? 0 : order[1] == a ? 1 : 2;
	const long long moves = std::abs(edge - from[a]);
	long long k = moves;
	if (s != 0 && moves > 0)
		k = ((moves - 1) * length + length / 2) / std::abs(to[a] - from[a]) + 1;
	if (k < 0 || k > length)
		return false;
	int v[3];
	v[order[0]] = from[order[0]] + (to[order[0]] >= from[order[0]] ? 1 : -1) * int(k);
	for (int f = 1; f < 3; ++f)
	{
		const int o = order[f];
		const long long total = k * std::abs(to[o] - from[o]) - length / 2;
		v[o] = from[o] + (to[o] >= from[o] ? 1 : -1) * int(total > 0 ? (total + length - 1) / length : 0);
	}
	if (v[a] != edge || v[0] < 0 || v[1] < 0 || v[2] < 0)
		return false;
	const int cx = v[0] / CELL, cy = v[1] / CELL, cz = v[2] / LEVEL;
	if (cx >= width || cy >= mapLength || cz >= height || inBox(cx, cy, cz))
		return false;
	const int index = cx + width * (cy + mapLength * cz);
	if ((cellTerrain(index) & sealed) == 0)
		return false;
	if (_notes != nullptr)
		note(index);
	return true;
}

namespace
{

/// The edges at multiples of a cell between the ends of a line along one axis: the one
/// nearest the target, the one nearest the origin, and the step from the first to the next.
struct Edges
{
	bool rising;
	int low, high, step, nearTarget, nearOrigin;
	Edges(int from, int to)
	{
		rising = to > from;
		low = std::min(from, to);
		high = std::max(from, to);
		step = rising ? CELL : -CELL;
		nearTarget = rising ? high / CELL * CELL : (low + CELL - 1) / CELL * CELL;
		nearOrigin = rising ? (low + CELL - 1) / CELL * CELL : high / CELL * CELL;
	}
};

}

bool TileEngine::sealedByLast(const Position &origin, const Position &target, const int box[6], int targetEdges,
	int originEdges, int sealing) const
{
	if (sealing < 0)
		return false;
	const int from[3] = {origin.x, origin.y, origin.z}, to[3] = {target.x, target.y, target.z};
	if (from[0] < 0 || from[1] < 0 || from[2] < 0 || to[0] < 0 || to[1] < 0 || to[2] < 0)
		return false;
	const int a = sealing & 1, edge = sealing >> 1;
	if (to[a] == from[a])
		return false;
	const Edges e(from[a], to[a]);
	// The edges from the one nearest the target towards the origin, as far as both loops of
	// sealedBefore go.
	const int inRange = e.rising ? (e.nearTarget >= e.nearOrigin ? (e.nearTarget - e.nearOrigin) / CELL + 1 : 0)
								 : (e.nearOrigin >= e.nearTarget ? (e.nearOrigin - e.nearTarget) / CELL + 1 : 0);
	const int nearTargetCount = std::min(std::max(targetEdges, 0), inRange);
	const int fromTarget = (e.nearTarget - edge) / e.step, fromOrigin = (edge - e.nearOrigin) / e.step;
	const bool onGrid = edge % CELL == 0 && edge >= e.low && edge <= e.high;
	const bool looked = onGrid
		&& ((fromTarget >= 0 && fromTarget < nearTargetCount)
			|| (fromOrigin >= 0 && fromOrigin < originEdges && fromTarget >= nearTargetCount));
	if (!looked)
		return false;
	int order[3];
	const long long length = lineOrder(from, to, order);
	return crossesSealed(from, to, order, length, box, a, edge);
}

bool TileEngine::sealedBefore(const Position &origin, const Position &target, const int box[6], int targetEdges,
	int originEdges, int *sealing) const
{
	const int from[3] = {origin.x, origin.y, origin.z}, to[3] = {target.x, target.y, target.z};
	if (from[0] < 0 || from[1] < 0 || from[2] < 0 || to[0] < 0 || to[1] < 0 || to[2] < 0)
		return false;
	// The edge that sealed the line before, when it is one of this line's: the lines of a
	// search run close together, so that most often one edge seals them all.
	if (sealing != nullptr && sealedByLast(origin, target, box, targetEdges, originEdges, *sealing))
		return true;
	return sealedOnEdges(origin, target, box, targetEdges, originEdges, sealing);
}

bool TileEngine::sealedOnEdges(const Position &origin, const Position &target, const int box[6], int targetEdges,
	int originEdges, int *sealing) const
{
	const int from[3] = {origin.x, origin.y, origin.z}, to[3] = {target.x, target.y, target.z};
	if (from[0] < 0 || from[1] < 0 || from[2] < 0 || to[0] < 0 || to[1] < 0 || to[2] < 0)
		return false;
	int order[3];
	const long long length = lineOrder(from, to, order);
	// The edges at multiples of a cell between the ends: a few nearest the target, then a few
	// nearest the origin short of those.
	const auto sealedOn = [&](int a)
	{
		if (to[a] == from[a])
			return false;
		const Edges e(from[a], to[a]);
		const auto seals = [&](int edge)
		{
			if (!crossesSealed(from, to, order, length, box, a, edge))
				return false;
			if (sealing != nullptr)
				*sealing = 2 * edge + a;
			return true;
		};
		int edge = e.nearTarget;
		for (int n = 0; n < targetEdges && edge >= e.low && edge <= e.high; ++n, edge -= e.step)
		{
			if (seals(edge))
				return true;
		}
		const int stop = edge;
		edge = e.nearOrigin;
		for (int n = 0; n < originEdges && edge >= e.low && edge <= e.high && (e.rising ? edge <= stop : edge >= stop);
			 ++n, edge += e.step)
		{
			if (seals(edge))
				return true;
		}
		return false;
	};
	return sealedOn(0) || sealedOn(1);
}

bool TileEngine::findPartAimPoint(const Position &origin, const MapTile *tile, int part, Position *scan,
	const CombatUnit *excluded) const
{
	if (tile == nullptr)
		return false;
	const int(*columns)[2] = nullptr;
	int count = 0;
	switch (part)
	{
	case MapTile::FLOOR:
	case MapTile::OBJECT:
		columns = OBJECT_COLUMNS;
		count = int(sizeof(OBJECT_COLUMNS) / sizeof(OBJECT_COLUMNS[0]));
		break;
	case MapTile::WEST_WALL:
		columns = WEST_COLUMNS;
		count = int(sizeof(WEST_COLUMNS) / sizeof(WEST_COLUMNS[0]));
		break;
	case MapTile::NORTH_WALL:
		columns = NORTH_COLUMNS;
		count = int(sizeof(NORTH_COLUMNS) / sizeof(NORTH_COLUMNS[0]));
		break;
	default: return false;
	}
	const Position &cell = tile->getPosition();
	const Position base(cell.x * CELL, cell.y * CELL, cell.z * LEVEL);
	const auto partAt = [&](int height)
	{
		for (int c = 0; c < count; ++c)
		{
			if (probeVoxel(base + Position(columns[c][0], columns[c][1], height), nullptr, true) == part)
				return true;
		}
		return false;
	};
	int lowest = 0, highest = 0;
	if (part != MapTile::FLOOR)
	{
		lowest = -1;
		for (int h = 2; h <= 22 && lowest < 0; h += 2)
		{
			if (partAt(h))
				lowest = h;
		}
		if (lowest < 0)
			return false;
		highest = -1;
		for (int h = 20; h >= 0 && highest < 0; h -= 2)
		{
			if (partAt(h))
				highest = h;
		}
		if (highest < 0)
			return false;
		if (highest < lowest)
			lowest = highest;
	}
	const int centre = (lowest + highest) / 2;
	const int rows = std::min(highest - lowest, AIM_ROWS - 1);
	std::vector<Position> &impact = sightCache().path;
	for (int i = 0; i <= rows; ++i)
	{
		const int z = base.z + centre + AIM_OFFSETS[i];
		for (int c = 0; c < count; ++c)
		{
			const Position point(base.x + columns[c][0], base.y + columns[c][1], z);
			impact.clear();
			if (traceLine(origin, point, false, &impact, excluded) != part || impact.empty())
				continue;
			const Position &hit = impact.back();
			if (hit.x / CELL == point.x / CELL && hit.y / CELL == point.y / CELL && hit.z / LEVEL == point.z / LEVEL)
			{
				if (scan != nullptr)
					*scan = point;
				return true;
			}
		}
	}
	return false;
}

bool TileEngine::isUnitVisible(const MapTile *tile, const CombatUnit *viewer) const
{
	return unitVisible(tile, viewer, tile != nullptr ? aimMemo(viewer, tile->getUnit(), tile) : nullptr);
}

TileEngine::AimMemo *TileEngine::aimMemo(const CombatUnit *viewer, const CombatUnit *target, const MapTile *tile) const
{
	if (target == nullptr)
		return nullptr;
	const std::vector<CombatUnit *> &units = _battle->getUnits();
	SightCache &cache = sightCache();
	cache.fit(units.size());
	const size_t self = size_t(std::find(units.begin(), units.end(), viewer) - units.begin());
	const size_t other = size_t(std::find(units.begin(), units.end(), target) - units.begin());
	const int xo = tile->getPosition().x - target->getPosition().x, yo = tile->getPosition().y - target->getPosition().y;
	if (self >= units.size() || other >= units.size() || xo < 0 || xo > 1 || yo < 0 || yo > 1)
		return nullptr;
	return &cache.aims[(self * units.size() + other) * 4 + size_t(xo + 2 * yo)];
}

bool TileEngine::unitVisible(const MapTile *tile, const CombatUnit *viewer, AimMemo *memo) const
{
	if (tile == nullptr || tile->getUnit() == nullptr)
		return false;
	if (tileDistance(viewer->getPosition(), tile->getPosition()) > viewer->getStats().nightvision
		&& tile->getShade() > DARKNESS_LIMIT)
		return false;
	if (tile->getUnit()->getFaction() == viewer->getFaction())
		return true;
	const Position eye = eyeVoxel(viewer);
	if (memo == nullptr)
		return sightLine(tile, viewer, eye);

	// The search as findUnitAimPoint sees it: the eye, the target's cells and body.
	const CombatUnit *target = tile->getUnit();
	AimMemo search;
	search.viewer = viewer;
	search.target = target;
	search.eye = eye;
	search.at = target->getPosition();
	search.tile = _battle->tileIndex(tile->getPosition());
	search.lowest = tile->getPosition().z * LEVEL - tile->surfaceLevel() + target->getFloatHeight();
	search.highest = search.lowest + (target->isOutOfPlay() ? 12 : target->currentHeight());
	search.size = target->getSize();
	for (int k = 0; k < search.size * search.size && k < 4; ++k)
		search.shapes[k] = target->loftempsAt(size_t(k));
	if (memo->valid && memo->sameSearch(search)
		&& std::all_of(memo->cells.begin(), memo->cells.end(),
			[&](int index) { return _stamp[size_t(index)] <= memo->made; })
		&& std::all_of(memo->met.begin(), memo->met.end(), [](const AimMemo::Met &m)
			{ return m.unit->currentHeight() == m.height && m.unit->getFloatHeight() == m.floating; }))
		return memo->seen;

	// A target seen before may be seen along the same aim from here: when that point is one
	// the search tries and its line meets the target, the search finds some point, and
	// without smoke every line it may find is short enough to see along.
	const Position &cell = tile->getPosition();
	const Position corner(cell.x * CELL, cell.y * CELL, cell.z * LEVEL);
	const bool seenBefore = memo->valid && memo->seen && memo->viewer == viewer && memo->target == target;
	// The edge that sealed the lines of the viewer's last search for the target, if any.
	const int sealing = memo->viewer == viewer && memo->target == target ? memo->sealing : -1;
	const Position lastAim = memo->aim + corner;

	// Worked out again, noting every cell the lines cross.
	search.cells.swap(memo->cells);
	search.met.swap(memo->met);
	*memo = search;
	memo->cells.clear();
	memo->met.clear();
	if (++_noteStamp == 0)
	{
		std::fill(_noteMarks.begin(), _noteMarks.end(), 0u);
		_noteStamp = 1;
	}
	_noteMarks.resize(size_t(_battle->getTileCount()), 0u);
	_notes = &memo->cells;
	bool known = false;
	if (seenBefore && !sightCache().anySmoke)
	{
		const UnitAimPoints points(eye, tile, target);
		if (points.tries(lastAim) && points.farthest(eye) + 2 <= OBSCURITY_LIMIT)
		{
			std::vector<Position> &impact = sightCache().path;
			impact.clear();
			known = traceLine(eye, lastAim, false, &impact, viewer) == VOXEL_UNIT && !impact.empty()
				&& points.hits(lastAim, impact.back());
			if (known)
			{
				memo->seen = true;
				memo->aim = lastAim - corner;
			}
		}
	}
	Position aimed;
	if (!known)
	{
		memo->sealing = sealing;
		memo->seen = sightLine(tile, viewer, eye, &aimed, &memo->sealing);
		memo->aim = aimed - corner;
	}
	_notes = nullptr;
	// The units standing in those cells, or below them, whose bodies the lines may have met.
	const int levelSize = _battle->getWidth() * _battle->getLength();
	for (int index : memo->cells)
	{
		for (int cell : {index, index - levelSize})
		{
			if (cell < 0 || _cellUnit[size_t(cell)] == 0)
				continue;
			const CombatUnit *unit = _battle->getTile(cell)->getUnit();
			if (unit != nullptr && unit != viewer
				&& std::none_of(memo->met.begin(), memo->met.end(), [unit](const AimMemo::Met &m) { return m.unit == unit; }))
				memo->met.push_back({unit, unit->currentHeight(), unit->getFloatHeight()});
		}
	}
	memo->made = _clock;
	memo->valid = true;
	return memo->seen;
}

bool TileEngine::sightLine(const MapTile *tile, const CombatUnit *viewer, const Position &eye, Position *aimed,
	int *sealing) const
{
	Position aim;
	if (!findUnitAimPoint(eye, nullptr, &aim, tile, viewer, sealing))
		return false;
	if (aimed != nullptr)
		*aimed = aim;
	SightCache &cache = sightCache();
	std::vector<Position> &path = cache.path;
	path.clear();
	if (!cache.anySmoke)
	{
		// Without smoke only the length counts: a point for each step along the line's
		// driving axis up to the one it stops at, and that one again.
		const int d[3] = {aim.x - eye.x, aim.y - eye.y, aim.z - eye.z};
		int axis = std::abs(d[1]) > std::abs(d[0]) ? 1 : 0;
		if (std::abs(d[2]) > std::abs(d[axis]))
			axis = 2;
		int points = std::abs(d[axis]) + 1;
		if (traceLine(eye, aim, false, &path, viewer) != VOXEL_EMPTY && !path.empty())
		{
			const int hit[3] = {path.back().x, path.back().y, path.back().z}, start[3] = {eye.x, eye.y, eye.z};
			points = std::abs(hit[axis] - start[axis]) + 2;
		}
		return points <= OBSCURITY_LIMIT;
	}
	traceLine(eye, aim, true, &path, viewer);
	int obscurity = int(path.size());
	if (obscurity > OBSCURITY_LIMIT)
		return false;
	for (const Position &p : path)
	{
		// Smoke in a burning cell is lit by the flames and hides nothing.
		const MapTile *in = _battle->tileAt(Position(p.x / CELL, p.y / CELL, p.z / LEVEL));
		if (in != nullptr && in->getFire() == 0)
			obscurity += 10 * in->getSmoke();
		if (obscurity > OBSCURITY_LIMIT)
			return false;
	}
	return true;
}

void TileEngine::markSeen(SightCache &cache, CombatUnit *viewer, int index)
{
	if (cache.counted[size_t(index)] == cache.pass)
		return;
	cache.counted[size_t(index)] = cache.pass;
	MapTile *tile = _battle->getTile(index);
	tile->addVisible(1);
	viewer->noteVisibleTile(tile);
}

void TileEngine::markDiscovered(SightCache &cache, CombatUnit *viewer, int index)
{
	if (cache.discovered[size_t(index)] == cache.pass)
		return;
	cache.discovered[size_t(index)] = cache.pass;
	showDiscovered(cache, viewer, &index, 1);
}

void TileEngine::showDiscovered(SightCache &cache, CombatUnit *viewer, const int *cells, int count)
{
	// What a cell's flags are written through may as well be the map's size, as the compiler
	// sees it: what every cell needs is read once.
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), tileCount = battle.getTileCount();
	MapTile *tiles = battle.getTile(0);
	std::vector<int> *recording = cache.recording;
	unsigned *counted = cache.counted.data();
	const unsigned pass = cache.pass;
	const auto redraw = [](MapTile *t)
	{
		if (t->getUnit() != nullptr)
			t->getUnit()->setCacheInvalid(true);
	};
	// One cell at a time comes from the lines walked through smoke.
	if (recording != nullptr && count == 1)
		recording->push_back(cells[0]);
	else if (recording != nullptr)
		recording->insert(recording->end(), cells, cells + count);
	const auto fetch = [tiles](int shown)
	{
		const MapTile *ahead = tiles + shown;
		__builtin_prefetch(&ahead->getPosition());
		__builtin_prefetch(reinterpret_cast<const char *>(ahead) + sizeof(MapTile) - 1);
	};
	for (int i = 0; i < count; ++i)
	{
		// The cells are far apart on the map: the ones a few further on are fetched while
		// this one is shown, with those east and south of them, whose walls they show; what
		// a show reads of a cell lies from its position to its end.
		if (i + 6 < count)
		{
			const int later = cells[i + 6];
			fetch(later);
			if (later + width < tileCount)
			{
				fetch(later + 1);
				fetch(later + width);
			}
			else if (later + 1 < tileCount)
				fetch(later + 1);
		}
		const int index = cells[i];
		MapTile *tile = tiles + index;
		if (counted[index] != pass)
		{
			// As markSeen counts it.
			counted[index] = pass;
			tile->addVisible(1);
			viewer->noteVisibleTile(tile);
		}
		if (!tile->isDiscovered(2))
		{
			for (int flag = 0; flag < 3; ++flag)
				tile->setDiscovered(flag, true);
			redraw(tile);
		}
		// The walls that the cell shows: the west wall of the cell east of it, the north wall
		// of the one south of it.
		const Position &p = tile->getPosition();
		if (p.x + 1 < width)
		{
			MapTile *east = tile + 1;
			if (!east->isDiscovered(0))
			{
				east->setDiscovered(0, true);
				redraw(east);
			}
		}
		if (p.y + 1 < length)
		{
			MapTile *south = tile + width;
			if (!south->isDiscovered(1))
			{
				south->setDiscovered(1, true);
				redraw(south);
			}
		}
	}
}

void TileEngine::discoverAlong(SightCache &cache, CombatUnit *viewer, const Position &origin, const Position &target)
{
	Battlefield &battle = *_battle;
	// Only units on the map look out, at cells on the map.
	if (!battle.inside(origin) || !battle.inside(target))
		return;
	// The cell-step line of the sight rules, walked on the original axes: axis[0] drives,
	// axis[1] and axis[2] follow by their drifts. Every cell it passes lies between its ends,
	// so on the map.
	const int from[3] = {origin.x, origin.y, origin.z}, to[3] = {target.x, target.y, target.z};
	int axis[3] = {0, 1, 2};
	if (std::abs(to[1] - from[1]) > std::abs(to[0] - from[0]))
		std::swap(axis[0], axis[1]);
	if (std::abs(to[2] - from[2]) > std::abs(to[axis[0]] - from[axis[0]]))
		std::swap(axis[0], axis[2]);
	const int width = battle.getWidth();
	const int stride[3] = {1, width, width * battle.getLength()};
	// A step of +1 or −1 along an axis moves the step code by 1, 3 or 9.
	const int codeStride[3] = {1, 3, 9};
	int delta[3], step[3], indexStep[3], codeStep[3];
	for (int k = 0; k < 3; ++k)
	{
		const int a = axis[k];
		delta[k] = std::abs(to[a] - from[a]);
		step[k] = to[a] >= from[a] ? 1 : -1;
		indexStep[k] = step[k] * stride[a];
		codeStep[k] = step[k] * codeStride[a];
	}
	const int length = delta[0];
	int driftY = length / 2, driftZ = length / 2;
	int index = battle.tileIndex(origin);
	const uint8_t *smoke = cache.anySmoke ? cache.smoke.data() : nullptr;
	const unsigned *discovered = cache.discovered.data();
	const unsigned pass = cache.pass;
	uint64_t *steps = cache.steps.data();
	const auto thicken = [](int s) { return s <= 9 ? 10 * s : 98; };

	// The first cell is the origin itself, which nothing stands in front of.
	int density = smoke != nullptr && smoke[index] > 0 ? thicken(smoke[index]) : 0;
	if (discovered[index] != pass)
		markDiscovered(cache, viewer, index);
	if (length == 0 || density > DISCOVERY_LIMIT)
		return;
	for (int k = 1;; ++k)
	{
		// The next cell, the followers moving without branches: their turns come irregularly.
		const int last = index;
		index += indexStep[0];
		int code = 13 + codeStep[0];
		driftY -= delta[1];
		const int moveY = driftY >> 31;
		driftY += length & moveY;
		index += indexStep[1] & moveY;
		code += codeStep[1] & moveY;
		driftZ -= delta[2];
		const int moveZ = driftZ >> 31;
		driftZ += length & moveZ;
		index += indexStep[2] & moveZ;
		code += codeStep[2] & moveZ;

		bool end = k == length;
		unsigned outcome = unsigned(steps[last] >> (2 * code)) & 3u;
		if (outcome != STEP_PASSES)
		{
			if (outcome == STEP_UNKNOWN)
			{
				outcome = stepOutcome(last, index);
				steps[last] |= uint64_t(outcome) << (2 * code);
			}
			if (outcome == STEP_STOPS)
				return;
			end = end || outcome == STEP_SHOWS_AND_STOPS;
		}
		if (smoke != nullptr && smoke[index] > 0)
			density += thicken(smoke[index]);
		if (discovered[index] != pass)
			markDiscovered(cache, viewer, index);
		if (end || k + density > DISCOVERY_LIMIT)
			return;
	}
}

unsigned TileEngine::stepOutcome(int from, int to) const
{
	const MapTile *before = _battle->getTile(from), *here = _battle->getTile(to);
	const int vertical = levelBlockage(before, here, DT_NONE);
	const int horizontal = stepBlockage(before, here, DT_NONE);
	if (horizontal == -1 && vertical <= 127)
		return STEP_SHOWS_AND_STOPS;
	if ((horizontal == -1 ? 0 : horizontal) + vertical >= 128)
		return STEP_STOPS;
	return STEP_PASSES;
}

void TileEngine::refreshSightBoxes(SightCache &cache) const
{
	const int width = _battle->getWidth(), length = _battle->getLength(), height = _battle->getHeight();
	const auto stopsSight = [](const MapData *data) { return data != nullptr && data->getBlock(DT_NONE) != 0; };
	const auto own = [&](int index)
	{
		const MapTile *tile = _battle->getTile(index);
		const bool wall = stopsSight(tile->partData(MapTile::WEST_WALL)) || stopsSight(tile->partData(MapTile::NORTH_WALL))
			|| stopsSight(tile->partData(MapTile::OBJECT)) || cache.smoke[size_t(index)] > 0;
		return uint8_t((wall ? 1 : 0) | (stopsSight(tile->partData(MapTile::FLOOR)) ? 2 : 0));
	};
	if (!cache.blocksKnown)
	{
		cache.blockOwn.resize(size_t(_battle->getTileCount()));
		for (int i = 0; i < _battle->getTileCount(); ++i)
			cache.blockOwn[size_t(i)] = own(i);
		cache.accumulate(cache.walls, height,
			[&](int x, int y, int z) { return cache.blockOwn[size_t(x + width * (y + length * z))] & 1; });
		cache.accumulate(cache.floors, height,
			[&](int x, int y, int z) { return cache.blockOwn[size_t(x + width * (y + length * z))] >> 1; });
		cache.blocksKnown = true;
		cache.blocksDirty.clear();
		return;
	}
	for (int index : cache.blocksDirty)
	{
		const uint8_t now = own(index), before = cache.blockOwn[size_t(index)];
		const int x = index % width, y = index / width % length, z = index / (width * length);
		if ((now ^ before) & 1)
			cache.addAt(cache.walls, height, x, y, z, now & 1 ? 1 : -1);
		if ((now ^ before) & 2)
			cache.addAt(cache.floors, height, x, y, z, now & 2 ? 1 : -1);
		cache.blockOwn[size_t(index)] = now;
	}
	cache.blocksDirty.clear();
}

void TileEngine::discoverFromCell(SightCache &cache, CombatUnit *viewer, const Position &eye, int facing)
{
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	const int levelSize = width * length;
	const int up = height - 1 - eye.z, down = eye.z;
	const DiscoveryTree &tree =
		DiscoveryTree::forReach(std::min(VIEW_RADIUS, std::max(width, length) - 1), std::max(up, down));
	const DiscoveryTree::Node *nodes = tree.nodes().data();
	const DiscoveryTree::Span *spans = tree.spans().data();
	refreshSightBoxes(cache);
	const uint8_t *smoke = cache.anySmoke ? cache.smoke.data() : nullptr;
	unsigned *discovered = cache.discovered.data();
	const unsigned pass = cache.pass;
	uint64_t *steps = cache.steps.data();
	const auto thicken = [](int s) { return s <= 9 ? 10 * s : 98; };
	// Without smoke a line ends only where a step stops it, which stops all the lines of the
	// step alike: the lines can be swept cell by cell, all of a cell's at once.
	const DiscoverySweep *sweep = smoke == nullptr && _discoverySweep ? DiscoverySweep::forTree(tree) : nullptr;

	// Every line starts at the eye, which nothing stands in front of.
	const int origin = battle.tileIndex(eye);
	const int startDensity = smoke != nullptr && smoke[origin] > 0 ? thicken(smoke[origin]) : 0;
	if (discovered[origin] != pass)
		markDiscovered(cache, viewer, origin);
	if (startDensity > DISCOVERY_LIMIT)
		return;

	// The cone is two eighths of the tree's frame: u along the facing or along one side of
	// a diagonal one, v across it. Each is given by the map directions of u and v.
	struct Frame
	{
		int ux, uy, vx, vy;
	};
	Frame frames[2];
	const int sx = SIGN_X[facing], sy = SIGN_Y[facing];
	if (facing % 2 == 1)
	{
		frames[0] = {sx, 0, 0, sy};
		frames[1] = {0, sy, sx, 0};
	}
	else if (facing == 0 || facing == 4)
	{
		frames[0] = {0, sy, sx, 0};
		frames[1] = {0, sy, -sx, 0};
	}
	else
	{
		frames[0] = {sx, 0, 0, sy};
		frames[1] = {sx, 0, 0, -sy};
	}
	// How far the map reaches from the eye along a direction.
	const auto reach = [&](int dx, int dy)
	{
		const int r = dx > 0 ? width - 1 - eye.x : dx < 0 ? eye.x : dy > 0 ? length - 1 - eye.y : eye.y;
		return std::min(r, VIEW_RADIUS);
	};
	// Least targets are tested against limits in one go, a byte each: a node's lines reach
	// the map when (0x80 + limit) - least keeps the top bit of every byte.
	const auto limits = [](int u, int v, int w)
	{ return uint32_t(0x80 + u) | uint32_t(0x80 + std::min(v, 127)) << 8 | uint32_t(0x80 + std::min(w, 127)) << 16; };
	const auto fits = [](uint32_t limit, uint32_t least) { return ((limit - least) & 0x808080u) == 0x808080u; };
	// Cells newly seen are shown once the walk is done.
	int *fresh = cache.freshCells.data();
	int freshCount = 0;
	SightCache::TreeStep *stack = cache.treeSteps.data();
	for (const Frame &frame : frames)
	{
		const int reachU = reach(frame.ux, frame.uy), reachV = reach(frame.vx, frame.vy);
		const int stepU = frame.ux + frame.uy * width, stepV = frame.vx + frame.vy * width;
		const int codeU = frame.ux + 3 * frame.uy, codeV = frame.vx + 3 * frame.vy;
		const uint32_t limitUp = limits(reachU, reachV, up), limitDown = limits(reachU, reachV, down),
					   limitLevel = limits(reachU, reachV, std::max(up, down));

		// Where nothing in the frame stops a line, the walk marks the ends of all the lines at
		// once, as the sweep cannot.
		const int farX = eye.x + reachU * frame.ux + std::min(reachU, reachV) * frame.vx,
				  farY = eye.y + reachU * frame.uy + std::min(reachU, reachV) * frame.vy;
		const int x0 = std::min(eye.x, farX), x1 = std::max(eye.x, farX), y0 = std::min(eye.y, farY),
				  y1 = std::max(eye.y, farY);
		const bool open = cache.count(cache.walls, x0, x1, y0, y1, 0, height - 1) == 0
			&& (height == 1 || cache.count(cache.floors, x0, x1, y0, y1, 1, height - 1) == 0);
		if (sweep != nullptr && !open)
		{
			DiscoverySweep::Look look{origin, stepU, stepV, levelSize, codeU, codeV, limitUp, limitDown, limitLevel, steps,
				[](const void *engine, int from, int to)
				{ return static_cast<const TileEngine *>(engine)->stepOutcome(from, to); },
				this, discovered, pass, fresh, freshCount};
			sweep->sweep(look, cache.sweepLayers);
			freshCount = look.freshCount;
		}
		else
		{
			// When nothing in the box between the eye and the far end of a node's lines stops a line
			// or thickens it, each of them reaches its end, and so does the line to each cell it
			// passes, which lies in the cone: only the ends are left to mark.
			const auto openBelow = [&](int32_t node, int rise)
			{
				const DiscoveryTree::Span &span = spans[node];
				const int a = std::min<int>(span.most[0], reachU), b = std::min<int>(span.most[1], reachV);
				const int wUp = rise >= 0 ? std::min<int>(span.most[2], up) : 0;
				const int wDown = rise <= 0 ? std::min<int>(span.most[2], down) : 0;
				const int farX = eye.x + a * frame.ux + b * frame.vx, farY = eye.y + a * frame.uy + b * frame.vy;
				const int x0 = std::min(eye.x, farX), x1 = std::max(eye.x, farX), y0 = std::min(eye.y, farY),
						  y1 = std::max(eye.y, farY), z0 = eye.z - wDown, z1 = eye.z + wUp;
				if (cache.count(cache.walls, x0, x1, y0, y1, z0, z1) != 0
					|| (z0 != z1 && cache.count(cache.floors, x0, x1, y0, y1, z0 + 1, z1) != 0))
					return false;
				const auto mark = [&](int index)
				{
					fresh[freshCount] = index;
					freshCount += discovered[index] != pass;
					discovered[index] = pass;
				};
				const DiscoveryTree::Target *targets = tree.targets().data();
				for (int32_t t = span.firstTarget, last = tree.targetEnd(node); t < last; ++t)
				{
					const int tu = int(targets[t] & 0xff), tv = int(targets[t] >> 8 & 0xff), tw = int(targets[t] >> 16);
					if (tu > reachU || tv > reachV)
						continue;
					const int base = origin + tu * stepU + tv * stepV;
					if (tw == 0)
					{
						if (rise == 0)
							mark(base);
						continue;
					}
					if (rise >= 0 && tw <= up)
						mark(base + tw * levelSize);
					if (rise <= 0 && tw <= down)
						mark(base - tw * levelSize);
				}
				return true;
			};

			int top = 0;
			// When nothing in the box between a node's cell and the far end of its lines stops a
			// line or thickens it, every line below reaches its end: the cells of the nodes below
			// are marked in their order, without the steps' outcomes.
			const auto openAhead = [&](int32_t node, int index, int rise, int density)
			{
				const DiscoveryTree::Span &span = spans[node];
				const int a = std::min<int>(span.most[0], reachU), b = std::min<int>(span.most[1], reachV);
				if (a + density > DISCOVERY_LIMIT)
					return false;
				const int nearX = index % width, nearY = index / width % length, nearZ = index / levelSize;
				const int farX = eye.x + a * frame.ux + b * frame.vx, farY = eye.y + a * frame.uy + b * frame.vy;
				const int high = std::min<int>(span.most[2], up), low = std::min<int>(span.most[2], down);
				const int z0 = rise > 0 ? nearZ : eye.z - low, z1 = rise < 0 ? nearZ : eye.z + high;
				const int x0 = std::min(nearX, farX), x1 = std::max(nearX, farX), y0 = std::min(nearY, farY),
						  y1 = std::max(nearY, farY);
				return cache.count(cache.walls, x0, x1, y0, y1, z0, z1) == 0
					&& (z0 == z1 || cache.count(cache.floors, x0, x1, y0, y1, z0 + 1, z1) == 0);
			};
			struct Ahead
			{
				int32_t end, index;
				int rise;
			};
			// The nodes whose subtrees the walk is in; a way walked by itself stacks above them.
			Ahead aheadStack[2 * (VIEW_RADIUS + 2)];
			const auto markAhead = [&](int32_t node, int index, int rise, Ahead *ahead, const auto &self) -> void
			{
				int depth = 0;
				ahead[depth++] = {nodes[node].end, index, rise};
				for (int32_t i = node + 1; i < nodes[node].end;)
				{
					while (i >= ahead[depth - 1].end)
						--depth;
					const Ahead &parent = ahead[depth - 1];
					const DiscoveryTree::Node n = nodes[i];
					const uint32_t limit = parent.rise > 0 ? limitUp : parent.rise < 0 ? limitDown : limitLevel;
					if (!fits(limit, n.least()))
					{
						i = n.end;
						continue;
					}
					const int dv = n.flags() & DiscoveryTree::FOLLOWS;
					const int across = parent.index + stepU + dv * stepV;
					if ((n.flags() & DiscoveryTree::CLIMBS) != 0 && parent.rise == 0)
					{
						// Where the lines part to go up or down, each way is walked by itself.
						for (int way : {1, -1})
						{
							if (!fits(way > 0 ? limitUp : limitDown, n.least()))
								continue;
							const int at = across + way * levelSize;
							fresh[freshCount] = at;
							freshCount += discovered[at] != pass;
							discovered[at] = pass;
							if (n.end != i + 1)
								self(i, at, way, ahead + depth, self);
						}
						i = n.end;
						continue;
					}
					const int at = across + ((n.flags() & DiscoveryTree::CLIMBS) != 0 ? parent.rise * levelSize : 0);
					fresh[freshCount] = at;
					freshCount += discovered[at] != pass;
					discovered[at] = pass;
					if (n.end != i + 1)
						ahead[depth++] = {n.end, at, parent.rise};
					++i;
				}
			};

			// The step the walk takes next: the child found last, which a stack would give back
			// first, goes on at once without passing through the stack.
			struct Next
			{
				int32_t node, end, index;
				int density, rise, depth;
			};
			Next at{0, nodes[0].end, origin, startDensity, 0, 0};
			for (;;)
			{
				Next next{};
				bool hasNext = false;
				const int u = at.depth + 1;
				// The outcomes of the steps out of the node's cell serve all its children; those
				// worked out on the way go back at the end.
				uint64_t outcomes = steps[at.index];
				const uint64_t knownOutcomes = outcomes;
				const int ahead = at.index + stepU, aheadShift = 2 * (13 + codeU);
				// A child at depth u reached by a step that follows by dv and climbs (1), falls
				// (-1) or keeps to its level (0); rise tells where its lines go.
				const auto visit = [&](int32_t child, int32_t childEnd, int dv, int dz, int rise)
					__attribute__((always_inline))
				{
					const int index = ahead + dv * stepV + dz * levelSize;
					const int shift = aheadShift + 2 * (dv * codeV + dz * 9);
					unsigned outcome = unsigned(outcomes >> shift) & 3u;
					if (outcome == STEP_UNKNOWN)
					{
						outcome = stepOutcome(at.index, index);
						outcomes |= uint64_t(outcome) << shift;
					}
					if (outcome == STEP_STOPS)
						return;
					int density = at.density;
					if (smoke != nullptr && smoke[index] > 0)
						density += thicken(smoke[index]);
					fresh[freshCount] = index;
					freshCount += discovered[index] != pass;
					discovered[index] = pass;
					if (outcome != STEP_PASSES || u + density > DISCOVERY_LIMIT || childEnd == child + 1)
						return;
					// Now and then a whole subtree may lie in open ground, from the eye or from here.
					// Marking a subtree's cells costs a small part of walking it, so that even small
					// ones are worth a look.
					if (density == 0 && (u & (u - 1)) == 0 && u <= 32 && openBelow(child, rise))
						return;
					if ((u & 3) == 0 && childEnd - child > 8 && openAhead(child, index, rise, density))
					{
						markAhead(child, index, rise, aheadStack, markAhead);
						return;
					}
					if (hasNext)
						stack[top++] = SightCache::TreeStep(next.node, next.end, next.index, next.density, next.rise, next.depth);
					next = {child, childEnd, index, density, rise, u};
					hasNext = true;
				};
				const uint32_t limit = at.rise > 0 ? limitUp : at.rise < 0 ? limitDown : limitLevel;
				for (int32_t c = at.node + 1; c < at.end;)
				{
					const DiscoveryTree::Node n = nodes[c];
					const int32_t child = c;
					c = n.end;
					// Only lines to cells on the map count.
					if (!fits(limit, n.least()))
						continue;
					const int dv = n.flags() & DiscoveryTree::FOLLOWS;
					if ((n.flags() & DiscoveryTree::CLIMBS) == 0)
						visit(child, n.end, dv, 0, at.rise);
					else if (at.rise != 0)
						visit(child, n.end, dv, at.rise, at.rise);
					else
					{
						// The first climb: the lines that go up and those that go down part here.
						if (fits(limitUp, n.least()))
							visit(child, n.end, dv, 1, 1);
						if (fits(limitDown, n.least()))
							visit(child, n.end, dv, -1, -1);
					}
				}
				if (outcomes != knownOutcomes)
					steps[at.index] = outcomes;
				if (hasNext)
					at = next;
				else if (top > 0)
				{
					const SightCache::TreeStep step = stack[--top];
					at = {step.node(), step.end(), step.index(), step.density(), step.rise(), step.depth()};
				}
				else
					break;
			}
		}
		showDiscovered(cache, viewer, fresh, freshCount);
		freshCount = 0;
		// Lines steeper than they are long climb on z, which the tree leaves out: few and short.
		const int rise = std::max(up, down);
		for (int u = 0; u < rise && u <= reachU; ++u)
		{
			for (int v = 0; v <= u && v <= reachV; ++v)
			{
				for (int w = u + 1; w <= rise; ++w)
				{
					const int x = eye.x + u * frame.ux + v * frame.vx, y = eye.y + u * frame.uy + v * frame.vy;
					if (w <= up)
						discoverAlong(cache, viewer, eye, Position(x, y, eye.z + w));
					if (w <= down)
						discoverAlong(cache, viewer, eye, Position(x, y, eye.z - w));
				}
			}
		}
	}
}

void TileEngine::discoverCone(SightCache &cache, CombatUnit *unit, int facing, int eyeLevel, DiscoveryMemo *memo)
{
	Battlefield &battle = *_battle;
	const int width = battle.getWidth(), length = battle.getLength(), height = battle.getHeight();
	const Position &at = unit->getPosition();
	if (memo != nullptr)
	{
		if (memo->valid && memo->unit == unit && memo->origin == at && memo->facing == facing
			&& memo->eyeLevel == eyeLevel && memo->size == unit->getSize() && memo->width == width
			&& memo->length == length && memo->height == height
			&& std::all_of(memo->cells.begin(), memo->cells.end(),
				[&](int index) { return _nearStamp[size_t(index)] <= memo->made; }))
		{
			// The same lines over the same map: they mark the same cells in the same order.
			for (int index : memo->cells)
				markDiscovered(cache, unit, index);
			return;
		}
		memo->valid = false;
		memo->cells.clear();
		cache.recording = &memo->cells;
	}
	const bool swapped = facing == 0 || facing == 4;
	const int sx = SIGN_X[facing], sy = SIGN_Y[facing];
	const std::vector<int> &widths = coneWidths();
	const int size = unit->getSize();
	const Position eye(at.x, at.y, eyeLevel);
	// A one-cell unit's lines share their beginnings; a larger unit's lines start from each
	// of its cells, one by one.
	if (size == 1 && battle.inside(eye))
		discoverFromCell(cache, unit, eye, facing);
	for (int a = 0; a <= VIEW_RADIUS && size > 1; ++a)
	{
		// Along the facing the cell must be on the map, across it only the part on the map.
		const int alongStart = swapped ? at.y : at.x, alongSign = swapped ? sy : sx;
		const int along = alongStart + alongSign * a;
		if (along < 0 || along >= (swapped ? length : width))
			continue;
		int first = facing % 2 == 0 ? -a : 0;
		int last = facing % 2 == 0 ? std::min(a, widths[size_t(a)]) : widths[size_t(a)];
		first = std::max(first, -widths[size_t(a)]);
		int mapFirst, mapLast;
		onMap(swapped ? at.x : at.y, swapped ? sx : sy, swapped ? width : length, mapFirst, mapLast);
		first = std::max(first, mapFirst);
		last = std::min(last, mapLast);
		for (int b = first; b <= last; ++b)
		{
			const int x = swapped ? at.x + sx * b : along, y = swapped ? along : at.y + sy * b;
			for (int z = 0; z < height; ++z)
			{
				for (int xo = 0; xo < size; ++xo)
				{
					for (int yo = 0; yo < size; ++yo)
						discoverAlong(cache, unit, Position(at.x + xo, at.y + yo, eyeLevel), Position(x, y, z));
				}
			}
		}
	}
	cache.recording = nullptr;
	if (memo != nullptr)
	{
		memo->unit = unit;
		memo->origin = at;
		memo->facing = facing;
		memo->eyeLevel = eyeLevel;
		memo->size = unit->getSize();
		memo->width = width;
		memo->length = length;
		memo->height = height;
		memo->made = _clock;
		memo->valid = true;
	}
}

bool TileEngine::updateUnitVision(CombatUnit *unit)
{
	Battlefield &battle = *_battle;
	const size_t spottedBefore = unit->getUnitsSpottedThisTurn().size();
	const int facing =
		(Options::strafe && unit->getTurretType() >= 0 ? unit->getDirectionTurret() : unit->getDirection()) & 7;
	unit->getVisibleUnits().clear();
	// Everything the unit counted as seen is taken back; what it sees now counts again below.
	unit->forgetVisibleTiles();
	if (unit->isOutOfPlay())
		return false;

	SightCache &cache = sightCache();
	if (++cache.pass == 0)
	{
		std::fill(cache.counted.begin(), cache.counted.end(), 0);
		std::fill(cache.discovered.begin(), cache.discovered.end(), 0);
		cache.pass = 1;
	}
	const int height = battle.getHeight();
	const Position &at = unit->getPosition();
	const int viewerFaction = unit->getFaction();
	const bool player = viewerFaction == CombatUnit::FACTION_PLAYER;

	// The memos are kept by the units' places in the list.
	const std::vector<CombatUnit *> &units = battle.getUnits();
	cache.fit(units.size());
	const size_t self = size_t(std::find(units.begin(), units.end(), unit) - units.begin());

	// The units in the cone, in the order the cone is scanned: a, then b, then the level.
	cache.sightings.clear();
	for (size_t i = 0; i < units.size(); ++i)
	{
		CombatUnit *other = units[i];
		if (other->isOutOfPlay())
			continue;
		const bool hostile = other->getFaction() == CombatUnit::FACTION_HOSTILE;
		// What a hostile or neutral viewer would see of these changes nothing.
		if (!player && (viewerFaction != CombatUnit::FACTION_HOSTILE || hostile))
			continue;
		const Position &p = other->getPosition();
		for (int xo = 0; xo < other->getSize(); ++xo)
		{
			for (int yo = 0; yo < other->getSize(); ++yo)
			{
				MapTile *tile = battle.tileAt(p + Position(xo, yo, 0));
				int a = 0, b = 0;
				if (tile == nullptr || tile->getUnit() != other
					|| !coneCoordinates(facing, p.x + xo - at.x, p.y + yo - at.y, a, b))
					continue;
				const long long order = (static_cast<long long>(a) * (2 * VIEW_RADIUS + 1) + (b + VIEW_RADIUS)) * height + p.z;
				cache.sightings.push_back({order, tile, other, i, xo + 2 * yo});
			}
		}
	}
	std::sort(cache.sightings.begin(), cache.sightings.end(),
		[](const SightCache::Sighting &l, const SightCache::Sighting &r) { return l.order < r.order; });
	for (const SightCache::Sighting &seen : cache.sightings)
	{
		AimMemo *memo = self < units.size() && seen.part < 4
			? &cache.aims[(self * units.size() + seen.index) * 4 + size_t(seen.part)]
			: nullptr;
		if (!unitVisible(seen.tile, unit, memo))
			continue;
		CombatUnit *other = seen.unit;
		const bool hostile = other->getFaction() == CombatUnit::FACTION_HOSTILE;
		if (player)
		{
			MapTile *own = other->getTile() != nullptr ? other->getTile() : seen.tile;
			markSeen(cache, unit, battle.tileIndex(own->getPosition()));
			other->setVisible(true);
		}
		if ((hostile && player) || (!hostile && viewerFaction == CombatUnit::FACTION_HOSTILE))
		{
			unit->noteVisibleUnit(other);
			if (!player)
				other->setTurnsSinceSpotted(0);
		}
	}

	if (player)
	{
		// The eyes look out from the level above when the head reaches into it, never from
		// above the map.
		const MapTile *own = battle.tileAt(at);
		int eyeLevel = at.z;
		if (unit->currentHeight() + unit->getFloatHeight() - (own != nullptr ? own->surfaceLevel() : 0) >= HEAD_ROOM)
			eyeLevel = std::min(at.z + 1, height - 1);
		discoverCone(cache, unit, facing, eyeLevel, self < units.size() ? &cache.discoveries[self] : nullptr);
	}
	return unit->getUnitsSpottedThisTurn().size() > spottedBefore && !unit->getVisibleUnits().empty();
}

void TileEngine::updateVisionNear(const Position &position)
{
	for (CombatUnit *unit : _battle->getUnits())
	{
		if (tileDistance(unit->getPosition(), position) < VIEW_RADIUS)
			updateUnitVision(unit);
	}
}

void TileEngine::updateAllVision()
{
	for (CombatUnit *unit : _battle->getUnits())
	{
		if (unit->getTile() != nullptr)
			updateUnitVision(unit);
	}
}

}
