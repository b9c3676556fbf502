#include "CombatUnit.h"
#include <algorithm>
#include <cmath>
#include "BattleAIState.h"
#include "CombatItem.h"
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

namespace Orvane
{

namespace
{

const int DAMAGE_INCENDIARY = 2, DAMAGE_STUN = 6, DAMAGE_SMOKE = 9;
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
	_armor = {_armour->getFrontArmor(), _armour->getSideArmor(), _armour->getSideArmor(), _armour->getRearArmor(),
		_armour->getUnderArmor()};
	_fatalWounds.fill(0);
	_activeHand = RIGHT_HAND;
	// Every cell the unit covers needs a shape; a short list repeats its last one.
	const size_t cells = size_t(getSize()) * size_t(getSize());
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

bool CombatUnit::hasSupport(const MapTile *below) const
{
	return _tile != nullptr && !_tile->hasNoFloor(below);
}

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

int CombatUnit::takeDamage(const Position &relative, int power, int damageType, bool ignoreArmor)
{
	if (power <= 0)
		return 0;
	power = int(std::floor(_armour->getDamageModifier(damageType) * float(power)));
	if (damageType == DAMAGE_SMOKE)
		damageType = DAMAGE_STUN;

	int side = SIDE_FRONT, part = BODY_TORSO;
	if (!ignoreArmor)
	{
		if (relative == Position(0, 0, 0))
			side = SIDE_UNDER;
		else
		{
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
			const int rel = ((direction - _direction) % 8 + 8) % 8;
			switch (rel)
			{
			case 0: side = SIDE_FRONT; break;
			case 1: side = RNG::generate(0, 2) == 2 ? SIDE_RIGHT : SIDE_FRONT; break;
			case 2: side = SIDE_RIGHT; break;
			case 3: side = RNG::generate(0, 2) == 2 ? SIDE_RIGHT : SIDE_REAR; break;
			case 4: side = SIDE_REAR; break;
			case 5: side = RNG::generate(0, 2) == 2 ? SIDE_LEFT : SIDE_REAR; break;
			case 6: side = SIDE_LEFT; break;
			default: side = RNG::generate(0, 2) == 2 ? SIDE_LEFT : SIDE_FRONT; break;
			}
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
		if (damageType == DAMAGE_STUN)
		{
			_stunlevel += power;
			return power;
		}
		_health = std::max(0, _health - power);
		if (damageType == DAMAGE_INCENDIARY)
			return power;
		if (getSize() == 1)
			_stunlevel += RNG::generate(0, power / 4);
		if (takesFatalWounds())
		{
			if (RNG::generate(0, 10) < power)
				_fatalWounds[part] += RNG::generate(1, 3);
			if (_fatalWounds[part] != 0)
				changeMorale(-_fatalWounds[part]);
		}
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

void CombatUnit::startTurn()
{
	_faction = _originalFaction;
	_unitsSpottedThisTurn.clear();

	int tu = _stats.tu;
	const int weight = getCarriedWeight();
	// Nothing carried keeps the full time units.
	if (weight > 0)
	{
		const float ratio = float(_stats.strength) / float(weight);
		if (ratio < 1)
			tu = int(float(tu) * ratio);
	}
	tu -= tu * (_fatalWounds[BODY_RIGHT_LEG] + _fatalWounds[BODY_LEFT_LEG]) * 10 / 100;
	_tu = std::max(0, tu);

	if (!isOutOfPlay())
	{
		const int recovery = _soldier != nullptr ? _soldier->getInitialStats().tu / 3
			: _unitRule != nullptr ? _unitRule->getEnergyRecovery() : 0;
		_energy = std::min(_stats.stamina, _energy - _energy * _fatalWounds[BODY_TORSO] * 10 / 100 + recovery);
	}

	_health -= totalFatalWounds();
	if (!_hitByFire && _fire > 0)
	{
		_health = int(float(_health) - float(RNG::generate(5, 10)) * _armour->getDamageModifier(DAMAGE_INCENDIARY));
		--_fire;
	}
	_health = std::max(_health, 0);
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
		if (ammo != nullptr && ammo != item)
			weight += ammo->getRules()->getWeight();
	}
	return std::max(0, weight);
}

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
	if (ammo == nullptr || (ammo->getRules()->getClipSize() != -1 && ammo->getAmmoQuantityRaw() == 0))
		return nullptr;
	return item;
}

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
	const std::string &key = _type.find("STR_") != std::string::npos ? _type : _race;
	std::wstring name = language->lookup(key);
	if (appendId)
		name += L" " + std::to_wstring(_id);
	return name;
}

}
