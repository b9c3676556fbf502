/*
 * Runs a battle as a queue of action states, stepping the front one and starting its successor
 * when it pops itself. While the queue is empty, tick() lets the selected AI unit decide, works
 * through panic, and queues a fall if units are due to drop. An AI decision queues walk, turn or
 * shot states, and popState() charges the action's time units once nothing queued acts for that
 * unit any more. A null entry ends the side's turn, so queueing or popping can change the side and
 * the selected unit under the caller. Popped states wait in a second list for deletion.
 */
#include "BattlescapeGame.h"
#include <sstream>
#include "AlienBAIState.h"
#include "CivilianBAIState.h"
#include "BattleScreen.h"
#include "BattleState.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "ExplosionBState.h"
#include "Pathfinding.h"
#include "ProjectileFlyBState.h"
#include "TileEngine.h"
#include "UnitDieBState.h"
#include "UnitFallBState.h"
#include "UnitTurnBState.h"
#include "UnitWalkBState.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/TranslatedText.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

/// The tile engine's look around a position reaches the units closer than this, in cells.
const int LOOK_RADIUS = 100;

/// The entries whose states are built: explosions and the terrain waiting to explode.
BattlescapeGame::Links builtLinks()
{
	// The door closing, psionic, sound and research entries stay empty here, which is why callers
	// test an entry before using it.
	BattlescapeGame::Links links;
	links.walk = [](BattlescapeGame *game, const UnitAction &action) { return new UnitWalkBState(game, action); };
	links.turn = [](BattlescapeGame *game, const UnitAction &action) { return new UnitTurnBState(game, action); };
	links.projectileFly = [](BattlescapeGame *game, const UnitAction &action)
	{ return new ProjectileFlyBState(game, action); };
	links.fall = [](BattlescapeGame *game) { return new UnitFallBState(game); };
	links.explosion = [](BattlescapeGame *game, const Position &voxel, CombatItem *item, CombatUnit *unit, MapTile *tile)
	{ return new ExplosionBState(game, voxel, item, unit, tile); };
	links.unitDie = [](BattlescapeGame *game, CombatUnit *unit, int damageType, bool silent)
	{ return new UnitDieBState(game, unit, damageType, silent); };
	links.findPendingDetonation = [](TileEngine *engine)
	{ return engine != nullptr ? engine->findPendingDetonation() : nullptr; };
	links.makeMind = [](Battlefield *battle, CombatUnit *unit) -> BattleAIState *
	{
		// The current faction decides, not the original one, so a unit's control at the moment its
		// mind is made settles which kind it gets.
		if (unit->getFaction() == CombatUnit::FACTION_HOSTILE)
			return new AlienBAIState(battle, unit, nullptr);
		return new CivilianBAIState(battle, unit, nullptr);
	};
	links.decide = [](CombatUnit *unit, UnitAction &action)
	{
		if (BattleAIState *mind = unit->getAIState())
			mind->decide(action);
	};
	links.reactionFire = [](TileEngine *engine, CombatUnit *unit)
	{ return engine != nullptr && engine->triggerReactionFire(unit); };
	return links;
}

}

BattlescapeGame::Links BattlescapeGame::links = builtLinks();
bool BattlescapeGame::debugHandover = false;

BattlescapeGame::BattlescapeGame(Battlefield *battle, BattleScreen *screen)
	: _battle(battle), _screen(screen), _tuReserved(UnitAction::NONE), _playerTuReserved(UnitAction::NONE),
	  _playerPanicDone(true), _aiDecisionCount(0), _aiSecondPass(false), _alertSoundPlayed(false),
	  _endTurnQueued(false), _kneelReserved(false)
{
	// The flag is static and would otherwise carry over from an earlier battle.
	debugHandover = false;
	if (TileEngine *engine = _battle->getTileEngine())
	{
		_hookOwner = std::make_shared<BattlescapeGame *>(this);
		// The hooks hold a weak pointer because a shared one, stored in the engine, would keep the
		// handle alive and lock() would go on succeeding after the controller is gone.
		std::weak_ptr<BattlescapeGame *> owner = _hookOwner;
		TileEngine::BlastHooks hooks;
		hooks.currentActionKind = [owner]()
		{
			const auto game = owner.lock();
			return game ? (*game)->_currentAction.type : UnitAction::NONE;
		};
		// Right behind the running state: the hit or blast that killed the unit finishes first,
		// and the deaths the casualty check queues there go before it.
		hooks.queueDeathBlast = [owner](const Position &voxel, CombatUnit *unit)
		{
			const auto game = owner.lock();
			if (game && links.explosion)
				(*game)->queueAfterFront(links.explosion(*game, voxel, nullptr, unit, nullptr));
		};
		engine->setBlastHooks(std::move(hooks));
		// Doors and psionics ask the controller for the reserve and may end the action or the turn.
		TileEngine::ControllerLink link;
		// Once the controller is gone these answer as if nothing were reserved: the kind is NONE
		// and any spending is allowed.
		link.reservedKind = [owner]
		{
			const auto game = owner.lock();
			return game ? int((*game)->_tuReserved) : int(UnitAction::NONE);
		};
		link.hasTUBeyondReserve = [owner](CombatUnit *unit, int tu)
		{
			const auto game = owner.lock();
			return !game || (*game)->hasTUBeyondReserve(unit, tu, false);
		};
		link.cancelAction = [owner]
		{
			if (const auto game = owner.lock())
				(*game)->cancelAction(true);
		};
		link.requestEndTurn = [owner]
		{
			if (const auto game = owner.lock())
				(*game)->requestEndTurn();
		};
		engine->setControllerLink(std::move(link));
	}
	// Units already down when the battle opens die without a scream.
	checkCasualties(nullptr, nullptr, true, false);
	cancelAction(false);
	_currentAction.type = UnitAction::NONE;
	_currentAction.choosingTarget = false;
}

BattlescapeGame::~BattlescapeGame()
{
	for (BattleState *state : _states)
		delete state;
	for (BattleState *state : _finishedStates)
		delete state;
}

// The state is in the queue before start() runs, so it can already pop itself from there. A state
// pushed aside gets a second start() from popState() when the new one is done. A null put here
// waits for the next step to end the turn.
void BattlescapeGame::queueFront(BattleState *state)
{
	_visionCurrent = false;
	_states.push_front(state);
	if (state != nullptr)
		state->start();
}

void BattlescapeGame::queueAfterFront(BattleState *state)
{
	_visionCurrent = false;
	if (_states.empty())
	{
		queueFront(state);
		return;
	}
	_states.insert(std::next(_states.begin()), state);
}

// With a null and an empty queue the turn ends inside this call. Callers that need the old side,
// turn or selection must save them beforehand.
void BattlescapeGame::queueBack(BattleState *state)
{
	_visionCurrent = false;
	if (!_states.empty())
	{
		_states.push_back(state);
		return;
	}
	if (state == nullptr)
	{
		finishTurn();
		return;
	}
	_states.push_back(state);
	state->start();
}

void BattlescapeGame::stepFrontState()
{
	if (_states.empty())
		return;
	_visionCurrent = false;
	if (_states.front() == nullptr)
	{
		// The null goes first, so that a state queued while the turn ends finds an empty queue and
		// is started by the queueing.
		_states.pop_front();
		finishTurn();
		return;
	}
	_states.front()->tick();
	_screen->invalidateMap();
}

void BattlescapeGame::deleteFinishedStates()
{
	// A state may still be running when it pops itself; only its owner's safe points get here.
	while (!_finishedStates.empty())
	{
		BattleState *state = _finishedStates.front();
		_finishedStates.pop_front();
		delete state;
	}
}

bool BattlescapeGame::hasNoQueuedStateFor(const CombatUnit *unit) const
{
	for (const BattleState *state : _states)
	{
		if (state != nullptr && state->getAction().actor == unit)
			return false;
	}
	return true;
}

// Works in a fixed order: report a failure, take the state off, charge its action, start the next
// state, then tidy the selection. The charging may itself select another unit or end the turn.
void BattlescapeGame::popState()
{
	CombatUnit *selected = _battle->getSelectedUnit();
	if (Options::traceAI)
	{
		Log(LOG_INFO) << "BattlescapeGame::popState() #" << _aiDecisionCount << " with "
					  << (selected != nullptr ? selected->getTU() : -9999) << " TU";
	}
	if (_states.empty())
		return;

	BattleState *front = _states.front();
	UnitAction action;
	if (front != nullptr)
		action = front->getAction();
	const int side = _battle->getSide();
	bool failed = false;
	// A result message counts as a failure only for a player unit, after the panic phase, and on
	// the player's turn or during the debug hand-over. A failed action costs no time units below
	// and keeps its targeting.
	if (action.actor != nullptr && !action.resultMessage.empty()
		&& action.actor->getFaction() == CombatUnit::FACTION_PLAYER && _playerPanicDone
		&& (side == Battlefield::SIDE_PLAYER || debugHandover))
	{
		_screen->showWarning(action.resultMessage);
		failed = true;
	}
	// Popping comes before the charging: hasNoQueuedStateFor() would otherwise find the finished
	// state itself and the cost would never be booked.
	_states.pop_front();
	if (front != nullptr)
		_finishedStates.push_back(front);
	// States queued into the empty queue from here on are started by the queueing itself.
	const bool emptied = _states.empty();

	// Several states can carry the same action, and its cost must be taken once. For an AI shot
	// costing 20, the turn pops while the shot is still queued and charges nothing; the shot pops
	// last and charges the 20.
	if (action.actor != nullptr && hasNoQueuedStateFor(action.actor))
	{
		if (action.actor->getFaction() == CombatUnit::FACTION_PLAYER)
		{
			if (action.choosingTarget && selected != nullptr && !failed)
				action.actor->spendTU(action.tuCost);
			if (side == Battlefield::SIDE_PLAYER)
			{
				// A shot keeps the targeting for the next one; a throw or a missile ends it.
				if (!failed && (action.type == UnitAction::THROW || action.type == UnitAction::LAUNCH_MISSILE))
				{
					if (action.type == UnitAction::LAUNCH_MISSILE)
						_currentAction.waypoints.clear();
					cancelAction(true);
				}
				updateCursorForAction();
			}
		}
		else
		{
			action.actor->spendTU(action.tuCost);
			if (debugHandover)
				updateCursorForAction();
			else if (side != Battlefield::SIDE_PLAYER)
			{
				// Read again, as spending and the state's own work may have left another unit, or
				// none, selected.
				selected = _battle->getSelectedUnit();
				// The count can pass 2 although runAiUnit() stops at 2, because the unit's mind
				// may write its own value into the action.
				if (_aiDecisionCount > 2 || selected == nullptr || selected->isOutOfPlay())
				{
					if (selected != nullptr)
						_screen->cacheUnit(selected);
					_aiDecisionCount = 0;
					// With states still queued the choice of the next unit waits; with none,
					// choosing may find no unit left and end the turn right here.
					if (_states.empty())
						selectNextAiUnit(false);
					if (_battle->getSelectedUnit() != nullptr)
						_screen->centerOnPosition(_battle->getSelectedUnit()->getPosition(), true);
				}
			}
		}
	}

	if (!emptied && !_states.empty())
	{
		if (_states.front() == nullptr)
		{
			// Leading nulls collapse into one behind the remaining states: null, null, A becomes
			// A, null, and A is started. If nothing but nulls was queued, the turn ends now.
			while (!_states.empty() && _states.front() == nullptr)
				_states.pop_front();
			if (_states.empty())
			{
				finishTurn();
				return;
			}
			// The end of the turn waits behind the states still queued.
			_states.push_back(nullptr);
		}
		_states.front()->start();
	}

	// The selection is fetched afresh because the steps above may have changed it. A unit that is
	// out of play must not stay selected, so the cursor and targeting are reset with it.
	selected = _battle->getSelectedUnit();
	if (selected == nullptr || selected->isOutOfPlay())
	{
		cancelAction(false);
		_screen->setCursorType(BattleScreen::CURSOR_SELECT, 1);
		_battle->setSelectedUnit(nullptr);
	}
	_screen->refreshUnitPanel();
}

void BattlescapeGame::tick()
{
	if (!_states.empty())
		return;
	const int side = _battle->getSide();
	if (side != Battlefield::SIDE_PLAYER && !debugHandover)
	{
		CombatUnit *selected = _battle->getSelectedUnit();
		if (selected != nullptr)
		{
			// Handling a panicking unit uses up this tick; its normal decision has to wait for a
			// later one.
			if (!handlePanickingUnit(selected))
				runAiUnit(selected);
		}
		else
			selectNextAiUnit(_aiSecondPass);
	}
	else if (side == Battlefield::SIDE_PLAYER && !_playerPanicDone)
	{
		// The flag stays false until a call finds nobody left to handle. As tick() returns early
		// while states are queued, one unit's panic plays out before the next is looked at.
		_playerPanicDone = handlePlayerPanic();
		_screen->refreshUnitPanel();
	}
	if (_battle->getUnitsFalling())
	{
		// Cleared before queueing so that one request makes one fall. The fall goes ahead of
		// anything the decision above has just queued.
		_battle->setUnitsFalling(false);
		if (links.fall)
			queueFront(links.fall(this));
	}
}

void BattlescapeGame::selectNextAiUnit(bool markCurrent)
{
	// Remembered because selectNextUnit() changes the selection, and the debug search below starts
	// from the old one.
	CombatUnit *before = _battle->getSelectedUnit();
	CombatUnit *next = _battle->selectNextUnit(1, true, markCurrent, false);
	if (next != nullptr && next->getFaction() == _battle->getSide() && !next->isOutOfPlay())
		return;
	if (!_battle->getDebugMode())
	{
		// Set before queueBack(), which may finish the turn at once; set afterwards, it would mark
		// the turn that follows.
		_endTurnQueued = true;
		queueBack(nullptr);
		return;
	}
	// Debug: the player moves the side's units until the turn ends.
	std::vector<CombatUnit *> &units = _battle->getUnits();
	const size_t count = units.size();
	// The search begins behind the old selection and wraps round, trying that unit last. With five
	// units and the old one at index 3, the order is 4, 0, 1, 2, 3. If it is not in the list, the
	// search starts at 0.
	size_t start = 0;
	for (size_t i = 0; i < count; ++i)
	{
		if (units[i] == before)
			start = i + 1;
	}
	// Put back first, so that a search that finds nobody does not leave a unit of another side
	// selected.
	if (next != nullptr && next->getFaction() != _battle->getSide())
		_battle->setSelectedUnit(before);
	for (size_t n = 0; n < count; ++n)
	{
		CombatUnit *unit = units[(start + n) % count];
		if (unit->getFaction() == _battle->getSide() && !unit->isOutOfPlay())
		{
			_battle->setSelectedUnit(unit);
			break;
		}
	}
	debugHandover = true;
}

void BattlescapeGame::handOver(CombatUnit *unit, bool resetCount)
{
	// Kept for comparison, since choosing the next unit may end the turn. An id not above the old
	// one means the list has wrapped: going from unit 12 to unit 3, or back to 12 itself, starts
	// the second pass.
	const int side = _battle->getSide(), turn = _battle->getTurn();
	selectNextAiUnit(_aiSecondPass);
	CombatUnit *next = _battle->getSelectedUnit();
	if (next != nullptr)
	{
		_screen->refreshUnitPanel();
		_screen->centerOnPosition(next->getPosition(), true);
		// When no unit was left the turn has passed: the next side starts on its first pass.
		if (next->getId() <= unit->getId() && side == _battle->getSide() && turn == _battle->getTurn())
			_aiSecondPass = true;
	}
	if (resetCount)
		_aiDecisionCount = 0;
}

void BattlescapeGame::debugText(const std::wstring &text)
{
	_screen->setDebugText(text);
}

std::wstring BattlescapeGame::text(const std::string &key, const CombatUnit *gendered, const std::wstring &arg) const
{
	if (_language == nullptr)
		return Language::utf8ToWide(key) + L" " + arg;
	const TranslatedText &found =
		gendered != nullptr ? _language->lookupGendered(key, gendered->getGender()) : _language->lookup(key);
	return found.withArg(arg).text();
}

void BattlescapeGame::runAiUnit(CombatUnit *unit)
{
	// The AI plans without a reservation, and the engine's door and psionic checks read this same
	// field. The player's own choice is kept apart in _playerTuReserved.
	_tuReserved = UnitAction::NONE;
	// With 5 time units or fewer the unit is finished for the turn and is marked so that it is not
	// asked again.
	if (unit->getTU() <= 5)
	{
		unit->setDontReselect(true);
		handOver(unit, true);
		return;
	}
	// Two decisions in a row, then another unit gets its chance. Reaching the count does not mark
	// the unit, so a later pass may come back to it.
	if (_aiDecisionCount >= 2 || unit->getDontReselect())
	{
		handOver(unit, true);
		return;
	}
	// Whatever it plans, a unit whose last two decisions spent nothing has ended its turn: the
	// AI may grant it further decisions, but nothing would change for them.
	if (unit == _aiWatched && unit->getTU() == _aiWatchedTU)
		++_aiIdleDecisions;
	else
	{
		// Another unit, or any change in time units, starts the idle count over.
		_aiWatched = unit;
		_aiIdleDecisions = 0;
	}
	_aiWatchedTU = unit->getTU();
	// A unit found with 40 time units on three calls running counts 0, 1, 2 and is given up on the
	// third.
	if (_aiIdleDecisions >= 2)
	{
		unit->setDontReselect(true);
		handOver(unit, true);
		return;
	}

	// It shows again only when the player's units see it. In a world where nothing has
	// happened since the last look that reached every unit, looking again would find the same.
	TileEngine *engine = _battle->getTileEngine();
	if (engine != nullptr && !_visionCurrent)
	{
		unit->setVisible(false);
		engine->updateVisionNear(unit->getPosition());
		// Assumed first, then withdrawn if any unit lies out of reach: one 99 cells away keeps it,
		// one at 100 clears it and the next decision looks again.
		_visionCurrent = true;
		for (const CombatUnit *other : _battle->getUnits())
		{
			if (TileEngine::tileDistance(other->getPosition(), unit->getPosition()) >= LOOK_RADIUS)
				_visionCurrent = false;
		}
	}
	else if (engine == nullptr)
		unit->setVisible(false);
	if (unit->getAIState() == nullptr && links.makeMind)
		unit->replaceAIState(links.makeMind(_battle, unit));

	++_aiDecisionCount;
	// A count of 1 marks a fresh selection. The alert sound may then play once more, and stays
	// silent for the decisions that follow until the count starts over.
	if (_aiDecisionCount == 1)
	{
		_alertSoundPlayed = false;
		unit->setTurnAroundAfterMove(false);
		if (Options::traceAI)
		{
			Log(LOG_INFO) << "#" << unit->getId() << "--" << unit->getType();
		}
	}

	UnitAction action;
	action.actor = unit;
	// The mind gets the count in the action and may change it; the value is read back after
	// deciding, so it can shorten or lengthen the unit's run of decisions.
	action.decisionCount = _aiDecisionCount;
	unit->reloadFromInventory();
	if (links.decide)
		links.decide(unit, action);
	// Asked again just once. If the answer is still RETHINK, the switch below queues nothing and
	// the next tick starts a new decision.
	if (action.type == UnitAction::RETHINK)
	{
		debugText(L"Rethink");
		unit->reloadFromInventory();
		if (links.decide)
			links.decide(unit, action);
	}
	_aiDecisionCount = action.decisionCount;

	// Looking for an item comes before the switch because it may rewrite the action. It needs a
	// unit that has no loaded weapon in hand, sees nobody and was hostile from the start, so a
	// unit merely under alien control is left out.
	const CombatItem *weapon = unit->pickHandWeapon(true);
	if ((weapon == nullptr || weapon->getAmmoItem() == nullptr)
		&& unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && unit->getVisibleUnits().empty())
		pickUpItemForAi(action);

	if (unit->getChargeTarget() != nullptr && unit->getAggroSound() != -1 && !_alertSoundPlayed)
	{
		if (links.playSound)
			links.playSound(unit->getAggroSound());
		_alertSoundPlayed = true;
	}

	const bool psionic = action.type == UnitAction::MIND_CONTROL || action.type == UnitAction::PANIC_UNIT;
	const RuleItem *psiRule = nullptr;
	if (psionic)
	{
		psiRule = _rules != nullptr ? _rules->getItem("ALIEN_PSI_WEAPON") : nullptr;
		if (psiRule == nullptr)
		{
			Log(LOG_WARNING) << "No item rule ALIEN_PSI_WEAPON: the psionic attack of unit " << unit->getId()
							 << " is dropped";
			// Without the rule there is no weapon to attack with, so the unit is treated as idle
			// and hands over.
			action.type = UnitAction::NONE;
		}
	}

	switch (action.type)
	{
	case UnitAction::WALK:
	{
		std::wostringstream line;
		line << L"Walking to " << action.target;
		debugText(line.str());
		if (_battle->tileAt(action.target) != nullptr)
		{
			Pathfinding *pathfinding = _battle->getPathfinding();
			// The path is tried before a walk is queued. When there is no first step, or the
			// target is off the map, nothing is queued and no time units go; the idle count above
			// ends such repeats.
			pathfinding->findPath(unit, action.target, nullptr, 1000);
			if (pathfinding->firstStep() != -1 && links.walk)
				queueBack(links.walk(this, action));
		}
		break;
	}
	case UnitAction::SNAP_SHOT:
	case UnitAction::AUTO_SHOT:
	case UnitAction::AIMED_SHOT:
	case UnitAction::THROW:
	case UnitAction::HIT_MELEE:
	case UnitAction::MIND_CONTROL:
	case UnitAction::PANIC_UNIT:
	case UnitAction::LAUNCH_MISSILE:
	{
		// A psionic attack makes its own weapon and takes its cost from the rule, and popState()
		// later charges that cost. It needs no turn towards the target; the other attacks queue
		// the turn ahead of the shot.
		if (psionic)
		{
			action.weapon = new CombatItem(psiRule, _battle->getItemIdCounter());
			action.tuCost = psiRule->getTUUse();
		}
		else if (links.turn)
			queueBack(links.turn(this, action));
		std::wostringstream line;
		line << L"Attack type=" << action.type << L" target=" << action.target << L" weapon="
			 << (action.weapon != nullptr && action.weapon->getRules() != nullptr
					? Language::utf8ToWide(action.weapon->getRules()->getName())
					: std::wstring());
		debugText(line.str());
		if (links.projectileFly)
			queueBack(links.projectileFly(this, action));
		if (psionic)
		{
			// The shot state shows the hit; the attack itself is resolved once, here.
			const bool success = links.resolvePsiAction && links.resolvePsiAction(_battle->getTileEngine(), action);
			if (success && action.type == UnitAction::MIND_CONTROL)
			{
				// The live unit at the target is preferred, then whoever the tile holds; with
				// neither, the message is skipped.
				const CombatUnit *victim = _battle->getLiveUnitAt(action.target);
				if (victim == nullptr)
				{
					const MapTile *tile = _battle->tileAt(action.target);
					victim = tile != nullptr ? tile->getUnit() : nullptr;
				}
				if (victim != nullptr)
					_screen->showInfobox(text("STR_IS_UNDER_ALIEN_CONTROL", victim, victim->getName(_language, false)));
			}
			// The weapon was made above for this attack alone. It is entered in the battle's items
			// first and then discarded through the battle.
			_battle->getItems().push_back(action.weapon);
			_battle->discardItem(action.weapon);
		}
		break;
	}
	case UnitAction::NONE:
		debugText(L"Idle");
		// The count is cleared here, so handOver() is told not to. The unit is not marked as
		// finished and may be asked again on a later pass.
		_aiDecisionCount = 0;
		handOver(unit, false);
		break;
	default:
		// Turning, priming and using items queue nothing: the next tick asks again.
		break;
	}
}

}
