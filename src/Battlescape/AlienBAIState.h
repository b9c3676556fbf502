#pragma once
#include <vector>
#include "BattleAIState.h"
#include "UnitAction.h"

namespace Orvane
{

/// The mind of a hostile unit: at each decision it counts the enemies it knows of, sees and
/// is watched by, plans what it would do on patrol, in ambush, in combat and in escape, keeps
/// or changes its mode by a weighted draw and hands out the plan of that mode.
class AlienBAIState : public BattleAIState
{
public:
	static constexpr int MODE_PATROL = 0, MODE_AMBUSH = 1, MODE_COMBAT = 2, MODE_ESCAPE = 3;

	/// The start node may be none.
	AlienBAIState(Battlefield *battle, CombatUnit *unit, RouteNode *startNode);
	/// fromNode, toNode (ids, -1 for none), AIMode and wasHit.
	YAML::Node save() const override;
	void load(const SaveNode &node) override;
	void decide(UnitAction &action) override;

	// Perception.
	/// Enemies known to the unit that stand on no cell in danger.
	int countKnownEnemies() const;
	/// Known player units within 20 cells that could aim at the position.
	int countWatchers(const Position &position) const;
	/// Known enemies in sight; 0 unless one can be attacked. The closest such becomes the target.
	int pickVisibleTarget();
	bool pickClosestKnownEnemy();
	bool pickRandomTarget();
	/// The cell next to the target nearest by path from which a strike reaches it, into the
	/// attack plan's target; false when none can be reached with the budget.
	bool findStrikePosition(CombatUnit *target, int budget);

	// Plans.
	void planPatrol();
	void planAmbush();
	void planRetreat();
	/// Fills the attack plan (and the psionic plan) with the best attack the unit can make
	/// now, or with a walk to a firing position; rethink when there is none.
	void planAttack();
	/// A walk to a cell within the attack's reach from which the closest known soldier can be
	/// aimed at, few watch and the way is short; false when no cell scores enough.
	bool findFiringPosition();
	void chooseMode();

	// Attacks.
	/// Whether a blast of the radius at the position hurts the enemy more than the attacker's
	/// side, by the attacker's desperation; never on the first two turns. A difficulty of -1
	/// is the campaign's. A grenade at a lone target needs a desperate attacker.
	bool blastWorthwhile(const Position &target, const CombatUnit *attacker, int radius, int difficulty,
		bool grenade) const;
	/// A strike at the target when it is in reach, else a charge at the nearest known enemy
	/// whose strike cell can be walked to.
	void meleeAction();
	/// Turns to the target at once and plans the strike.
	void strikeTarget();
	/// A guided missile at the first known enemy worth the blast, with a waypoint wherever
	/// its way turns behind terrain; rethink when it would need too many.
	void planGuidedShot();
	/// Automatic, snap or aimed shot at the target by its distance, as the time units allow.
	void chooseShotType();
	/// A throw of the first grenade carried at the target, when worth it, affordable with its
	/// priming, and an arc lands there.
	void planGrenadeThrow();
	/// A panic or mind-control attack at the soldier it has the best chance against.
	bool planPsiAttack();
	const UnitAction &getPsiPlan() const { return _psiPlan; }

	int getMode() const { return _mode; }
	void setMode(int mode) { _mode = mode; }
	bool getWasHit() const { return _wasHit; }
	void setWasHit(bool hit) { _wasHit = hit; }
	CombatUnit *getTargetUnit() const { return _targetUnit; }
	RouteNode *getFromNode() const { return _fromNode; }
	RouteNode *getToNode() const { return _toNode; }
	int getRetreatCost() const { return _retreatCost; }
	int getAmbushCost() const { return _ambushCost; }
	void setAmbushCost(int cost) { _ambushCost = cost; }
	const UnitAction &getPatrolPlan() const { return _patrolPlan; }
	const UnitAction &getAmbushPlan() const { return _ambushPlan; }
	const UnitAction &getRetreatPlan() const { return _retreatPlan; }
	UnitAction &getAttackPlan() { return _attackPlan; }
	int getKnownCount() const { return _knownCount; }
	int getSeenCount() const { return _seenCount; }
	int getWatcherCount() const { return _watcherCount; }

private:
	CombatUnit *_targetUnit;
	int _knownCount, _seenCount, _watcherCount, _retreatCost, _ambushCost;
	UnitAction _retreatPlan, _ambushPlan, _attackPlan, _patrolPlan, _psiPlan;
	bool _hasRifle, _hasMeleeWeapon, _hasLauncher, _trace, _wasHit, _psiTried;
	int _mode, _intelligence, _closestTargetDistance;
	RouteNode *_fromNode, *_toNode;
	std::vector<int> _reachable, _reachableForAttack;

	bool isKnown(const CombatUnit *other) const;
	/// Whether the unit stands on a cell marked as in danger.
	bool onDanger(const CombatUnit *other) const;
	/// In a base defence, a shot at a base module of the unit's own block; true when planned.
	bool planModuleShot();
};

}
