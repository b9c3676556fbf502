#pragma once
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include "Position.h"
#include "UnitAction.h"

namespace Orvane
{

class BattleAIState;
class BattleScreen;
class BattleState;
class Battlefield;
class CombatItem;
class CombatUnit;
class Language;
class MapTile;
class Ruleset;
class TileEngine;

/// The battle controller: turns the player's commands, the AI's decisions and the turn
/// sequence into action states and runs them one at a time from its queue. A null entry in
/// the queue stands for the end of the side's turn. The battle screen owns it, ticks it every
/// frame and steps the front state from its state-step timer.
class BattlescapeGame
{
public:
	/// What the controller makes or asks of the action states, the AI and the tile engine's
	/// doors, psionics and terrain explosions. Each of them fills its entry in when it is
	/// built (the explosion and the pending detonation come filled in); an empty entry makes
	/// nothing, answers none and closes nothing. A maker always returns a new state: none in
	/// the queue would stand for the end of the turn.
	struct Links
	{
		/// The walk, turn and shot of an action.
		std::function<BattleState *(BattlescapeGame *, const UnitAction &)> walk, turn, projectileFly;
		/// The fall of the battle's falling units.
		std::function<BattleState *(BattlescapeGame *)> fall;
		/// A unit's death or knock-out by a damage type, silent or with its scream.
		std::function<BattleState *(BattlescapeGame *, CombatUnit *, int damageType, bool silent)> unitDie;
		/// An explosion at a voxel: of an item (with the unit responsible) or of terrain.
		std::function<BattleState *(BattlescapeGame *, const Position &voxel, CombatItem *, CombatUnit *, MapTile *)>
			explosion;
		/// A fresh mind for a unit without one: the alien mind for a hostile unit, else the
		/// civilian one.
		std::function<BattleAIState *(Battlefield *, CombatUnit *)> makeMind;
		/// The unit's mind fills in its decision.
		std::function<void(CombatUnit *, UnitAction &)> decide;
		/// How many UFO doors were closed.
		std::function<int(TileEngine *)> closeOpenUfoDoors;
		/// The first cell whose destroyed terrain waits to explode; none without one.
		std::function<MapTile *(TileEngine *)> findPendingDetonation;
		/// Resolves a psionic attack; true when it succeeded.
		std::function<bool(TileEngine *, UnitAction &)> resolvePsiAction;
		/// Plays a sound of the battle's sound set.
		std::function<void(int)> playSound;
		/// Reaction fire against the unit that moved; true when a shot was queued.
		std::function<bool(TileEngine *, CombatUnit *)> reactionFire;
		/// Whether the campaign has discovered every research of the list. Left empty (no
		/// campaign) every list counts as discovered.
		std::function<bool(const std::vector<std::string> &)> researched;
	};
	static Links links;

	/// In debug mode, set when a side other than the player's has no unit left to move: the
	/// player moves that side's units until the turn ends. One value for the program, as one
	/// battle runs at a time.
	static bool debugHandover;

	/// Sound of the battle set played when UFO doors close at the end of a turn.
	static constexpr int SOUND_UFO_DOORS_CLOSE = 21;

	/// Checks for units that are already down (they die without a scream) and cancels.
	BattlescapeGame(Battlefield *battle, BattleScreen *screen);
	/// Deletes the queued and the finished states.
	~BattlescapeGame();
	BattlescapeGame(const BattlescapeGame &) = delete;
	BattlescapeGame &operator=(const BattlescapeGame &) = delete;

	// Driven by the screen.
	/// Once a frame while the screen shows no pop-up of its own: AI decisions, panic and
	/// falling units whenever no state runs.
	void tick();
	/// One step of the front state; a null front ends the turn.
	void stepFrontState();
	void deleteFinishedStates();

	// The queue; it takes the state over.
	/// At the front, started; the state that ran waits behind it.
	void queueFront(BattleState *state);
	/// Right behind the front, not started; into an empty queue as queueFront.
	void queueAfterFront(BattleState *state);
	/// At the back, not started. Into an empty queue a state is started and the null entry
	/// ends the turn at once.
	void queueBack(BattleState *state);
	/// The front state has finished: books its action and starts the next one.
	void popState();

	// End of turn, casualties and the tally.
	/// The end of the side's turn, run when the null entry reaches the front.
	void finishTurn();
	/// Turns units at 0 health into dying ones and stunned ones into unconscious ones, with the
	/// morale effects of each death.
	void checkCasualties(CombatItem *weapon, CombatUnit *killer, bool hiddenExplosion, bool terrainExplosion);
	/// The live units by side; with convert, units that are to turn into their spawn unit do.
	void countLiveUnits(int &liveHostile, int &livePlayer, bool convert);
	/// Sets off an armed proximity grenade next to the unit; true when one went off.
	bool triggerProximityGrenades(CombatUnit *unit);

	// The AI.
	/// One AI decision for the selected unit, or the hand-over to the next unit.
	void runAiUnit(CombatUnit *unit);

	// Player commands.
	/// A primary click on an existing cell: selects, walks, aims, fires, throws, or adds a
	/// missile waypoint.
	void onPrimaryClick(const Position &position);
	/// A secondary click on an existing cell: the selected unit turns there.
	void onSecondaryClick(const Position &position);
	/// Kneels or stands the unit up; true when it did.
	bool toggleKneel(CombatUnit *unit);
	/// Sends the unit one level up (8) or down (any other direction).
	void changeUnitLevel(CombatUnit *unit, int direction);
	/// Fires the guided missile along the waypoints chosen.
	void launchAlongWaypoints();
	/// Ends a path preview, the front state or the targeting; true when something was
	/// cancelled. With force, a running state is not asked.
	bool cancelAction(bool force);
	/// Queues the end of the turn once.
	void requestEndTurn();
	/// The map cursor for the action being prepared or the selected unit.
	void updateCursorForAction();
	/// Whether the unit may spend the time units without breaking the reservation; outside a
	/// check the reason for a refusal goes to the warning strip.
	bool hasTUBeyondReserve(CombatUnit *unit, int tu, bool checkOnly);

	// Panic and conversion.
	/// True when the unit was panicking or berserk and has been handled.
	bool handlePanickingUnit(CombatUnit *unit);
	/// True when no panicking player unit is left; handles at most one a call.
	bool handlePlayerPanic();
	/// The AI's pick-up of an item from the ground; may turn the action into a walk.
	void pickUpItemForAi(UnitAction &action);
	/// Of the items dropped on the ground during another side's turn, the one whose attraction
	/// for the actor, lessened by distance, is greatest (the first of equals); none at 0.
	CombatItem *findBestGroundItem(const UnitAction &action) const;
	/// Whether the actor, seeing nobody, has a use and room for the item and it lies near
	/// enough.
	bool isItemWorthTaking(const CombatItem *item, const UnitAction &action) const;
	/// Results of takeItemFromGround.
	static constexpr int TAKE_DONE = 0, TAKE_NO_TU = 1, TAKE_NO_ROOM = 2, TAKE_NO_PLACE = 3;
	/// The actor picks the item up off its cell into its inventory; one of the TAKE_ results.
	int takeItemFromGround(CombatItem *item, const UnitAction &action);
	/// Puts the item where its kind belongs in the actor's inventory (a clip into the empty
	/// weapon in hand); false when that place is taken.
	bool stowItem(CombatItem *item, const UnitAction &action);
	/// Carries out the current action that needs no target on the map (priming, using an
	/// item, a melee strike), once the pop-up that chose it has closed.
	void doUntargetedAction();
	/// Replaces the unit by a new hostile unit of the type; the new unit, or none.
	CombatUnit *convertUnit(CombatUnit *unit, const std::string &type);
	/// Puts the item on the ground at the position (nothing off the map or for a fixed weapon);
	/// with add it joins the battle's items, with release it leaves its owner's inventory.
	void dropItem(const Position &position, CombatItem *item, bool add, bool release);

	Battlefield *getBattle() const { return _battle; }
	BattleScreen *getScreen() const { return _screen; }
	/// The action the player is preparing or carrying out.
	UnitAction &getCurrentAction() { return _currentAction; }
	int getTUReserved() const { return _tuReserved; }
	void setTUReserved(int kind) { _tuReserved = kind; }
	int getPlayerTUReserved() const { return _playerTuReserved; }
	void setPlayerTUReserved(int kind) { _playerTuReserved = kind; }
	bool getKneelReserved() const { return _kneelReserved; }
	void setKneelReserved(bool reserved) { _kneelReserved = reserved; }
	bool getPlayerPanicDone() const { return _playerPanicDone; }
	void clearPlayerPanicDone() { _playerPanicDone = false; }
	bool isBusy() const { return !_states.empty(); }
	const std::list<BattleState *> &getStates() const { return _states; }
	size_t finishedStateCount() const { return _finishedStates.size(); }
	int getAIDecisionCount() const { return _aiDecisionCount; }
	bool isEndTurnQueued() const { return _endTurnQueued; }
	bool isAISecondPass() const { return _aiSecondPass; }
	/// The language of the pop-ups' texts; none gives them their keys.
	void setLanguage(const Language *language) { _language = language; }
	const Language *getLanguage() const { return _language; }
	/// The rules the AI's psionic attacks and the conversions take their items and units
	/// from, and the campaign's difficulty (0-4) of the units conversions make.
	void setRules(const Ruleset *rules, int difficulty)
	{
		_rules = rules;
		_difficulty = difficulty;
	}
	const Ruleset *getRules() const { return _rules; }
	int getDifficulty() const { return _difficulty; }

private:
	Battlefield *_battle;
	BattleScreen *_screen;
	std::list<BattleState *> _states, _finishedStates;
	int _tuReserved, _playerTuReserved;
	bool _playerPanicDone;
	int _aiDecisionCount;
	UnitAction _currentAction;
	bool _aiSecondPass, _alertSoundPlayed, _endTurnQueued, _kneelReserved;
	const Language *_language = nullptr;
	/// Every unit's vision is up to date: nothing has run since a look around that reached
	/// them all, so the next AI decision need not look again.
	bool _visionCurrent = false;
	const Ruleset *_rules = nullptr;
	int _difficulty = 0;
	/// The AI unit last asked to decide, its time units then, and how many decisions in a
	/// row it has made since without spending any: a plan that comes to nothing (a walk into
	/// a unit it does not know of) is not asked for again and again.
	const CombatUnit *_aiWatched = nullptr;
	int _aiWatchedTU = 0, _aiIdleDecisions = 0;
	/// What the tile engine's blast hooks reach the controller through; it goes with the
	/// controller, so an engine that outlives it queues nothing.
	std::shared_ptr<BattlescapeGame *> _hookOwner;

	/// The next AI unit, or the end of the turn when none is left.
	void selectNextAiUnit(bool markCurrent);
	/// Step 15 of an AI decision: the next unit takes over.
	void handOver(CombatUnit *unit, bool resetCount);
	/// Whether no queued state acts for the unit.
	bool hasNoQueuedStateFor(const CombatUnit *unit) const;
	/// A text of the language, or the key itself without one.
	std::wstring text(const std::string &key, const CombatUnit *gendered, const std::wstring &arg) const;
	void debugText(const std::wstring &text);
};

}
