/*
 * Holds the state of one unit in battle and the arithmetic on it: construction, damage, the start
 * of a turn, steps and turns, hands and ammunition, saving, and what a soldier takes home. Both
 * constructors begin with clear and end with finishConstruction, which fills time units, energy
 * and health from stats that must be final by then. Movement runs through the status: beginStep or
 * faceTowards sets it, and repeated advanceStep or turnStep calls bring it back to standing. The
 * unit owns its mind and its sprite frames, while items, cells and other units are only pointed
 * at.
 */
#include "CombatUnit.h"
#include <algorithm>
#include <cmath>
#include "BattleAIState.h"
#include "CombatItem.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Engine/Surface.h"
#include "MapTile.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleSoldier.h"
#include "Rules/RuleUnit.h"
#include "TileEngine.h"
#include "YamlKeep.h"
#include "Campaign/YamlWrite.h"

namespace Orvane
{

namespace
{

const int DAMAGE_INCENDIARY = 2, DAMAGE_STUN = 6, DAMAGE_SMOKE = 9;
const int BT_MELEE = 3;
const char *const RIGHT_HAND = "STR_RIGHT_HAND";
const char *const LEFT_HAND = "STR_LEFT_HAND";

/// Adds every stat of the armour's block to the unit's.
void addStats(UnitStats &stats, const UnitStats &bonus)
{
	stats.tu += bonus.tu;
	stats.stamina += bonus.stamina;
	stats.health += bonus.health;
	stats.bravery += bonus.bravery;
	stats.reactions += bonus.reactions;
	stats.firing += bonus.firing;
	stats.throwing += bonus.throwing;
	stats.strength += bonus.strength;
	stats.psiStrength += bonus.psiStrength;
	stats.psiSkill += bonus.psiSkill;
	stats.melee += bonus.melee;
	stats.nightvision += bonus.nightvision;
}

}

// Pointers are set to null without being freed, so this suits only an object that owns nothing
// yet.
void CombatUnit::clear()
{
	_faction = _originalFaction = _killedBy = _id = 0;
	_position = _lastPosition = _destination = Position();
	_tile = nullptr;
	_direction = _targetDirection = _directionTurret = _targetDirectionTurret = _verticalDirection = 0;
	_status = STATUS_STANDING;
	_walkPhase = _fallPhase = 0;
	_tu = _energy = _health = _morale = _stunlevel = 0;
	_kneeled = _floating = _dontReselect = false;
	_armor.fill(0);
	_fatalWounds.fill(0);
	_fire = 0;
	_aiState = nullptr;
	_visible = false;
	_spriteCache.fill(nullptr);
	_cacheInvalid = true;
	_expBravery = _expReactions = _expFiring = _expThrowing = _expPsiSkill = _expPsiStrength = _expMelee = 0;
	_motionPoints = _kills = 0;
	// Minus one means no facing is waiting; advanceStep applies a value of 0 or more when a step
	// ends.
	_faceDirection = -1;
	_hitByFire = false;
	_moraleRestored = 0;
	_chargeTarget = nullptr;
	_turnsSinceSpotted = 255;
	_standHeight = _kneelHeight = _floatHeight = _value = 0;
	_deathSound = _aggroSound = _moveSound = _intelligence = _aggression = _specab = 0;
	_armour = nullptr;
	_gender = 0;
	_soldier = nullptr;
	_unitRule = nullptr;
	_rankInt = -1;
	_turretType = -1;
	_turnAroundAfterMove = false;
}

CombatUnit::CombatUnit(Soldier *soldier, int faction)
{
	clear();
	_faction = _originalFaction = _killedBy = faction;
	_id = soldier->getId();
	_name = soldier->getDisplayName(true, 20);
	_type = "SOLDIER";
	_rank = soldier->getRankWord();
	_stats = soldier->getCurrentStats();
	const RuleSoldier *rule = soldier->getRules();
	_standHeight = rule->getStandHeight();
	_kneelHeight = rule->getKneelHeight();
	_floatHeight = rule->getFloatHeight();
	static const int rankBonus[] = {0, 0, 1, 3, 6, 10};
	const int rank = soldier->getRank();
	// Rank 3 with 12 missions gives 20 + 12 + 3 = 35. A rank outside the table adds nothing
	// instead of reading past its end.
	_value = 20 + soldier->getMissions() + (rank >= 0 && rank <= 5 ? rankBonus[rank] : 0);
	_deathSound = 0;
	_aggroSound = -1;
	_moveSound = -1;
	_intelligence = 2;
	_aggression = 1;
	_specab = 0;
	_armour = soldier->getArmor();
	_gender = soldier->getGender();
	_soldier = soldier;
	// The bonus goes into the unit's own stats. updateSoldierAfterMission starts again from the
	// soldier's, so armour never becomes a lasting gain.
	addStats(_stats, _armour->getStats());
	_loftemps = _armour->getLoftempsSet();
	finishConstruction();
}

CombatUnit::CombatUnit(const RuleUnit *rule, int faction, int id, const RuleArmor *armor, int difficulty)
{
	clear();
	_faction = _originalFaction = _killedBy = faction;
	_id = id;
	_armour = armor;
	_unitRule = rule;
	_type = rule->getType();
	_rank = rule->getRank();
	_race = rule->getRace();
	_stats = rule->getStats();
	_standHeight = rule->getStandHeight();
	_kneelHeight = rule->getKneelHeight();
	_floatHeight = rule->getFloatHeight();
	_loftemps = armor->getLoftempsSet();
	_deathSound = rule->getDeathSound();
	_aggroSound = rule->getAggroSound();
	_moveSound = rule->getMoveSound();
	_intelligence = rule->getIntelligence();
	_aggression = rule->getAggression();
	_specab = rule->getSpecialAbility();
	_spawnUnit = rule->getSpawnUnit();
	_value = rule->getValue();
	addStats(_stats, armor->getStats());
	// Comes after the armour bonus, so the bonus is scaled too, and before finishConstruction, so
	// the filled values include it.
	if (faction == FACTION_HOSTILE)
		applyDifficulty(difficulty);
	finishConstruction();
}

void CombatUnit::finishConstruction()
{
	_tu = _stats.tu;
	_energy = _stats.stamina;
	_health = _stats.health;
	_morale = 100;
	_stunlevel = 0;
	// The order must match the SIDE_ constants that index the array; the second and third entries
	// share the armour's one side value.
	_armor = {_armour->getFrontArmor(), _armour->getSideArmor(), _armour->getSideArmor(), _armour->getRearArmor(),
		_armour->getUnderArmor()};
	_fatalWounds.fill(0);
	_activeHand = RIGHT_HAND;
	// Every cell the unit covers needs a shape; a short list repeats its last one.
	const size_t cells = size_t(getSize()) * size_t(getSize());
	// A unit of size 2 covers 4 cells: a list holding only 5 becomes 5, 5, 5, 5, and an empty list
	// becomes four zeros.
	if (_loftemps.size() < cells)
	{
		Log(LOG_WARNING) << "Armor " << _armour->getType() << " lists " << _loftemps.size()
						 << " voxel shapes for a unit of " << cells << " cells; the last one stands for the rest";
		_loftemps.resize(cells, _loftemps.empty() ? 0 : _loftemps.back());
	}
}

CombatUnit::~CombatUnit()
{
	for (Surface *frame : _spriteCache)
		delete frame;
	delete _aiState;
}

// Each gain is a whole-number percentage that grows with d: 50 time units at d = 2 gain 50 * 2 * 4
// / 100 = 4. At d = 0 nothing grows and firing is halved, 60 to 30.
void CombatUnit::applyDifficulty(int d)
{
	_stats.tu += _stats.tu * d * 4 / 100;
	_stats.stamina += _stats.stamina * d * 4 / 100;
	_stats.reactions += _stats.reactions * d * 6 / 100;
	_stats.firing = (_stats.firing + _stats.firing * d * 6 / 100) / (d <= 0 ? 2 : 1);
	_stats.strength += _stats.strength * d * 2 / 100;
	_stats.melee += _stats.melee * d * 4 / 100;
	_stats.psiSkill += _stats.psiSkill * d * 4 / 100;
	_stats.psiStrength += _stats.psiStrength * d * 4 / 100;
}

int CombatUnit::getSize() const
{
	return _armour != nullptr ? _armour->getSize() : 1;
}

int CombatUnit::getMovementType() const
{
	return _armour != nullptr ? _armour->getMovementType() : 0;
}

void CombatUnit::setActiveHand(const std::string &slot)
{
	if (_activeHand != slot)
		_cacheInvalid = true;
	_activeHand = slot;
}

// The unit takes over the frame and frees the one it replaces. Setting the same frame again must
// not free it, hence the test.
void CombatUnit::setCache(int part, Surface *frame)
{
	if (_spriteCache[part] != frame)
		delete _spriteCache[part];
	_spriteCache[part] = frame;
}

int CombatUnit::totalFatalWounds() const
{
	int total = 0;
	for (int wounds : _fatalWounds)
		total += wounds;
	return total;
}

bool CombatUnit::hasInventory() const
{
	return getSize() == 1 && _rank != "STR_LIVE_TERRORIST";
}

bool CombatUnit::isSelectable(bool checkReselect, bool checkInventory) const
{
	if (isOutOfPlay())
		return false;
	if (checkReselect && _dontReselect)
		return false;
	if (checkInventory && !hasInventory())
		return false;
	return true;
}

// A unit without a cell counts as unsupported.
bool CombatUnit::hasSupport(const MapTile *below) const
{
	return _tile != nullptr && !_tile->hasNoFloor(below);
}

// Acts on three states only. A walking flyer with no floor under it starts to fly, a flying unit
// over a floor lands unless it is moving up or down, and an unconscious one floats only if it can
// fly and nothing holds it. A standing unit is left as it is.
void CombatUnit::updateFloatingState(const MapTile *below)
{
	const bool flies = getMovementType() == 1;
	if (_status == STATUS_WALKING && !hasSupport(below) && flies)
	{
		_floating = true;
		_status = STATUS_FLYING;
	}
	else if (_status == STATUS_FLYING && hasSupport(below) && _verticalDirection == 0)
	{
		_status = STATUS_WALKING;
		_floating = false;
	}
	else if (_status == STATUS_UNCONSCIOUS)
		_floating = flies && !hasSupport(below);
}

// Runs power through the armour's modifier for the damage type and then through the armour of the
// side that was hit. The result is what got through, even when it exceeds the health that was
// left, and 0 when the armour stopped it all.
int CombatUnit::takeDamage(const Position &relative, int power, int damageType, bool ignoreArmor)
{
	if (power <= 0)
		return 0;
	// Rounded down: a modifier of 0.5 turns 45 into 22. Smoke needs its own modifier, so it is
	// looked up before smoke is turned into stun.
	power = int(std::floor(_armour->getDamageModifier(damageType) * float(power)));
	if (damageType == DAMAGE_SMOKE)
		damageType = DAMAGE_STUN;

	// With armour ignored these defaults stand: wounds go to the torso and the front armour wears.
	int side = SIDE_FRONT, part = BODY_TORSO;
	if (!ignoreArmor)
	{
		if (relative == Position(0, 0, 0))
			side = SIDE_UNDER;
		else
		{
			// Turns the offset into one of eight directions, with 0 towards smaller y and counting
			// clockwise. An axis wins when it is more than twice the other: (1, -5) gives 0, while
			// (3, -3) gives 1.
			const int x = relative.x, y = relative.y;
			int direction;
			if (std::abs(y) > 2 * std::abs(x))
				direction = y <= 0 ? 0 : 4;
			else if (std::abs(x) > 2 * std::abs(y))
				direction = x >= 0 ? 2 : 6;
			else if (x < 0)
				direction = y <= 0 ? 7 : 5;
			else
				direction = y <= 0 ? 1 : 3;
			// The hit direction as the unit sees it. Facing 2 and hit from 0 gives -2, which the
			// added 8 turns into 6, the left side; the remainder alone would stay negative.
			const int rel = ((direction - _direction) % 8 + 8) % 8;
			switch (rel)
			{
			case 0: side = SIDE_FRONT; break;
			// A hit on a corner lands on the flank in one case of three, and on the front or rear
			// in the other two.
			case 1: side = RNG::generate(0, 2) == 2 ? SIDE_RIGHT : SIDE_FRONT; break;
			case 2: side = SIDE_RIGHT; break;
			case 3: side = RNG::generate(0, 2) == 2 ? SIDE_RIGHT : SIDE_REAR; break;
			case 4: side = SIDE_REAR; break;
			case 5: side = RNG::generate(0, 2) == 2 ? SIDE_LEFT : SIDE_REAR; break;
			case 6: side = SIDE_LEFT; break;
			default: side = RNG::generate(0, 2) == 2 ? SIDE_LEFT : SIDE_FRONT; break;
			}
			// Height picks the part: above the unit's current height the head, above 4 the torso
			// or the arm on the side hit, and lower down a leg. From the front or rear the leg is
			// drawn at random.
			if (relative.z > currentHeight())
				part = BODY_HEAD;
			else if (relative.z > 4)
				part = side == SIDE_LEFT ? BODY_LEFT_ARM : side == SIDE_RIGHT ? BODY_RIGHT_ARM : BODY_TORSO;
			else
				part = side == SIDE_LEFT ? BODY_LEFT_LEG : side == SIDE_RIGHT ? BODY_RIGHT_LEG : RNG::generate(4, 5);
		}
		power -= _armor[side];
	}

	if (power > 0)
	{
		// Stun raises the stun level alone: no health is lost, no wound opens and no armour wears.
		if (damageType == DAMAGE_STUN)
		{
			_stunlevel += power;
			return power;
		}
		_health = std::max(0, _health - power);
		// Burning costs health but skips the extra stun, the wounds and the armour wear below.
		if (damageType == DAMAGE_INCENDIARY)
			return power;
		if (getSize() == 1)
			_stunlevel += RNG::generate(0, power / 4);
		if (takesFatalWounds())
		{
			// The draw has 11 values, so power 5 opens wounds in 5 cases of 11 and power 11 or
			// more does so without fail.
			if (RNG::generate(0, 10) < power)
				_fatalWounds[part] += RNG::generate(1, 3);
			// Morale falls by all the wounds of the part, not just the new ones: two old and one
			// new cost 3, and the old ones count even if this hit opened none.
			if (_fatalWounds[part] != 0)
				changeMorale(-_fatalWounds[part]);
		}
		// Armour wears only when something got through: power 25 takes 25 / 10 + 1 = 3 points,
		// down to zero at the least.
		_armor[side] = std::max(0, _armor[side] - power / 10 - 1);
	}
	return std::max(power, 0);
}

bool CombatUnit::takesFatalWounds() const
{
	if (_type == "SOLDIER")
		return true;
	return Options::alienBleeding && _faction != FACTION_PLAYER && getSize() == 1;
}

void CombatUnit::changeMorale(int change)
{
	if (getSize() != 1)
		return;
	_morale = std::clamp(_morale + change, 0, 100);
}

// Takes ownership of the new mind; null just removes the old one. The old mind must exit before it
// is deleted, so it can release what it holds. Do not pass the mind already in place, as it would
// be deleted first.
void CombatUnit::replaceAIState(BattleAIState *state)
{
	if (_aiState != nullptr)
	{
		_aiState->exit();
		delete _aiState;
	}
	_aiState = state;
	if (_aiState != nullptr)
		_aiState->enter();
}

// Meant to run once a turn, since every call costs wounds their health and may burn the unit. Time
// units and energy are worked out first, then the losses of health, and the test of nerve comes
// last.
void CombatUnit::startTurn()
{
	// Ends any change of sides.
	_faction = _originalFaction;
	_unitsSpottedThisTurn.clear();

	int tu = _stats.tu;
	const int weight = getCarriedWeight();
	// Nothing carried keeps the full time units.
	if (weight > 0)
	{
		// Only an overload costs time units: strength 30 under weight 40 cuts 60 to 45.
		const float ratio = float(_stats.strength) / float(weight);
		if (ratio < 1)
			tu = int(float(tu) * ratio);
	}
	// Each leg wound takes a tenth: three turn 45 into 45 - 13 = 32. More than ten would go below
	// zero, which the next line prevents.
	tu -= tu * (_fatalWounds[BODY_RIGHT_LEG] + _fatalWounds[BODY_LEFT_LEG]) * 10 / 100;
	_tu = std::max(0, tu);

	if (!isOutOfPlay())
	{
		const int recovery = _soldier != nullptr ? _soldier->getInitialStats().tu / 3
			: _unitRule != nullptr ? _unitRule->getEnergyRecovery() : 0;
		// Each torso wound costs a tenth of the energy left before recovery is added: 40 with two
		// wounds and a recovery of 20 gives 40 - 8 + 20 = 52, capped at the stamina.
		_energy = std::min(_stats.stamina, _energy - _energy * _fatalWounds[BODY_TORSO] * 10 / 100 + recovery);
	}

	_health -= totalFatalWounds();
	// Fire burns here only if the unit is not marked as hit by fire since the last call. Each burn
	// uses up one turn of _fire, and the mark is cleared at the end.
	if (!_hitByFire && _fire > 0)
	{
		_health = int(float(_health) - float(RNG::generate(5, 10)) * _armour->getDamageModifier(DAMAGE_INCENDIARY));
		--_fire;
	}
	_health = std::max(_health, 0);
	// A unit that bled or burned to zero needs no mind; exit still has to run so that what the
	// mind reserved is released.
	if (_health == 0 && _aiState != nullptr)
	{
		_aiState->exit();
		delete _aiState;
		_aiState = nullptr;
	}
	if (_stunlevel > 0)
		--_stunlevel;

	if (!isOutOfPlay())
	{
		// Morale 30 gives a chance of 40 in 100, and 50 or more gives none. Of those who fail, 34
		// in 101 go berserk and the rest panic; one who withstands a real risk gains bravery
		// experience.
		const int chance = (50 - _morale) * 2;
		if (RNG::generate(1, 100) <= chance)
			_status = RNG::generate(0, 100) <= 33 ? STATUS_BERSERK : STATUS_PANICKING;
		else if (chance > 1)
			++_expBravery;
	}
	_hitByFire = false;
	_dontReselect = false;
	_motionPoints = 0;
}

// The rule's figure is a percentage of the full time units, not of those left, unless the rule has
// a flat rate, in which case it is the cost itself. A missing item and an unlisted kind cost
// nothing.
int CombatUnit::getActionTUs(int actionKind, const CombatItem *item) const
{
	if (item == nullptr)
		return 0;
	const RuleItem *rule = item->getRules();
	int cost;
	switch (actionKind)
	{
	case 3: cost = 50; break;
	case 4: cost = 25; break;
	case 5: cost = rule->getTUAuto(); break;
	case 6: cost = rule->getTUSnap(); break;
	case 7:
	case 11: cost = rule->getTUAimed(); break;
	case 8:
	case 9: cost = rule->getTUMelee(); break;
	case 10:
	case 12:
	case 13: cost = rule->getTUUse(); break;
	default: cost = 0; break;
	}
	// Priming and throwing always cost a share of the time units.
	if (rule->getFlatRate() && actionKind != 3 && actionKind != 4)
		return cost;
	// Rounded down: 25 percent of 55 is 13.
	return int(std::floor(float(_stats.tu) * float(cost) / 100.0f));
}

int CombatUnit::getCarriedWeight(const CombatItem *leaveOut) const
{
	int weight = _armour != nullptr ? _armour->getWeight() : 0;
	for (const CombatItem *item : _inventory)
	{
		if (item == leaveOut)
			continue;
		weight += item->getRules()->getWeight();
		const CombatItem *ammo = item->getAmmoItem();
		// A loaded clip is no longer in the inventory, so its weight is added through the weapon.
		// A weapon that is its own clip must not be weighed twice.
		if (ammo != nullptr && ammo != item)
			weight += ammo->getRules()->getWeight();
	}
	return std::max(0, weight);
}

// Column and row matter only in sections with a grid; a hand matches any cell. The ground is
// searched through the unit's cell instead of its inventory. Items without a slot are skipped,
// since covers reads the slot.
CombatItem *CombatUnit::getItem(const std::string &slot, int column, int row) const
{
	const auto covers = [column, row](const CombatItem *item)
	{
		const RuleInventory *section = item->getSlot();
		if (section->getType() == RuleInventory::HAND)
			return true;
		const RuleItem *rule = item->getRules();
		return column >= item->getSlotX() && column < item->getSlotX() + rule->getInventoryWidth()
			&& row >= item->getSlotY() && row < item->getSlotY() + rule->getInventoryHeight();
	};
	if (slot == "STR_GROUND")
	{
		if (_tile == nullptr)
			return nullptr;
		for (CombatItem *item : _tile->getItems())
		{
			if (item->getSlot() != nullptr && covers(item))
				return item;
		}
		return nullptr;
	}
	for (CombatItem *item : _inventory)
	{
		if (item->getSlot() != nullptr && item->getSlot()->getId() == slot && covers(item))
			return item;
	}
	return nullptr;
}

CombatItem *CombatUnit::loadedHandItem(const std::string &hand) const
{
	CombatItem *item = getItem(hand);
	if (item == nullptr)
		return nullptr;
	const CombatItem *ammo = item->getAmmoItem();
	// Zero rounds still count as loaded when the clip size is -1, which means unlimited.
	if (ammo == nullptr || (ammo->getRules()->getClipSize() != -1 && ammo->getAmmoQuantityRaw() == 0))
		return nullptr;
	return item;
}

// One loaded hand wins outright, and null means neither is loaded. With snap costs of 25 right and
// 30 left, the quickest is the right, and without that wish the left is taken. On a tie the
// quickest is the right hand, and otherwise the left.
CombatItem *CombatUnit::pickHandWeapon(bool quickest) const
{
	CombatItem *right = loadedHandItem(RIGHT_HAND), *left = loadedHandItem(LEFT_HAND);
	if (right == nullptr || left == nullptr)
		return right != nullptr ? right : left;
	const int rightSnap = right->getRules()->getTUSnap(), leftSnap = left->getRules()->getTUSnap();
	if (quickest)
		return leftSnap < rightSnap ? left : right;
	return rightSnap > leftSnap ? right : left;
}

// A rank that is not in the list leaves the number as it was, which is -1 after construction.
void CombatUnit::setRankNumber()
{
	if (_faction != FACTION_PLAYER)
		return;
	static const char *const ranks[] = {"STR_ROOKIE", "STR_SQUADDIE", "STR_SERGEANT", "STR_CAPTAIN", "STR_COLONEL",
		"STR_COMMANDER"};
	for (int i = 0; i < 6; ++i)
	{
		if (_rank == ranks[i])
			_rankInt = i;
	}
}

std::wstring CombatUnit::getName(const Language *language, bool appendId) const
{
	if (_type == "SOLDIER" || language == nullptr)
		return _name;
	// A type that is itself a language key names the unit; otherwise the race does.
	const std::string &key = _type.find("STR_") != std::string::npos ? _type : _race;
	std::wstring name = language->lookup(key);
	if (appendId)
		name += L" " + std::to_wstring(_id);
	return name;
}

// Type, armour and name are written but not read back by load, which works on a unit already built
// from its rule or soldier.
void CombatUnit::save(YAML::Emitter &out) const
{
	const auto key = [&out](const char *name) -> YAML::Emitter &
	{
		beginKey(out, name);
		return out;
	};
	out << YAML::BeginMap;
	key("id") << _id;
	key("faction") << _faction;
	key("soldierId") << _id;
	key("genUnitType") << _type;
	key("genUnitArmor") << (_armour != nullptr ? _armour->getType() : std::string());
	key("name") << Language::wideToUtf8(_name);
	key("status") << _status;
	key("position") << _position;
	key("direction") << _direction;
	key("directionTurret") << _directionTurret;
	key("tu") << _tu;
	key("health") << _health;
	key("stunlevel") << _stunlevel;
	key("energy") << _energy;
	key("morale") << _morale;
	key("kneeled") << _kneeled;
	key("floating") << _floating;
	key("armor") << YAML::Flow << YAML::BeginSeq;
	for (int armor : _armor)
		out << armor;
	out << YAML::EndSeq;
	key("fatalWounds") << YAML::Flow << YAML::BeginSeq;
	for (int wounds : _fatalWounds)
		out << wounds;
	out << YAML::EndSeq;
	key("fire") << _fire;
	key("expBravery") << _expBravery;
	key("expReactions") << _expReactions;
	key("expFiring") << _expFiring;
	key("expThrowing") << _expThrowing;
	key("expPsiSkill") << _expPsiSkill;
	key("expPsiStrength") << _expPsiStrength;
	key("expMelee") << _expMelee;
	key("turretType") << _turretType;
	key("visible") << _visible;
	key("turnsSinceSpotted") << _turnsSinceSpotted;
	key("rankInt") << _rankInt;
	key("moraleRestored") << _moraleRestored;
	if (_aiState != nullptr)
	{
		// A mind with nothing to keep still marks the unit as one the computer plays.
		const YAML::Node ai = _aiState->save();
		if (ai.IsDefined() && !ai.IsNull())
			key("AI") << ai;
		else
			key("AI") << YAML::Null;
	}
	key("killedBy") << _killedBy;
	// Left out when both agree, because load copies faction into the original one first.
	if (_originalFaction != _faction)
		key("originalFaction") << _originalFaction;
	if (_kills != 0)
		key("kills") << _kills;
	if (_faction == FACTION_PLAYER && _dontReselect)
		key("dontReselect") << _dontReselect;
	key("specab") << _specab;
	if (!_spawnUnit.empty())
		key("spawnUnit") << _spawnUnit;
	key("motionPoints") << _motionPoints;
	out << YAML::EndMap;
}

YAML::Node CombatUnit::save() const
{
	return recordNode([this](YAML::Emitter &out) { save(out); });
}

// A missing key keeps the present value, so the unit must be fully built before this runs.
void CombatUnit::load(const SaveNode &node)
{
	readOrKeep(node, "id", _id);
	// Sets both factions; the originalFaction key is read later and must stay later, or this copy
	// would overwrite it for a unit that has changed sides.
	if (readOrKeep(node, "faction", _faction))
		_originalFaction = _faction;
	readOrKeep(node, "status", _status);
	// No shot is saved behind an aim: the unit stands.
	if (_status == STATUS_AIMING)
		_status = STATUS_STANDING;
	readOrKeep(node, "position", _position);
	// Where a step led is not saved: one in progress ends where the unit stands.
	_lastPosition = _destination = _position;
	// The target follows the facing, so no half-finished turn goes on after loading.
	if (readOrKeep(node, "direction", _direction))
		_targetDirection = _direction;
	if (readOrKeep(node, "directionTurret", _directionTurret))
		_targetDirectionTurret = _directionTurret;
	readOrKeep(node, "tu", _tu);
	readOrKeep(node, "health", _health);
	readOrKeep(node, "stunlevel", _stunlevel);
	readOrKeep(node, "energy", _energy);
	readOrKeep(node, "morale", _morale);
	readOrKeep(node, "kneeled", _kneeled);
	readOrKeep(node, "floating", _floating);
	const auto readList = [&node](const char *key, int *values, size_t count)
	{
		// Entries are read one by one, so a short list leaves the remaining values as they were.
		for (size_t i = 0; i < count; ++i)
			readOrKeep(node, key, i, values[i]);
	};
	readList("armor", _armor.data(), _armor.size());
	readList("fatalWounds", _fatalWounds.data(), _fatalWounds.size());
	readOrKeep(node, "fire", _fire);
	readOrKeep(node, "expBravery", _expBravery);
	readOrKeep(node, "expReactions", _expReactions);
	readOrKeep(node, "expFiring", _expFiring);
	readOrKeep(node, "expThrowing", _expThrowing);
	readOrKeep(node, "expPsiSkill", _expPsiSkill);
	readOrKeep(node, "expPsiStrength", _expPsiStrength);
	readOrKeep(node, "expMelee", _expMelee);
	readOrKeep(node, "turretType", _turretType);
	readOrKeep(node, "visible", _visible);
	readOrKeep(node, "turnsSinceSpotted", _turnsSinceSpotted);
	readOrKeep(node, "killedBy", _killedBy);
	readOrKeep(node, "moraleRestored", _moraleRestored);
	readOrKeep(node, "rankInt", _rankInt);
	readOrKeep(node, "originalFaction", _originalFaction);
	readOrKeep(node, "kills", _kills);
	readOrKeep(node, "dontReselect", _dontReselect);
	readOrKeep(node, "specab", _specab);
	readOrKeep(node, "spawnUnit", _spawnUnit);
	_motionPoints = 0;
	readOrKeep(node, "motionPoints", _motionPoints);
	_chargeTarget = nullptr;
}

// Only sets the step up: the position stays the old one until advanceStep changes it.
void CombatUnit::beginStep(int direction, const Position &destination, const MapTile *below, bool redraw)
{
	// From 8 up the move is vertical, and the unit keeps the way it faces.
	if (direction >= 8)
	{
		_verticalDirection = direction;
		_status = STATUS_FLYING;
	}
	else
	{
		_direction = direction;
		_status = STATUS_WALKING;
	}
	if (!hasSupport(below) || direction >= 8)
	{
		_status = STATUS_FLYING;
		_floating = true;
	}
	else
		_floating = false;
	_walkPhase = 0;
	_destination = destination;
	_lastPosition = _position;
	_cacheInvalid = redraw;
	_kneeled = false;
}

// Called again and again until the status is standing. A small unit going straight changes its
// position on the 4th call and stops on the 8th; on a diagonal these are the 8th and the 16th.
void CombatUnit::advanceStep(const MapTile *below, bool redraw)
{
	int middle, end;
	if (_verticalDirection != 0)
	{
		middle = 4;
		end = 8;
	}
	else
	{
		const bool diagonal = _direction % 2 == 1;
		end = diagonal ? 16 : 8;
		middle = diagonal ? 8 : 4;
		// A large unit changes cells where it is drawn in the right order.
		if (getSize() > 1)
		{
			switch (_direction)
			{
			case 1: middle = 5; break;
			case 2:
			case 3:
			case 4: middle = 1; break;
			case 5: middle = 12; break;
			default: middle = end; break;
			}
		}
	}
	// An undrawn step needs no frames: the position changes on the first call and the second ends
	// the step.
	if (!redraw)
	{
		_position = _destination;
		end = 2;
	}
	if (++_walkPhase == middle)
		_position = _destination;
	if (_walkPhase >= end)
	{
		// The support test looks at the unit's cell pointer, which is not updated here, so the
		// caller has to move it before the step ends.
		if (_floating && hasSupport(below))
			_floating = false;
		_status = STATUS_STANDING;
		_walkPhase = 0;
		_verticalDirection = 0;
		if (_faceDirection >= 0)
		{
			_direction = _faceDirection;
			_faceDirection = -1;
		}
		_motionPoints += getSize() > 1 ? 30 : _standHeight > 16 ? 4 : 3;
	}
	_cacheInvalid = redraw;
}

int CombatUnit::directionTo(const Position &point) const
{
	return TileEngine::directionBetween(_position, point);
}

// Only sets the goal and the status; turnStep does the turning. A body direction outside 0 to 7
// starts no turn.
void CombatUnit::faceTowards(const Position &point, bool turret)
{
	const int direction = directionTo(point);
	if (turret)
	{
		_targetDirectionTurret = direction;
		if (direction != _directionTurret)
			_status = STATUS_TURNING;
	}
	else
	{
		_targetDirection = direction;
		if (direction != _direction && direction >= 0 && direction <= 7)
			_status = STATUS_TURNING;
	}
}

void CombatUnit::turnStep(bool turret)
{
	const int from = turret ? _directionTurret : _direction;
	const int to = turret ? _targetDirectionTurret : _targetDirection;
	if (from == to)
	{
		_status = STATUS_STANDING;
		return;
	}
	// Takes the shorter way round. From 7 to 1 the difference is -6, so the step is +1 and runs 7,
	// 0, 1; from 0 to 6 it is 6, so the step is -1 and runs 0, 7, 6.
	const int delta = to - from;
	// A half turn goes clockwise.
	const int step = (delta > 0 && delta <= 4) || delta <= -4 ? 1 : -1;
	if (turret)
		_directionTurret += step;
	else
	{
		_direction += step;
		// A fitted turret turns along with the body and so keeps its angle to it.
		if (_turretType >= 0)
			_directionTurret += step;
	}
	const auto wrap = [](int &direction)
	{
		if (direction < 0)
			direction = 7;
		else if (direction > 7)
			direction = 0;
	};
	wrap(_direction);
	wrap(_directionTurret);
	if (_visible || _faction == FACTION_PLAYER)
		_cacheInvalid = true;
	if (turret)
	{
		if (_targetDirectionTurret == _directionTurret)
			_status = STATUS_STANDING;
	}
	else if (_targetDirection == _direction || _status == STATUS_UNCONSCIOUS)
		_status = STATUS_STANDING;
}

// Follows the chain of spawn units, converting each in turn, and then knocks out the last one
// made. If A spawns B and B spawns A, the list holds B and A when B comes up again, and the loop
// stops. A failed conversion also ends it, and the unit reached so far is the one knocked out.
void CombatUnit::fallUnconscious(const SpawnConverter &convert)
{
	CombatUnit *unit = this;
	std::vector<std::string> made;
	while (unit->getSize() == 1 && !unit->_spawnUnit.empty())
	{
		// A chain of spawn units that comes back to a type it made stops there.
		if (std::find(made.begin(), made.end(), unit->_spawnUnit) != made.end() || !convert)
			break;
		made.push_back(unit->_spawnUnit);
		unit->_specab = 0;
		CombatUnit *next = convert(unit, unit->_spawnUnit);
		if (next == nullptr)
			break;
		unit = next;
	}
	// A large unit gets no unconscious state and is left without health. A small one gets stun
	// equal to its health.
	if (unit->getSize() > 1)
		unit->_health = 0;
	else
		unit->_stunlevel = unit->_health;
}

// Gives morale back only for health not yet paid for: with 20 lost the first dose adds 20, a
// second adds nothing, and after 5 more are lost the next adds 5.
void CombatUnit::applyPainKiller()
{
	const int lost = _stats.health - _health;
	if (lost > _moraleRestored)
	{
		_morale = std::min(100, _morale + lost - _moraleRestored);
		_moraleRestored = lost;
	}
}

// True only if the unit was not yet in the visible list. The list of those spotted this turn is
// kept apart and lasts until startTurn clears it.
bool CombatUnit::noteVisibleUnit(CombatUnit *unit)
{
	if (std::find(_unitsSpottedThisTurn.begin(), _unitsSpottedThisTurn.end(), unit) == _unitsSpottedThisTurn.end())
		_unitsSpottedThisTurn.push_back(unit);
	if (std::find(_visibleUnits.begin(), _visibleUnits.end(), unit) != _visibleUnits.end())
		return false;
	_visibleUnits.push_back(unit);
	return true;
}

void CombatUnit::forgetVisibleTiles()
{
	// Each cell keeps a count, so the unit's share must be taken back before the list is dropped.
	for (MapTile *tile : _visibleTiles)
		tile->addVisible(-1);
	_visibleTiles.clear();
}

bool CombatUnit::inViewSector(int x, int y) const
{
	// dn grows towards smaller y, which is direction 0. Even directions see a quarter centred on
	// an axis, odd ones the quarter between two axes, borders included. Facing 1, a point 3 right
	// and 2 up is inside.
	const int dx = x - _position.x, dn = _position.y - y;
	switch (_direction)
	{
	case 0: return dn >= std::abs(dx);
	case 1: return dx >= 0 && dn >= 0;
	case 2: return dx >= std::abs(dn);
	case 3: return dx >= 0 && dn <= 0;
	case 4: return -dn >= std::abs(dx);
	case 5: return dx <= 0 && dn <= 0;
	case 6: return -dx >= std::abs(dn);
	case 7: return dx <= 0 && dn >= 0;
	default: return false;
	}
}

// Missions, kills and wounds are recorded even when the result is false. True means the unit
// earned some experience and its soldier was trained by it.
bool CombatUnit::updateSoldierAfterMission(Campaign *campaign)
{
	Soldier *soldier = campaign != nullptr ? campaign->findSoldierById(_id) : nullptr;
	if (soldier == nullptr)
		return false;
	soldier->setMissions(soldier->getMissions() + 1);
	soldier->setKills(soldier->getKills() + _kills);
	const UnitStats &caps = soldier->getRules()->getStatCaps();
	UnitStats stats = soldier->getCurrentStats();
	// Armour that adds health leaves the soldier no worse than he came.
	const int lost = std::max(0, stats.health - _health);
	// A loss of 20 health gives 10 to 30. Any recovery above zero also takes the soldier off his
	// craft.
	const int recovery = int(RNG::generateReal(lost * 0.5, lost * 1.5));
	soldier->setWoundRecovery(recovery);
	if (recovery > 0)
		soldier->setCraft(nullptr);

	// Bravery rises in steps of 10: an experience of 3 succeeds in 3 cases of 11.
	if (_expBravery != 0 && stats.bravery < caps.bravery && RNG::generate(0, 10) < _expBravery)
		stats.bravery += 10;
	const std::pair<int UnitStats::*, int> gains[] = {{&UnitStats::reactions, _expReactions},
		{&UnitStats::firing, _expFiring}, {&UnitStats::melee, _expMelee}, {&UnitStats::throwing, _expThrowing},
		{&UnitStats::psiSkill, _expPsiSkill}, {&UnitStats::psiStrength, _expPsiStrength}};
	for (const auto &gain : gains)
	{
		if (gain.second != 0 && stats.*gain.first < caps.*gain.first)
			stats.*gain.first += experienceGain(gain.second);
	}
	// Without any experience there is no first promotion and no growth of the body stats below.
	if (_expBravery == 0 && _expReactions == 0 && _expFiring == 0 && _expThrowing == 0 && _expPsiSkill == 0
		&& _expPsiStrength == 0 && _expMelee == 0)
	{
		soldier->setCurrentStats(stats);
		return false;
	}
	if (soldier->getRank() == 0)
		soldier->setRank(1);
	for (int UnitStats::*stat : {&UnitStats::tu, &UnitStats::health, &UnitStats::strength, &UnitStats::stamina})
	{
		// The further below the cap, the larger the possible gain: 30 points of room allow 0 to 5.
		const int room = caps.*stat - stats.*stat;
		if (room > 0)
			stats.*stat += RNG::generate(0, room / 10 + 2);
	}
	soldier->setCurrentStats(stats);
	return true;
}

int CombatUnit::experienceGain(int count)
{
	// A count of 7 gives k = 3, and the draw of 0 to 3 plus 1.5, cut to whole numbers, gives 1 to
	// 4. A count of 1 gives 0 or 1.
	const int k = count <= 2 ? 1 : count <= 5 ? 2 : count <= 10 ? 3 : 4;
	return int(RNG::generate(0, k) + k * 0.5);
}

bool CombatUnit::spendTU(int tu)
{
	if (tu > _tu)
		return false;
	_tu -= tu;
	return true;
}

// An unhurt unit gets 100. Health gives up to 25 of that, and each wound to the head or to an arm
// in use takes 10: half health with one head wound gives 12 - 10 + 75 = 77. The result never falls
// below 10.
int CombatUnit::woundAccuracyFactor(const CombatItem *item) const
{
	int wounds = _fatalWounds[BODY_HEAD];
	if (item != nullptr)
	{
		if (item->getRules()->isTwoHanded())
			wounds += _fatalWounds[BODY_RIGHT_ARM] + _fatalWounds[BODY_LEFT_ARM];
		else if (getItem(RIGHT_HAND) == item)
			wounds += _fatalWounds[BODY_RIGHT_ARM];
		else
			wounds += _fatalWounds[BODY_LEFT_ARM];
	}
	// A rule of no health has no share of health to count.
	const int health = _stats.health != 0 ? _health * 25 / _stats.health : 0;
	const int factor = health - wounds * 10 + 75;
	return factor <= 10 ? 10 : factor;
}

int CombatUnit::getFiringAccuracy(int actionKind, const CombatItem *item) const
{
	const RuleItem *rule = item->getRules();
	const int factor = woundAccuracyFactor(item);
	// Blows ignore kneeling and a full second hand; the melee stat counts only if the rule applies
	// skill.
	if (actionKind == 8 || actionKind == 9)
	{
		const int melee = rule->getAccuracyMelee();
		if (rule->isSkillApplied())
			return factor * (melee * _stats.melee / 100) / 100;
		return factor * melee / 100;
	}
	const int base = actionKind == 7 || actionKind == 11 ? rule->getAccuracyAimed()
		: actionKind == 5 ? rule->getAccuracyAuto() : rule->getAccuracySnap();
	// Every stage cuts to whole numbers: base 60 with firing 50 gives 30, kneeling makes it 34, a
	// two-handed weapon with both hands full 27, and a wound factor of 77 leaves 20.
	int accuracy = base * _stats.firing / 100;
	if (_kneeled)
		accuracy = accuracy * 115 / 100;
	if (rule->isTwoHanded() && getItem(RIGHT_HAND) != nullptr && getItem(LEFT_HAND) != nullptr)
		accuracy = accuracy * 80 / 100;
	return factor * accuracy / 100;
}

double CombatUnit::getThrowingAccuracy() const
{
	return _stats.throwing * woundAccuracyFactor(nullptr) / 100.0;
}

// Matches the section by pointer, where getItem compares its name. Ground items without a slot are
// tested by their coordinates here, while getItem skips them.
CombatItem *CombatUnit::getItemBySlot(const RuleInventory *slot, int column, int row) const
{
	const auto covers = [column, row](const CombatItem *item)
	{
		if (item->getSlot() != nullptr && item->getSlot()->getType() == RuleInventory::HAND)
			return true;
		const RuleItem *rule = item->getRules();
		return column >= item->getSlotX() && column < item->getSlotX() + rule->getInventoryWidth()
			&& row >= item->getSlotY() && row < item->getSlotY() + rule->getInventoryHeight();
	};
	if (slot->getType() == RuleInventory::GROUND)
	{
		if (_tile == nullptr)
			return nullptr;
		for (CombatItem *item : _tile->getItems())
		{
			if (covers(item))
				return item;
		}
		return nullptr;
	}
	for (CombatItem *item : _inventory)
	{
		if (item->getSlot() == slot && covers(item))
			return item;
	}
	return nullptr;
}

CombatItem *CombatUnit::findGrenade() const
{
	for (CombatItem *item : _inventory)
	{
		if (item->getRules()->getBattleType() == 4)
			return item;
	}
	return nullptr;
}

// The active hand comes first, then the left. The right is also the answer when both are empty, so
// the result does not prove that an item is there.
std::string CombatUnit::getWeaponHand() const
{
	if (getItem(_activeHand) != nullptr)
		return _activeHand;
	if (getItem(LEFT_HAND) != nullptr)
		return LEFT_HAND;
	return RIGHT_HAND;
}

// Serves one weapon a call, the right hand before the left, for 15 time units. Nothing is spent
// unless a fitting clip is found.
bool CombatUnit::reloadFromInventory()
{
	const auto reloadable = [this](CombatItem *weapon)
	{
		return weapon != nullptr && weapon->getAmmoItem() == nullptr && weapon->getRules()->getBattleType() != BT_MELEE
			&& _tu >= 15;
	};
	CombatItem *weapon = getItem(RIGHT_HAND);
	if (!reloadable(weapon))
	{
		weapon = getItem(LEFT_HAND);
		if (!reloadable(weapon))
			return false;
	}
	CombatItem *clip = nullptr;
	// Takes the first fitting clip in the order carried, without looking at its rounds.
	for (CombatItem *item : _inventory)
	{
		for (const std::string &type : weapon->getRules()->getCompatibleAmmo())
		{
			if (item->getRules()->getType() == type)
			{
				clip = item;
				break;
			}
		}
		if (clip != nullptr)
			break;
	}
	if (clip == nullptr)
		return false;
	if (_tu >= 15)
		_tu -= 15;
	weapon->setAmmoItem(clip);
	// Once loaded, the clip leaves the inventory and is reached through the weapon, so it cannot
	// be loaded a second time.
	clip->moveToOwner(nullptr);
	return true;
}

}
