#pragma once
#include "BattleAIState.h"
#include "UnitAction.h"

namespace Orvane
{

class RouteNode;

/// The mind of a neutral unit: it walks between route nodes and runs from the hostile units
/// that could shoot it.
class CivilianBAIState : public BattleAIState
{
public:
	static constexpr int MODE_PATROL = 0, MODE_ESCAPE = 3;

	/// The start node may be none.
	CivilianBAIState(Battlefield *battle, CombatUnit *unit, RouteNode *startNode);
	/// fromNode, toNode (ids, -1 for none) and AIMode.
	YAML::Node save() const override;
	void load(const SaveNode &node) override;
	/// Frees the node the unit was walking to.
	void exit() override;
	void decide(UnitAction &action) override;

	/// The hostile units the civilian sees; 0 unless one of them can be aimed at. The closest
	/// such one becomes the target.
	int countVisibleThreats();
	/// The hostile units within 20 cells that could aim at the position.
	int countWatchers(const Position &position) const;
	void planRetreat();
	void planPatrol();
	void chooseMode();

	int getMode() const { return _mode; }
	void setMode(int mode) { _mode = mode; }
	int getRetreatCost() const { return _retreatCost; }
	CombatUnit *getTargetUnit() const { return _targetUnit; }
	const UnitAction &getRetreatPlan() const { return _retreatPlan; }
	const UnitAction &getPatrolPlan() const { return _patrolPlan; }
	RouteNode *getFromNode() const { return _fromNode; }
	RouteNode *getToNode() const { return _toNode; }
	int getSeenCount() const { return _seenCount; }
	int getWatcherCount() const { return _watcherCount; }

private:
	UnitAction _retreatPlan, _patrolPlan;
	CombatUnit *_targetUnit;
	int _retreatCost, _mode, _seenCount, _watcherCount;
	bool _trace;
	RouteNode *_fromNode, *_toNode;
};

}
