#pragma once
#include <utility>
#include <vector>
#include "BattleState.h"

namespace Orvane
{

class CombatUnit;
class MapTile;
class TileEngine;

/// Lets the battle's falling units drop level by level, one frame of each a step, until they
/// stand on something. A unit landing where another stands pushes that one aside into a free
/// neighbouring cell, or knocks it out when there is none. Pops itself when no unit falls.
class UnitFallBState : public BattleState
{
public:
	explicit UnitFallBState(BattlescapeGame *parent);

	void start() override;
	void tick() override;

	/// Whether the cell holds a unit up: a floor, or the top of a full-height cell below it.
	static bool supports(const MapTile *tile, const MapTile *below);

private:
	TileEngine *_tileEngine = nullptr;
	/// The cells under the falling units, gathered while they fall.
	std::vector<MapTile *> _tilesToFallInto;
	/// Units standing where a falling unit lands, waiting to be pushed aside.
	std::vector<CombatUnit *> _unitsToMove;
	/// Panicking or berserk units moved as standing ones, and the status each gets back when
	/// it has landed.
	std::vector<std::pair<CombatUnit *, int>> _heldStatus;

	/// Whether the unit falls on from where it is at the end of a step.
	bool fallsOn(CombatUnit *unit, bool unsupported, const MapTile *below) const;
	/// Moves each unit waiting below aside, or knocks it out; escape cells are granted once.
	void pushAside(bool onScreen, std::vector<MapTile *> &escapes);
	/// The unit has landed: fire, light, sight, grenades and reaction fire.
	void land(CombatUnit *unit);
	/// A panicking or berserk unit falls and steps aside as a standing one does; its panic
	/// waits until it has landed.
	void holdPanic(CombatUnit *unit);
	void releasePanic(CombatUnit *unit);
};

}
