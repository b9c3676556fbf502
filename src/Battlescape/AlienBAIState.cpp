/*
 * Chooses the next action of one computer-controlled unit. decide() counts the known, visible and
 * watching opponents, works out which cells are in reach, has retreat, ambush, attack and patrol
 * planned, keeps the current mode or has chooseMode() roll a new one, and copies that mode's plan
 * into the action. The planners and target pickers share _targetUnit and overwrite one another's
 * choice in it, so it is good only right after the call that set it. A retreat or ambush cost of 0
 * means that no such plan is held; other costs last from call to call until a real walk is
 * ordered.
 */
#include "AlienBAIState.h"
#include <algorithm>
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Rules/MapData.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "RouteNode.h"
#include "TileEngine.h"
#include "YamlKeep.h"

namespace Orvane
{

namespace
{

// In tiles; a player unit farther off than this is not counted as a watcher.
const int WATCH_RANGE = 20;
// How many patrol nodes are tried in one decision before patrolling is given up for now.
const int PATROL_TRIES = 5;
/// The farthest an ambush cell may lie from the unit, in cells.
const int AMBUSH_RANGE = 10;
/// Route nodes of this reserved value are the targets of a base defence.
const int TARGET_NODE = 5;
const int BATTLE_FIREARM = 1, BATTLE_MELEE = 3, BATTLE_GRENADE = 4;
const int DAMAGE_HIGH_EXPLOSIVE = 3;
/// Preview direction that shows a cell's score instead of a path step.
const int SCORE_PREVIEW = 10;

// Serves the trace log alone; an unknown mode gives an empty word.
const char *modeWord(int mode)
{
	switch (mode)
	{
	case AlienBAIState::MODE_PATROL: return "Patrol";
	case AlienBAIState::MODE_AMBUSH: return "Ambush";
	case AlienBAIState::MODE_COMBAT: return "Combat";
	case AlienBAIState::MODE_ESCAPE: return "Escape";
	default: return "";
	}
}

// Cuts the fraction off, so small odds may not move at all: 12 times 1.1 becomes 13, but 5 times
// 1.1 stays 5.
int scaled(int odds, double factor)
{
	return int(odds * factor);
}

bool isBaseDefence(const Battlefield &battle)
{
	return battle.getMissionType() == "STR_BASE_DEFENSE";
}

}

// Both costs start at 0, so the first decision that needs a retreat or an ambush plans it afresh.
// The intelligence is read once here and not again.
AlienBAIState::AlienBAIState(Battlefield *battle, CombatUnit *unit, RouteNode *startNode)
	: BattleAIState(battle, unit), _targetUnit(nullptr), _knownCount(0), _seenCount(0), _watcherCount(0),
	  _retreatCost(0), _ambushCost(0), _hasRifle(false), _hasMeleeWeapon(false), _hasLauncher(false),
	  _trace(Options::traceAI), _wasHit(false), _psiTried(false), _mode(MODE_PATROL),
	  _intelligence(unit->getIntelligence()), _closestTargetDistance(100), _fromNode(startNode), _toNode(nullptr)
{
}

// A missing node is written as -1. Plans and costs are not written, since decide() makes them
// again.
YAML::Node AlienBAIState::save() const
{
	YAML::Node node;
	node["fromNode"] = _fromNode != nullptr ? _fromNode->getId() : -1;
	node["toNode"] = _toNode != nullptr ? _toNode->getId() : -1;
	node["AIMode"] = _mode;
	node["wasHit"] = _wasHit;
	return node;
}

// Hands over the present value of a field along with its key; the mode also comes with the four
// values that decide() can carry out.
void AlienBAIState::load(const SaveNode &node)
{
	_fromNode = savedNode(node, "fromNode", _fromNode);
	_toNode = savedNode(node, "toNode", _toNode);
	_mode = savedMode(node, _mode, {MODE_PATROL, MODE_AMBUSH, MODE_COMBAT, MODE_ESCAPE});
	readOrKeep(node, "wasHit", _wasHit);
}

// A sighting is remembered for as many turns as the unit has intelligence: at intelligence 3 an
// opponent spotted 3 turns ago is still known, one spotted 4 turns ago is not.
bool AlienBAIState::isKnown(const CombatUnit *other) const
{
	return !other->isOutOfPlay() && _intelligence >= other->getTurnsSinceSpotted();
}

// Opponents on a cell marked as dangerous are passed over by the target pickers. One whose
// position has no tile does not count as in danger.
bool AlienBAIState::onDanger(const CombatUnit *other) const
{
	const MapTile *tile = _battle->tileAt(other->getPosition());
	return tile != nullptr && tile->getDanger();
}

// Fills in the action for the unit's next step. The counts and reachable cells must be ready
// before the planners run, and all the plans before the mode is settled, because chooseMode()
// weighs what the planners found.
void AlienBAIState::decide(UnitAction &action)
{
	action.type = UnitAction::RETHINK;
	action.actor = _unit;
	action.weapon = _unit->pickHandWeapon(true);
	BattlescapeGame *game = controller();
	_attackPlan.aiDifficulty = game != nullptr ? game->getDifficulty() : 0;
	_attackPlan.actor = _unit;
	_attackPlan.weapon = action.weapon;

	_knownCount = countKnownEnemies();
	_seenCount = pickVisibleTarget();
	_watcherCount = countWatchers(_unit->getPosition());

	_hasRifle = _hasMeleeWeapon = _hasLauncher = false;
	Pathfinding *pathfinding = _battle->getPathfinding();
	_reachable = pathfinding->reachableTiles(_unit, _unit->getTU());

	// A stale charge target would force combat in chooseMode(), so it is dropped before anything
	// is planned.
	if (_unit->getChargeTarget() != nullptr && _unit->getChargeTarget()->isOutOfPlay())
		_unit->setChargeTarget(nullptr);

	if (_trace)
	{
		Log(LOG_INFO) << "Unit has " << _seenCount << "/" << _knownCount << " known enemies visible, " << _watcherCount
					  << " of whom are spotting him. ";
		Log(LOG_INFO) << "Currently using " << modeWord(_mode) << " behaviour";
	}

	const RuleItem *weaponRule = action.weapon != nullptr ? action.weapon->getRules() : nullptr;
	// Stays -1 without a firearm or melee weapon; then _reachableForAttack is not computed anew.
	int attackCost = -1;
	if (weaponRule != nullptr && weaponRule->getBattleType() == BATTLE_FIREARM)
	{
		if (!weaponRule->isWaypoint())
		{
			_hasRifle = true;
			attackCost = _unit->getActionTUs(UnitAction::SNAP_SHOT, action.weapon);
		}
		else
		{
			_hasLauncher = true;
			attackCost = _unit->getActionTUs(UnitAction::AIMED_SHOT, action.weapon);
		}
	}
	else if (weaponRule != nullptr && weaponRule->getBattleType() == BATTLE_MELEE)
	{
		_hasMeleeWeapon = true;
		attackCost = _unit->getActionTUs(UnitAction::HIT_MELEE, action.weapon);
	}
	// Cells the unit can walk to and still attack from: with 60 time units and an attack costing
	// 20, those within 40.
	if (attackCost >= 0)
		_reachableForAttack = pathfinding->reachableTiles(_unit, _unit->getTU() - attackCost);

	// A plan already held is not made again; only a cost of 0 starts a new search.
	if (_watcherCount != 0 && _retreatCost == 0)
		planRetreat();
	if (_knownCount != 0 && !_hasMeleeWeapon && _ambushCost == 0)
		planAmbush();
	planAttack();
	planPatrol();

	// A psionic attack comes before any mode. The flag lets it through once: the next call finds
	// it set, clears it and goes on to the ordinary choice.
	if (_psiPlan.type != UnitAction::NONE && !_psiTried)
	{
		// The unit is asked again after its psionic attack.
		_psiTried = true;
		action.type = _psiPlan.type;
		action.target = _psiPlan.target;
		--action.decisionCount;
		return;
	}
	_psiTried = false;

	bool reevaluate = false;
	// Decides whether the reason for the current mode still holds. A quiet patrol is reconsidered
	// in 10 of 100 cases; escape ends when nobody watches or nobody is known, an ambush when a
	// target is in sight or its means are gone, and combat when the attack planner came up empty.
	switch (_mode)
	{
	case MODE_ESCAPE: reevaluate = _watcherCount == 0 || _knownCount == 0; break;
	case MODE_PATROL:
		if (_watcherCount != 0 || _seenCount != 0 || _knownCount != 0)
			reevaluate = true;
		else
			reevaluate = RNG::generate(0, 99) < 10;
		break;
	case MODE_AMBUSH: reevaluate = !_hasRifle || _ambushCost == 0 || _seenCount != 0; break;
	case MODE_COMBAT: reevaluate = _attackPlan.type == UnitAction::RETHINK; break;
	default: break;
	}
	// More than two watchers or health below two thirds reopens the choice in any mode. With full
	// health 50 the limit is 2 * 50 / 3 = 33, so 32 triggers it and 33 does not.
	if (_watcherCount > 2 || _unit->getHealth() < 2 * _unit->getStats().health / 3)
		reevaluate = true;
	if ((_battle->isCheating() && _mode != MODE_COMBAT) || reevaluate)
	{
		chooseMode();
		if (_trace)
		{
			Log(LOG_INFO) << "Re-Evaluated, now using " << modeWord(_mode) << " behaviour";
		}
	}

	switch (_mode)
	{
	case MODE_PATROL:
		_unit->setChargeTarget(nullptr);
		// Keeps time units back for a shot while patrolling; the kind of shot depends on
		// aggression, and above 2 the reservation is left as it stands.
		if (weaponRule != nullptr && weaponRule->getBattleType() == BATTLE_FIREARM && game != nullptr)
		{
			switch (_unit->getAggression())
			{
			case 0: game->setTUReserved(UnitAction::AIMED_SHOT); break;
			case 1: game->setTUReserved(UnitAction::AUTO_SHOT); break;
			case 2: game->setTUReserved(UnitAction::SNAP_SHOT); break;
			default: break;
			}
		}
		action.type = _patrolPlan.type;
		action.target = _patrolPlan.target;
		break;
	case MODE_AMBUSH:
		_unit->setChargeTarget(nullptr);
		action.type = _ambushPlan.type;
		action.target = _ambushPlan.target;
		action.endFacing = _ambushPlan.endFacing;
		action.endsUnitTurn = true;
		break;
	case MODE_COMBAT:
	{
		action.type = _attackPlan.type;
		action.target = _attackPlan.target;
		action.weapon = _attackPlan.weapon;
		const RuleItem *rule = action.weapon != nullptr ? action.weapon->getRules() : nullptr;
		// Priming is paid for here, apart from tuCost, which holds the price of the throw alone.
		if (rule != nullptr && action.type == UnitAction::THROW && rule->getBattleType() == BATTLE_GRENADE)
			_unit->spendTU(_unit->getActionTUs(UnitAction::PRIME_GRENADE, action.weapon));
		action.endFacing = _attackPlan.endFacing;
		action.tuCost = _unit->getActionTUs(_attackPlan.type, _attackPlan.weapon);
		// Lifts any reservation made while patrolling, which would otherwise hold back the time
		// units this attack needs.
		if (game != nullptr)
			game->setTUReserved(UnitAction::NONE);
		// A shot may follow the walk.
		if (action.type == UnitAction::WALK && _hasRifle
			&& _unit->getTU() > _unit->getActionTUs(UnitAction::SNAP_SHOT, action.weapon))
			--action.decisionCount;
		if (action.type == UnitAction::LAUNCH_MISSILE)
			action.waypoints = _attackPlan.waypoints;
		break;
	}
	case MODE_ESCAPE:
		_unit->setChargeTarget(nullptr);
		action.type = _retreatPlan.type;
		action.target = _retreatPlan.target;
		action.endsUnitTurn = true;
		action.ignoreNewSightings = true;
		_unit->setTurnAroundAfterMove(true);
		break;
	default: break;
	}

	// A walk to the cell the unit stands on becomes no action. A real walk makes the retreat and
	// ambush found from the old position worthless, so both costs go back to 0 and are planned
	// again.
	if (action.type == UnitAction::WALK)
	{
		if (action.target == _unit->getPosition())
			action.type = UnitAction::NONE;
		else
			_retreatCost = _ambushCost = 0;
	}
}

// Counts all known units that are not hostile, not just the player's, so the result can be above 0
// while pickClosestKnownEnemy() finds nobody.
int AlienBAIState::countKnownEnemies() const
{
	int count = 0;
	for (const CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() != CombatUnit::FACTION_HOSTILE && isKnown(other) && !onDanger(other))
			++count;
	}
	return count;
}

// Counts the known player units within range that could aim at the unit if it stood at the given
// position. A position without a tile has no watchers.
int AlienBAIState::countWatchers(const Position &position) const
{
	const MapTile *tile = _battle->tileAt(position);
	if (tile == nullptr)
		return 0;
	TileEngine *engine = _battle->getTileEngine();
	// For any cell but its own, the unit is passed along as the one to imagine there, since the
	// tile does not hold it yet.
	const CombatUnit *potential = position == _unit->getPosition() ? nullptr : _unit;
	Position scan;
	int count = 0;
	for (const CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() != CombatUnit::FACTION_PLAYER || !isKnown(other)
			|| TileEngine::tileDistance(other->getPosition(), position) > WATCH_RANGE)
			continue;
		Position origin = engine->eyeVoxel(other);
		origin.z -= 2;
		if (engine->findUnitAimPoint(origin, potential, &scan, tile, other))
			++count;
	}
	return count;
}

// Sets _targetUnit to the nearest visible opponent it can attack and returns how many are visible.
// If none of them can be attacked the result is 0, however many are in sight. On equal distance
// the first one found stays.
int AlienBAIState::pickVisibleTarget()
{
	_closestTargetDistance = 100;
	_targetUnit = nullptr;
	TileEngine *engine = _battle->getTileEngine();
	Position origin = engine->eyeVoxel(_unit);
	origin.z -= 2;
	Position scan;
	int count = 0;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() == CombatUnit::FACTION_HOSTILE || !isKnown(other) || onDanger(other))
			continue;
		const MapTile *tile = _battle->tileAt(other->getPosition());
		if (tile == nullptr || !engine->isUnitVisible(tile, _unit))
			continue;
		++count;
		const int distance = TileEngine::tileDistance(_unit->getPosition(), other->getPosition());
		if (distance >= _closestTargetDistance)
			continue;
		bool attackable;
		if (_hasMeleeWeapon && !_hasRifle)
		{
			// The order of the two tests matters: findStrikePosition() leaves its cell in
			// _attackPlan.target, and the second test starts from there.
			attackable = findStrikePosition(other, _unit->getTU())
				&& engine->findMeleeTarget(TileEngine::directionBetween(_attackPlan.target, other->getPosition()),
					_attackPlan.target, _unit, other, &scan);
		}
		else
			attackable = engine->findUnitAimPoint(origin, nullptr, &scan, tile, _unit);
		if (attackable)
		{
			_targetUnit = other;
			_closestTargetDistance = distance;
		}
	}
	return _targetUnit != nullptr ? count : 0;
}

// Looks at player units alone and needs no line of sight, just a sighting recent enough to be
// remembered.
bool AlienBAIState::pickClosestKnownEnemy()
{
	_targetUnit = nullptr;
	int best = 255;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() != CombatUnit::FACTION_PLAYER || !isKnown(other) || onDanger(other))
			continue;
		const int distance = TileEngine::tileDistance(_unit->getPosition(), other->getPosition());
		if (distance < best)
		{
			best = distance;
			_targetUnit = other;
		}
	}
	return _targetUnit != nullptr;
}

// Favours near opponents without fixing on the nearest: the score is a roll from 0 to 20 less the
// distance. One at distance 5 scores -5 to 15 and one at 15 scores -15 to 5, so the farther one
// wins now and then.
bool AlienBAIState::pickRandomTarget()
{
	_targetUnit = nullptr;
	int best = -100;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->getFaction() == CombatUnit::FACTION_HOSTILE || !isKnown(other) || onDanger(other))
			continue;
		const int score = RNG::generate(0, 20) - TileEngine::tileDistance(_unit->getPosition(), other->getPosition());
		if (score > best)
		{
			best = score;
			_targetUnit = other;
		}
	}
	return _targetUnit != nullptr;
}

// Finds the cell next to the target that takes the fewest steps to reach and offers a valid
// strike, and stores it in _attackPlan.target. When it returns false that field keeps its former
// value.
bool AlienBAIState::findStrikePosition(CombatUnit *target, int budget)
{
	TileEngine *engine = _battle->getTileEngine();
	Pathfinding *pathfinding = _battle->getPathfinding();
	size_t best = 1000;
	bool found = false;
	const int reach = _unit->getSize(), size = target->getSize();
	Position strike;
	for (int z = -1; z <= 1; ++z)
	{
		// The range starts at minus the attacker's own size, so that a unit two cells wide can
		// stand two cells off. For two units of size 1 it gives the 8 neighbours on each of three
		// levels.
		for (int x = -reach; x <= size; ++x)
		{
			for (int y = -reach; y <= size; ++y)
			{
				if (x == 0 && y == 0)
					continue;
				const Position p = target->getPosition() + Position(x, y, z);
				const MapTile *tile = _battle->tileAt(p);
				if (tile == nullptr || !contains(_reachable, _battle->tileIndex(p)) || tile->getDanger())
					continue;
				const int direction = TileEngine::directionBetween(p, target->getPosition());
				if (!engine->findMeleeTarget(direction, p, _unit, target, &strike)
					|| !_battle->tryPlaceUnit(_unit, p, true))
					continue;
				pathfinding->findPath(_unit, p, nullptr, budget);
				// Copied because the pathfinder holds one path at a time and is cleared before the
				// next cell.
				const std::vector<int> path = pathfinding->pathCopy();
				if (!path.empty() && path.size() < best)
				{
					_attackPlan.target = p;
					best = path.size();
					found = true;
				}
				pathfinding->clearPath();
			}
		}
	}
	return found;
}

// Plans a snap shot at a base module when the unit has come from a target node whose block still
// has a module count above 0. High explosive ammunition rules it out. Returns true once
// _patrolPlan holds the shot.
bool AlienBAIState::planModuleShot()
{
	if (_fromNode == nullptr || _fromNode->getReserved() != TARGET_NODE)
		return false;
	CombatItem *weapon = _unit->pickHandWeapon(true);
	const CombatItem *ammo = weapon != nullptr ? weapon->getAmmoItem() : nullptr;
	if (ammo == nullptr || ammo->getRules() == nullptr || ammo->getRules()->getDamageType() == DAMAGE_HIGH_EXPLOSIVE)
		return false;
	// A map that is no multiple of 10 wide or long has cells in no block: no modules stand there.
	auto &modules = _battle->getModuleMap();
	const size_t column = size_t(_fromNode->getPosition().x / 10), row = size_t(_fromNode->getPosition().y / 10);
	if (column >= modules.size() || row >= modules[column].size() || modules[column][row].second <= 0)
		return false;
	// Blocks are 10 cells wide: a unit at x 27 gives left 20, and x 20 to 28 is searched, on level
	// 1 alone.
	const int left = (_unit->getPosition().x / 10) * 10, top = (_unit->getPosition().y / 10) * 10;
	for (int x = left; x <= left + 8; ++x)
	{
		for (int y = top; y <= top + 8; ++y)
		{
			const MapTile *tile = _battle->tileAt(Position(x, y, 1));
			const MapData *object = tile != nullptr ? tile->partData(MapTile::OBJECT) : nullptr;
			if (object == nullptr || !object->isBaseModule())
				continue;
			_patrolPlan.actor = _unit;
			_patrolPlan.target = Position(x, y, 1);
			_patrolPlan.weapon = weapon;
			_patrolPlan.type = UnitAction::SNAP_SHOT;
			_patrolPlan.tuCost = _unit->getActionTUs(UnitAction::SNAP_SHOT, weapon);
			return true;
		}
	}
	return false;
}

// Keeps walking to the node already chosen, or picks a new one once that is reached. In a base
// defence the plan may instead be a shot at a module.
void AlienBAIState::planPatrol()
{
	_patrolPlan.tuCost = 0;
	if (_toNode != nullptr && _unit->getPosition() == _toNode->getPosition())
	{
		if (_trace)
		{
			Log(LOG_INFO) << "Patrol destination reached!";
		}
		_fromNode = _toNode;
		// Frees the node for other units, since the base defence search below skips allocated
		// ones.
		_toNode->setAllocated(false);
		_toNode = nullptr;
		// On arrival it looks out of the window, if there is one; turning here is free.
		const int window = _battle->getTileEngine()->windowDirection(_unit->getPosition());
		if (window != -1 && window != _unit->getDirection())
		{
			_unit->setTargetDirection(window);
			while (_unit->getDirection() != window)
				_unit->turnStep(false);
			_unit->setStatus(CombatUnit::STATUS_STANDING);
		}
	}
	// Without a starting node the nearest one is taken; a large unit accepts no node marked as
	// small.
	if (_fromNode == nullptr)
	{
		const bool small = _unit->getSize() == 1;
		_fromNode = nearestNode(
			[small](const RouteNode *node) { return small || (node->getType() & RouteNode::TYPE_SMALL) == 0; });
	}
	Pathfinding *pathfinding = _battle->getPathfinding();
	for (int attempt = 0; attempt < PATROL_TRIES && _toNode == nullptr; ++attempt)
	{
		bool scout = true;
		if (!isBaseDefence(*_battle))
		{
			const MapTile *here = _battle->tileAt(_unit->getPosition());
			// Scouting is asked for when the unit has no node to belong to, its node has rank 0,
			// it stands in fire, or the battle is in its cheating phase.
			scout = _battle->isCheating() || _fromNode == nullptr || _fromNode->getRank() == 0
				|| (here != nullptr && here->getFire() > 0);
		}
		else if (_unit->getSize() == 1)
		{
			if (planModuleShot())
				return;
			RouteNode *target = nullptr;
			int nearest = 1000000;
			for (RouteNode *node : _battle->getNodes())
			{
				if (node->getReserved() != TARGET_NODE || node->isAllocated())
					continue;
				const Position d = node->getPosition() - _unit->getPosition();
				const int distance = d.x * d.x + d.y * d.y + d.z * d.z;
				// The first free target node is taken at any distance; a later one replaces it
				// only if it is nearer and not the node the unit came from. Distances are compared
				// as squares, so an offset of 3 and 4 cells counts as 25.
				if (target == nullptr || (distance < nearest && node != _fromNode))
				{
					target = node;
					nearest = distance;
				}
			}
			_toNode = target;
		}
		if (_toNode == nullptr)
		{
			// If no node of the wanted kind turns up, the other kind is tried.
			_toNode = _battle->choosePatrolNode(scout, _unit, _fromNode);
			if (_toNode == nullptr)
				_toNode = _battle->choosePatrolNode(!scout, _unit, _fromNode);
		}
		if (_toNode != nullptr)
		{
			// The limit of 1000 lets the way be longer than one turn's walk. A node with no first
			// step towards it is dropped, and the next attempt chooses again.
			pathfinding->findPath(_unit, _toNode->getPosition(), nullptr, 1000);
			if (pathfinding->firstStep() == -1)
				_toNode = nullptr;
			pathfinding->clearPath();
		}
	}
	if (_toNode != nullptr)
	{
		_toNode->setAllocated(true);
		_patrolPlan.actor = _unit;
		_patrolPlan.type = UnitAction::WALK;
		_patrolPlan.target = _toNode->getPosition();
	}
	else
		_patrolPlan.type = UnitAction::RETHINK;
}

// Looks for a route node where no known opponent can see the unit but the closest one could walk
// to. On success it leaves the cell, the cost and, where one is found, the facing; otherwise the
// type stays RETHINK and the cost 0.
void AlienBAIState::planAmbush()
{
	_ambushPlan.type = UnitAction::RETHINK;
	int best = 0;
	_ambushCost = 0;
	if (!pickClosestKnownEnemy())
	{
		if (_trace)
		{
			Log(LOG_INFO) << "Ambush estimation failed";
		}
		return;
	}
	CombatUnit *enemy = _targetUnit;
	TileEngine *engine = _battle->getTileEngine();
	Pathfinding *pathfinding = _battle->getPathfinding();
	const Position origin = engine->eyeVoxel(enemy);
	const Position own = _unit->getPosition();
	std::vector<int> enemyPath;
	Position scan;
	for (RouteNode *node : _battle->getNodes())
	{
		const Position p = node->getPosition();
		MapTile *tile = _battle->tileAt(p);
		// Keeps to near cells on the unit's own level that leave enough time units for an attack
		// after the walk.
		if (tile == nullptr || TileEngine::tileDistance(p, own) > AMBUSH_RANGE || p.z != own.z || tile->getDanger()
			|| !contains(_reachableForAttack, _battle->tileIndex(p)))
			continue;
		if (_trace)
		{
			tile->setPreview(SCORE_PREVIEW);
			tile->setMarkerColor(13);
		}
		if (engine->findUnitAimPoint(origin, _unit, &scan, tile, enemy) || countWatchers(p) != 0)
			continue;
		pathfinding->findPath(_unit, p, nullptr, 1000);
		// Read before the enemy's path is searched, because that search replaces this one in the
		// pathfinder.
		const int cost = pathfinding->getTotalCost();
		if (pathfinding->firstStep() == -1)
			continue;
		// A cell the enemy cannot reach is no use for waiting.
		pathfinding->findPath(enemy, p, nullptr, 1000);
		if (pathfinding->firstStep() == -1)
			continue;
		// Cheap cells and cells at a window score best: a cost of 30 at a window gives 95, which
		// ends the search at once, while a cost of 100 without one gives 0 and is not taken.
		const int score = 100 - cost + (engine->windowDirection(p) != -1 ? 25 : 0);
		if (score > best)
		{
			enemyPath = pathfinding->pathCopy();
			best = score;
			// The unit's own cell is stored as 1, since 0 would read as no ambush at all.
			_ambushCost = p == own ? 1 : cost;
			_ambushPlan.target = p;
			if (score > 80)
				break;
		}
	}
	pathfinding->clearPath();
	if (best <= 0)
	{
		if (_trace)
		{
			Log(LOG_INFO) << "Ambush estimation failed";
		}
		return;
	}
	_ambushPlan.type = UnitAction::WALK;
	const Position &p = _ambushPlan.target;
	const MapTile *ambushTile = _battle->tileAt(p);
	// Eye point in voxels at the ambush cell, where a cell is 16 wide and 24 high: cell x 5 gives
	// 88, its middle. The height lies 4 below the top of the unit.
	const Position eye(p.x * 16 + 8, p.y * 16 + 8,
		p.z * 24 + _unit->currentHeight() + _unit->getFloatHeight() - ambushTile->surfaceLevel() - 4);
	// Where on the enemy's way here the unit first sees it, it faces.
	pathfinding->setUnit(enemy);
	// The steps are costed for the enemy, so the pathfinder has to take on its way of moving
	// first.
	pathfinding->setMovementType(enemy->getMovementType());
	Position step = enemy->getPosition();
	// The path is kept with its last step first, so it is read from the back to follow the enemy
	// from where it stands now.
	for (auto it = enemyPath.rbegin(); it != enemyPath.rend(); ++it)
	{
		Position end;
		// A step that can no longer be made may end anywhere, even off the map.
		if (pathfinding->stepCost(step, *it, &end, enemy, nullptr, false) == 255)
			break;
		const MapTile *endTile = _battle->tileAt(end);
		if (endTile == nullptr)
			break;
		if (engine->findUnitAimPoint(eye, enemy, &scan, endTile, _unit))
		{
			_ambushPlan.endFacing = TileEngine::directionBetween(p, end);
			break;
		}
		step = end;
	}
	if (_trace)
	{
		Log(LOG_INFO) << "Ambush estimation will move to " << p;
	}
}

// Gathers what searchRetreat() needs and lets it fill _retreatPlan and _retreatCost. It calls
// pickVisibleTarget(), so _targetUnit changes, and the threat is null when no visible opponent can
// be attacked.
void AlienBAIState::planRetreat()
{
	_retreatCost = 0;
	RetreatSearch search;
	pickVisibleTarget();
	search.threat = _targetUnit;
	search.firstTry = -1;
	search.ownWatchers = countWatchers(_unit->getPosition());
	search.reachable = &_reachable;
	search.pathLimit = 1000;
	search.watcherCount = _watcherCount;
	search.dangerCost = 100;
	search.trace = _trace;
	search.countWatchers = [this](const Position &p) { return countWatchers(p); };
	searchRetreat(search, _retreatPlan, _retreatCost);
}

// Gives each mode odds, adjusts them to the situation and rolls. The result is then checked
// against the plans and falls back from combat to patrol, to ambush and last to escape, which
// needs no plan to be chosen.
void AlienBAIState::chooseMode()
{
	// A charge with a usable attack is carried on without a roll.
	if (_unit->getChargeTarget() != nullptr && _attackPlan.type != UnitAction::RETHINK)
	{
		_mode = MODE_COMBAT;
		return;
	}
	int escape = _hasMeleeWeapon ? 12 : 15;
	if (_unit->getTU() > _unit->getStats().tu / 2 || _unit->getChargeTarget() != nullptr)
		escape = 5;
	int patrol = _seenCount != 0 ? 15 : 30;
	int ambush = 12;
	int combat = 20;
	if (_watcherCount != 0)
	{
		// A watched unit does not go on patrolling by the roll; patrol can still come back as the
		// fallback from combat.
		patrol = 0;
		if (_retreatCost == 0)
			planRetreat();
	}
	if (!_hasRifle || _ambushCost == 0)
	{
		ambush = 0;
		if (_hasMeleeWeapon)
			combat = 26;
	}
	if (_knownCount != 0)
	{
		if (_knownCount == 1)
			combat = scaled(combat, 1.2);
		if (_retreatCost == 0)
		{
			// If the known units include none of the player's, there is nobody to flee from and
			// escape drops out.
			if (pickClosestKnownEnemy())
				planRetreat();
			else
				escape = 0;
		}
	}
	else
	{
		combat = 0;
		escape = 0;
	}
	// The mode in use gets a tenth more, which makes the unit less likely to waver between modes.
	switch (_mode)
	{
	case MODE_PATROL: patrol = scaled(patrol, 1.1); break;
	case MODE_AMBUSH: ambush = scaled(ambush, 1.1); break;
	case MODE_COMBAT: combat = scaled(combat, 1.1); break;
	case MODE_ESCAPE: escape = scaled(escape, 1.1); break;
	default: break;
	}
	const int health = _unit->getHealth(), full = _unit->getStats().health;
	// The worse the wounds, the more escape gains on combat and ambush. With full health 50 the
	// bands are below 16, below 32 and below 50, as 50 / 3 is cut to 16 before it is doubled.
	if (health < full / 3)
	{
		escape = scaled(escape, 1.7);
		combat = scaled(combat, 0.6);
		ambush = scaled(ambush, 0.75);
	}
	else if (health < (full / 3) * 2)
	{
		escape = scaled(escape, 1.4);
		combat = scaled(combat, 0.8);
		ambush = scaled(ambush, 0.8);
	}
	else if (health < full)
		escape = scaled(escape, 1.1);
	switch (const int aggression = _unit->getAggression())
	{
	case 0:
		escape = scaled(escape, 1.4);
		combat = scaled(combat, 0.7);
		break;
	case 1: ambush = scaled(ambush, 1.1); break;
	case 2:
		combat = scaled(combat, 1.4);
		escape = scaled(escape, 0.7);
		break;
	default:
	{
		const int k = aggression / 10;
		// Both factors are held between 0.1 and 2.0, so an extreme aggression cannot make the odds
		// negative.
		combat = scaled(combat, std::min(2.0, std::max(0.1, 1.2 + k)));
		escape = scaled(escape, std::min(2.0, std::max(0.1, 0.9 - k)));
		break;
	}
	}
	if (_mode == MODE_COMBAT)
		ambush = scaled(ambush, 1.5);
	if (_watcherCount != 0)
	{
		// Each watcher adds a tenth to escape and a twentieth to combat. Three of them turn an
		// escape of 15 into 13 * 15 * 10 / 100 = 19 and a combat of 20 into 23. Multiplying first
		// keeps the whole-number division from losing more than the last fraction.
		escape = (_watcherCount + 10) * escape * 10 / 100;
		combat = (_watcherCount + 20) * combat * 5 / 100;
	}
	else
		escape /= 2;
	if (_seenCount != 0)
	{
		// Each visible opponent adds a tenth: with two, a combat of 20 becomes 24. One closer than
		// 5 tiles rules out an ambush.
		combat = (_seenCount + 10) * combat * 10 / 100;
		if (_closestTargetDistance < 5)
			ambush = 0;
	}
	if (_ambushCost != 0)
		ambush = scaled(ambush, 1.7);
	else
		ambush = 0;
	if (isBaseDefence(*_battle))
	{
		escape = scaled(escape, 0.75);
		ambush = scaled(ambush, 0.6);
	}
	// The odds lie end to end on the roll. With escape 2, ambush 22, combat 24 and patrol 33, the
	// roll runs to 81: up to 2 is escape, up to 24 ambush, up to 48 combat, the rest patrol. If
	// all are 0, the roll of 1 gives patrol.
	const int r = RNG::generate(1, std::max(1, patrol + combat + ambush + escape));
	if (r <= escape)
		_mode = MODE_ESCAPE;
	else if (r <= escape + ambush)
		_mode = MODE_AMBUSH;
	else if (r <= escape + ambush + combat)
		_mode = MODE_COMBAT;
	else
		_mode = MODE_PATROL;

	// Overrides the roll, yet still has to pass the check for a usable attack below.
	if (_battle->isCheating() || _unit->getChargeTarget() != nullptr)
		_mode = MODE_COMBAT;
	if (_mode == MODE_COMBAT)
	{
		// If someone stands on the planned target cell, the plan holds or a firing position is
		// sought; if not, a new target has to be picked first.
		const MapTile *tile = _battle->tileAt(_attackPlan.target);
		const bool occupied = tile != nullptr && tile->getUnit() != nullptr;
		bool keep;
		if (occupied)
			keep = _attackPlan.type != UnitAction::RETHINK || findFiringPosition();
		else
			keep = pickRandomTarget() && findFiringPosition();
		if (!keep)
			_mode = MODE_PATROL;
	}
	// These two tests must stay in this order, so that a patrol without a node can pass through
	// ambush to escape in one go.
	if (_mode == MODE_PATROL && _toNode == nullptr)
		_mode = MODE_AMBUSH;
	if (_mode == MODE_AMBUSH && _ambushCost == 0)
		_mode = MODE_ESCAPE;
}

}
