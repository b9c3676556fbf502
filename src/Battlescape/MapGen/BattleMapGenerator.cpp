/*
 * Builds the map of a battle and fills it. assembleBlocks() chooses a block for each 10 x 10 cell
 * of a grid, reads the blocks' tiles and route nodes into the battle, opens passages between base
 * modules and finally joins the routes of neighbouring cells. generateBattle() and
 * runFollowUpStage() reach it through buildMap(), then deploy units, uncover tiles and compute
 * light and vision, in that order, since each step uses what the one before left on the map.
 * buildEquipmentBattle() skips all this and lays a single row of floor for the crew. The steps
 * share _battle and members such as _craftPosition, _generateFuel and _unitId, so the craft, UFO
 * or base has to be set before generation begins.
 */
#include "BattleMapGenerator.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include "Battlescape/AlienBAIState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CivilianBAIState.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/TileEngine.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/RNG.h"
#include "Rules/MCDPatch.h"
#include "Rules/MapBlock.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

// Sizes in bytes. A map file has a header of three sizes, then records with one byte for each tile
// part. A route record has five links, three bytes apart from byte 4.
const size_t MAP_HEADER = 3, MAP_RECORD = 4, RMP_RECORD = 24;
const int RMP_LINKS = 5;
/// Link codes of the route files: an exit towards +x, +y, -x and -y.
const int EXIT_CODES[4] = {-2, -3, -4, -5};
// Matched by index with EXIT_CODES: entry 0 pairs an exit towards +x (-2) with the neighbour's
// exit towards -x (-4).
const int OPPOSITE_EXITS[4] = {-4, -5, -2, -3};

// Called from the constructor's initialiser list, where the _battle reference has to be bound, so
// a campaign without a battle fails there.
Battlefield &currentBattle(Campaign &campaign)
{
	if (campaign.getBattle() == nullptr)
		throw Exception("The battle map generator needs the campaign's battle");
	return *campaign.getBattle();
}

std::string sizeText(int width, int length)
{
	return std::to_string(width) + " x " + std::to_string(length);
}

/// The working grids of one assembly: one entry per cell of 10 x 10 tiles.
struct CellGrid
{
	// Every vector has one entry per cell and shares the index from at(). The constructor sizes
	// the later ones from blocks.size(), so blocks must stay declared before them.
	int columns, rows;
	std::vector<MapBlock *> blocks;
	/// The cell's block is decided, even when the terrain had none to give.
	std::vector<char> taken, landing, storage;
	std::vector<int> segments;
	/// For the cells a 20 x 20 block covers beyond its first: that first cell.
	std::vector<int> owner;

	CellGrid(int c, int r)
		: columns(std::max(c, 0)), rows(std::max(r, 0)), blocks(size_t(columns * rows), nullptr),
		  taken(blocks.size(), 0), landing(blocks.size(), 0), storage(blocks.size(), 0), segments(blocks.size(), -1),
		  owner(blocks.size(), -1)
	{
	}
	bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
	// Row by row: with 5 columns, cell (2, 3) has index 17. There is no range check, so callers
	// test inside(), free() or fits() first, or loop within the grid.
	int at(int c, int r) const { return c + r * columns; }
	bool free(int c, int r) const { return inside(c, r) && !taken[size_t(at(c, r))]; }
	/// Every cell of a block of that many cells at (c, r) lies in the grid.
	bool fits(int c, int r, int width, int length) const
	{
		return c >= 0 && r >= 0 && c + width <= columns && r + length <= rows;
	}
	bool anyLanding(int c, int r, int width, int length) const
	{
		for (int i = c; i < c + width; ++i)
		{
			for (int j = r; j < r + length; ++j)
			{
				if (landing[size_t(at(i, j))])
					return true;
			}
		}
		return false;
	}
	// Replaces whatever the cell held. A null block still marks the cell as taken, which keeps
	// later passes from drawing for it again.
	void put(int c, int r, MapBlock *block)
	{
		blocks[size_t(at(c, r))] = block;
		taken[size_t(at(c, r))] = 1;
	}
};

/// Cells a block covers along x and y.
int cellsOf(int tiles)
{
	// A remainder is dropped: 25 tiles make 2 cells.
	return tiles / BattleMapGenerator::CELL;
}

MapTile *tileAt(Battlefield &battle, int x, int y, int z)
{
	return battle.tileAt(Position(x, y, z));
}

// A null tile, as tileAt() gives for a place off the map, counts as having no part, so the seam
// code can test neighbours without checking them first.
bool hasPart(const MapTile *tile, int part)
{
	return tile != nullptr && tile->partData(part) != nullptr;
}

void clearPart(MapTile *tile, int part)
{
	if (tile != nullptr)
		tile->setPart(nullptr, -1, -1, part);
}

}

// A replaceable hook that does nothing for a battle without a tile engine.
BattleMapGenerator::Explosion BattleMapGenerator::castExplosion =
	[](Battlefield &battle, const Position &centre, int power, int type, int radius, CombatUnit *unit)
{
	if (TileEngine *engine = battle.getTileEngine())
		engine->castExplosion(centre, power, type, radius, unit);
};
BattleMapGenerator::MindMaker BattleMapGenerator::makeAlienMind =
	[](Battlefield &battle, CombatUnit &unit, RouteNode *node) -> BattleAIState *
{ return new AlienBAIState(&battle, &unit, node); };
BattleMapGenerator::MindMaker BattleMapGenerator::makeCivilianMind =
	[](Battlefield &battle, CombatUnit &unit, RouteNode *node) -> BattleAIState *
{ return new CivilianBAIState(&battle, &unit, node); };

// Only references and defaults are set here. _generateFuel starts true, and reading a block with
// items of its own turns it off.
BattleMapGenerator::BattleMapGenerator(Ruleset &rules, Campaign &campaign, ResourcePack *resources)
	: _rules(rules), _campaign(campaign), _battle(currentBattle(campaign)), _resources(resources), _craft(nullptr),
	  _ufo(nullptr), _base(nullptr), _terrorSite(nullptr), _alienBase(nullptr), _terrain(nullptr), _width(0),
	  _length(0), _height(0), _globeTexture(0), _globeShade(0), _unitId(0), _itemLevel(0),
	  _allowAutoEquip(!Options::disableAutoEquip), _squadOnly(false), _craftPosition(0, 0, 0),
	  _equipmentTile(nullptr), _generateFuel(true)
{
}

// Null is accepted and only clears the craft. Otherwise the speed is set to 0 before
// calculateSpeed() runs, and the craft is marked as being in a battle.
void BattleMapGenerator::setCraft(Craft *craft)
{
	_craft = craft;
	if (craft == nullptr)
		return;
	craft->setSpeed(0);
	craft->calculateSpeed();
	craft->setInBattlescape(true);
}

void BattleMapGenerator::setUfo(Ufo *ufo)
{
	_ufo = ufo;
	if (ufo == nullptr)
		return;
	ufo->setSpeed(0);
	ufo->calculateSpeed();
	ufo->setInBattlescape(true);
}

void BattleMapGenerator::setTargetBase(Base *base)
{
	_base = base;
	// The scoring of a base defence finds the base by this flag.
	if (base != nullptr)
		base->setInBattlescape(true);
}

// Files are kept by resolved path, so a block that fills many cells is read from disk once. The
// path is also handed back for use in error messages.
const std::string &BattleMapGenerator::dataFile(const std::string &relative, std::string &path)
{
	path = PlatformFiles::findDataFile(relative);
	auto known = _files.find(path);
	if (known != _files.end())
		return known->second;
	return _files.emplace(path, PlatformFiles::readFile(path)).first->second;
}

// Copies one block into the battle with its corner at the given tile, then lays out the block's
// items, and returns the height read. setOffset is the battle-wide number of the first of the
// sets, as addTileSets() returned it. The level the block stands on goes out through bottomLevel,
// which readRouteBlock() needs. Sets must already be loaded, because the tile values are turned
// into their records here.
int BattleMapGenerator::readMapBlock(MapBlock *block, int xOffset, int yOffset, const std::vector<MapDataSet *> &sets,
	int setOffset, bool discovered, bool craft, int *bottomLevel)
{
	std::string path;
	const std::string &data = dataFile("MAPS/" + block->getName() + ".MAP", path);
	ByteReader reader(reinterpret_cast<const uint8_t *>(data.data()), data.size(), path);
	if (reader.size() < MAP_HEADER)
		reader.fail("Invalid MAP file: the header is cut short");
	const int length = reader.s8(), width = reader.s8(), height = reader.s8();
	if (length <= 0 || width <= 0 || height <= 0)
		reader.fail("Invalid MAP file: a block of " + sizeText(width, length) + " tiles and " + std::to_string(height)
			+ " levels");
	const int mapHeight = _battle.getHeight();
	if (height > mapHeight)
		reader.fail("Height of map too big for this mission: " + std::to_string(height) + " levels, the battle has "
			+ std::to_string(mapHeight));
	// The cells are walked by the block's rule, which placed the block in its cells.
	if (width != block->getWidth() || length != block->getLength())
	{
		Log(LOG_WARNING) << path << ": the block is " << sizeText(width, length) << " tiles, its rule says "
						 << sizeText(block->getWidth(), block->getLength());
	}
	// readRouteBlock() reads this height back to place its nodes, so a block's map has to be read
	// before its routes.
	block->setHeight(height);

	// A block read over another stands on the highest floor at its corner.
	int bottom = 0;
	// Searches from the top down and stops above level 0, which is the default. With a floor at
	// level 2, a block 3 levels high fills levels 2 to 4 and needs a battle of at least 5 levels.
	for (int z = mapHeight - 1; z > 0; --z)
	{
		if (hasPart(tileAt(_battle, xOffset, yOffset, z), MapTile::FLOOR))
		{
			bottom = z;
			if (craft)
				_craftPosition.z = z;
			break;
		}
	}
	if (bottomLevel != nullptr)
		*bottomLevel = bottom;
	const int top = bottom + height - 1;
	if (top > mapHeight - 1)
		reader.fail("Something is wrong in your map definitions: the block would reach level " + std::to_string(top)
			+ " of a battle " + std::to_string(mapHeight) + " levels high");

	// Each value's record and set, looked up once.
	struct Target
	{
		MapData *record;
		int id, set;
	};
	std::array<Target, 256> targets{};
	int records = 0;
	{
		// Values number the records of all sets in sequence. With sets of 10 and 20 records, value
		// 9 is record 9 of the first, value 10 is record 0 of the second, and from 30 on the entry
		// stays null. Value 0 means no part, so it gets no entry.
		int set = 0, first = 0;
		for (int v = 1; v < 256; ++v)
		{
			while (set < int(sets.size()) && v - first >= int(sets[size_t(set)]->getSize()))
				first += int(sets[size_t(set++)]->getSize());
			if (set < int(sets.size()))
				targets[size_t(v)] = {sets[size_t(set)]->getRecord(size_t(v - first)), v - first, setOffset + set};
		}
		for (const MapDataSet *s : sets)
			records += int(s->getSize());
	}

	const int blockWidth = block->getWidth(), blockLength = block->getLength();
	const size_t volume = size_t(blockWidth) * size_t(blockLength) * size_t(height);
	// A file that ends early leaves the remaining cells as they are, and records beyond the
	// block's volume are ignored. A block of 10 x 10 tiles and 4 levels uses at most 400.
	const size_t count = std::min(reader.remaining() / MAP_RECORD, volume);
	int x = xOffset, y = yOffset, z = top;
	for (size_t n = 0; n < count; ++n)
	{
		// Taken before the tile is looked up, so that a cell off the map still uses up its record
		// and the following ones stay in step.
		const uint8_t *values = reader.take(MAP_RECORD);
		if (MapTile *tile = tileAt(_battle, x, y, z))
		{
			for (int part = 0; part < MapTile::PARTS; ++part)
			{
				const uint8_t v = values[part];
				if (v == 0)
				{
					// An empty floor keeps the ground that a block below laid.
					if (part != MapTile::FLOOR)
						tile->setPart(nullptr, -1, -1, part);
					continue;
				}
				const Target &t = targets[v];
				// Checked only when a cell uses the value, so the sets may cover fewer than 255
				// values as long as the block keeps within them.
				if (t.record == nullptr)
					reader.fail("Invalid MAP file: tile value " + std::to_string(v) + " at " + sizeText(x - xOffset, y - yOffset)
						+ " is beyond the " + std::to_string(records) + " records of the block's tile sets");
				tile->setPart(t.record, t.id, t.set, part);
			}
			if (craft && z == _craftPosition.z)
			{
				// The squad sees its craft and the air above it.
				for (int above = mapHeight - 1; above >= z; --above)
				{
					MapTile *column = tileAt(_battle, x, y, above);
					for (int i = 0; i < 3; ++i)
						column->setDiscovered(i, true);
					if (column->getUnit() != nullptr)
						column->getUnit()->setCacheInvalid(true);
				}
			}
			// Remembered so that a unit standing here is redrawn only when the cell's visibility
			// really changes.
			const bool was = tile->isDiscovered(2);
			tile->setDiscovered(2, discovered);
			if (discovered)
			{
				tile->setDiscovered(0, true);
				tile->setDiscovered(1, true);
			}
			if (was != discovered && tile->getUnit() != nullptr)
				tile->getUnit()->setCacheInvalid(true);
		}
		// Records run along x, then y, then downwards, starting with the block's top level.
		if (++x == xOffset + blockWidth)
		{
			x = xOffset;
			if (++y == yOffset + blockLength)
			{
				y = yOffset;
				--z;
			}
		}
	}

	// A block that brings its own items leaves the power sources without fuel.
	if (_generateFuel)
		_generateFuel = block->getItems().empty();
	RuleInventory *ground = _rules.getInventory("STR_GROUND");
	for (const auto &entry : block->getItems())
	{
		// An item unknown to the rules is logged and skipped rather than stopping the battle. Each
		// listed position on the map gets an item of its own.
		const RuleItem *rule = _rules.getItem(entry.first);
		if (rule == nullptr)
		{
			Log(LOG_WARNING) << "Map block " << block->getName() << ": no item " << entry.first;
			continue;
		}
		for (const Position &p : entry.second)
		{
			MapTile *tile = tileAt(_battle, xOffset + p.x, yOffset + p.y, p.z);
			if (tile == nullptr)
				continue;
			auto *item = new CombatItem(rule, _battle.getItemIdCounter());
			_battle.getItems().push_back(item);
			tile->addItem(item, ground);
		}
	}
	return height;
}

// Turns a block's route records into nodes in two passes. The first gives each usable record its
// number, the second makes the nodes and translates links, which may name records further on. With
// 7 nodes already in the battle and the second of three records unusable, the records get 7, -1
// and 8. A link to record 2 becomes 8, and one to record 1 becomes -1.
void BattleMapGenerator::readRouteBlock(MapBlock *block, int xOffset, int yOffset, int segment, int bottomLevel)
{
	std::string path;
	const std::string &data = dataFile("ROUTES/" + block->getName() + ".RMP", path);
	const size_t count = data.size() / RMP_RECORD;
	// Bytes are read as signed, which is how the exit codes come out negative: 254 reads as -2.
	const auto byte = [&data](size_t record, size_t at) { return int(int8_t(data[record * RMP_RECORD + at])); };
	const int mapHeight = _battle.getHeight();
	const int height = block->getHeight();

	// Nodes are numbered by their place in the battle's list, so the links are translated
	// from record numbers: a record that makes no node takes no number.
	std::vector<int> ids(count, -1);
	int next = int(_battle.getNodes().size());
	for (size_t n = 0; n < count; ++n)
	{
		const int y = byte(n, 0), x = byte(n, 1), level = byte(n, 2);
		// Levels count down from the block's top: in a block 4 high standing on level 0, level 0
		// is z = 3 and level 3 is z = 0.
		const Position p(xOffset + x, yOffset + y, bottomLevel + height - level - 1);
		if (x < 0 || y < 0 || level < 0 || x >= block->getWidth() || y >= block->getLength() || level >= mapHeight
			|| !_battle.inside(p))
			continue;
		// Must advance exactly when the second pass appends a node, since a node's id is its index
		// in the battle's list.
		ids[n] = next++;
	}
	int lost = 0;
	for (size_t n = 0; n < count; ++n)
	{
		if (ids[n] == -1)
			continue;
		const Position p(xOffset + byte(n, 1), yOffset + byte(n, 0), bottomLevel + height - byte(n, 2) - 1);
		auto *node = new RouteNode(ids[n], p, segment, byte(n, 19), byte(n, 20), byte(n, 21), byte(n, 22), byte(n, 23));
		node->getLinks().reserve(RMP_LINKS);
		for (int i = 0; i < RMP_LINKS; ++i)
		{
			// Links sit at bytes 4, 7, 10, 13 and 16. Negative ones are kept as they are, because
			// assembleBlocks() looks for the exit codes among them once all blocks are read.
			int link = byte(n, size_t(4 + 3 * i));
			if (link >= 0)
			{
				const int target = size_t(link) < count ? ids[size_t(link)] : -1;
				if (target == -1)
					++lost;
				link = target;
			}
			node->getLinks().push_back(link);
		}
		_battle.getNodes().push_back(node);
	}
	if (lost > 0)
	{
		Log(LOG_WARNING) << path << ": " << lost << " links name records that make no node";
	}
}

// Appends the sets to the battle's list and returns the index of the first. If the terrain brought
// 3 sets, the UFO's start at 3, and that offset is added to the set numbers stored in tiles. Each
// set is loaded before its patch modifies it.
int BattleMapGenerator::addTileSets(const std::vector<MapDataSet *> &sets)
{
	const int first = int(_battle.getMapDataSets().size());
	for (MapDataSet *set : sets)
	{
		set->loadData();
		if (const MCDPatch *patch = _rules.getMCDPatch(set->getName()))
			patch->modifyData(set);
		_battle.getMapDataSets().push_back(set);
	}
	return first;
}

// Decides every cell first and reads files afterwards. Landing ground is placed before anything
// else, then the mission's own blocks, then large blocks, and ordinary blocks fill what is left.
// Terrain goes into the battle before the UFO and the craft, so that these stand on the ground
// read beneath them. Exits are joined last, when all nodes exist.
void BattleMapGenerator::assembleBlocks()
{
	if (_terrain == nullptr)
		throw Exception("The battle map has no terrain");
	const std::string mission = _battle.getMissionType();
	const bool alienBase = mission == "STR_ALIEN_BASE_ASSAULT" || mission == "STR_MARS_THE_FINAL_ASSAULT";
	const int mapWidth = _battle.getWidth(), mapLength = _battle.getLength();
	CellGrid grid(cellsOf(mapWidth), cellsOf(mapLength));
	const int W = grid.columns, L = grid.rows;
	// Redraws of a place end after this many draws; then the first free cell is taken.
	const int drawLimit = 10 * W * L;
	const std::string mapSize = "the map of " + sizeText(mapWidth, mapLength) + " tiles";
	// A marker for cells covered by a neighbouring large block. It is recognised by address and
	// never read from a file.
	MapBlock filler("dummy", 0, 0, 0);

	// Scans row by row for a cell that satisfies usable. c and r change only on success.
	const auto firstFreeCell = [&grid](int &c, int &r, const auto &usable)
	{
		for (int j = 0; j < grid.rows; ++j)
		{
			for (int i = 0; i < grid.columns; ++i)
			{
				if (usable(i, j))
				{
					c = i;
					r = j;
					return true;
				}
			}
		}
		return false;
	};
	// Gives the cells landing ground and flags them, so that the craft avoids the UFO's cells and
	// their own routes are left out.
	const auto placeLanding = [&](int c, int r, int width, int length)
	{
		for (int i = c; i < c + width; ++i)
		{
			for (int j = r; j < r + length; ++j)
			{
				grid.landing[size_t(grid.at(i, j))] = 1;
				grid.put(i, j, _terrain->getRandomMapBlock(10, BLOCK_LANDING, false));
			}
		}
	};

	// The UFO's place.
	MapBlock *ufoBlock = nullptr;
	int ufoColumn = 0, ufoRow = 0;
	RuleTerrain *ufoTerrain = _ufo != nullptr ? _ufo->getRules()->getBattlescapeTerrainData() : nullptr;
	if (ufoTerrain != nullptr)
		ufoBlock = ufoTerrain->getRandomMapBlock(999, BLOCK_DEFAULT, false);
	if (ufoBlock != nullptr)
	{
		// Checked before the draw, because a block wider than the map would make the upper bound
		// negative. With 5 columns and a block 2 wide, columns 0 to 3 are possible.
		const int width = cellsOf(ufoBlock->getWidth()), length = cellsOf(ufoBlock->getLength());
		if (width > W || length > L)
			throw Exception("UFO block " + ufoBlock->getName() + " of " + sizeText(ufoBlock->getWidth(),
				ufoBlock->getLength()) + " tiles does not fit " + mapSize);
		ufoColumn = RNG::generate(0, W - width);
		ufoRow = RNG::generate(0, L - length);
		placeLanding(ufoColumn, ufoRow, width, length);
	}

	// The craft's place, off the UFO's landing ground.
	MapBlock *craftBlock = nullptr;
	RuleTerrain *craftTerrain = _craft != nullptr && !alienBase ? _craft->getRules()->getBattlescapeTerrainData() : nullptr;
	if (craftTerrain != nullptr)
		craftBlock = craftTerrain->getRandomMapBlock(999, BLOCK_DEFAULT, false);
	int craftWidth = 0, craftLength = 0;
	if (craftBlock != nullptr)
	{
		craftWidth = cellsOf(craftBlock->getWidth());
		craftLength = cellsOf(craftBlock->getLength());
		const std::string what = "Craft block " + craftBlock->getName() + " of "
			+ sizeText(craftBlock->getWidth(), craftBlock->getLength()) + " tiles";
		if (craftWidth > W || craftLength > L)
			throw Exception(what + " does not fit " + mapSize);
		int c = RNG::generate(0, W - craftWidth), r = RNG::generate(0, L - craftLength);
		// Redraws while the craft would touch the UFO's landing ground. After drawLimit draws the
		// grid is searched in order, so a place is found whenever one exists, and otherwise the
		// battle fails with an exception. On a 5 x 5 grid the limit is 250.
		for (int draws = 1; grid.anyLanding(c, r, craftWidth, craftLength); ++draws)
		{
			if (draws >= drawLimit)
			{
				// fits() has to come first, since anyLanding() does not check its range.
				const auto clear = [&](int i, int j)
				{ return grid.fits(i, j, craftWidth, craftLength) && !grid.anyLanding(i, j, craftWidth, craftLength); };
				if (!firstFreeCell(c, r, clear))
					throw Exception(what + " finds no place beside the UFO on " + mapSize);
				break;
			}
			c = RNG::generate(0, W - craftWidth);
			r = RNG::generate(0, L - craftLength);
		}
		// x and y are held in cells, not tiles, and are multiplied by CELL when the craft is read.
		// z is a level, set by readMapBlock().
		_craftPosition.x = c;
		_craftPosition.y = r;
		placeLanding(c, r, craftWidth, craftLength);
	}

	if (mission == "STR_TERROR_MISSION" && W > 0 && L > 0)
	{
		// One roll picks the roads. With odds of 30 and 30, a roll of 10 gives a road along x, 45
		// one along y, and 75 both with a crossing. Missing odds count as 0.
		const int roll = RNG::generate(0, 99);
		const std::vector<int> odds = _terrain->getRoadTypeOdds();
		const int alongX = odds.size() > 0 ? odds[0] : 0, alongY = odds.size() > 1 ? odds[1] : 0;
		const bool both = roll >= alongX + alongY;
		const bool roadX = roll < alongX || both, roadY = (roll >= alongX && roll < alongX + alongY) || both;
		// The roads keep off the craft's rows and columns.
		const auto offCraft = [&](int i, int j)
		{
			return craftBlock == nullptr
				|| ((i < _craftPosition.x || i >= _craftPosition.x + craftWidth)
					&& (j < _craftPosition.y || j >= _craftPosition.y + craftLength));
		};
		// With a craft, the search starts on the craft's own cell, which offCraft() refuses, so at
		// least one draw follows.
		int c = _craftPosition.x, r = _craftPosition.y;
		bool found = true;
		if (craftBlock == nullptr)
		{
			c = RNG::generate(0, W - 1);
			r = RNG::generate(0, L - 1);
		}
		for (int draws = 0; !offCraft(c, r); ++draws)
		{
			if (draws >= drawLimit)
			{
				found = firstFreeCell(c, r, offCraft);
				break;
			}
			c = RNG::generate(0, W - 1);
			r = RNG::generate(0, L - 1);
		}
		if (!found)
		{
			Log(LOG_WARNING) << "No room for a road beside the craft on " << mapSize;
		}
		else
		{
			if (both)
				grid.put(c, r, _terrain->getRandomMapBlock(10, BLOCK_CROSSING, false));
			// The crossing is already in place, so the free() tests leave it alone. Landing ground
			// is taken as well and simply interrupts the road.
			if (roadX)
			{
				for (int i = 0; i < W; ++i)
				{
					if (grid.free(i, r))
						grid.put(i, r, _terrain->getRandomMapBlock(10, BLOCK_ROAD_X, false));
				}
			}
			if (roadY)
			{
				for (int j = 0; j < L; ++j)
				{
					if (grid.free(c, j))
						grid.put(c, j, _terrain->getRandomMapBlock(10, BLOCK_ROAD_Y, false));
				}
			}
		}
	}
	else if (mission == "STR_BASE_DEFENSE")
	{
		if (_base != nullptr)
		{
			for (const BaseFacility *facility : *_base->getFacilities())
			{
				// Facilities still being built get no module. Their cells are filled with empty
				// blocks below.
				if (facility->getBuildTime() != 0)
					continue;
				const RuleBaseFacility *rule = facility->getRules();
				const std::string mapName = rule->getMapName();
				// The smaller of the length and 2 is subtracted, so a name of one letter cannot
				// wrap the unsigned index. The length test in the condition then rejects it.
				const size_t digits = mapName.size() - std::min<size_t>(mapName.size(), 2);
				if (mapName.size() < 2 || !isdigit(static_cast<unsigned char>(mapName[digits]))
					|| !isdigit(static_cast<unsigned char>(mapName[digits + 1])))
					throw Exception("Base facility " + rule->getType() + ": its map name \"" + mapName
						+ "\" does not end in two digits");
				const std::string stem = mapName.substr(0, digits);
				const int first = std::stoi(mapName.substr(digits));
				// A facility's blocks are numbered row by row from the two digits of its map name.
				// A 2 x 2 facility ending in 04 uses 04 and 05 for its upper row, 06 and 07 for
				// the lower.
				int counter = 0;
				for (int r = facility->getY(); r < facility->getY() + rule->getSize(); ++r)
				{
					for (int c = facility->getX(); c < facility->getX() + rule->getSize(); ++c)
					{
						// Advances even for a cell off the grid, so the remaining cells keep their
						// right blocks.
						const int number = first + counter++;
						const std::string name = stem + (number < 10 ? "0" : "") + std::to_string(number);
						if (!grid.inside(c, r))
							continue;
						MapBlock *block = nullptr;
						for (const auto &candidate : _terrain->getMapBlocks())
						{
							if (candidate->getName() == name)
							{
								block = candidate.get();
								break;
							}
						}
						// If the terrain has no block of that name, null is stored: the cell
						// counts as decided and no block is read for it.
						grid.put(c, r, block);
						grid.storage[size_t(grid.at(c, r))] = rule->getStorage() > 0;
					}
				}
			}
		}
		// Leaves no cell free, so the passes for large and ordinary blocks below add nothing to a
		// base.
		for (int c = 0; c < W; ++c)
		{
			for (int r = 0; r < L; ++r)
			{
				if (grid.free(c, r))
					grid.put(c, r, _terrain->getRandomMapBlock(10, BLOCK_EMPTY, false));
			}
		}
	}
	else if (alienBase)
	{
		const bool final = mission == "STR_MARS_THE_FINAL_ASSAULT";
		const int centreType = final ? BLOCK_FINAL_CENTRE : BLOCK_ALIEN_BASE_CENTRE;
		if (W < 2 || L < 2)
		{
			const MapBlock *centre = _terrain->getRandomMapBlock(20, centreType, false);
			throw Exception("The base centre block " + (centre != nullptr ? centre->getName() + " " : std::string())
				+ "of 20 x 20 tiles does not fit " + mapSize);
		}
		int c = RNG::generate(0, W - 2), r = RNG::generate(0, L - 2);
		MapBlock *centre = _terrain->getRandomMapBlock(20, centreType, false);
		grid.put(c, r, centre);
		// The block itself belongs to the upper left cell. k = 1, 2, 3 are the cells to its right,
		// below it and diagonally below, and each records that first cell as its owner.
		for (int k = 1; k < 4; ++k)
		{
			const int i = c + k % 2, j = r + k / 2;
			grid.put(i, j, &filler);
			grid.owner[size_t(grid.at(i, j))] = grid.at(c, r);
		}
		for (int special = 0; special < 2; ++special)
		{
			bool found = true;
			// c and r still name the cell filled last, so each special block starts with a fresh
			// draw.
			for (int draws = 0; !grid.free(c, r); ++draws)
			{
				if (draws >= drawLimit)
				{
					found = firstFreeCell(c, r, [&grid](int i, int j) { return grid.free(i, j); });
					break;
				}
				c = RNG::generate(0, W - 1);
				r = RNG::generate(0, L - 1);
			}
			if (!found)
			{
				Log(LOG_WARNING) << "No room for the base's special blocks on " << mapSize;
				break;
			}
			grid.put(c, r, _terrain->getRandomMapBlock(10, BLOCK_SPECIAL, false));
		}
	}
	else if (mission == "STR_MARS_CYDONIA_LANDING")
	{
		const auto usable = [&grid](int i, int j) { return grid.free(i, j) && !grid.landing[size_t(grid.at(i, j))]; };
		// A map of one cell across draws 0 there.
		int c = RNG::generate(0, std::max(W - 2, 0)), r = RNG::generate(0, std::max(L - 2, 0));
		bool found = true;
		for (int draws = 0; !usable(c, r); ++draws)
		{
			if (draws >= drawLimit)
			{
				found = firstFreeCell(c, r, usable);
				break;
			}
			c = RNG::generate(0, W - 1);
			r = RNG::generate(0, L - 1);
		}
		if (found)
			grid.put(c, r, _terrain->getRandomMapBlock(10, BLOCK_SPECIAL, false));
		else
		{
			Log(LOG_WARNING) << "No room for the landing's special block on " << mapSize;
		}
	}

	// Large blocks where four free cells allow.
	const int largeLimit = _terrain->getLargeBlockLimit();
	if (largeLimit != 0 && W >= 2 && L >= 2)
	{
		int placed = 0;
		// Stops at the terrain's limit or after 51 tries, whichever comes first. A negative limit
		// is never reached, so only the tries bound it.
		for (int tries = 0; tries < 51 && placed != largeLimit; ++tries)
		{
			const int c = RNG::generate(0, W - 2), r = RNG::generate(0, L - 2);
			if (!grid.free(c, r) || !grid.free(c + 1, r) || !grid.free(c, r + 1) || !grid.free(c + 1, r + 1)
				|| grid.anyLanding(c, r, 2, 2))
				continue;
			// A terrain without such a block leaves the cells to the ordinary ones.
			MapBlock *large = _terrain->getRandomMapBlock(20, BLOCK_DEFAULT, true);
			if (large == nullptr)
				continue;
			grid.put(c, r, large);
			for (int k = 1; k < 4; ++k)
			{
				const int i = c + k % 2, j = r + k / 2;
				grid.put(i, j, &filler);
				grid.owner[size_t(grid.at(i, j))] = grid.at(c, r);
			}
			++placed;
		}
	}

	// The rest, row by row.
	for (int r = 0; r < L; ++r)
	{
		for (int c = 0; c < W; ++c)
		{
			if (!grid.free(c, r))
				continue;
			// Rolls of 61 to 100 out of 0 to 100 give an alien base a crossing block, about two
			// cells in five.
			if (alienBase && RNG::generate(0, 100) > 60)
				grid.put(c, r, _terrain->getRandomMapBlock(10, BLOCK_CROSSING, false));
			else
				grid.put(c, r, _terrain->getRandomMapBlock(10, grid.landing[size_t(grid.at(c, r))] ? BLOCK_LANDING : BLOCK_DEFAULT,
					false));
		}
	}
	for (const auto &block : _terrain->getMapBlocks())
		block->resetTimesUsed();

	const int terrainSets = addTileSets(_terrain->getMapDataSets());

	// Each read block's routes take the next segment; the cells a large block covers take
	// its own, so that exits beside them lead into it. Cells without routes have none.
	int segment = 0;
	for (int r = 0; r < L; ++r)
	{
		for (int c = 0; c < W; ++c)
		{
			const size_t cell = size_t(grid.at(c, r));
			MapBlock *block = grid.blocks[cell];
			if (block == &filler)
			{
				// The owner is the upper left cell of the large block, so this row-by-row walk has
				// already given it its segment.
				grid.segments[cell] = grid.segments[size_t(grid.owner[cell])];
				continue;
			}
			if (block == nullptr)
				continue;
			grid.segments[cell] = segment;
			int bottom = 0;
			readMapBlock(block, c * CELL, r * CELL, _terrain->getMapDataSets(), terrainSets, false, false, &bottom);
			// Landing ground contributes tiles but no routes, and its number is not used up. The
			// UFO's and craft's own segments replace it further down.
			if (!grid.landing[cell])
			{
				readRouteBlock(block, c * CELL, r * CELL, segment, bottom);
				++segment;
			}
		}
	}

	if (mission == "STR_BASE_DEFENSE" || alienBase)
	{
		// Openings between neighbouring modules.
		const int setNumber = alienBase ? 2 : 1;
		const int wallNorth = alienBase ? 17 : 14, wallWest = alienBase ? 18 : 13;
		const std::vector<MapDataSet *> &sets = _terrain->getMapDataSets();
		if (int(sets.size()) <= setNumber)
			throw Exception("Terrain " + _terrain->getName() + " needs tile set " + std::to_string(setNumber)
				+ " for the openings between modules");
		MapDataSet *seams = sets[size_t(setNumber)];
		// Tested before getRecord() is called. An alien base uses records up to 19 and needs 20 of
		// them; a player's base uses records up to 14 and needs 15.
		if (int(seams->getSize()) <= std::max(wallNorth, wallWest + 1))
			throw Exception("Tile set " + seams->getName() + " of terrain " + _terrain->getName() + " has "
				+ std::to_string(seams->getSize()) + " records, the openings between modules use records "
				+ std::to_string(wallNorth) + " and " + std::to_string(wallWest + 1));
		const int seamFloor = 63;
		if (alienBase && int(sets[1]->getSize()) <= seamFloor)
			throw Exception("Tile set " + sets[1]->getName() + " of terrain " + _terrain->getName() + " has "
				+ std::to_string(sets[1]->getSize()) + " records, the openings between modules use record 63");
		const int seamSet = terrainSets + setNumber;
		MapData *north = seams->getRecord(size_t(wallNorth)), *west = seams->getRecord(size_t(wallWest));
		MapData *post = seams->getRecord(size_t(wallWest + 1));
		MapData *floor = alienBase ? sets[1]->getRecord(size_t(seamFloor)) : nullptr;
		// Cells holding this block are compared by address and treated as solid ground: they get
		// no openings, nor do their neighbours towards them.
		MapBlock *empty = _terrain->getRandomMapBlock(10, BLOCK_EMPTY, false);
		const auto T = [this](int x, int y, int z = 0) { return tileAt(_battle, x, y, z); };
		// A side can be opened when its edge tile has an object that the tile one step further in
		// does not share.
		const auto opens = [](const MapTile *edge, const MapTile *inside)
		{
			return hasPart(edge, MapTile::OBJECT)
				&& (!hasPart(inside, MapTile::OBJECT) || inside->partData(MapTile::OBJECT) != edge->partData(MapTile::OBJECT));
		};
		for (int c = 0; c < W; ++c)
		{
			for (int r = 0; r < L; ++r)
			{
				const size_t cell = size_t(grid.at(c, r));
				if (grid.blocks[cell] == empty)
					continue;
				const int cx = c * CELL, cy = r * CELL;
				if (grid.storage[cell])
				{
					// Takes every other tile in a chequered pattern: even x starts at the cell's
					// first row, odd x at the second. A position counts only on level 1, on a
					// floor without an object and without walls towards its +x and +y neighbours.
					for (int px = cx; px < cx + CELL; ++px)
					{
						for (int py = cy + px % 2; py < cy + CELL; py += 2)
						{
							const MapTile *shelf = T(px, py, 1);
							if (hasPart(shelf, MapTile::FLOOR) && !hasPart(shelf, MapTile::OBJECT)
								&& !hasPart(T(px + 1, py, 1), MapTile::WEST_WALL)
								&& !hasPart(T(px, py + 1, 1), MapTile::NORTH_WALL))
								_battle.getStoragePositions().push_back(Position(px, py, 1));
						}
					}
					// With several storage cells, the last one visited sets the tile.
					_equipmentTile = T(cx + 5, cy + 5);
				}
				// Opens the side towards +x, three tiles wide. For cell (2, 1) these are the tiles
				// x = 29, y = 13 to 15, and the west walls of the neighbour's tiles at x = 30 go
				// as well.
				if (c < W - 1 && grid.blocks[size_t(grid.at(c + 1, r))] != empty && opens(T(cx + 9, cy + 4), T(cx + 8, cy + 4)))
				{
					for (int k = 3; k <= 5; ++k)
					{
						clearPart(T(cx + 9, cy + k), MapTile::WEST_WALL);
						clearPart(T(cx + 9, cy + k), MapTile::OBJECT);
					}
					// If the edge also has an object beside the gap, north walls at offsets 3 and
					// 6 close the two ends of the passage.
					if (hasPart(T(cx + 9, cy + 2), MapTile::OBJECT))
					{
						T(cx + 9, cy + 3)->setPart(north, wallNorth, seamSet, MapTile::NORTH_WALL);
						T(cx + 9, cy + 6)->setPart(north, wallNorth, seamSet, MapTile::NORTH_WALL);
					}
					if (alienBase)
					{
						if (!hasPart(T(cx + 10, cy + 3), MapTile::NORTH_WALL))
							T(cx + 10, cy + 3)->setPart(post, wallWest + 1, seamSet, MapTile::OBJECT);
						for (int k = 3; k <= 5; ++k)
							T(cx + 9, cy + k)->setPart(floor, seamFloor, terrainSets + 1, MapTile::FLOOR);
					}
					for (int k = 3; k <= 5; ++k)
						clearPart(T(cx + 10, cy + k), MapTile::WEST_WALL);
				}
				// The same towards +y, with x and y exchanged and west walls in place of north
				// ones.
				if (r < L - 1 && grid.blocks[size_t(grid.at(c, r + 1))] != empty && opens(T(cx + 4, cy + 9), T(cx + 4, cy + 8)))
				{
					for (int k = 3; k <= 5; ++k)
					{
						clearPart(T(cx + k, cy + 9), MapTile::NORTH_WALL);
						clearPart(T(cx + k, cy + 9), MapTile::OBJECT);
					}
					if (hasPart(T(cx + 2, cy + 9), MapTile::OBJECT))
					{
						T(cx + 3, cy + 9)->setPart(west, wallWest, seamSet, MapTile::WEST_WALL);
						T(cx + 6, cy + 9)->setPart(west, wallWest, seamSet, MapTile::WEST_WALL);
					}
					if (alienBase)
					{
						if (!hasPart(T(cx + 3, cy + 10), MapTile::WEST_WALL))
							T(cx + 3, cy + 10)->setPart(post, wallWest + 1, seamSet, MapTile::OBJECT);
						for (int k = 3; k <= 5; ++k)
							T(cx + k, cy + 9)->setPart(floor, seamFloor, terrainSets + 1, MapTile::FLOOR);
					}
					for (int k = 3; k <= 5; ++k)
						clearPart(T(cx + k, cy + 10), MapTile::NORTH_WALL);
				}
			}
		}
	}

	if (ufoBlock != nullptr)
	{
		// The UFO's sets join the list after the terrain's, so its tiles need an offset of their
		// own.
		const int first = addTileSets(ufoTerrain->getMapDataSets());
		int bottom = 0;
		readMapBlock(ufoBlock, ufoColumn * CELL, ufoRow * CELL, ufoTerrain->getMapDataSets(), first, false, false, &bottom);
		readRouteBlock(ufoBlock, ufoColumn * CELL, ufoRow * CELL, RouteNode::SEGMENT_UFO, bottom);
		for (int i = ufoColumn; i < ufoColumn + cellsOf(ufoBlock->getWidth()); ++i)
		{
			for (int j = ufoRow; j < ufoRow + cellsOf(ufoBlock->getLength()); ++j)
				grid.segments[size_t(grid.at(i, j))] = RouteNode::SEGMENT_UFO;
		}
	}
	if (craftBlock != nullptr)
	{
		const int first = addTileSets(craftTerrain->getMapDataSets());
		const int x = _craftPosition.x * CELL, y = _craftPosition.y * CELL;
		int bottom = 0;
		readMapBlock(craftBlock, x, y, craftTerrain->getMapDataSets(), first, true, true, &bottom);
		readRouteBlock(craftBlock, x, y, RouteNode::SEGMENT_CRAFT, bottom);
		for (int i = _craftPosition.x; i < _craftPosition.x + craftWidth; ++i)
		{
			for (int j = _craftPosition.y; j < _craftPosition.y + craftLength; ++j)
				grid.segments[size_t(grid.at(i, j))] = RouteNode::SEGMENT_CRAFT;
		}
	}

	// Exits: a node's link towards a side joins the nodes of the neighbouring block whose
	// links lead back the other way.
	std::vector<RouteNode *> &nodes = _battle.getNodes();
	// An exit in cell (1, 1) towards +x, code -2, looks for nodes in cell (2, 1) with a link of
	// -4. Each such link is set to this node's id, and this link takes the id of the last one
	// found. Rewritten links are no longer exit codes, so they are not joined again when the loop
	// reaches the other node. An exit without a partner keeps its code.
	for (RouteNode *node : nodes)
	{
		const int c = node->getPosition().x / CELL, r = node->getPosition().y / CELL;
		if (!grid.inside(c, r))
			continue;
		const int own = node->getSegment();
		const int neighbours[4] = {grid.inside(c + 1, r) ? grid.segments[size_t(grid.at(c + 1, r))] : -1,
			grid.inside(c, r + 1) ? grid.segments[size_t(grid.at(c, r + 1))] : -1,
			grid.inside(c - 1, r) ? grid.segments[size_t(grid.at(c - 1, r))] : -1,
			grid.inside(c, r - 1) ? grid.segments[size_t(grid.at(c, r - 1))] : -1};
		for (int &link : node->getLinks())
		{
			for (int d = 0; d < 4; ++d)
			{
				// An exit never leads back into its own block.
				if (link != EXIT_CODES[d] || neighbours[d] == -1 || neighbours[d] == own)
					continue;
				// The nodes of the neighbouring cell: a large block has exits in each of
				// its cells.
				const int nc = c + (d == 0 ? 1 : d == 2 ? -1 : 0), nr = r + (d == 1 ? 1 : d == 3 ? -1 : 0);
				int joined = link;
				for (RouteNode *other : nodes)
				{
					if (other->getSegment() != neighbours[d] || other->getPosition().x / CELL != nc
						|| other->getPosition().y / CELL != nr)
						continue;
					for (int &back : other->getLinks())
					{
						if (back == OPPOSITE_EXITS[d])
						{
							back = node->getId();
							joined = other->getId();
						}
					}
				}
				link = joined;
				break;
			}
		}
	}
}

// Checks the size as well as the name, so callers can stop on a bad rule before they change the
// battle.
RuleAlienDeployment *BattleMapGenerator::findDeployment(const std::string &name) const
{
	RuleAlienDeployment *deployment = _rules.getAlienDeployment(name);
	if (deployment == nullptr)
		throw Exception("Mission " + _battle.getMissionType() + ": the rules have no alien deployment " + name);
	const int width = deployment->getWidth(), length = deployment->getLength(), height = deployment->getHeight();
	if (width < 1 || width > MAX_MAP_SIZE || length < 1 || length > MAX_MAP_SIZE || height < 1 || height > MAX_MAP_HEIGHT)
		throw Exception("Mission " + _battle.getMissionType() + ": alien deployment " + name + " asks for a map of "
			+ sizeText(width, length) + " tiles and " + std::to_string(height) + " levels; it must be 1 to "
			+ std::to_string(MAX_MAP_SIZE) + " tiles across and 1 to " + std::to_string(MAX_MAP_HEIGHT) + " levels high");
	return deployment;
}

RuleTerrain *BattleMapGenerator::drawTerrain(const RuleAlienDeployment &deployment) const
{
	const std::vector<std::string> names = deployment.getTerrains();
	const std::string what = "Mission " + _battle.getMissionType() + ", alien deployment " + deployment.getType();
	if (names.empty())
		throw Exception(what + ": no terrain to choose from");
	const std::string &name = names[size_t(RNG::generate(0, int(names.size()) - 1))];
	RuleTerrain *terrain = _rules.getTerrain(name);
	if (terrain == nullptr)
		throw Exception(what + ": the rules have no terrain " + name);
	return terrain;
}

// Takes the first terrain in the rules' order that lists the texture and suits the hemisphere.
// Hemisphere 0 suits any latitude, a negative one needs a latitude below 0, and the equator counts
// with the positive side. If none matches, the last terrain listed is used; an empty list gives
// null.
RuleTerrain *BattleMapGenerator::pickTerrain(int texture, double latitude) const
{
	const std::vector<std::string> &names = _rules.getTerrainList();
	for (const std::string &name : names)
	{
		RuleTerrain *terrain = _rules.getTerrain(name);
		if (terrain == nullptr)
			continue;
		const int hemisphere = terrain->getHemisphere();
		for (int listed : terrain->getTextures())
		{
			if (listed == texture
				&& (hemisphere == 0 || (hemisphere < 0 && latitude < 0) || (hemisphere > 0 && latitude >= 0)))
				return terrain;
		}
	}
	return names.empty() ? nullptr : _rules.getTerrain(names.back());
}

// The order matters: initMap() makes the cells, initUtilities() sets up the engines for them, and
// only then are blocks read in. _terrain must already be chosen.
void BattleMapGenerator::buildMap(const RuleAlienDeployment &deployment)
{
	if (_resources == nullptr)
		throw Exception("The battle map generator needs the resource pack for the battle's engines");
	_width = deployment.getWidth();
	_length = deployment.getLength();
	_height = deployment.getHeight();
	_battle.initMap(_width, _length, _height);
	// The engines keep data per cell, so each map gets its own.
	_battle.initUtilities(_resources);
	assembleBlocks();
}

// Builds a first-stage battle. The terrain comes from the deployment's own list or, if that is
// empty, from the globe texture. The squad is placed before the aliens and the civilians, fuel is
// laid before a crash sets off power sources, and light and vision come last, when tiles and units
// are settled.
void BattleMapGenerator::generateBattle()
{
	const std::string mission = _battle.getMissionType();
	// A UFO's own deployment says who is aboard, whatever the mission.
	const std::string name = _ufo != nullptr ? _ufo->getRules()->getType() : mission;
	RuleAlienDeployment *deployment = findDeployment(name);
	_unitId = CombatUnit::FIRST_RULE_UNIT_ID;

	if (deployment->getTerrains().empty())
	{
		// Without a UFO the latitude is 0, which rules out terrains of the negative hemisphere.
		const double latitude = _ufo != nullptr ? _ufo->getLatitude() : 0.0;
		_terrain = pickTerrain(_globeTexture, latitude);
		if (_terrain == nullptr)
			throw Exception("Mission " + mission + ", alien deployment " + name + ": the rules have no terrain");
	}
	else
		_terrain = drawTerrain(*deployment);
	if (deployment->getShade() != -1)
		_globeShade = deployment->getShade();

	buildMap(*deployment);
	if (_craft != nullptr || _base != nullptr)
		deploySquad();
	deployHostiles(*deployment, _rules.getAlienRace(_raceName));
	deployNeutrals(deployment->getCivilians());

	if (_generateFuel)
		stockPowerSources();
	if (mission == "STR_UFO_CRASH_RECOVERY")
		detonatePowerSources();

	if (mission == "STR_BASE_DEFENSE")
	{
		// The defenders know their own base.
		for (int i = 0; i < _battle.getTileCount(); ++i)
			discover(*_battle.getTile(i));
		_battle.buildModuleMap();
	}
	if (mission == "STR_ALIEN_BASE_ASSAULT" || mission == "STR_MARS_THE_FINAL_ASSAULT")
		discoverStartArea();

	_battle.setGlobalShade(_globeShade);
	lightAndVision();
}

// Carries the squad into the mission's next stage on a new map. Losses are decided first, then the
// units are taken off the old cells, and only after that is the map replaced. The survivors are
// placed before new aliens and civilians arrive.
void BattleMapGenerator::runFollowUpStage()
{
	// Looked up first: a stage the rules lack leaves the battle as it was.
	RuleAlienDeployment *deployment = findDeployment(_battle.getMissionType());
	std::vector<CombatUnit *> &units = _battle.getUnits();
	const bool aborted = _battle.isAborted();
	for (CombatUnit *unit : units)
	{
		// Read while units still have their tiles, which the next loop takes away. After an
		// aborted stage only those on an end point survive; otherwise the whole squad goes on.
		// Units that began as hostile die in both cases, even under mind control.
		const MapTile *tile = unit->getTile();
		const MapData *floor = tile != nullptr ? tile->partData(MapTile::FLOOR) : nullptr;
		const bool atEndPoint = floor != nullptr && floor->getSpecialType() == END_POINT;
		if ((aborted && !atEndPoint) || unit->getOriginalFaction() == Battlefield::SIDE_HOSTILE)
		{
			unit->setHealth(0);
			unit->setStatus(CombatUnit::STATUS_DEAD);
		}
	}
	for (CombatUnit *unit : units)
	{
		if (MapTile *tile = unit->getTile())
			tile->setUnit(nullptr);
		unit->setTile(nullptr);
		unit->setFloating(false);
		// placeBesideFriend() recognises units without a place by this position, so they are not
		// chosen as neighbours.
		unit->setPosition(Position(-1, -1, -1));
		// What anyone saw lies on cells that are about to go.
		unit->forgetVisibleTiles();
	}
	while (_battle.getSide() != Battlefield::SIDE_PLAYER)
		_battle.endTurn();
	_battle.setTurn(1);

	_terrain = drawTerrain(*deployment);
	// A stage that sets no shade keeps the light of the one before.
	const int shade = deployment->getShade() != -1 ? deployment->getShade() : _battle.getGlobalShade();
	buildMap(*deployment);

	int highestId = 0;
	bool selected = false;
	for (CombatUnit *unit : units)
	{
		if (unit->getOriginalFaction() != Battlefield::SIDE_PLAYER || unit->isOutOfPlay())
			continue;
		// Mind control ends with the stage.
		unit->setFaction(Battlefield::SIDE_PLAYER);
		unit->setTurnsSinceSpotted(255);
		unit->getVisibleTiles().clear();
		// The first surviving soldier becomes the selected unit; a unit without a soldier record
		// is passed over.
		if (!selected && unit->getSoldier() != nullptr)
		{
			_battle.setSelectedUnit(unit);
			selected = true;
		}
		RouteNode *node = _battle.pickSpawnNode(SQUAD_RANK, unit);
		const bool placed =
			node != nullptr ? _battle.tryPlaceUnit(unit, node->getPosition(), false) : placeBesideFriend(unit);
		if (!placed)
			continue;
		if (_equipmentTile == nullptr)
			_equipmentTile = unit->getTile();
		unit->setTile(_equipmentTile);
		unit->updateFloatingState(_battle.tileAt(_equipmentTile->getPosition() - Position(0, 0, 1)));
		_equipmentTile->setUnit(unit);
		unit->setVisible(false);
		highestId = std::max(highestId, unit->getId());
		unit->startTurn();
	}
	// What the squad carries goes on; the rest stays behind.
	for (CombatItem *item : _battle.getItems())
	{
		// If the highest id among the placed squad is 12, items owned by unit 13 or above lose
		// their tile, as do items without an owner.
		if (item->getOwner() == nullptr || item->getOwner()->getId() > highestId)
			item->setTile(nullptr);
	}
	// New units take ids above every unit's, soldiers' and earlier units' alike.
	_unitId = CombatUnit::FIRST_RULE_UNIT_ID;
	for (const CombatUnit *unit : units)
		_unitId = std::max(_unitId, unit->getId() + 1);

	deployHostiles(*deployment, _rules.getAlienRace(_raceName));
	deployNeutrals(deployment->getCivilians());
	discoverStartArea();
	_battle.setGlobalShade(shade);
	lightAndVision();
}

// Sets up a battle for equipping a craft's crew: a map one tile deep and as wide as the number of
// soldiers assigned to it. A missing craft, one without soldier places or one without a base gives
// a width of 0.
void BattleMapGenerator::buildEquipmentBattle(Craft *craft)
{
	_squadOnly = true;
	int crew = 0;
	if (craft != nullptr && craft->getRules()->getSoldiers() > 0 && craft->getBase() != nullptr)
	{
		for (const Soldier *soldier : *craft->getBase()->getSoldiers())
		{
			if (soldier->getCraft() == craft)
				++crew;
		}
	}
	_battle.initMap(crew, 1, 1);
	// One start-area floor under each soldier, of a set that lives only while they deploy.
	MapDataSet set("dummy");
	// A local record whose address is put into the tiles, so they must let go of it before this
	// method returns.
	MapData floor(&set);
	floor.setSpecialType(START_AREA);
	for (int i = 0; i < crew; ++i)
		_battle.getTile(i)->setPart(&floor, 0, 0, MapTile::FLOOR);
	setCraft(craft);
	deploySquad();
	// The cells must not keep the record when it goes.
	for (int i = 0; i < _battle.getTileCount(); ++i)
	{
		MapTile *tile = _battle.getTile(i);
		if (tile->partData(MapTile::FLOOR) == &floor)
			tile->setPart(nullptr, -1, -1, MapTile::FLOOR);
	}
	set.unloadData();
}

// Lays one item of alien fuel at every tile whose object is a power source. Does nothing if the
// rules do not know the fuel.
void BattleMapGenerator::stockPowerSources()
{
	const RuleItem *fuel = _rules.getItem(_rules.getAlienFuel());
	if (fuel == nullptr)
		return;
	RuleInventory *ground = _rules.getInventory("STR_GROUND");
	for (int i = 0; i < _battle.getTileCount(); ++i)
	{
		MapTile *tile = _battle.getTile(i);
		const MapData *object = tile->partData(MapTile::OBJECT);
		if (object == nullptr || object->getSpecialType() != POWER_SOURCE)
			continue;
		auto *item = new CombatItem(fuel, _battle.getItemIdCounter());
		_battle.getItems().push_back(item);
		tile->addItem(item, ground);
	}
}

// Sets off power sources by chance, then works through the chain of explosions they leave on the
// map. The objective flag is saved beforehand and cleared again at the end if it was not set
// before.
void BattleMapGenerator::detonatePowerSources()
{
	// The crash happened before the battle: what it destroyed does not end the battle.
	const bool objectiveDestroyed = _battle.isObjectiveDestroyed();
	const auto explode = [this](const Position &voxel, int power, int radius)
	{
		if (castExplosion)
			castExplosion(_battle, voxel, power, DAMAGE_HIGH_EXPLOSIVE, radius, nullptr);
	};
	for (int i = 0; i < _battle.getTileCount(); ++i)
	{
		const MapTile *tile = _battle.getTile(i);
		const MapData *object = tile->partData(MapTile::OBJECT);
		if (object == nullptr || object->getSpecialType() != POWER_SOURCE)
			continue;
		if (RNG::generate(0, 99) >= POWER_SOURCE_CHANCE)
			continue;
		const Position &p = tile->getPosition();
		// The random extra varies the strength from one source to the next, from
		// POWER_SOURCE_POWER upwards.
		const int power = POWER_SOURCE_POWER + RNG::generate(0, POWER_SOURCE_EXTRA);
		explode(Position(16 * p.x, 16 * p.y, 24 * p.z + 12), power, POWER_SOURCE_RADIUS);
	}
	// What the blasts set off goes off in turn, the first waiting cell first.
	for (int i = 0; i < _battle.getTileCount(); ++i)
	{
		// After each blast the scan goes back to the first tile, as i = -1 becomes 0 on the next
		// step. It ends because a detonated tile is left with no explosive value.
		MapTile *tile = _battle.getTile(i);
		const int power = tile->getExplosive();
		if (power == 0)
			continue;
		const Position &p = tile->getPosition();
		// Centred in the cell at floor height, with a radius of a tenth of the power: 60 gives 6.
		explode(Position(16 * p.x + 8, 16 * p.y + 8, 24 * p.z), power, power / 10);
		if (tile->getExplosive() != 0)
		{
			// A value that its own blast leaves would go off for ever.
			Log(LOG_WARNING) << "The explosion at " << p << " left " << tile->getExplosive()
							 << " waiting to explode there; it is dropped";
			tile->setExplosive(0);
		}
		// A blast may set off cells before this one.
		i = -1;
	}
	if (!objectiveDestroyed)
		_battle.markObjectiveDestroyed(false);
}

// Draws units at random, at most FRIEND_DRAWS times, until one is of the same faction, on the map
// and of size 1. The first that fits settles the matter: if there is no room near it, the result
// is false without trying another.
bool BattleMapGenerator::placeBesideFriend(CombatUnit *unit)
{
	const std::vector<CombatUnit *> &units = _battle.getUnits();
	if (units.empty())
		return false;
	const Position nowhere(-1, -1, -1);
	for (int draw = 0; draw < FRIEND_DRAWS; ++draw)
	{
		const CombatUnit *other = units[size_t(RNG::generate(0, int(units.size()) - 1))];
		if (other->getFaction() == unit->getFaction() && other->getPosition() != nowhere && other->getSize() == 1)
			return _battle.placeUnitNear(unit, other->getPosition());
	}
	return false;
}

// Flag 2 is taken as the sign that the tile is already known, which also spares its unit a
// needless redraw.
void BattleMapGenerator::discover(MapTile &tile)
{
	if (tile.isDiscovered(2))
		return;
	for (int i = 0; i < 3; ++i)
		tile.setDiscovered(i, true);
	if (tile.getUnit() != nullptr)
		tile.getUnit()->setCacheInvalid(true);
}

void BattleMapGenerator::discoverStartArea()
{
	for (int i = 0; i < _battle.getTileCount(); ++i)
	{
		MapTile &tile = *_battle.getTile(i);
		const MapData *floor = tile.partData(MapTile::FLOOR);
		if (floor == nullptr)
			continue;
		// Besides start-area floors, lift tiles on level 1 that carry an object are uncovered.
		if (floor->getSpecialType() == START_AREA
			|| (tile.getPosition().z == 1 && floor->isLift() && tile.partData(MapTile::OBJECT) != nullptr))
			discover(tile);
	}
}

// Both callers set the global shade just before. Sun, terrain and unit light are applied first,
// and vision is updated after them. Without a tile engine nothing happens.
void BattleMapGenerator::lightAndVision()
{
	TileEngine *engine = _battle.getTileEngine();
	if (engine == nullptr)
		return;
	engine->applySunLight();
	engine->applyTerrainLight();
	engine->applyUnitLight();
	engine->updateAllVision();
}

}
