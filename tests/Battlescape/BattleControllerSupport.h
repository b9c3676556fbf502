#pragma once
#include <string>
#include <vector>
#include "BattleTestSupport.h"
#include "RecordingBattleScreen.h"
#include "Battlescape/BattleState.h"
#include "Battlescape/BattlescapeGame.h"
#include "Engine/Options.h"

namespace Orvane
{

/// An action state that writes what the controller asks of it into a log ("walk start"), and
/// pops itself when ticked (or at once when started, if asked to).
class ProbeState : public BattleState
{
public:
	ProbeState(BattlescapeGame *parent, const UnitAction &action, std::vector<std::string> *log, std::string name,
		bool popOnStart = false)
		: BattleState(parent, action), _log(log), _name(std::move(name)), _popOnStart(popOnStart)
	{
	}
	void start() override
	{
		_log->push_back(_name + " start");
		if (_popOnStart)
			_parent->popState();
	}
	void tick() override
	{
		_log->push_back(_name + " tick");
		_parent->popState();
	}
	void cancel() override { _log->push_back(_name + " cancel"); }
	const std::string &name() const { return _name; }

private:
	std::vector<std::string> *_log;
	std::string _name;
	bool _popOnStart;
};

/// A state that replaces none of the base's operations.
class InertState : public BattleState
{
public:
	using BattleState::BattleState;
};

/// A controller over a fixture battle with a recording screen; the controller's links make
/// probe states and ask a scripted mind, and are put back afterwards.
struct ControllerTest : BattleTest
{
	RecordingBattleScreen screen;
	std::unique_ptr<BattlescapeGame> game;
	std::vector<std::string> log;
	/// The kinds the scripted mind answers in turn; none once they are used up.
	std::vector<UnitAction> script;
	size_t decisions = 0;
	/// Who decided, in order.
	std::vector<int> deciders;
	/// The explosions made: voxel and the item's id (-1 for terrain).
	std::vector<std::pair<Position, int>> explosions;
	std::vector<std::pair<int, int>> deaths;
	BattlescapeGame::Links oldLinks;
	bool oldCapture = false, oldTrace = false;

	void SetUp() override
	{
		BattleTest::SetUp();
		oldLinks = BattlescapeGame::links;
		oldCapture = Options::allowPsionicCapture;
		oldTrace = Options::traceAI;
		Options::traceAI = false;
		BattlescapeGame::Links &links = BattlescapeGame::links;
		links = BattlescapeGame::Links();
		links.walk = [this](BattlescapeGame *g, const UnitAction &a) { return new ProbeState(g, a, &log, "walk"); };
		links.turn = [this](BattlescapeGame *g, const UnitAction &a) { return new ProbeState(g, a, &log, "turn"); };
		links.projectileFly = [this](BattlescapeGame *g, const UnitAction &a)
		{ return new ProbeState(g, a, &log, "shot"); };
		links.unitDie = [this](BattlescapeGame *g, CombatUnit *unit, int damageType, bool silent)
		{
			deaths.emplace_back(unit->getId(), silent ? -damageType - 1 : damageType);
			return new ProbeState(g, UnitAction(), &log, "die " + std::to_string(unit->getId()));
		};
		links.explosion = [this](BattlescapeGame *g, const Position &voxel, CombatItem *item, CombatUnit *, MapTile *)
		{
			explosions.emplace_back(voxel, item != nullptr ? item->getId() : -1);
			return new ProbeState(g, UnitAction(), &log, "explosion");
		};
		links.decide = [this](CombatUnit *unit, UnitAction &action)
		{
			deciders.push_back(unit->getId());
			if (decisions < script.size())
			{
				const UnitAction &next = script[decisions];
				action.type = next.type;
				action.target = next.target;
				action.weapon = next.weapon;
				action.tuCost = next.tuCost;
			}
			++decisions;
		};
	}
	void TearDown() override
	{
		game.reset();
		BattlescapeGame::links = oldLinks;
		Options::allowPsionicCapture = oldCapture;
		Options::traceAI = oldTrace;
		BattleTest::TearDown();
	}

	BattlescapeGame &start(Battlefield &b)
	{
		game = std::make_unique<BattlescapeGame>(&b, &screen);
		game->setRules(&fixture->rules(), 0);
		screen.game = game.get();
		screen.calls.clear();
		return *game;
	}
	/// Ticks the controller and steps its states until the side in play is the one asked for.
	int runUntilSide(int side, int limit = 2000)
	{
		for (int n = 0; n < limit; ++n)
		{
			if (!game->isBusy())
			{
				if (game->getBattle()->getSide() == side)
					return n;
				game->tick();
			}
			else
				game->stepFrontState();
		}
		return -1;
	}
	static UnitAction kind(int type, const Position &target = Position())
	{
		UnitAction a;
		a.type = type;
		a.target = target;
		return a;
	}
};

}
