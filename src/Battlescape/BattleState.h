#pragma once
#include "UnitAction.h"

namespace Orvane
{

class BattlescapeGame;

/// One step of animated battle activity that the battle controller runs from its queue: a
/// walk, a turn, a shot in flight, an explosion, a fall, a death, a panic. Only the front
/// state of the queue runs; it ends by asking the controller to pop it, and the controller
/// deletes it later, at a safe point.
class BattleState
{
public:
	/// Keeps the controller and a copy of the action.
	BattleState(BattlescapeGame *parent, const UnitAction &action) : _parent(parent), _action(action) {}
	virtual ~BattleState() = default;
	BattleState(const BattleState &) = delete;
	BattleState &operator=(const BattleState &) = delete;

	/// The state has become the front of the queue (also again, after another state ran in
	/// front of it). It may pop itself at once.
	virtual void start() {}
	/// The player cancelled while the state was at the front.
	virtual void cancel() {}
	/// One period of the state-step timer, while the state is at the front.
	virtual void tick() {}
	/// A copy of the state's action, which the controller books when it pops the state.
	UnitAction getAction() const { return _action; }

protected:
	BattlescapeGame *_parent;
	UnitAction _action;
};

}
