#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "MapTile.h"
#include "Position.h"

namespace YAML
{
class Emitter;
}

namespace Orvane
{

class BattleScreen;
class Campaign;
class CombatItem;
class CombatUnit;
class MapDataSet;
class Pathfinding;
class ResourcePack;
class SaveNode;
class RouteNode;
class Ruleset;
class State;
class TileEngine;

/// The state of one tactical battle: the map of cells with the terrain sets their parts come
/// from, the route nodes, the units and items, the turn and the side in play, the selected
/// unit and the battle-wide settings. It owns the pathfinding and the tile engine.
class Battlefield
{
public:
	static constexpr int SIDE_PLAYER = 0, SIDE_HOSTILE = 1, SIDE_NEUTRAL = 2;
	/// Entries of searchOffsets: x and y each from -5 to 5, x fastest.
	static constexpr int SEARCH_OFFSETS = 121;

	/// An empty battle on turn 1.
	Battlefield();
	~Battlefield();
	Battlefield(const Battlefield &) = delete;
	Battlefield &operator=(const Battlefield &) = delete;

	/// The cell at a position; none outside the map.
	MapTile *tileAt(const Position &position)
	{
		return inside(position) ? &_tiles[tileIndex(position)] : nullptr;
	}
	const MapTile *tileAt(const Position &position) const
	{
		return inside(position) ? &_tiles[tileIndex(position)] : nullptr;
	}
	bool inside(const Position &p) const
	{
		return unsigned(p.x) < unsigned(_width) && unsigned(p.y) < unsigned(_length) && unsigned(p.z) < unsigned(_height);
	}
	/// x + y * width + z * width * length.
	int tileIndex(const Position &p) const { return p.x + p.y * _width + p.z * _width * _length; }
	MapTile *getTile(int index) { return &_tiles[index]; }
	int getTileCount() const { return int(_tiles.size()); }

	/// A new empty map of that size; the cells and route nodes of an earlier map go, and the
	/// list of terrain sets is emptied.
	void initMap(int width, int length, int height);
	/// Creates the pathfinding and the tile engine of the current map.
	void initUtilities(ResourcePack *pack);
	/// What a loaded battle needs before it is shown: the terrain sets read and patched, the
	/// parts linked to their records, the module map of a base defence saved without one,
	/// the engines, light and vision. Throws Exception for a part whose set or record does
	/// not exist.
	void loadMapResources(const Ruleset &rules, ResourcePack *pack);

	/// Writes the battle as its record in the save, a map, into the emitter.
	void save(YAML::Emitter &out) const;
	/// Fills this new battle from its record in the save, with the rules' units, items and
	/// terrain sets and the campaign's soldiers. Throws Exception naming the record that is
	/// wrong, or the YAML library's error for a required key that is missing or unreadable.
	void load(const SaveNode &node, const Ruleset &rules, const Campaign &campaign);
	/// For a battle about to be deleted while the other one stays: forgets the terrain sets
	/// that the other one uses too, so that going it leaves them loaded.
	void releaseSharedDataSets(const Battlefield &other);

	/// The next or previous unit of the side in play that qualifies, which becomes the
	/// selection; the current selection when none does (none when that one is marked and
	/// marked units are skipped).
	CombatUnit *selectNextUnit(int direction, bool skipMarked, bool markCurrent, bool needInventory);
	/// The unit on the cell unless it is out of play; none outside the map.
	CombatUnit *getLiveUnitAt(const Position &position);
	/// Passes play to the next side: player, hostile, neutral (when it has a unit to play), and
	/// a new turn.
	void endTurn();
	/// Links every unit in play to the cells it covers.
	void placeUnitsOnTiles();
	/// Spreads the ground items of the cell over the storage positions.
	void scatterGroundItems(MapTile *tile);
	/// Takes an item out of play; the battle keeps it until it is deleted.
	void discardItem(CombatItem *item);
	/// With the option battleAutoEnd, a destroyed objective also clears the selection and has
	/// the controller drop the current action and end the turn.
	void markObjectiveDestroyed(bool destroyed);
	/// False, with nothing changed, when the unit is already in the falling list.
	bool queueFallingUnit(CombatUnit *unit);
	/// The highest-ranking player unit in play, the first of equals; none without one.
	CombatUnit *seniorPlayerUnit() const;
	/// Percentage by which rank scales morale losses: of the senior player unit with none given.
	int moraleLossFactor(const CombatUnit *unit) const;
	std::vector<Position> searchOffsets() const { return _searchOffsets; }
	/// Counts the base modules of each 10 x 10 block of a base-defence map.
	void buildModuleMap();
	/// The palette of the battle's depth.
	std::string paletteName() const;
	void applyPalette(State *screen) const;
	/// Debug: every cell discovered, and the battle in debug mode.
	void revealAll();
	/// Debug: every cell undiscovered.
	void resetTileVisibility();
	/// The live units by side, as the end-of-battle test counts them: hostile counts the
	/// hostile units and the player's units under hostile control.
	void countLiveUnits(int &liveHostile, int &livePlayer) const;
	/// Takes a unit into the battle; throws Exception, deleting it, when its armour names a
	/// voxel shape that the shape table lacks.
	void addUnit(CombatUnit *unit);
	/// The place of a terrain set in the list, appended when missing.
	int dataSetIndex(MapDataSet *set);

	// Placing units.
	/// Whether the unit fits with its top-left cell at the position: every cell it covers on
	/// the map, free of other units, passable for its movement and carrying it. Unless only
	/// testing, it then stands there. The cells it stood on before are left as they were.
	bool tryPlaceUnit(CombatUnit *unit, const Position &position, bool testOnly);
	/// Places the unit at the position, else in the first neighbour it can step to (north
	/// first, clockwise), else, for a flyer, one level up.
	bool placeUnitNear(CombatUnit *unit, const Position &position);
	/// A node of the rank, of the highest priority above 0 among those the unit may start on
	/// and fits at, drawn at random; none when none qualifies.
	RouteNode *pickSpawnNode(int rank, CombatUnit *unit);
	/// Where the unit patrols to from the node (none: a node drawn at random): a scout any
	/// free node of the map it fits at, drawn at random; a guard the linked node of the
	/// highest flags. None when nothing qualifies; a large guard then looks as a scout.
	RouteNode *choosePatrolNode(bool scout, CombatUnit *unit, RouteNode *from);

	// The new turn.
	/// Fires burn down, spread and destroy what burned; smoke thins, drifts and rises; the
	/// smoking tiles act on their units and the terrain is relit; then one unconscious unit
	/// may wake.
	void spreadFireAndSmoke();
	/// The first unit of size 1 whose stun has worn off and that fits at or next to its body
	/// (or its carrier) stands up there; its body leaves play.
	void wakeOneUnconsciousUnit();

	BattleScreen *getBattleScreen() const { return _battleScreen; }
	void setBattleScreen(BattleScreen *screen) { _battleScreen = screen; }
	int getWidth() const { return _width; }
	int getLength() const { return _length; }
	int getHeight() const { return _height; }
	std::vector<MapDataSet *> &getMapDataSets() { return _mapDataSets; }
	CombatUnit *getSelectedUnit() const { return _selectedUnit; }
	void setSelectedUnit(CombatUnit *unit) { _selectedUnit = unit; }
	CombatUnit *getLastSelectedUnit() const { return _lastSelectedUnit; }
	void setLastSelectedUnit(CombatUnit *unit) { _lastSelectedUnit = unit; }
	std::vector<RouteNode *> &getNodes() { return _nodes; }
	std::vector<CombatUnit *> &getUnits() { return _units; }
	const std::vector<CombatUnit *> &getUnits() const { return _units; }
	std::vector<CombatItem *> &getItems() { return _items; }
	const std::vector<CombatItem *> &getDiscardedItems() const { return _discardedItems; }
	Pathfinding *getPathfinding() const { return _pathfinding.get(); }
	TileEngine *getTileEngine() const { return _tileEngine.get(); }
	std::string getMissionType() const { return _missionType; }
	void setMissionType(const std::string &type) { _missionType = type; }
	int getGlobalShade() const { return _globalShade; }
	void setGlobalShade(int shade) { _globalShade = shade; }
	int getSide() const { return _side; }
	void setSide(int side) { _side = side; }
	int getTurn() const { return _turn; }
	void setTurn(int turn) { _turn = turn; }
	bool getDebugMode() const { return _debugMode; }
	void setDebugMode(bool debug) { _debugMode = debug; }
	bool isAborted() const { return _aborted; }
	void setAborted(bool aborted) { _aborted = aborted; }
	/// The id the next new item takes; the item constructor raises it.
	int *getItemIdCounter() { return &_itemId; }
	bool isObjectiveDestroyed() const { return _objectiveDestroyed; }
	std::vector<CombatUnit *> &getFallingUnits() { return _fallingUnits; }
	bool getUnitsFalling() const { return _unitsFalling; }
	void setUnitsFalling(bool falling) { _unitsFalling = falling; }
	bool isCheating() const { return _cheating; }
	std::vector<Position> &getStoragePositions() { return _storagePositions; }
	int getTUReserved() const { return _tuReserved; }
	void setTUReserved(int kind) { _tuReserved = kind; }
	bool getKneelReserved() const { return _kneelReserved; }
	void setKneelReserved(bool reserved) { _kneelReserved = reserved; }
	/// Per 10 x 10 block, columns of cells: (module parts counted, module parts standing).
	std::vector<std::vector<std::pair<int, int>>> &getModuleMap() { return _moduleMap; }
	int getDepth() const { return _depth; }
	void setDepth(int depth) { _depth = depth; }

private:
	BattleScreen *_battleScreen;
	int _width, _length, _height;
	std::vector<MapDataSet *> _mapDataSets;
	std::vector<MapTile> _tiles;
	CombatUnit *_selectedUnit, *_lastSelectedUnit;
	std::vector<RouteNode *> _nodes;
	std::vector<CombatUnit *> _units;
	std::vector<CombatItem *> _items, _discardedItems;
	std::unique_ptr<Pathfinding> _pathfinding;
	std::unique_ptr<TileEngine> _tileEngine;
	std::string _missionType;
	int _globalShade, _side, _turn;
	bool _debugMode, _aborted;
	int _itemId;
	bool _objectiveDestroyed;
	std::vector<CombatUnit *> _fallingUnits;
	bool _unitsFalling, _cheating;
	std::vector<Position> _searchOffsets, _storagePositions;
	int _tuReserved;
	bool _kneelReserved;
	std::vector<std::vector<std::pair<int, int>>> _moduleMap;
	int _depth;
	/// The lists of a new-turn step, kept to spare allocations each turn: the tiles that
	/// burned and smoked at its start, those it set alight, those it gave smoke.
	std::vector<MapTile *> _burningTiles, _smokingTiles, _litTiles, _smokeReceivers;
	/// One mark a tile, all clear between steps.
	std::vector<unsigned char> _turnMarks;

	bool qualifies(const CombatUnit *unit, bool skipMarked, bool needInventory) const;
	/// Whether walls or objects stop the unit's step from the cell in the direction.
	bool placementStepBlocked(const MapTile *from, int direction, CombatUnit *unit);
	void deleteMap();
	/// Whether nothing stops damage of the type between two neighbouring tiles.
	bool openBetween(const MapTile &from, const MapTile &to, int damageType) const;
	/// One turn of a fire that was not lit this turn.
	void burnDown(MapTile &tile);
	/// The smoke of a tile thins and drifts, or rises from its fire.
	void driftSmoke(MapTile &tile);
	/// One contribution of smoke drifting or rising into the tile.
	void addSmoke(MapTile &tile, int smoke);
};

}
