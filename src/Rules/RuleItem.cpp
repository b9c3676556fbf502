/*
 * Fills an item's rule from a YAML entry, works out its blast radius and draws its picture in a
 * hand box. The constructor sets defaults, and load lays an entry over the present values, so
 * several entries for one item can build on each other. Picture, sound and animation numbers go
 * through loadModNumber with the last built-in number of their set, while the other values are
 * read directly. The radius and the drawing then work from the loaded fields alone and change none
 * of them.
 */
#include "RuleItem.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "ModOffset.h"

namespace Orvane
{

namespace
{

// The last numbers of the built-in sets; a mod's own numbers lie above them.
const int LAST_BIG_SPRITE = 56;
const int LAST_FLOOR_SPRITE = 72;
const int LAST_HAND_SPRITE = 127;
const int LAST_BULLET_SPRITE = 384;
// One limit serves the fire, hit, melee and melee hit sounds.
const int LAST_SOUND = 54;
const int LAST_HIT_ANIMATION = 55;
const int LAST_MELEE_ANIMATION = 3;
// Frames of one projectile picture.
const int BULLET_FRAMES = 35;

// Cell and hand sizes equal those in RuleInventory; if they drift apart, the frame no longer sits
// centred in the hand box.
const int CELL = 16;
const int HAND_WIDTH = 2;
const int HAND_HEIGHT = 3;
// Caps only a radius worked out from the power; a blastRadius given by the rules is returned
// uncapped.
const int MAX_EXPLOSION_RADIUS = 11;

/// The pixel offset that centres an item of size cells in a box of box cells.
int centred(int box, int size)
{
	// Half the free cells, in pixels: 1 cell in a box of 2 gives (2 - 1) * 16 / 2 = 8. An item
	// larger than the box gets a negative offset, so 3 in 2 gives -8 and sticks out equally on
	// both sides.
	const int64_t offset = (static_cast<int64_t>(box) - size) * CELL / 2;
	return static_cast<int>(std::clamp<int64_t>(offset, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Replaces the whole list rather than adding to it. A missing key or a value that is no sequence
// keeps the old names, while an empty sequence clears them.
void loadNames(const YAML::Node &node, const char *key, std::vector<std::string> &names)
{
	if (const YAML::Node list = node[key]; list && list.IsSequence())
		names = list.as<std::vector<std::string>>();
}

}

// The defaults matter beyond construction, since load keeps them for keys an entry omits. Two of
// them are markers: a blast radius of -1 means it is derived from the damage, and a list order of
// 0 means none has been set.
RuleItem::RuleItem(const std::string &type)
	: _type(type), _name(type), _size(0.0), _costBuy(0), _costSell(0), _transferTime(24), _weight(999),
	  _bigSprite(0), _floorSprite(-1), _handSprite(120), _bulletSprite(-1), _fireSound(-1), _hitSound(-1),
	  _hitAnimation(0), _power(0), _damageType(0), _accuracyAuto(0), _accuracySnap(0), _accuracyAimed(0),
	  _tuAuto(0), _tuSnap(0), _tuAimed(0), _clipSize(0), _accuracyMelee(0), _tuMelee(0), _battleType(0),
	  _twoHanded(false), _waypoint(false), _fixedWeapon(false), _invWidth(1), _invHeight(1), _painKiller(0),
	  _heal(0), _stimulant(0), _woundRecovery(0), _healthRecovery(0), _stunRecovery(0), _energyRecovery(0),
	  _tuUse(0), _recoveryPoints(0), _armor(20), _turretType(-1), _recover(true), _liveAlien(false),
	  _blastRadius(-1), _attraction(0), _flatRate(false), _arcingShot(false), _listOrder(0), _maxRange(200),
	  _aimRange(200), _snapRange(15), _autoRange(7), _minRange(0), _dropoff(2), _bulletSpeed(0),
	  _explosionSpeed(0), _autoShots(3), _shotgunPellets(0), _strengthApplied(false), _skillApplied(true),
	  _LOSRequired(false), _meleeSound(39), _meleePower(0), _meleeAnimation(0), _meleeHitSound(-1)
{
}

// Each plain value is read with the present one as fallback, so a missing key, or one that does
// not convert, leaves the field as it was.
void RuleItem::load(const YAML::Node &node, int modOffset, int listOrder)
{
	_type = node["type"].as<std::string>(_type);
	_name = node["name"].as<std::string>(_name);
	loadNames(node, "requires", _requires);
	_size = node["size"].as<double>(_size);
	_costBuy = node["costBuy"].as<int>(_costBuy);
	_costSell = node["costSell"].as<int>(_costSell);
	_transferTime = node["transferTime"].as<int>(_transferTime);
	_weight = node["weight"].as<int>(_weight);
	// Built after the type is read, so it carries the name this entry gives.
	const std::string rule = "item " + _type;
	loadModNumber(node, "bigSprite", _bigSprite, LAST_BIG_SPRITE, modOffset, rule);
	loadModNumber(node, "floorSprite", _floorSprite, LAST_FLOOR_SPRITE, modOffset, rule);
	loadModNumber(node, "handSprite", _handSprite, LAST_HAND_SPRITE, modOffset, rule);
	// Only this number passes a frame count, because one projectile picture takes up 35 frames
	// instead of one.
	loadModNumber(node, "bulletSprite", _bulletSprite, LAST_BULLET_SPRITE, modOffset, rule, BULLET_FRAMES);
	loadModNumber(node, "fireSound", _fireSound, LAST_SOUND, modOffset, rule);
	loadModNumber(node, "hitSound", _hitSound, LAST_SOUND, modOffset, rule);
	loadModNumber(node, "meleeSound", _meleeSound, LAST_SOUND, modOffset, rule);
	loadModNumber(node, "hitAnimation", _hitAnimation, LAST_HIT_ANIMATION, modOffset, rule);
	loadModNumber(node, "meleeAnimation", _meleeAnimation, LAST_MELEE_ANIMATION, modOffset, rule);
	loadModNumber(node, "meleeHitSound", _meleeHitSound, LAST_SOUND, modOffset, rule);
	_power = node["power"].as<int>(_power);
	loadNames(node, "compatibleAmmo", _compatibleAmmo);
	_damageType = node["damageType"].as<int>(_damageType);
	_accuracyAuto = node["accuracyAuto"].as<int>(_accuracyAuto);
	_accuracySnap = node["accuracySnap"].as<int>(_accuracySnap);
	_accuracyAimed = node["accuracyAimed"].as<int>(_accuracyAimed);
	_tuAuto = node["tuAuto"].as<int>(_tuAuto);
	_tuSnap = node["tuSnap"].as<int>(_tuSnap);
	_tuAimed = node["tuAimed"].as<int>(_tuAimed);
	_clipSize = node["clipSize"].as<int>(_clipSize);
	_accuracyMelee = node["accuracyMelee"].as<int>(_accuracyMelee);
	_tuMelee = node["tuMelee"].as<int>(_tuMelee);
	_battleType = node["battleType"].as<int>(_battleType);
	_twoHanded = node["twoHanded"].as<bool>(_twoHanded);
	_waypoint = node["waypoint"].as<bool>(_waypoint);
	_fixedWeapon = node["fixedWeapon"].as<bool>(_fixedWeapon);
	_invWidth = node["invWidth"].as<int>(_invWidth);
	_invHeight = node["invHeight"].as<int>(_invHeight);
	_painKiller = node["painKiller"].as<int>(_painKiller);
	_heal = node["heal"].as<int>(_heal);
	_stimulant = node["stimulant"].as<int>(_stimulant);
	_woundRecovery = node["woundRecovery"].as<int>(_woundRecovery);
	_healthRecovery = node["healthRecovery"].as<int>(_healthRecovery);
	_stunRecovery = node["stunRecovery"].as<int>(_stunRecovery);
	_energyRecovery = node["energyRecovery"].as<int>(_energyRecovery);
	_tuUse = node["tuUse"].as<int>(_tuUse);
	_recoveryPoints = node["recoveryPoints"].as<int>(_recoveryPoints);
	_armor = node["armor"].as<int>(_armor);
	_turretType = node["turretType"].as<int>(_turretType);
	_recover = node["recover"].as<bool>(_recover);
	_liveAlien = node["liveAlien"].as<bool>(_liveAlien);
	_blastRadius = node["blastRadius"].as<int>(_blastRadius);
	_attraction = node["attraction"].as<int>(_attraction);
	_flatRate = node["flatRate"].as<bool>(_flatRate);
	_arcingShot = node["arcingShot"].as<bool>(_arcingShot);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	_maxRange = node["maxRange"].as<int>(_maxRange);
	_aimRange = node["aimRange"].as<int>(_aimRange);
	_snapRange = node["snapRange"].as<int>(_snapRange);
	_autoRange = node["autoRange"].as<int>(_autoRange);
	_minRange = node["minRange"].as<int>(_minRange);
	_dropoff = node["dropoff"].as<int>(_dropoff);
	_bulletSpeed = node["bulletSpeed"].as<int>(_bulletSpeed);
	_explosionSpeed = node["explosionSpeed"].as<int>(_explosionSpeed);
	_autoShots = node["autoShots"].as<int>(_autoShots);
	_shotgunPellets = node["shotgunPellets"].as<int>(_shotgunPellets);
	_zombieUnit = node["zombieUnit"].as<std::string>(_zombieUnit);
	_strengthApplied = node["strengthApplied"].as<bool>(_strengthApplied);
	_skillApplied = node["skillApplied"].as<bool>(_skillApplied);
	_LOSRequired = node["LOSRequired"].as<bool>(_LOSRequired);
	_meleePower = node["meleePower"].as<int>(_meleePower);
	// 0 counts as unset. An order taken on one load stays on the next: after 300 was taken, a
	// later entry without the key keeps 300 even if 500 is passed.
	if (_listOrder == 0)
		_listOrder = listOrder;
}

int RuleItem::getExplosionRadius() const
{
	// Any value but -1 wins over the damage, so a blastRadius of 0 gives radius 0 whatever the
	// power.
	if (_blastRadius != -1)
		return _blastRadius;
	int radius = 0;
	switch (_damageType)
	{
	case 2: // incendiary
		// Whole division plus one: power 60 gives 3, and even power 10 gives 1.
		radius = _power / 30 + 1;
		break;
	case 3: // high explosive
	case 6: // stun
	case 9: // smoke
		// Power 110 gives 5; below 20 the radius is 0.
		radius = _power / 20;
		break;
	default:
		break;
	}
	// Power 300 of high explosive works out at 15 and is cut to 11. Damage types not listed above
	// keep 0.
	return std::min(radius, MAX_EXPLOSION_RADIUS);
}

void RuleItem::drawHandSprite(SpriteSet *bigObs, Surface *target) const
{
	Surface *frame = bigObs->getFrame(_bigSprite);
	// Checked before the frame is moved, since the calls below go through this pointer.
	if (frame == nullptr)
		return;
	// In 64 bits: a hostile size must not overflow, it only moves the frame off the box.
	frame->setX(centred(HAND_WIDTH, _invWidth));
	// The box is 3 cells high, so an item 1 cell high sits 16 pixels down.
	frame->setY(centred(HAND_HEIGHT, _invHeight));
	frame->blit(target);
}

}
