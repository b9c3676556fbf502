#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>
#include "MapTile.h"
#include "Position.h"

namespace Orvane
{

class Battlefield;
class CombatUnit;
class MapTile;
struct UnitAction;

/// The rule book of a battle: light, vision, lines of fire, hits, explosions, doors and
/// falling, all working on the battle model, which owns the engine. Everything in the way is
/// answered in voxels: 16 across a cell in x and y, 24 up a level.
class TileEngine
{
public:
	/// Classes of a voxel: what the probe and the voxel traces answer.
	static constexpr int VOXEL_EMPTY = -1, VOXEL_FLOOR = 0, VOXEL_WESTWALL = 1, VOXEL_NORTHWALL = 2,
		VOXEL_OBJECT = 3, VOXEL_UNIT = 4, VOXEL_OUTSIDE = 5;
	/// Damage type of the sight tests.
	static constexpr int DT_NONE = 0;

	/// The voxel shapes are the resource pack's table of LOFTEMPS words.
	TileEngine(Battlefield *battle, const std::vector<uint16_t> *voxelShapes);

	Battlefield *getBattle() const { return _battle; }
	const std::vector<uint16_t> *getVoxelShapes() const { return _voxelShapes; }
	bool getPersonalLights() const { return _personalLights; }
	void setPersonalLights(bool on) { _personalLights = on; }

	// Light and vision.
	/// Light layers of every cell, each rebuilt from nothing: the sun by the battle's shade
	/// (2 less under a roof by day), terrain lights with fires and flares on the ground,
	/// and the units' own lights.
	void applySunLight();
	void applyTerrainLight();
	void applyUnitLight();
	/// Flips the personal lights and relights the units at once.
	void togglePersonalLights();
	/// Recomputes what the unit sees, and for a player unit what it shows of the map. True
	/// when it has spotted a unit it had not spotted this turn.
	bool updateUnitVision(CombatUnit *unit);
	/// Whether looks without smoke about sweep the discovery lines cell by cell (as they do
	/// unless told otherwise) or walk them line by line, as looks with smoke do.
	void setDiscoverySweep(bool on) { _discoverySweep = on; }
	/// Whether the viewer sees the unit standing on the cell.
	bool isUnitVisible(const MapTile *tile, const CombatUnit *viewer) const;
	/// Where the unit's eyes are, in voxels.
	Position eyeVoxel(const CombatUnit *unit) const;
	/// Whether a voxel line from the origin can reach the unit on the cell (or the potential
	/// unit, when one is given); the point it reaches goes to scan. A search made again, as
	/// after a step, may keep in sealing (-1 at first) what its lines met last time: the
	/// sealed edge that stopped them, which it tries first, or -2 when its first line met
	/// none, which it then looks for only near the ends. It changes nothing of what it finds.
	bool findUnitAimPoint(const Position &origin, const CombatUnit *potential, Position *scan, const MapTile *tile,
		const CombatUnit *excluded, int *sealing = nullptr) const;
	/// The same for a part (0-3) of the cell.
	bool findPartAimPoint(const Position &origin, const MapTile *tile, int part, Position *scan,
		const CombatUnit *excluded) const;
	/// The vision of every unit less than 100 cells from the position.
	void updateVisionNear(const Position &position);
	/// The vision of every unit that stands on a cell.
	void updateAllVision();

private:
	/// What light and vision keep between calls; made on first use.
	struct SightCache;
	mutable std::shared_ptr<SightCache> _sight;
	bool _discoverySweep = true;
	SightCache &sightCache() const;
	/// Marks what a player unit's line from the origin cell to the target cell shows, both
	/// on the map.
	void discoverAlong(SightCache &cache, CombatUnit *viewer, const Position &origin, const Position &target);
	/// The discovery lines of a one-cell unit's cone from its eye cell, walked down the tree
	/// of their shared beginnings.
	void discoverFromCell(SightCache &cache, CombatUnit *viewer, const Position &eye, int facing);
	/// What a unit's last look found that its next look may reuse, kept in the sight cache:
	/// the cells its discovery lines marked, and whether it saw each other unit.
	struct DiscoveryMemo;
	struct AimMemo;
	/// The discovery lines of a player unit from its eye level, or the cells they marked the
	/// last time, when nothing they depend on has changed since.
	void discoverCone(SightCache &cache, CombatUnit *unit, int facing, int eyeLevel, DiscoveryMemo *memo);
	/// isUnitVisible, reusing or keeping what it found in the memo when one is given.
	bool unitVisible(const MapTile *tile, const CombatUnit *viewer, AimMemo *memo) const;
	/// The memo of the viewer's search for the target at the cell, one of the target's own;
	/// none for a unit off the list. The memos are made anew when the list's length changes.
	AimMemo *aimMemo(const CombatUnit *viewer, const CombatUnit *target, const MapTile *tile) const;
	/// The search for an aim point on the unit of the cell from the eye, and whether the
	/// line to it stays clear enough of smoke.
	bool sightLine(const MapTile *tile, const CombatUnit *viewer, const Position &eye, Position *aimed = nullptr,
		int *sealing = nullptr) const;
	/// While set, the voxel lines note the cells they cross here, each once a stamp.
	mutable std::vector<int> *_notes = nullptr;
	mutable std::vector<unsigned> _noteMarks;
	mutable unsigned _noteStamp = 0;
	void note(int index) const
	{
		if (_noteMarks[size_t(index)] != _noteStamp)
		{
			_noteMarks[size_t(index)] = _noteStamp;
			_notes->push_back(index);
		}
	}
	/// Counts the cell as seen by the player unit and shows it on the map, once a pass.
	void markSeen(SightCache &cache, CombatUnit *viewer, int index);
	void markDiscovered(SightCache &cache, CombatUnit *viewer, int index);
	/// What markDiscovered does once the cells are known to be new in the pass, for each in turn.
	void showDiscovered(SightCache &cache, CombatUnit *viewer, const int *cells, int count);
	/// Brings the sight cache's counts of walls and floors that stop sight up to date.
	void refreshSightBoxes(SightCache &cache) const;
	/// How a discovery line's step between two neighbouring cells (by index) ends.
	unsigned stepOutcome(int from, int to) const;
	/// What the voxel probe and lines know of each cell without reading it: per cell, bits
	/// 0-11 the layers in which none of its parts is solid, bit 12 set once the summary is
	/// worked out, bit 13 when it has no floor (or one that holds nothing), so that a unit
	/// below may reach into it, and bits 16-27 the layers that are air even to a probe that
	/// meets units (none when a unit may be met in the cell); and whether a unit stands in it.
	/// syncChanges keeps both up to date with the terrain and the units; a cell's summary is
	/// worked out on first use.
	static constexpr unsigned SUMMARY_AIR_LAYERS = 0xfff, SUMMARY_KNOWN = 1u << 12, SUMMARY_NO_FLOOR = 1u << 13,
		SUMMARY_OPEN_SHIFT = 16;
	/// Summary bits 14 and 15: every voxel of the cell's west edge (x 0), or of its north
	/// edge (y 0), is solid in every layer, so that no voxel line crosses it.
	static constexpr unsigned SUMMARY_WEST_SEALED = 1u << 14, SUMMARY_NORTH_SEALED = 1u << 15;
	/// Whether the voxel line from origin to target passes a sealed edge of a cell outside
	/// the box of cells (x, y and level, lowest then highest of each), so that whatever it
	/// hits first lies outside the box; looks at as many edges nearest the target and the
	/// origin on each axis. The cell of the edge is noted. A search of many close lines
	/// passes the edge that sealed the last one (2·edge + axis, or -1), tried first when it is
	/// one of those edges, and gets back the one that sealed this line.
	bool sealedBefore(const Position &origin, const Position &target, const int box[6], int targetEdges,
		int originEdges, int *sealing = nullptr) const;
	/// The first look of sealedBefore: whether the edge that sealed the last line (as it keeps
	/// it, or -1) is one of those it looks at for this line and seals it.
	bool sealedByLast(const Position &origin, const Position &target, const int box[6], int targetEdges,
		int originEdges, int sealing) const;
	/// The rest of sealedBefore: the edges it looks at in turn.
	bool sealedOnEdges(const Position &origin, const Position &target, const int box[6], int targetEdges,
		int originEdges, int *sealing) const;
	/// Whether the walk of the voxel line (its axes in order of how far it goes along them, and
	/// the steps of the driving one) reaches the edge at a multiple of a cell on axis a (0 x,
	/// 1 y) on a sealed edge of a cell outside the box; that cell is noted.
	bool crossesSealed(const int from[3], const int to[3], const int order[3], long long length, const int box[6],
		int a, int edge) const;
	mutable std::vector<uint32_t> _cellTerrain;
	mutable std::vector<uint8_t> _cellUnit;
	/// What a probe of a cell tests of its parts, without reading the cell: per cell its
	/// summary's layers where no part is solid (bits 0-11), PROBE_UNIT when a unit may be met
	/// in it and the number of its set of shapes (bits 16-31; 0 until its summary is worked
	/// out, and for a cell that takes the long way: a grav lift or a shape beyond the table);
	/// per set and layer the shape numbers of the four parts, 16 bits each
	/// in part order, _skipShape (an empty shape after the table's) for a part that holds
	/// nothing there. Cells with the same parts share a set. The map's width, length, height
	/// and cells a level.
	static constexpr uint32_t PROBE_AIR = 0xfff, PROBE_UNIT = 1u << 12, PROBE_SET_SHIFT = 16;
	static constexpr unsigned SHAPE_SETS_MAX = 0xffff, SET_LAYERS = 12;
	mutable std::vector<uint32_t> _cellProbe;
	/// What lets a probe read the table at once: the map's size in voxels (0 until a probe
	/// has gone the long way), the terrain and occupancy revision it was read at and, per
	/// voxel height, the index of the first cell of its level and the bit of its layer.
	mutable unsigned _probeSpan[3] = {}, _probeSeen = 0;
	struct ProbeLevel
	{
		/// The first cell of the level, and the bit of the layer.
		uint32_t first, air;
	};
	mutable std::vector<ProbeLevel> _probeLevels;
	mutable std::vector<uint64_t> _shapeSets;
	/// The shape table with an empty shape after it; none when it is too long for 16 bits.
	std::vector<uint16_t> _shapeRows;
	unsigned _skipShape = 0;
	/// The part whose shape in the set is solid at the voxel, or VOXEL_EMPTY.
	int setPartAt(unsigned set, const Position &voxel, unsigned layer) const
	{
		const uint64_t entry = _shapeSets[size_t(set) * SET_LAYERS + layer];
		const uint16_t *rows = _shapeRows.data() + (unsigned(voxel.y) & 15u);
		const unsigned bit = 15u - (unsigned(voxel.x) & 15u);
		// Every part is tested, so that no guess of which answers is needed.
		unsigned solid = 0;
		for (unsigned part = 0; part < unsigned(MapTile::PARTS); ++part)
			solid |= ((unsigned(rows[size_t((entry >> (16 * part)) & 0xffffu) * 16]) >> bit) & 1u) << part;
		// The lowest solid part, by a table, since which one answers is a coin toss.
		static constexpr int8_t first[16] = {-1, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0};
		return first[solid];
	}
	struct ShapeSetKey
	{
		const void *parts[MapTile::PARTS];
		unsigned openDoors;
		bool operator==(const ShapeSetKey &o) const
		{
			return openDoors == o.openDoors && std::equal(parts, parts + MapTile::PARTS, o.parts);
		}
	};
	struct ShapeSetHash
	{
		size_t operator()(const ShapeSetKey &k) const
		{
			size_t h = k.openDoors;
			for (const void *p : k.parts)
				h = h * 0x9e3779b97f4a7c15ull + reinterpret_cast<uintptr_t>(p);
			return h ^ (h >> 29);
		}
	};
	mutable std::unordered_map<ShapeSetKey, uint16_t, ShapeSetHash> _shapeSetIds;
	/// The number of the cell's set of shapes, made on first sight of its parts.
	uint16_t shapeSetOf(const MapTile *tile) const;
	mutable unsigned _mapCells[4] = {};
	mutable int _cellLevelSize = 0;
	/// What has changed on the map since the engine last looked, by MapTile's journals: the
	/// revisions it has seen, its own clock (raised at each look that finds changes) and per
	/// cell the clock of its last change. A cell's stamp covers its terrain, its unit and fire,
	/// its smoke and the unit and floor of the cell below; its near stamp its smoke and the
	/// terrain within one cell of it. syncChanges brings all that is kept up to date.
	mutable unsigned _seen[MapTile::CHANGE_KINDS] = {};
	mutable unsigned _clock = 1;
	mutable std::vector<unsigned> _stamp, _nearStamp;
	mutable std::vector<int> _changedCells[MapTile::CHANGE_KINDS];
	/// Brings what is kept up to date, when the map has changed since.
	void syncChanges() const
	{
		if (_seen[MapTile::TERRAIN] != MapTile::terrainRevision() || _seen[MapTile::OCCUPANCY] != MapTile::occupancyRevision()
			|| _seen[MapTile::SMOKE] != MapTile::smokeRevision() || !_synced)
			syncAll();
	}
	mutable bool _synced = false;
	void syncAll() const;
	unsigned summarizeCell(int index) const;
	/// Whether every voxel in the box between two voxels is air to a probe that excludes the
	/// unit: no part is solid in the layers it spans and no other unit can be met in it.
	bool voxelBoxClear(const Position &a, const Position &b, const CombatUnit *excluded) const;
	unsigned cellTerrain(int index) const
	{
		const unsigned known = _cellTerrain[size_t(index)];
		return known & SUMMARY_KNOWN ? known : summarizeCell(index);
	}
	/// Whether a probe of the cell may have to test a unit: one stands in it, or stands below
	/// it with its head through a missing floor.
	bool unitMayBeProbed(int index, unsigned terrain) const
	{
		return _cellUnit[size_t(index)] != 0
			|| ((terrain & SUMMARY_NO_FLOOR) != 0 && index >= _cellLevelSize
				&& _cellUnit[size_t(index - _cellLevelSize)] != 0);
	}

public:
	/// What the voxel holds. The excluded unit counts as air; with onlyVisible so do units the
	/// player does not see, and with onlyUnit every other unit. Throws std::out_of_range for a
	/// shape beyond the table.
	int probeVoxel(const Position &voxel, const CombatUnit *excluded = nullptr, bool ignoreUnits = false,
		bool onlyVisible = false, const CombatUnit *onlyUnit = nullptr) const
	{
		// Most cells hold no unit that can be met: most voxels lie in a layer of one where
		// nothing is solid, and the cell's set of shapes answers for the others.
		const unsigned x = unsigned(voxel.x), y = unsigned(voxel.y), z = unsigned(voxel.z);
		// One test for all three bounds: fewer branches to guess.
		if (((x < _probeSpan[0]) & (y < _probeSpan[1]) & (z < _probeSpan[2])) && _probeSeen == MapTile::solidsRevision())
		{
			const ProbeLevel &level = _probeLevels[z];
			const uint32_t probe = _cellProbe[(x >> 4) + (y >> 4) * _mapCells[0] + level.first];
			// An air layer answers whatever the cell's set, where no unit is to be met.
			if (__builtin_expect((probe & (ignoreUnits ? level.air : level.air | PROBE_UNIT)) == level.air, 1))
				return VOXEL_EMPTY;
			if ((probe >> PROBE_SET_SHIFT) != 0 && (ignoreUnits || (probe & PROBE_UNIT) == 0))
				return setPartAt(probe >> PROBE_SET_SHIFT, voxel, unsigned(__builtin_ctz(level.air)));
		}
		return probeCell(voxel, excluded, ignoreUnits, onlyVisible, onlyUnit);
	}
	/// A straight line from origin to target. With voxel checks (positions in voxels) the class
	/// of the first thing hit, or -1; without (positions in cells) the blockage once it reaches
	/// 128, or -1. Storing appends every point passed; a voxel line that hits appends its
	/// impact to a given list as well.
	int traceLine(const Position &origin, const Position &target, bool store, std::vector<Position> *path,
		const CombatUnit *excluded, bool voxelChecks = true, bool onlyVisible = false,
		const CombatUnit *onlyUnit = nullptr) const;
	/// The parabola of a throw from origin to target voxel: the class hit (5 when still
	/// rising), or -1 when it comes down clear. The deltas scatter it.
	int traceArc(const Position &origin, const Position &target, bool store, std::vector<Position> *path,
		const CombatUnit *excluded, double curvature, int deltaX = 0, int deltaY = 0, int deltaZ = 0) const;
	/// The height of the first solid voxel at or below the voxel, in voxels.
	int shadowHeight(const Position &voxel) const;
	/// Whether no object of the voxel's level hides it from above.
	bool isVoxelVisible(const Position &voxel) const;

	/// What a part of a cell opposes to damage of a type (0 sight). A direction -1 tests the
	/// part as it is; with a direction (0-9, for the object part) walls along edges that the
	/// move does not cross are passed.
	int partBlockage(const MapTile *tile, int part, int damageType, int direction, bool leaving = false) const;
	/// What stands between two neighbouring cells of one level; for sight, -1 where the move
	/// reaches a big wall.
	int stepBlockage(const MapTile *from, const MapTile *to, int damageType) const;
	/// What stands between two cells of different levels.
	int levelBlockage(const MapTile *from, const MapTile *to, int damageType) const;

	// Aiming shots and throws.
	/// The voxel a shot or throw of the action leaves from, out of the cell given or, with
	/// none, the actor's cell: at the hand that holds the weapon, turned towards the target,
	/// kept under a closed ceiling; a missile leaving a waypoint starts at that cell's middle.
	Position shotOriginVoxel(const UnitAction &action, const Position *cell) const;
	/// The lowest curvature from 0.5 (a throw: from the thrower's strength, the item's
	/// weight and kneeling) below 5 whose arc lands in the target voxel's cell, with the
	/// class it lands on. False for a throw out of reach, onto an impassable object or by a
	/// thrower without strength, and when no curvature lands there.
	bool findThrowArc(const UnitAction &action, const Position &originVoxel, const Position &targetVoxel,
		double &curvature, int &voxelClass) const;

	// Hits and explosions.
	/// Damage types the blasts treat apart.
	static constexpr int DT_INCENDIARY = 2, DT_HIGH_EXPLOSIVE = 3, DT_STUN = 6;
	/// What the blasts ask of the battle controller, which fills them in: the kind of the
	/// action it carries out, and queueing a unit's death blast (at a voxel, caused by the
	/// unit) right behind the running state. Left empty, no action runs and no blast is
	/// queued. The queue only records: nothing it does may cast an explosion at once.
	struct BlastHooks
	{
		std::function<int()> currentActionKind;
		std::function<void(const Position &voxel, CombatUnit *unit)> queueDeathBlast;
	};
	void setBlastHooks(BlastHooks hooks) { _blastHooks = std::move(hooks); }
	/// A bullet, beam or blow at a voxel: the part or the unit there takes the damage, then
	/// gravity, light and vision catch up. Returns the unit on the cell hit (the one below
	/// when the blow reached down into its head), or none.
	CombatUnit *applyHit(const Position &voxel, int power, int damageType, CombatUnit *attacker);
	/// An explosion at a voxel reaching at most radius cells, then light and vision.
	void castExplosion(const Position &centre, int power, int damageType, int radius, CombatUnit *attacker);
	/// The explosion alone: its rays, their effects on each cell once, and for high explosive
	/// the detonations and gravity of the cells it reached; light and vision are left as they
	/// were.
	void spreadExplosion(const Position &centre, int power, int damageType, int radius, CombatUnit *attacker);
	/// Sets off the explosive value waiting in the cell against the parts around it. True
	/// when an objective part went.
	bool detonateTile(MapTile *tile);
	/// The first cell in map order with an explosive value waiting; none without one.
	MapTile *findPendingDetonation();
	/// Gravity on a cell: its unit falls (or hovers) and its items drop to the first cell
	/// below with a floor. Returns the cell the items came to rest in.
	MapTile *dropToFloor(MapTile *tile);

	// Doors, melee, psionics and danger.
	/// What doors and psionic attacks ask of the battle controller, which fills it in: the
	/// kind of action whose time units it reserves, whether the unit may spend the time units
	/// without breaking the reservation, the forced cancelling of the current action, and the
	/// request to end the turn. Left empty, the battle's saved reservation counts, nothing is
	/// refused and nothing is cancelled or requested.
	struct ControllerLink
	{
		std::function<int()> reservedKind;
		std::function<bool(CombatUnit *unit, int tu)> hasTUBeyondReserve;
		std::function<void()> cancelAction;
		std::function<void()> requestEndTurn;
	};
	void setControllerLink(ControllerLink link) { _controller = std::move(link); }
	/// Opens the door the unit faces (direction -1: its body direction), or reaches by
	/// right-click. One of MapTile's DOOR_ results, or DOOR_RESERVED when the controller
	/// keeps the time units back. The unit pays a right-click or a UFO door here; walking
	/// through a normal door is paid by the walk.
	static constexpr int DOOR_RESERVED = 5;
	int openDoorForUnit(CombatUnit *unit, bool rightClick, int direction);
	/// Opens the UFO doors in line with the one at the position, along the wall of the part
	/// (WEST_WALL or NORTH_WALL), up to the first cell without one.
	void openUfoDoorRow(const Position &position, int part);
	/// Shuts every open UFO door but one a large unit stands across; the number of cells
	/// whose doors shut.
	int closeOpenUfoDoors();
	/// Whether a melee strike from the position in the direction reaches a unit (the wanted
	/// one, when given), also up or down a slope; its cell goes to target.
	bool findMeleeTarget(int direction, const Position &position, const CombatUnit *attacker,
		const CombatUnit *wanted, Position *target) const;
	/// Resolves a mind control or panic attack of the action against the unit on its target
	/// cell; true on success.
	bool resolvePsiAction(const UnitAction &action);
	/// Marks the cell and the cells of the radius that an open line from its middle reaches as
	/// in danger, for the AI to keep out of.
	void markDangerZone(const Position &position, int radius);

	// Reaction fire.
	/// Units of the other sides that see the unit of the side in play act may interrupt it:
	/// the best reactor by reaction score shoots (or strikes) first, again and again while it
	/// stays ahead. Only queues a turn and a shot for each reaction; true when one was queued.
	bool triggerReactionFire(CombatUnit *unit);
	/// Into spotters, the units that see the unit and could react to it now; every unit that
	/// sees it notes it. None is listed on the neutral side's turn.
	void collectReactors(CombatUnit *unit, std::vector<CombatUnit *> &spotters);
	/// The spotter whose reaction score leads the unit's, or the unit itself when nobody's
	/// does; a player's reactor gains reaction experience.
	CombatUnit *pickReactor(const std::vector<CombatUnit *> &spotters, CombatUnit *unit);
	/// Whether the unit has a loaded weapon for a snap shot or a strike at the target and the
	/// time units for it; a soldier only with a weapon the campaign has researched.
	bool canReact(CombatUnit *unit, const CombatUnit *target) const;
	/// Pays for a reaction against the target and queues its turn and shot; false when the
	/// reactor cannot fire after all.
	bool fireReaction(CombatUnit *reactor, CombatUnit *target);
	/// Reactions by the share of time units left; 0 for a unit without time units.
	static double reactionScore(const CombatUnit *unit);

	/// The distance in cells over x and y, rounded half away from zero.
	static int tileDistance(const Position &a, const Position &b);
	/// The side of the cell with a see-through wall: its north wall 0, the west wall of the
	/// cell east 2, the north wall of the cell south 4, its west wall 6; -1 without one.
	int windowDirection(const Position &position) const;
	/// The direction 0-7 from one cell towards another; 4 for the cell itself.
	static int directionBetween(const Position &from, const Position &to);

private:
	Battlefield *_battle;
	const std::vector<uint16_t> *_voxelShapes;
	ControllerLink _controller;
	bool _personalLights;
	/// Per shape number: no voxel of it is solid.
	std::vector<uint8_t> _emptyShape;
	/// The sight blockage of each cell towards each of its eight neighbours, known while its
	/// revision is the epoch (which a change everywhere moves on).
	struct CachedBlockage
	{
		unsigned revision;
		int value;
	};
	mutable std::vector<CachedBlockage> _sightSteps;
	mutable unsigned _sightEpoch = 1;

	struct ProbeCache;
	/// Whether every voxel of the layer of the cell (by its index) is air to a probe with
	/// these filters; the answer is kept for the next voxel of a line.
	bool airAt(ProbeCache &cache, int index, int layer, const CombatUnit *excluded, bool onlyVisible,
		const CombatUnit *onlyUnit) const;
	/// The voxel line, reading and keeping what it learns of the cells in the cache.
	int traceVoxels(ProbeCache &cache, const Position &origin, const Position &target, bool store,
		std::vector<Position> *path, const CombatUnit *excluded, bool onlyVisible, const CombatUnit *onlyUnit) const;
	/// The unit that a probe of the cell would test, after the filters, and the cell it stands
	/// in; none when no unit counts.
	const CombatUnit *probedUnit(const MapTile *tile, const MapTile *below, const CombatUnit *excluded,
		bool onlyVisible, const CombatUnit *onlyUnit, const MapTile **used) const;
	bool shapeSolid(int shape, int x, int y, bool mirrored) const;
	/// Readies the probe's table for the map as synced: its sizes and the revision read.
	void readyProbes() const;
	/// probeVoxel for the voxels the table of open layers does not answer.
	int probeCell(const Position &voxel, const CombatUnit *excluded, bool ignoreUnits, bool onlyVisible,
		const CombatUnit *onlyUnit) const;
	/// Whether the cells' summaries show every voxel of the box (lowest and highest x, y and z)
	/// as air to a probe, unfiltered or excluding a unit: on the map, no unit to be met in its
	/// cells and no part solid in its layers.
	bool boxInAir(const int low[3], const int high[3]) const;
	int sightStep(const MapTile *from, const MapTile *to) const;
	BlastHooks _blastHooks;
	/// Per cell and neighbour (27 offsets, itself included) the blockage of the current
	/// explosion's damage type, valid while its stamp is the explosion's; per cell the stamp
	/// of the last explosion that affected it, and the cells the current one reached.
	struct BlastStep
	{
		unsigned stamp;
		int value;
	};
	std::vector<BlastStep> _blastSteps;
	std::vector<unsigned> _blastMarks;
	std::vector<int> _blastCells;
	unsigned _blastStamp = 0;
	/// Units whose death blast has been queued: one each.
	std::vector<int> _deathBlastUnits;
	int blastBlockage(int fromIndex, const MapTile *from, const MapTile *to, int damageType);
	void blastCell(MapTile *tile, int working, int spread, int damageType, const Position &centreCell, double cz,
		CombatUnit *attacker);
	/// One fewer base module standing in the 10 x 10 block of the cell, never below 0; cells
	/// outside every counted block change nothing.
	void lowerModuleCount(const Position &cell);

	int computeStepBlockage(const MapTile *from, const MapTile *to, int direction, int damageType) const;
};

}
