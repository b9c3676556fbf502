/*
 * Chooses the next action of a neutral unit: walk on to a route node, or run from hostile units.
 * Each decision first counts the threats in sight and those able to aim at the unit, since the
 * plans and the choice of mode read these counts. It then prepares a retreat if one is needed and
 * a patrol in any case, perhaps draws a new mode, and copies the plan of that mode into the
 * action. The retreat cost lives on between decisions: zero asks for a new search, and any other
 * value keeps the last retreat plan.
 */
#include "CivilianBAIState.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "RouteNode.h"
#include "TileEngine.h"
#include "YamlKeep.h"

namespace Orvane
{

namespace
{

/// How far a hostile unit may stand to count as watching a cell.
const int WATCH_RANGE = 20;
/// Tries at finding a patrol destination that can be walked to.
const int PATROL_TRIES = 5;

const char *modeWord(int mode)
{
	return mode == CivilianBAIState::MODE_PATROL ? "Patrol" : mode == CivilianBAIState::MODE_ESCAPE ? "Escape" : "";
}

}

// Begins on patrol without a destination, so the first planPatrol has to pick one. The trace
// option is read once, here; a later change does not reach this mind.
CivilianBAIState::CivilianBAIState(Battlefield *battle, CombatUnit *unit, RouteNode *startNode)
	: BattleAIState(battle, unit), _targetUnit(nullptr), _retreatCost(0), _mode(MODE_PATROL), _seenCount(0),
	  _watcherCount(0), _trace(Options::traceAI), _fromNode(startNode), _toNode(nullptr)
{
}

// Counts, plans and target are left out because decide works them out again.
YAML::Node CivilianBAIState::save() const
{
	YAML::Node node;
	node["fromNode"] = _fromNode != nullptr ? _fromNode->getId() : -1;
	node["toNode"] = _toNode != nullptr ? _toNode->getId() : -1;
	node["AIMode"] = _mode;
	return node;
}

// Only the two listed modes have a plan behind them; with any other value decide would leave the
// action at RETHINK.
void CivilianBAIState::load(const SaveNode &node)
{
	_fromNode = savedNode(node, "fromNode", _fromNode);
	_toNode = savedNode(node, "toNode", _toNode);
	_mode = savedMode(node, _mode, {MODE_PATROL, MODE_ESCAPE});
}

// CombatUnit calls this before it deletes a replaced mind, so that the node is not left allocated
// to a mind that is gone.
void CivilianBAIState::exit()
{
	if (_toNode != nullptr)
		_toNode->setAllocated(false);
}

void CivilianBAIState::decide(UnitAction &action)
{
	action.type = UnitAction::RETHINK;
	action.actor = _unit;
	_seenCount = countVisibleThreats();
	_watcherCount = countWatchers(_unit->getPosition());
	if (_trace)
	{
		Log(LOG_INFO) << "Civilian Unit has " << _seenCount << " enemies visible, " << _watcherCount
					  << " of whom are spotting him. ";
		Log(LOG_INFO) << "Currently using " << modeWord(_mode) << " behaviour";
	}
	if (_watcherCount != 0 && _retreatCost == 0)
		planRetreat();
	// Planned even during an escape, because chooseMode falls back to escaping when a patrol has
	// no destination.
	planPatrol();

	// An escape is reconsidered once nobody can aim at the unit. A patrol is reconsidered at any
	// threat, and otherwise in 10 of 100 decisions.
	bool reevaluate = false;
	if (_mode == MODE_ESCAPE)
		reevaluate = _watcherCount == 0;
	else if (_mode == MODE_PATROL)
	{
		if (_watcherCount != 0 || _seenCount != 0)
			reevaluate = true;
		else
			reevaluate = RNG::generate(0, 99) < 10;
	}
	// Three watchers or health under two thirds force a new draw whatever the mode: with full
	// health 30 the limit is 2 * 30 / 3 = 20, so 19 is enough.
	if (_watcherCount > 2 || _unit->getHealth() < 2 * _unit->getStats().health / 3 || reevaluate)
	{
		chooseMode();
		if (_trace)
		{
			Log(LOG_INFO) << "Re-Evaluated, now using " << modeWord(_mode) << " behaviour";
		}
	}

	if (_mode == MODE_PATROL)
	{
		action.type = _patrolPlan.type;
		action.target = _patrolPlan.target;
	}
	else if (_mode == MODE_ESCAPE)
	{
		action.type = _retreatPlan.type;
		action.target = _retreatPlan.target;
		// The controller moves on to the next unit after this one.
		action.decisionCount = 3;
		action.ignoreNewSightings = true;
		_unit->setDontReselect(true);
		if (BattlescapeGame *game = controller())
			game->setTUReserved(UnitAction::NONE);
	}
	// Leaving the cell outdates the retreat worked out from it, so the next watched decision
	// searches again. A plan to stay put keeps its cost.
	if (action.type == UnitAction::WALK && !(action.target == _unit->getPosition()))
		_retreatCost = 0;
}

// Units in sight count even if they cannot be aimed at, but the sum is reported only if a target
// was found: three seen and none aimable gives 0, three seen and one aimable gives 3. A target
// must also be nearer than 100.
int CivilianBAIState::countVisibleThreats()
{
	_targetUnit = nullptr;
	int best = 100;
	int count = 0;
	TileEngine *engine = _battle->getTileEngine();
	Position origin = engine->eyeVoxel(_unit);
	origin.z -= 4;
	Position scan;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->isOutOfPlay() || other->getFaction() != CombatUnit::FACTION_HOSTILE)
			continue;
		const MapTile *tile = _battle->tileAt(other->getPosition());
		if (tile == nullptr || !engine->isUnitVisible(tile, _unit))
			continue;
		++count;
		const int distance = TileEngine::tileDistance(_unit->getPosition(), other->getPosition());
		// The distance test comes first, so no aim is traced for a unit that is no closer than the
		// target already found.
		if (distance < best && engine->findUnitAimPoint(origin, nullptr, &scan, tile, _unit))
		{
			best = distance;
			_targetUnit = other;
		}
	}
	return _targetUnit != nullptr ? count : 0;
}

int CivilianBAIState::countWatchers(const Position &position) const
{
	TileEngine *engine = _battle->getTileEngine();
	const MapTile *tile = _battle->tileAt(position);
	if (tile == nullptr)
		return 0;
	// For a cell other than its own, the unit is handed to the aim test as the one that would
	// stand there. On its own cell it already stands in place, and null is passed.
	const CombatUnit *potential = position == _unit->getPosition() ? nullptr : _unit;
	Position scan;
	int count = 0;
	for (const CombatUnit *other : _battle->getUnits())
	{
		if (other->isOutOfPlay() || other->getFaction() != CombatUnit::FACTION_HOSTILE
			|| TileEngine::tileDistance(other->getPosition(), position) > WATCH_RANGE)
			continue;
		Position origin = engine->eyeVoxel(other);
		origin.z -= 4;
		if (engine->findUnitAimPoint(origin, potential, &scan, tile, other))
			++count;
	}
	return count;
}

void CivilianBAIState::planRetreat()
{
	RetreatSearch search;
	search.ownWatchers = countWatchers(_unit->getPosition());
	// Called for its side effect: it refreshes _targetUnit, which the next line reads.
	countVisibleThreats();
	search.threat = _targetUnit;
	// Half of the time units left may go into the retreat: 55 gives 27. The same figure limits
	// both the reachable cells and the path.
	const int budget = _unit->getTU() / 2;
	const std::vector<int> reachable = _battle->getPathfinding()->reachableTiles(_unit, budget);
	// The search keeps only a pointer, so the list must stay alive until searchRetreat returns.
	search.reachable = &reachable;
	search.pathLimit = budget;
	search.watcherCount = _watcherCount;
	search.trace = _trace;
	search.countWatchers = [this](const Position &p) { return countWatchers(p); };
	searchRetreat(search, _retreatPlan, _retreatCost);
}

void CivilianBAIState::planPatrol()
{
	// On arrival the destination becomes the start of the next leg, and a new one is picked below
	// in the same call.
	if (_toNode != nullptr && _unit->getPosition() == _toNode->getPosition())
	{
		if (_trace)
		{
			Log(LOG_INFO) << "Patrol destination reached!";
		}
		_fromNode = _toNode;
		_toNode = nullptr;
	}
	if (_fromNode == nullptr)
		_fromNode = nearestNode([](const RouteNode *node) { return (node->getType() & RouteNode::TYPE_SMALL) != 0; });
	if (_toNode == nullptr)
	{
		Pathfinding *pathfinding = _battle->getPathfinding();
		// Each try asks for a node with true first and with false if that yields none. A node
		// without a path to it is dropped; after five failures the plan is RETHINK and _toNode
		// stays null.
		for (int attempt = 0; attempt < PATROL_TRIES && _toNode == nullptr; ++attempt)
		{
			_toNode = _battle->choosePatrolNode(true, _unit, _fromNode);
			if (_toNode == nullptr)
				_toNode = _battle->choosePatrolNode(false, _unit, _fromNode);
			if (_toNode != nullptr)
			{
				// The path only proves that the node can be reached. It is cleared at once, since
				// the plan carries the destination alone.
				pathfinding->findPath(_unit, _toNode->getPosition(), nullptr, 1000);
				if (pathfinding->firstStep() == -1)
					_toNode = nullptr;
				pathfinding->clearPath();
			}
		}
		if (_toNode == nullptr)
		{
			_patrolPlan.type = UnitAction::RETHINK;
			return;
		}
	}
	_patrolPlan.actor = _unit;
	_patrolPlan.type = UnitAction::WALK;
	_patrolPlan.target = _toNode->getPosition();
}

void CivilianBAIState::chooseMode()
{
	int escapeOdds = _seenCount != 0 ? 15 : 0;
	int patrolOdds = _seenCount != 0 ? 15 : 30;
	if (_watcherCount != 0)
	{
		patrolOdds = 0;
		if (_retreatCost == 0)
			planRetreat();
	}
	// The current mode gets a tenth more weight, which damps switching to and fro.
	if (_mode == MODE_PATROL)
		patrolOdds = int(patrolOdds * 1.1);
	else if (_mode == MODE_ESCAPE)
		escapeOdds = int(escapeOdds * 1.1);
	// The weaker the unit, the likelier the escape: with full health 30 the factor is 1.7 below
	// 10, 1.4 below 20 and 1.1 below 30.
	const int health = _unit->getHealth(), full = _unit->getStats().health;
	if (health < full / 3)
		escapeOdds = int(escapeOdds * 1.7);
	else if (health < (full / 3) * 2)
		escapeOdds = int(escapeOdds * 1.4);
	else if (health < full)
		escapeOdds = int(escapeOdds * 1.1);
	if (_unit->getAggression() == 0)
		escapeOdds = int(escapeOdds * 1.4);
	else if (_unit->getAggression() == 2)
		escapeOdds = int(escapeOdds * 0.7);
	// Each watcher adds a tenth: odds of 15 with three watchers become 15 * 13 * 10 / 100 = 19.
	// With no watcher they are halved.
	if (_watcherCount != 0)
		escapeOdds = escapeOdds * (_watcherCount + 10) * 10 / 100;
	else
		escapeOdds /= 2;
	// An unhurt patrolling unit of aggression 1 that sees a threat but is not watched has patrol
	// odds 16 and escape odds 7. The draw runs from 0 to 23, and 0 to 6 mean escape: 7 cases in
	// 24.
	const int r = RNG::generate(0, patrolOdds + escapeOdds);
	_mode = r + 1 <= escapeOdds ? MODE_ESCAPE : MODE_PATROL;
	if (_mode == MODE_PATROL && _toNode == nullptr)
		_mode = MODE_ESCAPE;
}

}
