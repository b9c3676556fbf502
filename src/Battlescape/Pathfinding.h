#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include "PathNode.h"
#include "PathNodeQueue.h"
#include "Position.h"

namespace Orvane
{

class Battlefield;
class CombatUnit;
class MapTile;

/// How units walk, fly or slide across the battle map: what one step costs and where it
/// ends, the planned path of a unit (a straight line when one will do, a best-first search
/// otherwise), the area a unit can reach, and the preview of the path on the map's cells.
///
/// The path is kept last step first: its back is the step to take next.
class Pathfinding
{
public:
	/// Directions 0-7 clockwise from north, then 8 up and 9 down.
	static constexpr int DIR_UP = 8, DIR_DOWN = 9, DIRECTIONS = 10;
	/// Movement types of armours.
	static constexpr int MOVE_WALK = 0, MOVE_FLY = 1, MOVE_SLIDE = 2;
	/// The cost of a step that cannot be made.
	static constexpr int IMPOSSIBLE = 255;
	/// The preview direction of a path's last cell and of a cell fallen from.
	static constexpr int PREVIEW_END = 10, PREVIEW_FALL = 9;
	/// Marker colours of the preview: out of time units or energy, within the reservation,
	/// beyond it.
	static constexpr int MARKER_SHORT = 3, MARKER_FREE = 4, MARKER_RESERVED = 10;

	/// Whether the unit may spend that many time units in all without breaking the
	/// reservation of its side, checking only: the battle controller's answer, in which no
	/// reservation counts as one for an auto shot while the preview is drawn. The preview
	/// shows it by the marker colour; without one, every step counts as free.
	using ReserveTest = std::function<bool(CombatUnit *unit, int tu)>;

	/// Builds one node per map position, in index order.
	explicit Pathfinding(Battlefield *battle);

	/// The unit vector of a direction 0-9; (0, 0, 0) for any other number.
	static Position directionVector(int direction);
	/// The direction 0-7 of a vector by its x and y; -1 when none matches.
	static int vectorDirection(const Position &vector);

	/// The node of a map position; none outside the map.
	PathNode *getNode(const Position &position);
	size_t getNodeCount() const { return _nodes.size(); }

	/// Plans the unit's path to the end and keeps it with its cost; an empty path when there
	/// is none. The target is a guided missile's, and a limit of -1 with a target asks for
	/// the missile's search (flying, up to 10000 time units).
	void findPath(CombatUnit *unit, const Position &end, const CombatUnit *target, int maxCost);
	/// The time units of one step of the unit, 255 when it cannot be made, with where it
	/// really ends (stairs climb, a slope goes down a level, an unsupported unit falls).
	/// The unit becomes the stored unit; the movement type is the stored one. A missile's
	/// step costs 0. The surcharge that keeps hostile units out of fire, as included in the
	/// cost, is written when asked for: whoever pays for the step leaves it out.
	int stepCost(const Position &start, int direction, Position *end, CombatUnit *unit, const CombatUnit *target,
		bool missile, int *fireSurcharge = nullptr);
	/// The indices of the cells that the unit can reach with that many time units and its
	/// energy, its own cell first, in increasing order of cost.
	std::vector<int> reachableTiles(CombatUnit *unit, int tuMax);
	/// Draws the preview of the stored path on the cells, or removes it. False when the path
	/// is empty or the preview is already drawn. A step that can no longer be made ends it.
	bool showPreview(bool remove, const ReserveTest &reserve = ReserveTest());
	/// Removes a drawn preview: true when there was one.
	bool hidePreview();
	/// The next step of the path; -1 when it is empty.
	int firstStep() const { return _path.empty() ? -1 : _path.back(); }
	/// Takes the next step off the path: the step, or -1 when it is empty.
	int dequeueStep();
	/// No path, no cost.
	void clearPath();
	/// The path, last step first.
	std::vector<int> pathCopy() const { return _path; }

	/// The two halves of findPath, on the stored unit and movement type. The straight line
	/// (start and end on one level) is kept first step first; both give its cost.
	bool straightPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak);
	bool searchBestPath(const Position &start, const Position &end, const CombatUnit *target, bool sneak,
		int maxCost);
	/// Whether the click on end, from start, means the top of the stairs start stands on.
	bool headsForStairs(const Position &start, const Position &end);

	/// Whether the unit can go up (8) or down (9) from the position.
	bool canMoveUpDown(const CombatUnit *unit, const Position &position, int direction);
	/// Whether a part (-1 big walls, 0 floor with the units on it, 1 west wall, 2 north wall,
	/// 3 object) of the cell stands in the way of the stored unit; a missing cell always does.
	bool partBlocks(const MapTile *tile, int part, const CombatUnit *target, int excludedBigWall = -1);
	/// Whether the walls between the cell and its neighbour in the direction stand in the way.
	bool stepBlocked(const MapTile *from, int direction, const CombatUnit *target);
	/// Whether a unit in the cell lacks support and drops.
	bool mayFall(const MapTile *tile);
	/// Whether every cell of a unit of that size at the position lacks support.
	bool unitMayFall(const Position &position, int size);

	int getTotalCost() const { return _totalCost; }
	bool isPreviewShown() const { return _previewShown; }
	/// Whether the path is a strafing move; the walk reads it.
	bool isStrafing() const { return _strafing; }
	/// Whether a Ctrl key was held when the preview was last drawn.
	bool isCtrlHeld() const { return _ctrlHeld; }
	CombatUnit *getUnit() const { return _unit; }
	void setUnit(CombatUnit *unit);
	int getMovementType() const { return _movementType; }
	void setMovementType(int movementType) { _movementType = movementType; }

private:
	/// What the searches read of a cell's terrain, kept in flat arrays and worked out again
	/// whenever any cell's terrain changes.
	struct Cell
	{
		int level;
		int8_t bigWall;
		uint8_t flags;
		/// Bit p: part p is a door; bit 4 + p: part p is a shut UFO door.
		uint8_t doors;
	};
	enum CellFlag : uint8_t
	{
		HAS_FLOOR = 1,
		/// A floor part that holds a unit.
		SOLID_FLOOR = 2,
		LIFT = 4,
		HAS_OBJECT = 8,
		/// No floor, counting the top of a full-height cell below as one.
		HOLLOW = 16,
		/// Hollow and above the ground level: a unit here drops.
		UNSUPPORTED = 32
	};
	using PartCosts = std::array<uint16_t, 4>;

	Battlefield *_battle;
	int _width, _length, _height, _layer;
	/// The index difference of a step in each direction.
	std::array<int, DIRECTIONS> _deltas;
	/// Per direction 0-7, the index differences of where a one-cell step may end: the
	/// neighbour, the one above (stairs), the one below (a slope), the cell below the start
	/// (a fall).
	std::array<std::array<int, 4>, 8> _stepEnds;
	std::vector<PathNode> _nodes;
	PathNodeQueue _queue;
	std::vector<PathNode *> _reached;
	/// The nodes queued since the last reset.
	std::vector<PathNode *> _touched;
	std::vector<Cell> _cells;
	/// Part costs per movement type; the last table, all 0, serves unknown types.
	std::array<std::vector<PartCosts>, 4> _costs;
	unsigned _cellsRevision;
	/// Per movement type, without a target: bit d is set when stepBlocked holds for
	/// direction d; worked out when first needed after a change of the terrain.
	std::array<std::vector<uint8_t>, 4> _stepBlocks;
	std::array<unsigned, 4> _stepBlocksRevision;
	/// The unit standing on each cell and whether it burns, kept until any of that changes.
	std::vector<CombatUnit *> _occupants;
	std::vector<uint8_t> _burning;
	unsigned _occupancyRevision;
	/// What a step of a one-cell unit without a target gives on the terrain alone, per
	/// direction 0-7 of each cell: where it ends and its cost, worked out when a search first
	/// leaves the cell after a change of the terrain. The units and the fire are asked about
	/// when the step is taken.
	struct TerrainStep
	{
		uint16_t cost;
		uint8_t flags;
		/// Which of the step's ends (see _stepEnds).
		uint8_t end;
	};
	enum TerrainStepFlag : uint8_t
	{
		/// Whoever stands in the cell below the neighbour may stand in the way.
		STEP_BELOW = 1,
		/// The terrain alone does not tell: the full rules are asked every time.
		STEP_SLOW = 2,
		/// The terrain stands in the way, whoever is about.
		STEP_BLOCKED = 4,
		/// Set by the terrain-only rules when the step can be made.
		STEP_MADE = 8
	};
	struct TerrainSteps
	{
		std::vector<TerrainStep> steps;
		/// The cells' steps are known when their stamp is the terrain's epoch.
		std::vector<unsigned> stamps;
	};
	/// Per table of part costs, walking and flying armours apart.
	std::array<TerrainSteps, 8> _terrainSteps;
	/// Counts the rebuilds of all the cells; a change of a few cells clears their
	/// neighbourhood's stamps instead.
	unsigned _terrainEpoch;
	/// What the terrain-only rules leave to be asked when the step is taken (TerrainStepFlag).
	uint8_t _stepFlags;
	/// Per table, the first pass of _stepBlocks, kept for a change of a few cells: bits 1
	/// and 2 (the parts' numbers) are set when the cell's west and north walls stand in the
	/// way.
	std::array<std::vector<uint8_t>, 4> _wallBlocks;
	/// Scratch of refreshCells: the cells whose terrain changed.
	std::vector<int> _changedCells;

	CombatUnit *_unit;
	/// The stored unit's size and whether its armour flies, read once.
	int _moverSize;
	bool _moverFlies;
	bool _previewShown, _strafing, _ctrlHeld;
	int _totalCost, _movementType;
	std::vector<int> _path;

	/// Brings what is kept of the cells and their units up to date.
	void refreshCells();
	/// The cell's own record and part costs.
	void summarizeCell(size_t index);
	/// The cell's support, from its floor and the cell below.
	void supportCell(size_t index);
	/// The records of the cells in _changedCells, and what is kept that depends on them.
	void refreshChangedCells();
	/// Calls visit with the index, x and y of every cell of the map within the distances.
	template <typename Visit>
	void forBox(const Position &centre, int dx, int dy, int dz, Visit visit) const;
	/// One cell's bits of _wallBlocks, and of _stepBlocks (read from its neighbours' bits of
	/// _wallBlocks).
	uint8_t wallBlocksOf(size_t table, int index, int x, int y) const;
	uint8_t stepBlocksOf(size_t table, int index, int x, int y) const;
	/// The index of a position; -1 off the map.
	int indexAt(const Position &p) const
	{
		const bool inside = unsigned(p.x) < unsigned(_width) && unsigned(p.y) < unsigned(_length)
			&& unsigned(p.z) < unsigned(_height);
		return inside ? p.x + p.y * _width + p.z * _layer : -1;
	}
	int indexOf(const MapTile *tile) const;
	Position positionOf(int index) const
	{
		return Position(index % _layer % _width, index % _layer / _width, index / _layer);
	}
	int level(int index) const { return _cells[size_t(index)].level; }
	bool has(int index, uint8_t flag) const { return (_cells[size_t(index)].flags & flag) != 0; }
	int bigWall(int index) const { return _cells[size_t(index)].bigWall; }
	bool isDoor(int index, int part) const { return (_cells[size_t(index)].doors >> part & 1) != 0; }
	bool isShutUfoDoor(int index, int part) const { return (_cells[size_t(index)].doors >> (4 + part) & 1) != 0; }
	/// The table of part costs of the movement type.
	size_t costTable() const { return unsigned(_movementType) < 3 ? size_t(_movementType) : 3; }
	int partCost(int index, int part) const;
	CombatUnit *unitAt(int index) const { return _occupants[size_t(index)]; }
	const uint8_t *stepBlocks();
	/// partBlocks of the floor: units, holes with units below them, doors, the cost.
	bool floorBlocks(int index, const CombatUnit *target) const;

	/// The searches' forms of the public tests, on cell indices (-1 off the map) and with the
	/// cell records up to date.
	bool partBlocksAt(int index, int part, const CombatUnit *target, int excludedBigWall) const;
	bool stepBlockedAt(int index, int direction, const CombatUnit *target);
	bool canMoveUpDownAt(bool armourFlies, const Position &position, int direction) const;
	bool unitMayFallAt(const Position &position, int size) const;
	/// stepCost from a cell of that index (-1 off the map), also giving the index of the end.
	int costOfStep(const Position &start, int startIndex, int direction, Position &end, const CombatUnit *target,
		bool missile, int *fireSurcharge, int *endIndex);
	/// The rules of costOfStep, for a unit of one cell or any size, with or without a target.
	/// On the terrain alone (no units, no fire, no strafing), the rules note in _stepFlags
	/// what they leave to be asked when the step is taken.
	template <bool SMALL, bool TARGETED, bool TERRAIN>
	int stepRules(const Position &start, int startIndex, int direction, Position &end, const CombatUnit *target,
		bool missile, int *fireSurcharge, int *endIndex);
	/// The terrain's steps of the stored movement type and armour, for the cell's steps to
	/// be read.
	TerrainSteps &terrainSteps();
	/// The eight terrain steps of the cell, worked out unless known since the last change.
	const TerrainStep *terrainStepsOf(TerrainSteps &known, int index);
	/// costOfStep in a search of a one-cell unit without a target, from the cell's terrain
	/// steps; -1 when the full rules must be asked.
	int quickStep(const TerrainStep *steps, int index, int direction, bool hostile, int &endIndex) const;
	bool headsForStairsAt(const Position &start, const Position &end) const;
	void resetNodes();
	/// Queues the node with the priority, noting it for the next reset.
	void enqueue(PathNode &node, int priority);
	static int estimate(const Position &from, const Position &to);
};

}
