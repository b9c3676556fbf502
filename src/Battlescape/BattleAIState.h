#pragma once
#include <functional>
#include <initializer_list>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Position.h"

namespace Orvane
{

class Battlefield;
class BattlescapeGame;
class CombatUnit;
class RouteNode;
class SaveNode;
struct UnitAction;

/// The computer's mind of one unit, owned by the unit. The civilian and alien minds derive
/// from it; the base does nothing.
class BattleAIState
{
public:
	BattleAIState(Battlefield *battle, CombatUnit *unit) : _battle(battle), _unit(unit) {}
	virtual ~BattleAIState() = default;
	BattleAIState(const BattleAIState &) = delete;
	BattleAIState &operator=(const BattleAIState &) = delete;

	/// The state as the unit's `AI` record; the base gives an empty node.
	virtual YAML::Node save() const { return YAML::Node(); }
	/// Takes back what save wrote, keeping what the record leaves out; the base reads
	/// nothing. Throws Exception naming a key whose value does not fit the battle.
	virtual void load(const SaveNode &node) { (void)node; }
	/// The unit takes this state.
	virtual void enter() {}
	/// The unit drops this state.
	virtual void exit() {}
	/// Fills in the unit's next action; the base leaves it as it is.
	virtual void decide(UnitAction &action) { (void)action; }

protected:
	Battlefield *_battle;
	CombatUnit *_unit;

	/// How a retreat is looked for: which cells count as reachable, how far a path may cost,
	/// who is the threat and who can see a cell.
	struct RetreatSearch
	{
		/// -1 looks at the unit's own cell first, with no bonus.
		int firstTry = 0;
		const std::vector<int> *reachable = nullptr;
		int pathLimit = 0;
		/// Watchers of the unit's own cell, and as counted at the start of the decision.
		int ownWatchers = 0, watcherCount = 0;
		const CombatUnit *threat = nullptr;
		/// A cell marked as in danger costs that much more.
		int dangerCost = 0;
		bool trace = false;
		std::function<int(const Position &)> countWatchers;
	};
	/// Scores cells around the unit (the shuffled search offsets, then random ones up to 150
	/// tries in all) by their change of distance to the threat and of exposure, and sets the
	/// plan to a walk to the best cell it can walk to, or to rethink when there is none. The
	/// cost of the path goes to cost: 1 for its own cell, untouched when nothing was found.
	void searchRetreat(const RetreatSearch &search, UnitAction &plan, int &cost);
	/// The route node on the unit's level nearest to it among those that pass the test.
	RouteNode *nearestNode(const std::function<bool(const RouteNode *)> &test) const;
	/// The controller the battle screen runs, or none.
	BattlescapeGame *controller() const;
	/// The route node the record's key names by id, none for -1; a missing key keeps the
	/// node given. Throws Exception for an id the battle has no node of.
	RouteNode *savedNode(const SaveNode &node, const char *key, RouteNode *kept) const;
	/// The record's AIMode when it is one of the modes given, the mode given when missing.
	static int savedMode(const SaveNode &node, int kept, std::initializer_list<int> modes);
	static bool contains(const std::vector<int> &indices, int index);
};

/// Reorders the list in place with the program's random generator (one draw for each entry
/// after the first), so that a battle replays from its seed.
void shufflePositions(std::vector<Position> &positions);

}
