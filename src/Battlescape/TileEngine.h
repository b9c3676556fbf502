#pragma once
#include <cstdint>
#include <vector>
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

	/// What the voxel holds. The excluded unit counts as air; with onlyVisible so do units the
	/// player does not see, and with onlyUnit every other unit. Throws std::out_of_range for a
	/// shape beyond the table.
	int probeVoxel(const Position &voxel, const CombatUnit *excluded = nullptr, bool ignoreUnits = false,
		bool onlyVisible = false, const CombatUnit *onlyUnit = nullptr) const;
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

	/// The distance in cells over x and y, rounded half away from zero.
	static int tileDistance(const Position &a, const Position &b);
	/// The direction 0-7 from one cell towards another; 4 for the cell itself.
	static int directionBetween(const Position &from, const Position &to);

private:
	Battlefield *_battle;
	const std::vector<uint16_t> *_voxelShapes;
	bool _personalLights;
	/// Per shape number: no voxel of it is solid.
	std::vector<uint8_t> _emptyShape;
	/// The sight blockage of each cell towards each of its eight neighbours, with the
	/// terrain revision it was worked out at.
	struct CachedBlockage
	{
		unsigned revision;
		int value;
	};
	mutable std::vector<CachedBlockage> _sightSteps;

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
	/// The index of the voxel's cell; -1 off the map.
	int airCellOf(const Position &voxel) const;
	int sightStep(const MapTile *from, const MapTile *to) const;
	int computeStepBlockage(const MapTile *from, const MapTile *to, int direction, int damageType) const;
};

}
