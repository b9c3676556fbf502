#pragma once
#include "BattleState.h"
#include "Position.h"

namespace Orvane
{

class CombatItem;
class CombatUnit;
class MapTile;

/// Shows one impact and then applies it: the area explosion of a grenade, explosive
/// ammunition, exploding terrain or an exploding unit, or the single hit of a bullet, beam or
/// blow. It fills the map view's explosion sprites, runs them to their end at its own step
/// rate, then has the tile engine deal the damage, lets the controller collect casualties and
/// puts the next waiting terrain detonation at the front of the queue.
class ExplosionBState : public BattleState
{
public:
	/// Battle types the impact treats apart.
	static constexpr int BT_MELEE = 3, BT_GRENADE = 4, BT_PROXIMITY = 5, BT_PSI_AMP = 9;
	/// Sounds of the battle set: small and large blasts.
	static constexpr int SOUND_SMALL_BLAST = 2, SOUND_LARGE_BLAST = 5;
	/// Power and radius of a unit's death blast when its wreck rule is unknown.
	static constexpr int DEFAULT_POWER = 120, DEFAULT_RADIUS = 6;

	/// An impact at a voxel of the item (none for terrain and units) by the unit responsible
	/// (may be none), or of the exploding terrain cell.
	ExplosionBState(BattlescapeGame *parent, const Position &centre, CombatItem *item, CombatUnit *unit,
		MapTile *tile = nullptr, bool lowerWeapon = false);

	void start() override;
	void tick() override;

	int getPower() const { return _power; }
	bool isAreaOfEffect() const { return _areaOfEffect; }
	bool isPistolWhip() const { return _pistolWhip; }
	bool isHit() const { return _hit; }
	CombatUnit *getUnit() const { return _unit; }

private:
	CombatUnit *_unit;
	Position _centre;
	CombatItem *_item;
	MapTile *_tile;
	int _power = 0;
	bool _areaOfEffect = false, _lowerWeapon, _pistolWhip = false, _hit = false;

	/// The cell under the centre; none when the centre is off the map.
	MapTile *centreTile() const;
	/// Power and radius of the unit's own death blast, from its armour's wreck item.
	void deathBlast(int &power, int &radius) const;
	/// The damage, once every sprite has finished.
	void explode();
	/// The unit ends its aiming posture.
	void standDown(CombatUnit *unit) const;
};

}
