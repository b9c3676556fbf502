/*
 * Gives a battle mind its common tools: reading route nodes and the mode from a saved game,
 * shuffling cells, finding a near route node and searching for a cell to escape to. The
 * saved-value readers keep the present value when the key is absent and throw when it is out of
 * range. The retreat search takes its settings from the caller's RetreatSearch, scores one cell
 * per try and writes the outcome into the caller's plan and cost.
 */
#include "BattleAIState.h"
#include <algorithm>
#include <cstdlib>
#include <utility>
#include "BattleScreen.h"
#include "Battlefield.h"
#include "CombatUnit.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/RNG.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "RouteNode.h"
#include "TileEngine.h"
#include "UnitAction.h"
#include "YamlKeep.h"

namespace Orvane
{

namespace
{

/// The last try of the systematic search, and the last try of all.
const int LAST_SYSTEMATIC = 120, LAST_TRY = 149;
/// Nothing found yet; a retreat scoring above GOOD_ENOUGH ends the search.
const int NO_SCORE = -100000, GOOD_ENOUGH = 100;
/// Preview direction that shows a cell's score instead of a path step.
const int SCORE_PREVIEW = 10;

int nodeIdOf(const RouteNode *node)
{
	return node != nullptr ? node->getId() : -1;
}

int scoreColour(int score, int low, int mid, int high)
{
	return score < 0 ? low : score < 50 ? mid : score < 100 ? high : 5;
}

}

RouteNode *BattleAIState::savedNode(const SaveNode &node, const char *key, RouteNode *kept) const
{
	int id = nodeIdOf(kept);
	if (!readOrKeep(node, key, id))
		return kept;
	if (id == -1)
		return nullptr;
	const std::vector<RouteNode *> &nodes = _battle->getNodes();
	// An id doubles as the position in the node list, so its range is checked before indexing.
	// With 40 nodes, 39 is the last one accepted.
	if (id < 0 || size_t(id) >= nodes.size())
		throw Exception("'" + std::string(key) + "' " + std::to_string(id) + " is not a route node of the "
			+ std::to_string(nodes.size()));
	return nodes[size_t(id)];
}

int BattleAIState::savedMode(const SaveNode &node, int kept, std::initializer_list<int> modes)
{
	int mode = kept;
	if (readOrKeep(node, "AIMode", mode) && std::find(modes.begin(), modes.end(), mode) == modes.end())
		throw Exception("'AIMode' " + std::to_string(mode) + " is not a mode of the unit's mind");
	return mode;
}

void shufflePositions(std::vector<Position> &positions)
{
	// Swapping each place with a random one at or before it gives all orders the same chance.
	// Place 0 has nothing before it, so the loop starts at 1.
	for (size_t i = 1; i < positions.size(); ++i)
	{
		const size_t j = size_t(RNG::generate(0, int(i)));
		std::swap(positions[i], positions[j]);
	}
}

bool BattleAIState::contains(const std::vector<int> &indices, int index)
{
	return std::find(indices.begin(), indices.end(), index) != indices.end();
}

BattlescapeGame *BattleAIState::controller() const
{
	BattleScreen *screen = _battle->getBattleScreen();
	return screen != nullptr ? screen->getBattleGame() : nullptr;
}

RouteNode *BattleAIState::nearestNode(const std::function<bool(const RouteNode *)> &test) const
{
	RouteNode *nearest = nullptr;
	int best = 1000000;
	const Position &here = _unit->getPosition();
	for (RouteNode *node : _battle->getNodes())
	{
		const Position d = node->getPosition() - here;
		const int distance = d.x * d.x + d.y * d.y + d.z * d.z;
		// The caller's test runs last, on nodes of the unit's own level that beat the best so far.
		// At equal distance the earlier node in the list stays, and null means none passed.
		if (node->getPosition().z == here.z && distance < best && test(node))
		{
			best = distance;
			nearest = node;
		}
	}
	return nearest;
}

// On failure cost is left as it was and the plan's target becomes (0, 0, 0), so the type has to be
// looked at first. search.reachable must not be null.
void BattleAIState::searchRetreat(const RetreatSearch &search, UnitAction &plan, int &cost)
{
	const Position own = _unit->getPosition();
	const int dist = search.threat != nullptr ? TileEngine::tileDistance(own, search.threat->getPosition()) : 0;
	int best = NO_SCORE;
	Position bestTile(0, 0, 0);
	std::vector<Position> offsets = _battle->searchOffsets();
	shufflePositions(offsets);
	Pathfinding *pathfinding = _battle->getPathfinding();
	int tries = search.firstTry;
	bool done = false;
	while (!done)
	{
		// While tries is negative the unit's own cell is scored from a base of 0. Tries 0 to 120
		// take the shuffled offsets, which must be at least 121, and 121 to 149 take random cells
		// nearby.
		Position target = own;
		int base = 0;
		if (tries < 0)
			base = 0;
		else if (tries <= LAST_SYSTEMATIC)
		{
			target.x += offsets[size_t(tries)].x;
			target.y += offsets[size_t(tries)].y;
			base = 100;
			if (target == own)
			{
				if (search.ownWatchers == 0)
					base = 115;
				else
				{
					target.x += RNG::generate(-20, 20);
					target.y += RNG::generate(-20, 20);
				}
			}
		}
		else
		{
			if (tries == LAST_SYSTEMATIC + 1 && search.trace)
			{
				Log(LOG_INFO) << "best score after systematic search was: " << best;
			}
			base = 110;
			target.x += RNG::generate(-10, 10);
			target.y += RNG::generate(-10, 10);
			target.z = own.z + RNG::generate(-1, 1);
			if (target.z < 0)
				target.z = 0;
			else if (target.z >= _battle->getHeight())
				target.z = own.z;
		}
		++tries;
		MapTile *tile = _battle->tileAt(target);
		const int distance = search.threat != nullptr ? TileEngine::tileDistance(search.threat->getPosition(), target) : 0;
		int score = base + 10 * std::abs(distance - dist);
		if (tile != nullptr && contains(*search.reachable, _battle->tileIndex(target)))
		{
			const int watchers = search.countWatchers(target);
			// With a watcherCount of 3, a cell with one watcher gains 20, one with three loses 10
			// and one with five loses 30. Equal numbers still cost 10 unless both are 0.
			if (search.watcherCount != 0 || watchers != 0)
			{
				if (search.watcherCount > watchers)
					score += 10 * (search.watcherCount - watchers);
				else
					score -= 10 * (1 + watchers - search.watcherCount);
			}
			if (tile->getFire() > 0)
				score -= 40;
			if (tile->getDanger())
				score -= search.dangerCost;
			if (search.trace)
			{
				tile->setMarkerColor(scoreColour(score, 3, 8, 9));
				tile->setPreview(SCORE_PREVIEW);
				tile->setTUMarker(score);
			}
			if (score > best)
			{
				// The path is searched just for a cell that would become the best. The unit's own
				// cell needs no step, so it is accepted without one, at a cost of 1.
				pathfinding->findPath(_unit, target, nullptr, search.pathLimit);
				if (target == own || pathfinding->firstStep() != -1)
				{
					best = score;
					bestTile = target;
					cost = target == own ? 1 : pathfinding->getTotalCost();
					if (search.trace)
					{
						tile->setMarkerColor(scoreColour(score, 7, 10, 4));
						tile->setPreview(SCORE_PREVIEW);
						tile->setTUMarker(score);
					}
				}
				pathfinding->clearPath();
				if (best > GOOD_ENOUGH)
					done = true;
			}
		}
		if (tries > LAST_TRY)
			done = true;
	}
	plan.target = bestTile;
	if (search.trace)
	{
		if (MapTile *tile = _battle->tileAt(bestTile))
			tile->setMarkerColor(13);
	}
	// An accepted score can be negative, so failure shows only by best still holding its starting
	// value.
	if (best < NO_SCORE + 1)
	{
		if (search.trace)
		{
			Log(LOG_INFO) << "Escape estimation failed.";
		}
		plan.type = UnitAction::RETHINK;
	}
	else
	{
		if (search.trace)
		{
			Log(LOG_INFO) << "Escape estimation completed after " << tries << " tries, "
						  << TileEngine::tileDistance(own, bestTile) << " squares or so away.";
		}
		plan.type = UnitAction::WALK;
	}
}

}
