#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "Battlescape/Position.h"

namespace Orvane
{

class AlienBase;
class Base;
class BattleAIState;
class Battlefield;
class Campaign;
class CombatItem;
class CombatUnit;
class Craft;
class MapBlock;
class MapDataSet;
class MapTile;
class ResourcePack;
class RuleAlienDeployment;
class RuleAlienRace;
class RouteNode;
class RuleTerrain;
class RuleUnit;
class Ruleset;
class TerrorSite;
class Ufo;
class Vehicle;

/// Builds one battle for a mission on the campaign's current battle: the map size and
/// terrain from the mission's alien deployment, the map from the terrain's blocks with their
/// MAP and RMP files, the craft and the UFO on it, the route network that joins the blocks,
/// the sides, the UFO's power sources, what the squad knows of the map at the start, light
/// and sight. Also the next stage of a mission on the same battle, and the one-row battle
/// in which a craft's soldiers are equipped. Made on the stack, run once and thrown away.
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
	/// The largest map a deployment may ask for, in tiles across and in levels.
	static constexpr int MAX_MAP_SIZE = 200, MAX_MAP_HEIGHT = 16;
	/// Special types of terrain records: the squad's start area (floors), a UFO's power
	/// source (objects) and the end point of a stage that goes on (floors).
	static constexpr int START_AREA = 1, POWER_SOURCE = 2, END_POINT = 13;
	/// The rank of the route nodes where the squad starts.
	static constexpr int SQUAD_RANK = 1;
	/// Draws of a unit beside which another is placed.
	static constexpr int FRIEND_DRAWS = 100;

	/// The power sources' blasts: the chance in 100 that one goes off, its power (and the
	/// most a draw adds), its reach, and the damage type of every blast.
	static constexpr int POWER_SOURCE_CHANCE = 75, POWER_SOURCE_POWER = 180, POWER_SOURCE_EXTRA = 70,
		POWER_SOURCE_RADIUS = 10, DAMAGE_HIGH_EXPLOSIVE = 3;

	/// One explosion of the tile engine: (battle, centre in voxels, power, damage type, the
	/// farthest it reaches in cells, the unit that caused it or none). The explosion code
	/// fills it in; while it is empty nothing explodes.
	using Explosion = std::function<void(Battlefield &, const Position &, int, int, int, CombatUnit *)>;
	static Explosion castExplosion;
	/// The computer's mind of an alien or a civilian the generator places: (battle, unit,
	/// the route node it starts on or none). While it is empty the units start without one,
	/// and the battle controller gives them one when they first move.
	using MindMaker = std::function<BattleAIState *(Battlefield &, CombatUnit &, RouteNode *)>;
	static MindMaker makeAlienMind, makeCivilianMind;

	/// The alien rank indices, and the route node ranks each tries in turn.
	static constexpr int ALIEN_RANKS = 8, NODE_TRIES = 7;
	static const int NODE_RANKS[ALIEN_RANKS][NODE_TRIES];
	/// The nearest an alien may be turned toward the squad, and the chance in 100 per level
	/// of difficulty that it is.
	static constexpr int FACE_SQUAD_DISTANCE = 20, FACE_SQUAD_CHANCE = 20;
	/// The share of a soldier's strength he may carry with a weapon in his hand, and the
	/// shade from which flares are handed out.
	static constexpr double HAND_LOAD = 0.66;
	static constexpr int FLARE_SHADE = 9;

	/// The battle is the campaign's current one; throws Exception when there is none. The
	/// resource pack gives the engines their voxel shapes; a battle cannot be generated
	/// without it, but the readers and the assembly run without.
	BattleMapGenerator(Ruleset &rules, Campaign &campaign, ResourcePack *resources = nullptr);
	BattleMapGenerator(const BattleMapGenerator &) = delete;
	BattleMapGenerator &operator=(const BattleMapGenerator &) = delete;

	/// The craft that carries the squad: it stops and is in battle.
	void setCraft(Craft *craft);
	/// The UFO fought over: it stops and is in battle.
	void setUfo(Ufo *ufo);
	/// The base defended, which is in battle.
	void setTargetBase(Base *base);
	/// The terror site and the alien base are kept for the caller; the generation reads
	/// neither.
	void setTargetSite(TerrorSite *site) { _terrorSite = site; }
	TerrorSite *getTargetSite() const { return _terrorSite; }
	void setTargetAlienBase(AlienBase *alienBase) { _alienBase = alienBase; }
	AlienBase *getTargetAlienBase() const { return _alienBase; }
	/// The globe's texture at the site, which chooses the terrain of a deployment that names
	/// none.
	void setGlobeTexture(int texture) { _globeTexture = texture; }
	/// 0 (day) to 15 (night): the battle's shade unless the deployment sets one.
	void setGlobeShade(int shade) { _globeShade = shade; }
	/// The alien race's rule key.
	void setRaceName(const std::string &race) { _raceName = race; }
	/// The row of the alien item levels when the campaign counts no months.
	void setItemLevel(int level) { _itemLevel = level; }
	int getItemLevel() const { return _itemLevel; }
	/// Soldiers take equipment by the automatic rules unless the options say otherwise.
	bool getAllowAutoEquip() const { return _allowAutoEquip; }
	/// The terrain whose blocks and tile sets make the map.
	void setTerrain(RuleTerrain *terrain) { _terrain = terrain; }
	RuleTerrain *getTerrain() const { return _terrain; }

	/// The whole battle of the battle's mission type, or of the linked UFO's type: size,
	/// terrain, shade, map, the sides, the power sources, what the squad knows at the start,
	/// light and sight. Throws Exception naming the mission for a deployment or a terrain
	/// that the rules lack, and whatever the readers and the tile sets throw.
	void generateBattle();
	/// The next stage on the same battle, whose mission type names its deployment: the
	/// aliens die (and after an abort every unit off the stage's end points), the map is made
	/// again, and the squad starts on it where the stage's nodes allow. Throws as
	/// generateBattle does.
	void runFollowUpStage();
	/// A battle one cell deep with a cell for each of the craft's soldiers, all start area,
	/// in which they are equipped from the craft's stores. A craft without soldiers gives a
	/// map without cells.
	void buildEquipmentBattle(Craft *craft);
	/// The terrain of the first rule-file terrain that lists the globe texture for the
	/// latitude's hemisphere (a negative hemisphere is south of the equator, a positive one
	/// the equator and north, 0 both); else the last terrain; none without terrains.
	RuleTerrain *pickTerrain(int texture, double latitude) const;

	/// Lays a unit of the alien fuel on every power source of the map.
	void stockPowerSources();
	/// The power sources of a crashed UFO go off, three in four, and what they set off
	/// goes off in turn until nothing is left waiting to explode.
	void detonatePowerSources();
	/// Places the unit beside a placed unit of its side and size 1, drawn at random (100
	/// draws at most).
	bool placeBesideFriend(CombatUnit *unit);

	// The player's side.
	/// The craft's (or the defended base's) vehicles and soldiers, with the equipment they
	/// take: laid on the equipment tile, then handed out by the soldiers' saved layouts and
	/// by the automatic rules. Without a tile for it no equipment goes, and a base keeps its
	/// stores.
	void deploySquad();
	/// A tank of the vehicle's unit rule, placed and armed with its weapon and rounds; none
	/// when it finds no place or the rules lack its unit or armour.
	CombatUnit *addVehicleUnit(const Vehicle *vehicle);
	/// Places a new unit of the squad: on the squad's route nodes (no craft, or an alien
	/// base), else on the craft's deployment cells or the first free start-area cell. The
	/// unit joins the battle; when it finds no place it is deleted and none is returned.
	CombatUnit *placeSquadUnit(CombatUnit *unit);
	/// Puts a ground item where a soldier's saved layout names its type, loading it with
	/// the clip the layout names when one lies on the equipment tile.
	bool equipFromLayout(CombatItem *item);
	/// Gives the item to the unit by the automatic rules: weapons in the right hand within
	/// two thirds of its strength, clips into the weapon in hand, the rest into the first
	/// free place of the grid sections within its strength. One of a type, or two clips when
	/// allowed. The item is then marked as the player's when the unit is.
	bool autoEquip(CombatItem *item, CombatUnit *unit, bool allowSecondClip);
	/// Loads the empty weapons on the equipment tile from the clips lying there.
	void loadGroundWeapons();

	// The hostile and neutral sides.
	/// The aliens of every entry of the deployment, of the race, with their weapons. Throws
	/// Exception naming the deployment when the race is missing for entries, when the item
	/// level row is missing or short, or when it names an item set the entry lacks.
	void deployHostiles(const RuleAlienDeployment &deployment, const RuleAlienRace *race);
	/// An alien of the rule on a node of the ranks its rank tries (a rank-0 node outside),
	/// facing a window or, at times, the squad; none when no node is free.
	CombatUnit *spawnHostile(const RuleUnit *rule, int alienRank, bool outside);
	/// Between half the maximum and the maximum civilians of the terrain's civilian types.
	void deployNeutrals(int maximum);
	/// A civilian on a rank-0 node, else beside another civilian; none when neither works.
	CombatUnit *spawnCivilian(const RuleUnit *rule);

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
	/// The id the next unit made from a rule gets.
	int getUnitIdCounter() const { return _unitId; }
	/// When set, no vehicles go and the craft's deployment cells are not used.
	bool getSquadOnly() const { return _squadOnly; }
	void setSquadOnly(bool squadOnly) { _squadOnly = squadOnly; }

private:
	Ruleset &_rules;
	Campaign &_campaign;
	Battlefield &_battle;
	ResourcePack *_resources;
	Craft *_craft;
	Ufo *_ufo;
	Base *_base;
	TerrorSite *_terrorSite;
	AlienBase *_alienBase;
	RuleTerrain *_terrain;
	int _width, _length, _height;
	int _globeTexture, _globeShade;
	int _unitId;
	std::string _raceName;
	int _itemLevel;
	bool _allowAutoEquip, _squadOnly;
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

	/// The deployment of that name; throws Exception naming the mission without it.
	RuleAlienDeployment *findDeployment(const std::string &name) const;
	/// A terrain drawn from the deployment's list; throws Exception naming the mission and
	/// the deployment when the drawn name has no rule.
	RuleTerrain *drawTerrain(const RuleAlienDeployment &deployment) const;
	/// The map of the deployment's size: the cells, the engines and the blocks.
	void buildMap(const RuleAlienDeployment &deployment);
	/// Items that lay on the equipment tile before the squad's were laid there: the battle
	/// lists them already.
	std::vector<CombatItem *> _listedOnTile;
	/// Appends a deployed item to the battle's list, once.
	void listItem(CombatItem *item);
	/// Adds the placed unit to the battle; when the battle refuses it (and deletes it) the
	/// cells it stood on are cleared before the Exception goes on.
	void joinBattle(CombatUnit *unit);
	/// A cell where the squad may start: a start-area floor that can be walked, no object.
	static bool isStartCell(const MapTile *tile);
	/// Marks the cell, its walls and its contents seen; a unit standing there is drawn again.
	static void discover(MapTile &tile);
	/// What the squad knows of an alien base at the start: the start area and the lifts of
	/// the ground level.
	void discoverStartArea();
	/// The battle's light layers, and what every unit on the map sees.
	void lightAndVision();
};

}
