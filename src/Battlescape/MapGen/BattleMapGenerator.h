#pragma once
#include <map>
#include <string>
#include <vector>
#include "Battlescape/Position.h"

namespace Orvane
{

class Base;
class Battlefield;
class Campaign;
class Craft;
class MapBlock;
class MapDataSet;
class MapTile;
class RuleTerrain;
class Ruleset;
class Ufo;

/// Builds one battle for a mission on the campaign's current battle: the map from the
/// terrain's blocks with their MAP and RMP files, the craft and the UFO on it, and the
/// route network that joins the blocks. Made on the stack, run once and thrown away.
class BattleMapGenerator
{
public:
	/// The kinds of map block that the assembly asks the terrain for.
	enum BlockType : int
	{
		BLOCK_DEFAULT = 0,
		BLOCK_LANDING = 1,
		BLOCK_ROAD_X = 2,
		BLOCK_ROAD_Y = 3,
		BLOCK_CROSSING = 4,
		BLOCK_EMPTY = 5,
		BLOCK_SPECIAL = 6,
		BLOCK_ALIEN_BASE_CENTRE = 7,
		BLOCK_FINAL_CENTRE = 8
	};
	/// Tiles across a cell of the block grid.
	static constexpr int CELL = 10;

	/// The battle is the campaign's current one; throws Exception when there is none.
	BattleMapGenerator(Ruleset &rules, Campaign &campaign);
	BattleMapGenerator(const BattleMapGenerator &) = delete;
	BattleMapGenerator &operator=(const BattleMapGenerator &) = delete;

	/// The craft that carries the squad: it stops and is in battle.
	void setCraft(Craft *craft);
	/// The UFO fought over: it stops and is in battle.
	void setUfo(Ufo *ufo);
	/// The base defended, which is in battle.
	void setTargetBase(Base *base);
	/// The terrain whose blocks and tile sets make the map.
	void setTerrain(RuleTerrain *terrain) { _terrain = terrain; }
	RuleTerrain *getTerrain() const { return _terrain; }

	/// Reads "MAPS/" + the block's name + ".MAP" into the battle's cells with the block's
	/// corner at the offsets, standing on the highest floor found at that corner above the
	/// ground. Tile values count through the sets in order; their place in the battle's list
	/// starts at setOffset. Every cell read becomes discovered or not; the craft's own block
	/// sets the craft level and shows the columns above its floor. Lays the block's items.
	/// Returns the block's height; bottomLevel, when given, receives the level it stands on.
	/// Throws Exception naming the file for a missing, short or hostile file, a block too
	/// high for the battle, or a value beyond the sets' records.
	int readMapBlock(MapBlock *block, int xOffset, int yOffset, const std::vector<MapDataSet *> &sets,
		int setOffset, bool discovered, bool craft, int *bottomLevel = nullptr);
	/// Appends the nodes of "ROUTES/" + the block's name + ".RMP", placed at the offsets on
	/// the block's bottom level, to the battle's list. Nodes are numbered by their place in
	/// the list; a record outside the block or the map makes none, and a link to it or to a
	/// record the file lacks becomes -1. Throws Exception naming a missing file.
	void readRouteBlock(MapBlock *block, int xOffset, int yOffset, int segment, int bottomLevel = 0);
	/// Fills the battle's map, which initMap sized, from the terrain's blocks for the battle's
	/// mission type: the UFO's and the craft's places, roads, base modules with the openings
	/// between them, the alien base centre, large blocks and the rest; then the tile sets,
	/// every block's files, the UFO's and the craft's own blocks, and the exits between the
	/// blocks' routes. Throws Exception for a block that cannot fit the map or a craft that
	/// finds no place, a facility map name without its two digits, the module openings'
	/// records missing, and whatever the readers and the tile sets throw.
	void assembleBlocks();

	/// Block column, block row and level of the craft's block.
	const Position &getCraftPosition() const { return _craftPosition; }
	/// Where the squad's equipment lies before the battle; none until chosen.
	MapTile *getEquipmentTile() const { return _equipmentTile; }
	void setEquipmentTile(MapTile *tile) { _equipmentTile = tile; }
	/// Cleared when a block read brings items of its own: the UFO's power sources then get
	/// no fuel.
	bool getGenerateFuel() const { return _generateFuel; }

private:
	Ruleset &_rules;
	Battlefield &_battle;
	Craft *_craft;
	Ufo *_ufo;
	Base *_base;
	RuleTerrain *_terrain;
	Position _craftPosition;
	MapTile *_equipmentTile;
	bool _generateFuel;
	/// The MAP and RMP files read so far, by data path: a block used in many cells is read
	/// from disk once.
	std::map<std::string, std::string> _files;

	/// The bytes of a data file, and its path for messages.
	const std::string &dataFile(const std::string &relative, std::string &path);
	/// Loads and patches the sets and appends them to the battle's list; returns the place
	/// of the first.
	int addTileSets(const std::vector<MapDataSet *> &sets);
};

}
