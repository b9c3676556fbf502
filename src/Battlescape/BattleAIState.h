#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Battlefield;
class CombatUnit;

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
	/// The unit takes this state.
	virtual void enter() {}
	/// The unit drops this state.
	virtual void exit() {}

protected:
	Battlefield *_battle;
	CombatUnit *_unit;
};

}
