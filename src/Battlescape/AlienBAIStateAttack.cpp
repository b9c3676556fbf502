/*
 * Works out the attack a hostile unit could make now and leaves it in shared plans for later use.
 * planAttack resets the attack and psionic plans, then goes through psionics, guided missile,
 * grenade, melee and gunfire, where a later planner may overwrite what an earlier one left. They
 * hand results on through _targetUnit, _attackPlan and _psiPlan, and the type RETHINK stands for
 * no attack found. Explosives have to pass blastWorthwhile first. When nothing comes of all this,
 * the unit may look for a cell to fire from.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "AlienBAIState.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "TileEngine.h"

namespace Orvane
{

namespace
{

/// How far a melee unit looks for someone to charge, in cells.
const int CHARGE_RANGE = 20;
/// A firing position scoring above this ends the search; one must score above the other.
const int FIRING_GOOD_ENOUGH = 125, FIRING_ACCEPTED = 70;
const int PATH_LIMIT = 1000;
/// The path limit that asks for a guided missile's search.
const int MISSILE_SEARCH = -1;
/// Percentages of the time-unit stat that priming and throwing a grenade cost.
const int PRIME_SHARE = 50, THROW_SHARE = 25;
/// What a throw needs on top of priming and throwing.
const int THROW_SPARE_TU = 4;

/// The time units a value of the item rule costs the unit.
int ruleCost(const CombatUnit *unit, const RuleItem *rule, int value)
{
	// A flat-rate value is already in time units. Otherwise it is a percentage of the unit's full
	// stat, not of what is left this turn: 30 percent of 55 is 16.5, cut to 16.
	if (rule->getFlatRate())
		return value;
	return int(std::floor(float(unit->getStats().tu) * float(value) / 100.0f));
}

int statShare(const CombatUnit *unit, int percent)
{
	return int(std::floor(float(unit->getStats().tu) * float(percent) / 100.0f));
}

/// The middle of a cell at the height given, in voxels.
Position cellVoxel(const Position &cell, int height)
{
	// A cell is 16 by 16 voxels wide and 24 high. Cell (2, 3, 1) at height 12 becomes (40, 56,
	// 36).
	return Position(cell.x * 16 + 8, cell.y * 16 + 8, cell.z * 24 + height);
}

}

// Reads the known, seen and watcher counts, the weapon flags and the plan's weapon as they stand,
// so they have to be current before the call.
void AlienBAIState::planAttack()
{
	_attackPlan.type = UnitAction::RETHINK;
	_psiPlan.type = UnitAction::NONE;

	if (_knownCount != 0)
	{
		// Once a psionic attack is planned the method stops: _attackPlan stays at RETHINK and the
		// result is in _psiPlan alone.
		if (_unit->getStats().psiSkill != 0 && planPsiAttack())
			return;
		if (_hasLauncher)
			planGuidedShot();
	}
	if (pickVisibleTarget() != 0)
	{
		// A planned throw clears _hasRifle and _hasMeleeWeapon, so the two tests that follow skip
		// their planners. Reading those flags before this call would let a strike or a shot
		// overwrite the throw.
		if (_unit->findGrenade() != nullptr)
			planGrenadeThrow();
		if (_hasMeleeWeapon)
			meleeAction();
		if (_hasRifle)
			chooseShotType();
	}

	if (_attackPlan.type == UnitAction::RETHINK)
	{
		// A unit nobody watches takes its chance to move in by its aggression.
		const bool moveIn = _watcherCount != 0 || _unit->getAggression() < RNG::generate(0, 3);
		// Being watched skips the random draw. Unwatched, an aggression of 3 or more always fails
		// it, so no walk is planned.
		if (moveIn && findFiringPosition())
		{
			if (_trace)
			{
				Log(LOG_INFO) << "Attack estimation desires to move to " << _attackPlan.target;
			}
		}
		else if (_trace)
		{
			Log(LOG_INFO) << "Attack estimation failed";
		}
	}
	else if (_trace)
	{
		if (_attackPlan.type == UnitAction::WALK)
			Log(LOG_INFO) << "Attack estimation desires to move to " << _attackPlan.target;
		else
			Log(LOG_INFO) << "Attack estimation desires to shoot at " << _attackPlan.target;
	}
}

// Tries cells in random order, keeping the best until one is good enough to stop at. A search that
// finds none leaves the type at RETHINK, though target may already hold the best cell seen.
bool AlienBAIState::findFiringPosition()
{
	if (!pickClosestKnownEnemy())
		return false;
	const CombatUnit *enemy = _targetUnit;
	const MapTile *enemyTile = _battle->tileAt(enemy->getPosition());
	TileEngine *engine = _battle->getTileEngine();
	Pathfinding *pathfinding = _battle->getPathfinding();
	std::vector<Position> offsets = _battle->searchOffsets();
	shufflePositions(offsets);
	_attackPlan.type = UnitAction::RETHINK;
	int best = 0;
	Position scan;
	for (const Position &offset : offsets)
	{
		const Position p = _unit->getPosition() + offset;
		const MapTile *tile = _battle->tileAt(p);
		if (tile == nullptr || !contains(_reachableForAttack, _battle->tileIndex(p)))
			continue;
		// The unit's eyes as if it stood there.
		const Position origin = cellVoxel(p, _unit->currentHeight() + _unit->getFloatHeight() - tile->surfaceLevel() - 4);
		if (enemyTile == nullptr || !engine->findUnitAimPoint(origin, nullptr, &scan, enemyTile, _unit))
			continue;
		pathfinding->findPath(_unit, p, nullptr, PATH_LIMIT);
		if (pathfinding->firstStep() == -1)
			continue;
		// Watchers cost 10 points apiece and the walk its time units. With 54 time units, two
		// watchers and a path of 20 this is 54 + 100 - 20 - 20 = 114. Outside the enemy's view
		// sector it becomes 124, which is accepted but does not end the search.
		int score = _unit->getTU() + 100 - 10 * countWatchers(p) - pathfinding->getTotalCost();
		if (!enemy->inViewSector(p.x, p.y))
			score += 10;
		if (score > best)
		{
			_attackPlan.target = p;
			best = score;
			_attackPlan.endFacing = TileEngine::directionBetween(p, enemy->getPosition());
		}
		if (score > FIRING_GOOD_ENOUGH)
			break;
	}
	pathfinding->clearPath();
	if (best > FIRING_ACCEPTED)
	{
		_attackPlan.type = UnitAction::WALK;
		if (_trace)
		{
			Log(LOG_INFO) << "Firepoint found at " << _attackPlan.target << ", with a score of: " << best;
		}
		return true;
	}
	if (_trace)
	{
		Log(LOG_INFO) << "Firepoint failed, best estimation was: " << _attackPlan.target << ", with a score of: " << best;
	}
	return false;
}

bool AlienBAIState::blastWorthwhile(const Position &target, const CombatUnit *attacker, int radius, int difficulty,
	bool grenade) const
{
	if (_battle->getTurn() < 3)
		return false;
	if (difficulty == -1)
	{
		const BattlescapeGame *game = controller();
		difficulty = game != nullptr ? game->getDifficulty() : 0;
	}
	const Position &own = attacker->getPosition();
	const int distance = TileEngine::tileDistance(own, target);
	const UnitStats &stats = attacker->getStats();
	// Goes from 0 at a morale of 100 to 10 at none. Losing more than two thirds of the health adds
	// 3: with a health stat of 30 that starts at 21 points lost.
	int desperation = (100 - attacker->getMorale()) / 10;
	if (stats.health - attacker->getHealth() > (stats.health / 3) * 2)
		desperation += 3;
	int efficacy = desperation;
	const int height = Options::battleExplosionHeight;
	if (std::abs(own.z - target.z) <= height && distance <= radius)
		efficacy -= 4;
	const std::string mission = _battle->getMissionType();
	if (mission == "STR_ALIEN_BASE_ASSAULT")
		efficacy -= 3;
	else if (mission == "STR_BASE_DEFENSE" || mission == "STR_TERROR_MISSION")
		efficacy += 3;
	efficacy += difficulty / 2;

	const MapTile *centreTile = _battle->tileAt(target);
	const CombatUnit *occupant = centreTile != nullptr ? centreTile->getUnit() : nullptr;
	int affected = 0;
	// Whoever stands at the centre counts as a gain without the checks made on the others, and the
	// loop below skips that unit so it is not counted twice.
	if (occupant != nullptr)
	{
		++efficacy;
		affected = 1;
	}
	const TileEngine *engine = _battle->getTileEngine();
	const Position centre = cellVoxel(target, 12);
	std::vector<Position> impact;
	for (const CombatUnit *other : _battle->getUnits())
	{
		const Position &p = other->getPosition();
		if (other == attacker || other == occupant || other->isOutOfPlay() || std::abs(p.z - target.z) > height
			|| TileEngine::tileDistance(p, target) > radius || onDanger(other))
			continue;
		if (other->getFaction() == CombatUnit::FACTION_PLAYER && _intelligence < other->getTurnsSinceSpotted())
			continue;
		// Whether the blast reaches the unit: a line from its middle to the centre.
		impact.clear();
		const int hit = engine->traceLine(centre, cellVoxel(p, 12), false, &impact, occupant, true, false, other);
		if (hit != TileEngine::VOXEL_UNIT || impact.empty())
			continue;
		const Position &at = impact.back();
		// The voxel hit is turned back into a cell. If that is not the unit's own cell, the line
		// ended on something else and the unit is not counted.
		if (Position(at.x / 16, at.y / 16, at.z / 24) != p)
			continue;
		// A soldier adds 1, one of the attacker's side takes 2, and other factions change nothing.
		// Take morale 60 (desperation 4), difficulty 0, no mission shift, the attacker inside the
		// radius (-4) and a soldier at the centre (+1): the sum is 1 and the blast is worth it.
		// One comrade caught as well makes it -1.
		if (other->getFaction() == CombatUnit::FACTION_PLAYER)
		{
			++affected;
			++efficacy;
		}
		else if (other->getFaction() == attacker->getFaction())
			efficacy -= 2;
	}
	if (grenade && desperation < 6 && affected < 2)
		return false;
	return efficacy > 0 || affected >= 10;
}

void AlienBAIState::meleeAction()
{
	TileEngine *engine = _battle->getTileEngine();
	const Position &own = _unit->getPosition();
	Position scan;
	const auto inReach = [&](const CombatUnit *target)
	{
		return engine->findMeleeTarget(TileEngine::directionBetween(own, target->getPosition()), own, _unit, target,
			&scan);
	};
	if (_targetUnit != nullptr && !_targetUnit->isOutOfPlay() && inReach(_targetUnit))
	{
		strikeTarget();
		return;
	}
	const int cost = _unit->getActionTUs(UnitAction::HIT_MELEE, _unit->pickHandWeapon(true));
	const int reserve = _unit->getTU() - cost;
	_targetUnit = nullptr;
	// Spares path searches for units clearly too far away, allowing a cell for each 4 time units.
	// A unit with 50 that keeps 15 for the strike has 35 over, so the limit is 9 and a soldier 8
	// cells away is still tried.
	int limit = reserve / 4 + 1;
	for (CombatUnit *other : _battle->getUnits())
	{
		const int distance = TileEngine::tileDistance(own, other->getPosition());
		if (distance > CHARGE_RANGE || other->getFaction() == CombatUnit::FACTION_HOSTILE || !isKnown(other)
			|| onDanger(other))
			continue;
		// An adjacent unit is taken without a path search and whatever the limit, so of several
		// the last in the list wins. For the others findStrikePosition also writes the cell to
		// walk to into the plan.
		if ((distance < limit || distance == 1) && (distance == 1 || findStrikePosition(other, reserve)))
		{
			_targetUnit = other;
			_attackPlan.type = UnitAction::WALK;
			_unit->setChargeTarget(other);
			limit = distance;
		}
	}
	if (_targetUnit != nullptr && inReach(_targetUnit))
		strikeTarget();
	if (_targetUnit != nullptr && _trace)
	{
		Log(LOG_INFO) << "AlienBAIState::meleeAction:" << " [target]: " << _targetUnit->getId()
					  << " at: " << _attackPlan.target;
		Log(LOG_INFO) << "CHARGE!";
	}
}

void AlienBAIState::strikeTarget()
{
	const int s = _unit->getSize() - 1;
	const int direction = _unit->directionTo(_targetUnit->getPosition() + Position(s, s, 0));
	// Turning to strike is free.
	_unit->setTargetDirection(direction);
	// The turn is carried out here, during planning. setTargetDirection must come first, because
	// the loop ends only when the steps reach that direction.
	while (_unit->getDirection() != direction)
		_unit->turnStep(false);
	_unit->setStatus(CombatUnit::STATUS_STANDING);
	if (_trace)
	{
		Log(LOG_INFO) << "Attack unit: " << _targetUnit->getId();
	}
	_attackPlan.target = _targetUnit->getPosition();
	_attackPlan.type = UnitAction::HIT_MELEE;
}

void AlienBAIState::planGuidedShot()
{
	Pathfinding *pathfinding = _battle->getPathfinding();
	const CombatItem *weapon = _unit->pickHandWeapon(true);
	const CombatItem *ammo = weapon != nullptr ? weapon->getAmmoItem() : nullptr;
	const int radius = (ammo != nullptr ? ammo->getRules()->getPower() : 0) / 20 + 1;
	_targetUnit = nullptr;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() == CombatUnit::FACTION_HOSTILE || !isKnown(other) || onDanger(other))
			continue;
		pathfinding->findPath(_unit, other->getPosition(), other, MISSILE_SEARCH);
		if (pathfinding->firstStep() != -1
			&& blastWorthwhile(other->getPosition(), _unit, radius, _attackPlan.aiDifficulty, false))
			_targetUnit = other;
		pathfinding->clearPath();
		if (_targetUnit != nullptr)
			break;
	}
	if (_targetUnit == nullptr)
		return;

	_attackPlan.type = UnitAction::LAUNCH_MISSILE;
	_attackPlan.tuCost = _unit->getActionTUs(UnitAction::AIMED_SHOT, _attackPlan.weapon);
	if (_unit->getTU() < _attackPlan.tuCost)
	{
		_attackPlan.type = UnitAction::RETHINK;
		return;
	}
	_attackPlan.waypoints.clear();
	pathfinding->findPath(_unit, _targetUnit->getPosition(), _targetUnit, MISSILE_SEARCH);
	const std::vector<int> path = pathfinding->pathCopy();
	pathfinding->clearPath();
	const TileEngine *engine = _battle->getTileEngine();
	Position last = _unit->getPosition(), current = last;
	// The path keeps its first step last. A waypoint goes wherever the way bends out of the
	// straight line from the last one.
	for (auto step = path.rbegin(); step != path.rend() && *step != -1; ++step)
	{
		const Position previous = current;
		current += Pathfinding::directionVector(*step);
		// The line starts at the last waypoint, not at the previous step, so a straight stretch
		// needs no points. If terrain blocks the line to the third cell but not to the second, the
		// second becomes a waypoint and later lines begin there.
		const int hit = engine->traceLine(cellVoxel(last, 16), cellVoxel(current, 16), false, nullptr, _unit, true);
		if (hit >= TileEngine::VOXEL_FLOOR && hit <= TileEngine::VOXEL_OBJECT)
		{
			_attackPlan.waypoints.push_back(previous);
			last = previous;
		}
		else if (hit == TileEngine::VOXEL_UNIT)
		{
			// Running into the target itself adds the closing waypoint, which the check at the end
			// depends on. Any other unit in the line adds nothing.
			const MapTile *tile = _battle->tileAt(current);
			if (tile != nullptr && tile->getUnit() == _targetUnit)
			{
				_attackPlan.waypoints.push_back(current);
				last = current;
			}
		}
	}
	const int most = 2 * _attackPlan.aiDifficulty + 6;
	if (!_attackPlan.waypoints.empty())
		_attackPlan.target = _attackPlan.waypoints.front();
	// Unless the last waypoint lies on the target, the missile would stop short, so the plan is
	// dropped.
	if (_attackPlan.waypoints.empty() || int(_attackPlan.waypoints.size()) > most
		|| last != _targetUnit->getPosition())
		_attackPlan.type = UnitAction::RETHINK;
}

void AlienBAIState::chooseShotType()
{
	if (_targetUnit == nullptr)
		return;
	_attackPlan.target = _targetUnit->getPosition();
	const CombatItem *weapon = _attackPlan.weapon;
	const CombatItem *ammo = weapon != nullptr ? weapon->getAmmoItem() : nullptr;
	if (ammo != nullptr && ammo->getRules() != nullptr)
	{
		const int radius = ammo->getRules()->getExplosionRadius();
		if (radius != 0 && !blastWorthwhile(_attackPlan.target, _unit, radius, _attackPlan.aiDifficulty, false))
			return;
	}
	const int distance = TileEngine::tileDistance(_unit->getPosition(), _attackPlan.target);
	_attackPlan.type = UnitAction::RETHINK;
	if (weapon == nullptr)
		return;
	static const int close[] = {UnitAction::AUTO_SHOT, UnitAction::SNAP_SHOT, UnitAction::AIMED_SHOT};
	static const int far[] = {UnitAction::AIMED_SHOT, UnitAction::SNAP_SHOT, UnitAction::AUTO_SHOT};
	static const int middle[] = {UnitAction::SNAP_SHOT, UnitAction::AIMED_SHOT, UnitAction::AUTO_SHOT};
	// Close is up to 3 cells and starts with automatic fire, far is 13 or more and starts with the
	// aimed shot, and the range between starts with the snap shot.
	const int *order = distance < 4 ? close : distance > 12 ? far : middle;
	const RuleItem *rule = weapon->getRules();
	for (int i = 0; i < 3; ++i)
	{
		const int kind = order[i];
		const int value = kind == UnitAction::AUTO_SHOT ? rule->getTUAuto()
			: kind == UnitAction::SNAP_SHOT            ? rule->getTUSnap()
													   : rule->getTUAimed();
		// A value of 0 rules a shot out. At 8 cells, a weapon with no snap shot tries the aimed
		// one, then automatic; if none can be paid for, the type stays RETHINK.
		if (value != 0 && _unit->getTU() >= _unit->getActionTUs(kind, weapon))
		{
			_attackPlan.type = kind;
			return;
		}
	}
}

void AlienBAIState::planGrenadeThrow()
{
	CombatItem *grenade = _unit->findGrenade();
	if (grenade == nullptr || _targetUnit == nullptr)
		return;
	const Position target = _targetUnit->getPosition();
	if (!blastWorthwhile(target, _unit, grenade->getRules()->getExplosionRadius(), _attackPlan.aiDifficulty, true))
		return;
	// Priming and throwing are both paid from this turn. With a stat of 60 that is 30 + 15 + 4 =
	// 49, and exactly 49 time units left are enough.
	if (statShare(_unit, PRIME_SHARE) + statShare(_unit, THROW_SHARE) + THROW_SPARE_TU > _unit->getTU())
		return;
	UnitAction throwing;
	throwing.actor = _unit;
	throwing.weapon = grenade;
	throwing.type = UnitAction::THROW;
	throwing.target = target;
	const TileEngine *engine = _battle->getTileEngine();
	const MapTile *tile = _battle->tileAt(target);
	const Position origin = engine->shotOriginVoxel(throwing, nullptr);
	const Position landing = cellVoxel(target, 2 - (tile != nullptr ? tile->surfaceLevel() : 0));
	double curvature = 0;
	int landsOn = 0;
	if (engine->findThrowArc(throwing, origin, landing, curvature, landsOn))
	{
		_attackPlan.weapon = grenade;
		_attackPlan.target = target;
		_attackPlan.type = UnitAction::THROW;
		_hasRifle = false;
		_hasMeleeWeapon = false;
	}
}

bool AlienBAIState::planPsiAttack()
{
	const BattlescapeGame *game = controller();
	const Ruleset *rules = game != nullptr ? game->getRules() : nullptr;
	const RuleItem *psi = rules != nullptr ? rules->getItem("ALIEN_PSI_WEAPON") : nullptr;
	_targetUnit = nullptr;
	// Without the rule there is nothing to attack with.
	if (psi == nullptr)
		return false;
	const int cost = ruleCost(_unit, psi, psi->getTUUse());
	const bool needSight = psi->isLOSRequired();
	// Paying for the attack must leave more than _retreatCost, so the escape stays affordable.
	// Units that were the player's to begin with are turned away.
	if (_unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER || _unit->getTU() <= _retreatCost + cost
		|| _psiTried)
		return false;
	const UnitStats &stats = _unit->getStats();
	const int attack = stats.psiSkill * stats.psiStrength / 50;
	int best = 0;
	std::vector<CombatUnit *> &seen = _unit->getVisibleUnits();
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->getSize() != 1 || !isKnown(other) || onDanger(other)
			|| other->getFaction() != CombatUnit::FACTION_PLAYER
			|| other->getOriginalFaction() != CombatUnit::FACTION_PLAYER)
			continue;
		if (needSight && std::find(seen.begin(), seen.end(), other) == seen.end())
			continue;
		const UnitStats &theirs = other->getStats();
		const double defence = theirs.psiSkill > 0 ? 0.4 * theirs.psiSkill : 0.0;
		// The roll is made anew for each soldier, so the choice can differ between equal
		// situations. With an attack of 40, a roll of 80 against skill 20 and strength 30 at 10
		// cells gives 80 + 40 - 8 - 10 - 30 = 72.
		const int chance = int(double(RNG::generate(55, 105)) + attack - defence
			- TileEngine::tileDistance(other->getPosition(), _unit->getPosition()) - theirs.psiStrength);
		if (chance > best)
		{
			best = chance;
			_targetUnit = other;
		}
	}
	if (_targetUnit == nullptr || best == 0)
		return false;
	const CombatItem *weapon = _attackPlan.weapon;
	const CombatItem *ammo = weapon != nullptr ? weapon->getAmmoItem() : nullptr;
	// A unit in sight of an enemy prefers its gun when that hits harder.
	if (_seenCount != 0 && ammo != nullptr && ammo->getRules() != nullptr)
	{
		if (ammo->getRules()->getPower() >= best)
			return false;
	}
	else if (RNG::generate(35, 155) >= best)
		return false;
	// Where no gun was weighed against it, the score had to beat a roll from 35 to 155: 35 or less
	// never gets here, and 95 does about half the time.
	if (_trace)
	{
		Log(LOG_INFO) << "making a psionic attack this turn";
	}
	_psiPlan.type = UnitAction::PANIC_UNIT;
	if (best >= 30)
	{
		int odds = 40;
		// Turned round, so a braver soldier has a lower value. A bravery of 80 gives 3 and odds of
		// 55, while 30 gives 8 and odds of 25, before morale is weighed.
		const int bravery = (110 - _targetUnit->getStats().bravery) / 10;
		const int morale = _targetUnit->getMorale();
		if (bravery > 6)
			odds = 25;
		if (bravery < 4)
			odds += 15;
		// At a bravery of 60 the value above is 5, and a morale of 80 leaves 80 - 50 = 30, which
		// is under 50, so the odds fall from 40 to 25.
		if (morale < 40)
			odds += 15;
		else if (morale - 10 * bravery < 50)
			odds -= 15;
		if (morale == 0)
			odds = 100;
		if (RNG::generate(0, 99) < odds)
			_psiPlan.type = UnitAction::MIND_CONTROL;
	}
	_psiPlan.target = _targetUnit->getPosition();
	return true;
}

}
