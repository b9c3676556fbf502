/*
 * Keeps one battle's map, units and items consistent with each other and passes play from side to
 * side. The cells made by initMap hold set and record numbers, which loadMapResources turns into
 * links to terrain records before it creates the engines and works out light and vision. From then
 * on endTurn drives the battle, using selectNextUnit and countLiveUnits, which share the side in
 * play and the selection. Route nodes, units and items are deleted with the battle, while terrain
 * sets are only unloaded.
 */
#include "Battlefield.h"
#include <algorithm>
#include <sstream>
#include "BattleScreen.h"
#include "BattlescapeGame.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/Exception.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/State.h"
#include "Pathfinding.h"
#include "Resources/ResourcePack.h"
#include "RouteNode.h"
#include "Rules/MCDPatch.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/Ruleset.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

// A missing entry is no error, so discardItem can call this without first checking that the list
// holds the item.
template <typename T>
void eraseFirst(std::vector<T *> &list, T *entry)
{
	auto i = std::find(list.begin(), list.end(), entry);
	if (i != list.end())
		list.erase(i);
}

}

Battlefield::Battlefield()
	: _battleScreen(nullptr), _width(0), _length(0), _height(0), _selectedUnit(nullptr), _lastSelectedUnit(nullptr),
	  _globalShade(0), _side(SIDE_PLAYER), _turn(1), _debugMode(false), _aborted(false), _itemId(0),
	  _objectiveDestroyed(false), _unitsFalling(false), _cheating(false), _tuReserved(0), _kneelReserved(false),
	  _depth(0)
{
	_searchOffsets.reserve(SEARCH_OFFSETS);
	// Row by row from (-5, -5): entry 0 is (-5, -5), entry 60 is (0, 0) and entry 120 is (5, 5).
	for (int i = 0; i < SEARCH_OFFSETS; ++i)
		_searchOffsets.emplace_back(i % 11 - 5, i / 11 - 5, 0);
}

Battlefield::~Battlefield()
{
	_tiles.clear();
	// The sets are not deleted here, only their data is dropped. A set that another battle still
	// uses must be off this list by now, which is what releaseSharedDataSets is for.
	for (MapDataSet *set : _mapDataSets)
		set->unloadData();
	for (RouteNode *node : _nodes)
		delete node;
	for (CombatUnit *unit : _units)
		delete unit;
	for (CombatItem *item : _items)
		delete item;
	for (CombatItem *item : _discardedItems)
		delete item;
}

// Units and items stay, and the terrain sets are forgotten without being unloaded. Pointers to the
// old cells and nodes are dangling afterwards.
void Battlefield::deleteMap()
{
	_tiles.clear();
	for (RouteNode *node : _nodes)
		delete node;
	_nodes.clear();
	_mapDataSets.clear();
}

void Battlefield::initMap(int width, int length, int height)
{
	// A later stage replaces the whole map, whether or not the earlier one had route nodes.
	if (!_tiles.empty() || !_nodes.empty())
		deleteMap();
	_width = width;
	_length = length;
	_height = height;
	const int layer = width * length;
	const int count = layer * height;
	// The clamp keeps a negative count from turning into a huge size_t.
	_tiles.reserve(size_t(std::max(count, 0)));
	// The inverse of tileIndex, so a cell's place in the list matches its position. On a 50 x 50
	// map, entry 2551 gives x = 51 % 50 = 1, y = 51 / 50 = 1 and z = 2551 / 2500 = 1, and back
	// again 1 + 50 + 2500 = 2551.
	for (int i = 0; i < count; ++i)
		_tiles.emplace_back(Position(i % layer % width, i % layer / width, i / layer));
}

// Engines from an earlier call are destroyed, so pointers taken from getPathfinding or
// getTileEngine before it must be fetched again.
void Battlefield::initUtilities(ResourcePack *pack)
{
	_pathfinding = std::make_unique<Pathfinding>(this);
	_tileEngine = std::make_unique<TileEngine>(this, &pack->getVoxelData());
}

void Battlefield::loadMapResources(const Ruleset &rules, ResourcePack *pack)
{
	for (MapDataSet *set : _mapDataSets)
	{
		// The patch alters loaded records, so it has to follow loadData.
		set->loadData();
		if (const MCDPatch *patch = rules.getMCDPatch(set->getName()))
			patch->modifyData(set);
	}
	for (MapTile &tile : _tiles)
	{
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const int id = tile.getDataId(part), index = tile.getDataSetIndex(part);
			// A -1 in either number marks an empty part, which is skipped before the range checks
			// below would reject it.
			if (id == -1 || index == -1)
				continue;
			if (index < 0 || size_t(index) >= _mapDataSets.size())
			{
				std::ostringstream text;
				text << "Map cell " << tile.getPosition() << " names terrain set " << index << " of "
					 << _mapDataSets.size();
				throw Exception(text.str());
			}
			MapDataSet *set = _mapDataSets[index];
			if (id < 0 || size_t(id) >= set->getSize())
			{
				std::ostringstream text;
				text << "Map cell " << tile.getPosition() << " names record " << id << " of terrain set "
					 << set->getName() << ", which has " << set->getSize();
				throw Exception(text.str());
			}
			tile.setPart(set->getRecord(size_t(id)), id, index, part);
		}
	}
	// The records tell which parts are base modules: a base defence saved without its
	// module map can count them only now.
	if (_missionType == "STR_BASE_DEFENSE" && _moduleMap.empty())
		buildModuleMap();
	// The light and vision passes need the tile engine, and they come after the linking so that
	// they work on complete cells.
	initUtilities(pack);
	_tileEngine->applySunLight();
	_tileEngine->applyTerrainLight();
	_tileEngine->applyUnitLight();
	_tileEngine->updateAllVision();
}

bool Battlefield::qualifies(const CombatUnit *unit, bool skipMarked, bool needInventory) const
{
	return unit->getFaction() == _side && !unit->isOutOfPlay() && !(skipMarked && unit->getDontReselect())
		&& !(needInventory && !unit->hasInventory());
}

CombatUnit *Battlefield::selectNextUnit(int direction, bool skipMarked, bool markCurrent, bool needInventory)
{
	// The mark is set before the search and stays even when no other unit is found.
	if (_selectedUnit != nullptr && markCurrent)
		_selectedUnit->setDontReselect(true);
	if (_units.empty())
		return nullptr;
	const int count = int(_units.size());
	const int step = direction < 0 ? -1 : 1;
	auto selected = std::find(_units.begin(), _units.end(), _selectedUnit);
	// With no selection, or one that is not in the list, the walk covers every unit once, from the
	// front going forward or from the back going backward, and clears the selection when none
	// qualifies.
	if (_selectedUnit == nullptr || selected == _units.end())
	{
		const int first = step > 0 ? 0 : count - 1;
		int i = first;
		do
		{
			if (qualifies(_units[i], skipMarked, needInventory))
				return _selectedUnit = _units[i];
			i = (i + step + count) % count;
		} while (i != first);
		return _selectedUnit = nullptr;
	}
	const int start = int(selected - _units.begin());
	// Adding count keeps the index from going negative: with 4 units, stepping back from 0 gives
	// (0 - 1 + 4) % 4 = 3. The walk ends on returning to the start, so the current unit itself is
	// not tested.
	for (int i = (start + step + count) % count; i != start; i = (i + step + count) % count)
	{
		if (qualifies(_units[i], skipMarked, needInventory))
			return _selectedUnit = _units[i];
	}
	if (skipMarked && _selectedUnit->getDontReselect())
		_selectedUnit = nullptr;
	// The unit kept here may belong to another side, which is why endTurn checks the faction after
	// its own calls.
	return _selectedUnit;
}

CombatUnit *Battlefield::getLiveUnitAt(const Position &position)
{
	MapTile *tile = tileAt(position);
	if (tile == nullptr || tile->getUnit() == nullptr || tile->getUnit()->isOutOfPlay())
		return nullptr;
	return tile->getUnit();
}

void Battlefield::countLiveUnits(int &liveHostile, int &livePlayer) const
{
	liveHostile = livePlayer = 0;
	for (const CombatUnit *unit : _units)
	{
		if (unit->isOutOfPlay())
			continue;
		// The original faction decides the group, so neutral units are not counted. With three
		// hostile units, one of them under player control, and one soldier under hostile control,
		// liveHostile is 4, or 3 when allowPsionicCapture is on.
		if (unit->getOriginalFaction() == SIDE_HOSTILE)
		{
			if (!(Options::allowPsionicCapture && unit->getFaction() == SIDE_PLAYER))
				++liveHostile;
		}
		else if (unit->getOriginalFaction() == SIDE_PLAYER)
		{
			if (unit->getFaction() == SIDE_PLAYER)
				++livePlayer;
			else
				++liveHostile;
		}
	}
}

void Battlefield::endTurn()
{
	bool newTurn = false;
	if (_side == SIDE_PLAYER)
	{
		// A unit that is only under the player's control is not remembered, so the next player
		// turn does not open on it.
		if (_selectedUnit != nullptr && _selectedUnit->getOriginalFaction() == SIDE_PLAYER)
			_lastSelectedUnit = _selectedUnit;
		_selectedUnit = nullptr;
		_side = SIDE_HOSTILE;
	}
	else if (_side == SIDE_HOSTILE)
	{
		_side = SIDE_NEUTRAL;
		// The neutral side plays only when the walk leaves a unit selected.
		newTurn = selectNextUnit(1, false, false, false) == nullptr;
	}
	else
		newTurn = true;

	if (newTurn)
	{
		// Fire and smoke spread, and an unconscious unit may wake, before the turn count rises.
		spreadFireAndSmoke();
		++_turn;
		_side = SIDE_PLAYER;
		// The remembered unit may have been lost or taken over during the other sides' turns, so
		// it is tested again before it is selected.
		if (_lastSelectedUnit != nullptr && _lastSelectedUnit->getFaction() == SIDE_PLAYER
			&& _lastSelectedUnit->isSelectable(false, false))
			_selectedUnit = _lastSelectedUnit;
		else
			selectNextUnit(1, false, false, false);
		// A walk that keeps returning the same unit has no player unit to find.
		while (_selectedUnit != nullptr && _selectedUnit->getFaction() != SIDE_PLAYER)
		{
			CombatUnit *before = _selectedUnit;
			if (selectNextUnit(1, false, false, false) == before)
			{
				_selectedUnit = nullptr;
				break;
			}
		}
	}

	int liveHostile = 0, livePlayer = 0;
	countLiveUnits(liveHostile, livePlayer);
	// The turn count has already risen at this point, so the test holds from the opening of turn
	// 20. Once set, the flag is not cleared here, even if the hostile count grows again.
	if (_turn >= 20 || liveHostile < 2)
		_cheating = true;

	if (_side == SIDE_PLAYER)
	{
		for (CombatUnit *unit : _units)
		{
			// The count rises once per full round, as the player's turn opens, and stops at 255.
			if (unit->getTurnsSinceSpotted() < 255)
				unit->setTurnsSinceSpotted(unit->getTurnsSinceSpotted() + 1);
			// This follows the increment, so while cheating is on every player unit in play starts
			// the round at 0, as if just spotted.
			if (_cheating && unit->getFaction() == SIDE_PLAYER && !unit->isOutOfPlay())
				unit->setTurnsSinceSpotted(0);
		}
	}

	for (CombatUnit *unit : _units)
	{
		if (unit->getFaction() == _side)
			unit->startTurn();
		// Units outside the player's faction are hidden before the vision update below, so
		// sightings from the previous turn do not carry over.
		if (unit->getFaction() != SIDE_PLAYER)
			unit->setVisible(false);
	}

	if (_tileEngine)
		_tileEngine->updateAllVision();

	// On the hostile turn the selection was cleared above, so this picks the first qualifying unit
	// in list order.
	if (_side != SIDE_PLAYER)
		selectNextUnit(1, false, false, false);
}

void Battlefield::placeUnitsOnTiles()
{
	for (CombatUnit *unit : _units)
	{
		if (!unit->isOutOfPlay())
		{
			const int s = unit->getSize() - 1;
			// Old cells are cleared only when the unit's tile still points back at it; otherwise
			// another unit may stand there and would be wiped from the map.
			if (unit->getTile() != nullptr && unit->getTile()->getUnit() == unit)
			{
				const Position origin = unit->getTile()->getPosition();
				for (int x = s; x >= 0; --x)
				{
					for (int y = s; y >= 0; --y)
					{
						if (MapTile *tile = tileAt(origin + Position(x, y, 0)))
							tile->setUnit(nullptr);
					}
				}
			}
			// Counting down makes the top-left cell the last one handled, so the unit's tile ends
			// as the one at its own position. A unit of size 2 visits (1,1), (1,0), (0,1), (0,0).
			for (int x = s; x >= 0; --x)
			{
				for (int y = s; y >= 0; --y)
				{
					const Position position = unit->getPosition() + Position(x, y, 0);
					MapTile *tile = tileAt(position);
					unit->setTile(tile);
					if (tile != nullptr)
					{
						tile->setUnit(unit);
						unit->updateFloatingState(tileAt(position - Position(0, 0, 1)));
					}
					else
						unit->setFloating(false);
				}
			}
		}
		// This applies to player units that are out of play too.
		if (unit->getFaction() == SIDE_PLAYER)
			unit->setVisible(true);
	}
}

void Battlefield::scatterGroundItems(MapTile *tile)
{
	if (_storagePositions.empty() || tile == nullptr)
		return;
	// A copy, because moving items changes the tile's own list during the loop.
	const std::vector<CombatItem *> items = tile->getItems();
	for (CombatItem *item : items)
	{
		RuleInventory *slot = item->getSlot();
		if (slot == nullptr || slot->getId() != "STR_GROUND")
			continue;
		const int pick = RNG::generate(0, int(_storagePositions.size()) - 1);
		MapTile *target = tileAt(_storagePositions[pick]);
		// A storage position outside the map leaves the item where it lies.
		if (target == nullptr)
			continue;
		tile->removeItem(item);
		target->addItem(item, slot);
	}
}

// The item's own tile and owner pointers are not reset here. It must be discarded only once, since
// the destructor deletes each entry of the discarded list.
void Battlefield::discardItem(CombatItem *item)
{
	if (item->getTile() != nullptr)
		eraseFirst(item->getTile()->getItems(), item);
	if (item->getOwner() != nullptr)
		eraseFirst(item->getOwner()->getInventory(), item);
	eraseFirst(_items, item);
	_discardedItems.push_back(item);
}

void Battlefield::markObjectiveDestroyed(bool destroyed)
{
	_objectiveDestroyed = destroyed;
	if (destroyed && Options::battleAutoEnd)
	{
		_selectedUnit = nullptr;
		// Nothing is left to do: whatever was being prepared is dropped and the turn ends,
		// and with it the battle, once what runs has run.
		BattlescapeGame *game = _battleScreen != nullptr ? _battleScreen->getBattleGame() : nullptr;
		// Without a screen or a controller, only the flag and the cleared selection remain.
		if (game != nullptr)
		{
			game->cancelAction(true);
			game->requestEndTurn();
		}
	}
}

bool Battlefield::queueFallingUnit(CombatUnit *unit)
{
	if (std::find(_fallingUnits.begin(), _fallingUnits.end(), unit) != _fallingUnits.end())
		return false;
	_fallingUnits.push_back(unit);
	_unitsFalling = true;
	return true;
}

CombatUnit *Battlefield::seniorPlayerUnit() const
{
	CombatUnit *senior = nullptr;
	for (CombatUnit *unit : _units)
	{
		// The original faction is tested, so a soldier under hostile control can still be the
		// senior unit.
		if (unit->getOriginalFaction() != SIDE_PLAYER || unit->isOutOfPlay())
			continue;
		if (senior == nullptr || unit->getRankInt() > senior->getRankInt())
			senior = unit;
	}
	return senior;
}

int Battlefield::moraleLossFactor(const CombatUnit *unit) const
{
	if (unit == nullptr)
	{
		const CombatUnit *senior = seniorPlayerUnit();
		// With no senior unit the -1 falls to the default of 100, as do ranks 0 and 1.
		switch (senior != nullptr ? senior->getRankInt() : -1)
		{
		case 2: return 110;
		case 3: return 115;
		case 4: return 125;
		case 5: return 150;
		default: return 100;
		}
	}
	// The current faction counts here, so a soldier under hostile control gives 100 whatever the
	// rank. The table below is steeper than the senior unit's: rank 5 gives 175 instead of 150.
	if (unit->getFaction() != SIDE_PLAYER)
		return 100;
	switch (unit->getRankInt())
	{
	case 2: return 120;
	case 3: return 130;
	case 4: return 150;
	case 5: return 175;
	default: return 100;
	}
}

void Battlefield::buildModuleMap()
{
	const int columns = _width / 10, rows = _length / 10;
	// Earlier counts are thrown away. A block without modules keeps (-1, -1), which tells it apart
	// from one whose modules have been counted.
	_moduleMap.assign(size_t(std::max(columns, 0)), std::vector<std::pair<int, int>>(size_t(std::max(rows, 0)),
		std::make_pair(-1, -1)));
	if (_height < 1)
		return;
	for (int x = 0; x < _width; ++x)
	{
		for (int y = 0; y < _length; ++y)
		{
			// Cells past the last whole block belong to no block.
			if (x / 10 >= columns || y / 10 >= rows)
				continue;
			// Only the top level is examined.
			const MapTile *tile = tileAt(Position(x, y, _height - 1));
			const MapData *object = tile != nullptr ? tile->partData(MapTile::OBJECT) : nullptr;
			if (object == nullptr || !object->isBaseModule())
				continue;
			std::pair<int, int> &cell = _moduleMap[x / 10][y / 10];
			// The first module part takes the count from -1 to 1 and later ones add 1, so three
			// parts give 3. Both numbers end equal, as every counted part is still standing.
			cell.first += cell.first > 0 ? 1 : 2;
			cell.second = cell.first;
		}
	}
}

std::string Battlefield::paletteName() const
{
	// Depth 0 has no suffix, while depth 2 gives PAL_BATTLESCAPE_2.
	return _depth == 0 ? "PAL_BATTLESCAPE" : "PAL_BATTLESCAPE_" + std::to_string(_depth);
}

void Battlefield::applyPalette(State *screen) const
{
	screen->setPalette(paletteName());
}

void Battlefield::revealAll()
{
	for (MapTile &tile : _tiles)
	{
		// A cell whose flag 2 is set is passed over whole, so its flags 0 and 1 stay as they are.
		if (tile.isDiscovered(2))
			continue;
		for (int i = 0; i < 3; ++i)
			tile.setDiscovered(i, true);
		if (tile.getUnit() != nullptr)
			tile.getUnit()->setCacheInvalid(true);
	}
	_debugMode = true;
}

void Battlefield::resetTileVisibility()
{
	for (MapTile &tile : _tiles)
	{
		for (int i = 0; i < 3; ++i)
		{
			if (!tile.isDiscovered(i))
				continue;
			tile.setDiscovered(i, false);
			// The unit's cached frames are marked stale whenever its cell changes. Debug mode is
			// left as it is, unlike in revealAll.
			if (tile.getUnit() != nullptr)
				tile.getUnit()->setCacheInvalid(true);
		}
	}
}

void Battlefield::addUnit(CombatUnit *unit)
{
	// Ownership passes to the battle at the call: if the check throws, the unit is deleted on the
	// way out and the caller must not touch it again.
	std::unique_ptr<CombatUnit> joining(unit);
	// As the tile sets' shapes are checked when they load: a shape beyond the table would
	// stop the battle at its first line of sight.
	const size_t shapes = MapDataSet::getVoxelShapeCount();
	// Valid shapes run from 0 to the count less 1, so the shape table has to be loaded before
	// units join; with a count of 0 any shape is refused.
	for (int shape : unit->getLoftemps())
	{
		if (shape < 0 || size_t(shape) >= shapes)
		{
			const std::string armor = unit->getArmorRule() != nullptr ? unit->getArmorRule()->getType() : "";
			throw Exception("Armor " + armor + " names voxel shape " + std::to_string(shape) + ", beyond the "
				+ std::to_string(shapes) + " shapes of GEODATA/LOFTEMPS.DAT");
		}
	}
	_units.push_back(joining.release());
}

int Battlefield::dataSetIndex(MapDataSet *set)
{
	auto i = std::find(_mapDataSets.begin(), _mapDataSets.end(), set);
	if (i != _mapDataSets.end())
		return int(i - _mapDataSets.begin());
	// Sets are added at the end, so the numbers already stored in cells keep naming the same sets.
	_mapDataSets.push_back(set);
	return int(_mapDataSets.size()) - 1;
}

}
