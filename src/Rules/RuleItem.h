/*
 * Declares the rule of one item kind as a plain store of values that a constructor fills with
 * defaults, load overwrites from YAML and inline getters hand out. Nothing but load changes the
 * fields after construction, so code that holds the rule as const sees fixed values. Only the
 * explosion radius and the hand drawing do more than return a field. The inventory sizes also
 * reach RuleInventory, whose itemFits tests them against a section's cells.
 */
#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

// Forward declarations suffice here, as the header only uses pointers to these classes.
class SpriteSet;
class Surface;

/// A kind of item: its trade and store values, its battle pictures and sounds, fire
/// modes, ranges, damage, medical effects and size in the inventory grid.
class RuleItem
{
public:
	// Takes the type as the first name too; a later change of type in load does not carry the name
	// along.
	explicit RuleItem(const std::string &type);
	/// Reads the keys the entry gives. Sprite and sound numbers beyond the built-in sets
	/// get modOffset added; listOrder is taken when the rule has none of its own.
	void load(const YAML::Node &node, int modOffset, int listOrder);

	/// The radius in cells: blastRadius when given, else worked out from the damage.
	int getExplosionRadius() const;
	/// Draws the bigSprite frame of bigObs centred in a hand box of 2 x 3 cells, with
	/// target standing for the box. Nothing is drawn when the set has no such frame.
	void drawHandSprite(SpriteSet *bigObs, Surface *target) const;

	// The getters that return references point into the rule itself, so they last only as long as
	// it does and show the new contents after another load.
	const std::string &getType() const { return _type; }
	const std::string &getName() const { return _name; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	double getSize() const { return _size; }
	int getBuyCost() const { return _costBuy; }
	int getSellCost() const { return _costSell; }
	int getTransferTime() const { return _transferTime; }
	int getWeight() const { return _weight; }
	// Picture and sound numbers come back with any mod offset already in them, so callers must not
	// add it again.
	int getBigSprite() const { return _bigSprite; }
	int getFloorSprite() const { return _floorSprite; }
	int getHandSprite() const { return _handSprite; }
	int getBulletSprite() const { return _bulletSprite; }
	int getFireSound() const { return _fireSound; }
	int getHitSound() const { return _hitSound; }
	int getHitAnimation() const { return _hitAnimation; }
	int getPower() const { return _power; }
	const std::vector<std::string> &getCompatibleAmmo() const { return _compatibleAmmo; }
	int getDamageType() const { return _damageType; }
	int getAccuracyAuto() const { return _accuracyAuto; }
	int getAccuracySnap() const { return _accuracySnap; }
	int getAccuracyAimed() const { return _accuracyAimed; }
	int getTUAuto() const { return _tuAuto; }
	int getTUSnap() const { return _tuSnap; }
	int getTUAimed() const { return _tuAimed; }
	int getClipSize() const { return _clipSize; }
	int getAccuracyMelee() const { return _accuracyMelee; }
	int getTUMelee() const { return _tuMelee; }
	int getBattleType() const { return _battleType; }
	bool isTwoHanded() const { return _twoHanded; }
	bool isWaypoint() const { return _waypoint; }
	bool isFixed() const { return _fixedWeapon; }
	// Width and height count inventory cells, not pixels.
	int getInventoryWidth() const { return _invWidth; }
	int getInventoryHeight() const { return _invHeight; }
	int getPainKillerQuantity() const { return _painKiller; }
	int getHealQuantity() const { return _heal; }
	int getStimulantQuantity() const { return _stimulant; }
	int getWoundRecovery() const { return _woundRecovery; }
	int getHealthRecovery() const { return _healthRecovery; }
	int getStunRecovery() const { return _stunRecovery; }
	int getEnergyRecovery() const { return _energyRecovery; }
	int getTUUse() const { return _tuUse; }
	int getRecoveryPoints() const { return _recoveryPoints; }
	int getArmor() const { return _armor; }
	int getTurretType() const { return _turretType; }
	bool isRecoverable() const { return _recover; }
	bool isAlien() const { return _liveAlien; }
	// The raw rule value, which is -1 when none was given; getExplosionRadius gives the radius to
	// use.
	int getBlastRadius() const { return _blastRadius; }
	int getAttraction() const { return _attraction; }
	bool getFlatRate() const { return _flatRate; }
	bool getArcingShot() const { return _arcingShot; }
	int getListOrder() const { return _listOrder; }
	int getMaxRange() const { return _maxRange; }
	int getAimRange() const { return _aimRange; }
	int getSnapRange() const { return _snapRange; }
	int getAutoRange() const { return _autoRange; }
	int getMinRange() const { return _minRange; }
	int getDropoff() const { return _dropoff; }
	int getBulletSpeed() const { return _bulletSpeed; }
	int getExplosionSpeed() const { return _explosionSpeed; }
	int getAutoShots() const { return _autoShots; }
	int getShotgunPellets() const { return _shotgunPellets; }
	std::string getZombieUnit() const { return _zombieUnit; }
	bool isStrengthApplied() const { return _strengthApplied; }
	bool isSkillApplied() const { return _skillApplied; }
	bool isLOSRequired() const { return _LOSRequired; }
	int getMeleeSound() const { return _meleeSound; }
	int getMeleePower() const { return _meleePower; }
	int getMeleeAnimation() const { return _meleeAnimation; }
	int getMeleeHitSound() const { return _meleeHitSound; }

private:
	// A new number or flag also needs a default in the constructor: load passes the present value
	// as its fallback, and an unset one would be read there. Keep the constructor's order the same
	// as the order here, because members are initialised as declared.
	std::string _type, _name;
	std::vector<std::string> _requires;
	double _size;
	// An item without entries for these takes 24 for transfer and weighs 999.
	int _costBuy, _costSell, _transferTime, _weight;
	// The floor and bullet pictures start at -1, the hand picture at 120 and the big one at 0.
	int _bigSprite, _floorSprite, _handSprite, _bulletSprite;
	int _fireSound, _hitSound, _hitAnimation, _power;
	std::vector<std::string> _compatibleAmmo;
	int _damageType;
	int _accuracyAuto, _accuracySnap, _accuracyAimed, _tuAuto, _tuSnap, _tuAimed;
	int _clipSize, _accuracyMelee, _tuMelee, _battleType;
	bool _twoHanded, _waypoint, _fixedWeapon;
	// Both start at 1, so an item whose rules give no size takes a single cell.
	int _invWidth, _invHeight;
	int _painKiller, _heal, _stimulant;
	int _woundRecovery, _healthRecovery, _stunRecovery, _energyRecovery;
	int _tuUse, _recoveryPoints, _armor, _turretType;
	bool _recover, _liveAlien;
	// The radius starts at -1, which makes getExplosionRadius work from damage type and power.
	int _blastRadius, _attraction;
	bool _flatRate, _arcingShot;
	// 0 until an entry or the caller of load supplies an order.
	int _listOrder;
	// Defaults fall with the fire mode: 200 for the maximum and aimed range, 15 for snap and 7 for
	// auto.
	int _maxRange, _aimRange, _snapRange, _autoRange, _minRange, _dropoff;
	int _bulletSpeed, _explosionSpeed, _autoShots, _shotgunPellets;
	std::string _zombieUnit;
	// Skill is the one of these three that starts out true.
	bool _strengthApplied, _skillApplied, _LOSRequired;
	// The melee sound starts at 39, while the melee hit sound starts at -1.
	int _meleeSound, _meleePower, _meleeAnimation, _meleeHitSound;
};

}
