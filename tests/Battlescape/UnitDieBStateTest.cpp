/*
 * Drives the death of battle units through the controller's state queue by hand, one step per
 * tick, and checks what the fall leaves behind. A test builds a small map, hands it to the
 * controller with start, and makes a unit a casualty through checkCasualties, which puts a
 * UnitDieBState in the queue. Stepping that state turns the unit, lays it down, drops its items
 * and corpse, and removes the state at the end. The screen's calls and the sounds played are
 * recorded on the way, so timing, pop-ups and screams can be compared as plain lists.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include <string>
#include <vector>
#include "BattleControllerSupport.h"
#include "Battlescape/ExplosionBState.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/UnitDieBState.h"
#include "Campaign/Soldier.h"
#include "Engine/Language.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

const int HOSTILE = CombatUnit::FACTION_HOSTILE;
// Damage types as the weapon rule holds them. NO_WEAPON is not written to a rule: kill takes it as
// the sign to pass a null weapon, which makes the death one from wounds.
const int LASER = 4, HIGH_EXPLOSIVE = 3, NO_WEAPON = 0;

/// The controller makes real death states; the sounds they play are written down.
struct UnitDieTest : ControllerTest
{
	// Sound numbers in the order played. They pile up over the cases of a loop, so a test that
	// counts them per case clears the list first.
	std::vector<int> sounds;
	// The options are program-wide, so their values are kept here and put back in TearDown;
	// otherwise a test that turns one on would change the tests that run after it.
	bool oldNotify = false, oldAutoEnd = false, oldSelfDestruction = false;

	void SetUp() override
	{
		// The base goes first, so that the options and link entries set below are laid over
		// whatever it sets up.
		ControllerTest::SetUp();
		oldNotify = Options::battleNotifyDeath;
		oldAutoEnd = Options::battleAutoEnd;
		oldSelfDestruction = Options::weaponSelfDestruction;
		Options::battleNotifyDeath = false;
		Options::battleAutoEnd = false;
		Options::weaponSelfDestruction = false;
		// The controller's own entry, as the program has it.
		BattlescapeGame::links.unitDie = oldLinks.unitDie;
		BattlescapeGame::links.playSound = [this](int sound) { sounds.push_back(sound); };
	}
	void TearDown() override
	{
		Options::battleNotifyDeath = oldNotify;
		Options::battleAutoEnd = oldAutoEnd;
		Options::weaponSelfDestruction = oldSelfDestruction;
		ControllerTest::TearDown();
	}

	/// 8 x 8 x 1 of grass with the units.
	Battlefield &open(const std::vector<BattleFixture::UnitPlacement> &units)
	{
		// Placements read as type, cell, faction, direction; faction 0 is the player's side. Each
		// call builds a new battle, but changes made to the fixture's rules, such as those by
		// setArmor, carry over into it.
		BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(8, "........")};
		map.units = units;
		return fixture->fromAscii(map);
	}
	// Asks the tile, not the list of units, so after a death it gives null, or the unit that has
	// taken the dead one's place.
	CombatUnit *at(const Position &cell) { return battle().tileAt(cell)->getUnit(); }
	/// The front state, which must be a death state.
	UnitDieBState *dying()
	{
		const auto &states = game->getStates();
		// Null both for an empty queue and for a front state of another kind, so a non-null result
		// proves a death is under way.
		return states.empty() ? nullptr : dynamic_cast<UnitDieBState *>(states.front());
	}
	/// A weapon whose rule deals the damage type, for the casualty check.
	CombatItem *weaponOf(int damageType)
	{
		// The rule is changed in place, so the damage type stays until the next call. The caller
		// owns the new item; it is not handed to the battle here.
		RuleItem *rule = fixture->rules().getItem("STR_BEAM_PISTOL");
		YAML::Node node = YAML::Load("{type: STR_BEAM_PISTOL, damageType: " + std::to_string(damageType) + "}");
		rule->load(node, 0, 0);
		return new CombatItem(rule, battle().getItemIdCounter());
	}
	/// The unit at 0 health goes through the casualty check, killed by a weapon of the damage
	/// type (none: by wounds); its death state is at the front.
	UnitDieBState *kill(CombatUnit *unit, int damageType)
	{
		unit->setHealth(0);
		CombatItem *weapon = damageType == NO_WEAPON ? nullptr : weaponOf(damageType);
		game->checkCasualties(weapon, nullptr, false, false);
		// The weapon is gone before the first step of the state, so the damage type has to be
		// taken into account during the check itself.
		delete weapon;
		return dying();
	}
	/// Steps the front state until the queue is empty; the number of steps.
	int drain(int limit = 100)
	{
		// The limit keeps a state that does not finish from hanging the test: the count then comes
		// back as 100 and fails the comparison with the expected ticks.
		int n = 0;
		while (game->isBusy() && n < limit)
		{
			game->stepFrontState();
			++n;
		}
		return n;
	}
	std::vector<std::string> popUps() const
	{
		// Both kinds of pop-up in one list, the plain ones first and then those with an OK button,
		// whatever order they were shown in.
		std::vector<std::string> found = screen.callsTo("showInfobox");
		for (const std::string &call : screen.callsTo("showInfoboxOK"))
			found.push_back(call);
		return found;
	}
	std::vector<std::string> groundItems(const Position &cell)
	{
		// Types in the tile's own order, so a comparison also fixes what was laid down first.
		std::vector<std::string> names;
		for (const CombatItem *item : battle().tileAt(cell)->getItems())
			names.push_back(item->getRules()->getType());
		return names;
	}
	void setArmor(const std::string &armor, const std::string &yaml)
	{
		YAML::Node node = YAML::Load(yaml);
		// Callers write just the keys they change; the type is filled in here to match the armour
		// being loaded.
		node["type"] = armor;
		fixture->rules().getArmor(armor)->load(node);
	}
};

}

// A unit that falls by laser turns one direction per tick up to 3, wrapping from 7 to 0, then
// needs four more ticks for three collapse frames and the end. From 6 that is 7, 0, 1, 2, 3, five
// turns although going the other way would take three, so 5 + 4 = 9 ticks.
TEST_F(UnitDieTest, ASoldierKilledByALaserSpinsClockwiseToTheFallDirectionThenCollapsesAFramePerTick)
{
	Battlefield &b = open({{"SOLDIER", Position(3, 3, 0), 0, 6}});
	start(b);
	CombatUnit *soldier = at(Position(3, 3, 0));
	fixture->addItem("STR_CARBINE", soldier, "STR_RIGHT_HAND");
	UnitDieBState *state = kill(soldier, LASER);
	ASSERT_NE(state, nullptr);
	EXPECT_EQ(state->getStartDirection(), 6);
	// Both calls come before the first step: 33 is set last and holds for the turning, and 100
	// returns on the tick that reaches direction 3.
	EXPECT_EQ(screen.callsTo("setStateInterval"), (std::vector<std::string>{"setStateInterval 100", "setStateInterval 33"}));
	EXPECT_EQ(screen.callsTo("setUnitDying"), (std::vector<std::string>{"setUnitDying true"}));

	struct Tick
	{
		// What the unit must look like after one step, and whether that step restores the interval
		// or plays the scream.
		int direction, status, fallPhase;
		bool interval100, screams;
	};
	const int TURNING = CombatUnit::STATUS_STANDING, COLLAPSING = CombatUnit::STATUS_COLLAPSING;
	const std::vector<Tick> expected = {{7, TURNING, 0, false, false}, {0, TURNING, 0, false, false},
		{1, TURNING, 0, false, false}, {2, TURNING, 0, false, false}, {3, TURNING, 0, true, false},
		{3, COLLAPSING, 0, false, true}, {3, COLLAPSING, 1, false, false}, {3, COLLAPSING, 2, false, false},
		{3, CombatUnit::STATUS_DEAD, 2, false, false}};
	for (size_t i = 0; i < expected.size(); ++i)
	{
		SCOPED_TRACE(i);
		ASSERT_EQ(dying(), state);
		// Cleared before each step, so the checks below see that tick's calls alone. After the
		// loop the list still holds the calls of the ninth tick, which is where setUnitDying false
		// must appear.
		screen.calls.clear();
		sounds.clear();
		game->stepFrontState();
		EXPECT_EQ(soldier->getDirection(), expected[i].direction);
		EXPECT_EQ(soldier->getStatus(), expected[i].status);
		EXPECT_EQ(soldier->getFallPhase(), expected[i].fallPhase);
		EXPECT_EQ(screen.callsTo("setStateInterval").size(), expected[i].interval100 ? 1u : 0u);
		ASSERT_EQ(sounds.size(), expected[i].screams ? 1u : 0u);
		if (expected[i].screams)
		{
			EXPECT_GE(sounds[0], UnitDieBState::MALE_SCREAM_FIRST);
			EXPECT_LE(sounds[0], UnitDieBState::MALE_SCREAM_LAST);
		}
		EXPECT_EQ(screen.callsTo("cacheUnit"), (std::vector<std::string>{"cacheUnit " + std::to_string(soldier->getId())}));
	}
	EXPECT_FALSE(game->isBusy());
	EXPECT_EQ(screen.callsTo("setUnitDying"), (std::vector<std::string>{"setUnitDying false"}));
	EXPECT_EQ(soldier->getTile(), nullptr);
	EXPECT_EQ(b.tileAt(Position(3, 3, 0))->getUnit(), nullptr);
	// The order shows that the inventory is dropped before the corpse is laid down.
	EXPECT_EQ(groundItems(Position(3, 3, 0)), (std::vector<std::string>{"STR_CARBINE", "STR_KERU_CORPSE"}));
	EXPECT_TRUE(soldier->getInventory().empty());
	// A killed soldier is reported only with the option.
	EXPECT_TRUE(popUps().empty());
}

TEST_F(UnitDieTest, AnExplosionLaysTheUnitInItsLastFrameAtOnceAndEndsOnTheFirstTick)
{
	struct Case
	{
		bool hidden;
		// How often the death sound must be played: also used as the length of the expected list,
		// so 0 gives an empty one.
		size_t screams;
	};
	for (const Case &c : {Case{false, 1}, Case{true, 0}})
	{
		SCOPED_TRACE(c.hidden);
		Battlefield &b = open({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE, 6}, {"SOLDIER", Position(6, 6, 0)}});
		start(b);
		sounds.clear();
		CombatUnit *alien = at(Position(2, 2, 0));
		alien->setHealth(0);
		// With no weapon given, either of the last two flags is enough to lay the unit down at
		// once. The start direction is then -1, since there is no turn to make, and the first flag
		// also silences the scream.
		game->checkCasualties(nullptr, nullptr, c.hidden, !c.hidden);
		ASSERT_NE(dying(), nullptr);
		EXPECT_EQ(dying()->getStartDirection(), -1);
		EXPECT_EQ(alien->getStatus(), CombatUnit::STATUS_DEAD);
		// The last frame is reached during the check, before any step; the single step that
		// follows plays the sound and leaves the corpse.
		EXPECT_EQ(alien->getFallPhase(), alien->getArmorRule()->getDeathFrames() - 1);
		EXPECT_TRUE(screen.callsTo("setStateInterval").empty());
		EXPECT_TRUE(sounds.empty());
		EXPECT_EQ(drain(), 1);
		EXPECT_EQ(alien->getDirection(), 6);
		EXPECT_EQ(sounds, std::vector<int>(c.screams, alien->getDeathSound()));
		EXPECT_EQ(groundItems(Position(2, 2, 0)), (std::vector<std::string>{"STR_PALID_CORPSE"}));
	}
}

// With 0 frames, the last frame worked out as frames minus one would be -1; the phase has to stay
// at 0. The explosion ends in one tick as usual, and the laser in two: one to begin the collapse
// and one to end it, with no turn because the alien already faces 3.
TEST_F(UnitDieTest, AnArmourWithoutCollapseFramesStillEndsTheFall)
{
	setArmor("STR_PALID_ARMOR", "{deathFrames: 0}");
	for (int damageType : {HIGH_EXPLOSIVE, LASER})
	{
		SCOPED_TRACE(damageType);
		Battlefield &b = open({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE, 3}, {"SOLDIER", Position(6, 6, 0)}});
		start(b);
		CombatUnit *alien = at(Position(2, 2, 0));
		ASSERT_NE(kill(alien, damageType), nullptr);
		EXPECT_EQ(drain(), damageType == HIGH_EXPLOSIVE ? 1 : 2);
		EXPECT_EQ(alien->getStatus(), CombatUnit::STATUS_DEAD);
		EXPECT_EQ(alien->getFallPhase(), 0);
	}
}

TEST_F(UnitDieTest, AnUnconsciousSoldierWhoDiesOfWoundsStaysDownSilently)
{
	// Whichever way it lies: it does not get up to turn.
	Language language;
	// 3 is the direction a fall ends in and 5 is not. Both must take one tick and keep their
	// direction, which shows that the turn is skipped rather than already done.
	for (int direction : {3, 5})
	{
		SCOPED_TRACE(direction);
		Battlefield &b = open({{"SOLDIER", Position(3, 3, 0), 0, direction}, {"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}});
		start(b);
		CombatUnit *soldier = at(Position(3, 3, 0));
		soldier->setStatus(CombatUnit::STATUS_UNCONSCIOUS);
		// The body it left when it fell.
		CombatItem *body = fixture->addGroundItem("STR_KERU_CORPSE", Position(3, 3, 0));
		body->setUnit(soldier);
		game->setLanguage(&language);
		UnitDieBState *state = kill(soldier, NO_WEAPON);
		ASSERT_NE(state, nullptr);
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_DEAD);
		EXPECT_EQ(drain(), 1);
		EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_DEAD);
		EXPECT_TRUE(sounds.empty());
		EXPECT_EQ(popUps(), (std::vector<std::string>{"showInfoboxOK STR_HAS_DIED_FROM_A_FATAL_WOUND_MALE"}));
		// The body has made way for the corpse.
		EXPECT_EQ(b.getDiscardedItems(), (std::vector<CombatItem *>{body}));
		// One item is left, a new one tied to the same soldier: the earlier body is moved to the
		// discarded items, not reused.
		ASSERT_EQ(b.tileAt(Position(3, 3, 0))->getItems().size(), 1u);
		EXPECT_NE(b.tileAt(Position(3, 3, 0))->getItems()[0], body);
		EXPECT_EQ(b.tileAt(Position(3, 3, 0))->getItems()[0]->getUnit(), soldier);
		EXPECT_EQ(soldier->getDirection(), direction);
	}
}

TEST_F(UnitDieTest, AStunnedAlienThatCannotBeTakenAliveEndsDead)
{
	Battlefield &b = open({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE, 3}, {"SOLDIER", Position(6, 6, 0)}});
	start(b);
	CombatUnit *alien = at(Position(2, 2, 0));
	alien->setSpecab(1);
	// Stun equal to health is enough to make the unit a casualty, though its health is still above
	// 0 here. The check at the end that health is 0 shows that the stun was turned into a real
	// death.
	alien->setStunlevel(alien->getHealth());
	game->checkCasualties(nullptr, nullptr, false, false);
	ASSERT_NE(dying(), nullptr);
	// Already facing 3, so there are no turns: phases 0, 1 and 2, then the tick that ends it.
	EXPECT_EQ(drain(), 4);
	EXPECT_EQ(alien->getStatus(), CombatUnit::STATUS_DEAD);
	EXPECT_EQ(alien->getHealth(), 0);
	// A stun is silent.
	EXPECT_TRUE(sounds.empty());
}

TEST_F(UnitDieTest, ALargeUnitLeavesOneCorpsePerCellInRowOrderAndKeepsWhatItCarries)
{
	struct Case
	{
		std::string corpses;
		// The first item type expected on each of the four cells, or an empty string for a cell
		// without a corpse.
		std::vector<std::string> cells;
	};
	const std::vector<Case> cases = {
		{"[STR_PALID_CORPSE, STR_VORRIN_CORPSE, STR_OSSUAN_CORPSE, STR_HUSK_CORPSE]",
			{"STR_PALID_CORPSE", "STR_VORRIN_CORPSE", "STR_OSSUAN_CORPSE", "STR_HUSK_CORPSE"}},
		// Too short a list, or a name with no item: that cell gets none.
		{"[STR_PALID_CORPSE, STR_VORRIN_CORPSE, STR_OSSUAN_CORPSE]",
			{"STR_PALID_CORPSE", "STR_VORRIN_CORPSE", "STR_OSSUAN_CORPSE", ""}},
		{"[STR_PALID_CORPSE, NO_SUCH_ITEM, STR_OSSUAN_CORPSE, STR_HUSK_CORPSE]",
			{"STR_PALID_CORPSE", "", "STR_OSSUAN_CORPSE", "STR_HUSK_CORPSE"}},
	};
	// Row order, x before y, matching the corpse list by index. A bad name at index 1 leaves (5,
	// 4) bare while (4, 5) still gets the entry at index 2: a gap does not shift the later
	// corpses.
	const std::vector<Position> cells = {Position(4, 4, 0), Position(5, 4, 0), Position(4, 5, 0), Position(5, 5, 0)};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.corpses);
		setArmor("STR_ROVER_ARMOR", "{corpseBattle: " + c.corpses + "}");
		Battlefield &b = open({{"STR_ROVER_CANNON", Position(4, 4, 0), 0, 3}, {"STR_PALID_SOLDIER", Position(0, 0, 0), HOSTILE}});
		start(b);
		CombatUnit *rover = at(Position(4, 4, 0));
		ASSERT_EQ(rover->getSize(), 2);
		CombatItem *cannon = fixture->addItem("STR_ROVER_CANNON", rover, "STR_RIGHT_HAND");
		CombatItem *shells = fixture->loadItem(cannon, "STR_ROVER_SHELLS");
		(void)shells;
		kill(rover, HIGH_EXPLOSIVE);
		EXPECT_EQ(drain(), 1);
		std::vector<std::string> found;
		int lastId = -1;
		for (const Position &cell : cells)
		{
			EXPECT_EQ(b.tileAt(cell)->getUnit(), nullptr);
			const std::vector<std::string> names = groundItems(cell);
			found.push_back(names.empty() ? std::string() : names.front());
			if (!names.empty())
			{
				const CombatItem *corpse = b.tileAt(cell)->getItems().front();
				EXPECT_EQ(corpse->getUnit(), rover);
				// Rising ids show that the corpses were created in the same order as the cells; a
				// cell with none is passed over.
				EXPECT_GT(corpse->getId(), lastId);
				lastId = corpse->getId();
			}
		}
		EXPECT_EQ(found, c.cells);
		// A large unit drops nothing: what it carried stays its own, in no inventory.
		EXPECT_TRUE(rover->getInventory().empty());
		EXPECT_EQ(cannon->getOwner(), rover);
		EXPECT_EQ(cannon->getTile(), nullptr);
	}
}

// Both aliens lose their inventory, but the option holds back the weapon only for the dead one.
// The stunned alien's pistol lands on the cell ahead of its body.
TEST_F(UnitDieTest, WithSelfDestructingWeaponsADeadAlienDropsNothingButAStunnedOneDoes)
{
	Options::weaponSelfDestruction = true;
	for (bool stunned : {false, true})
	{
		SCOPED_TRACE(stunned);
		Battlefield &b = open({{"STR_PALID_SOLDIER", Position(2, 2, 0), HOSTILE, 3}, {"SOLDIER", Position(6, 6, 0)}});
		start(b);
		CombatUnit *alien = at(Position(2, 2, 0));
		CombatItem *pistol = fixture->addItem("STR_ION_PISTOL", alien, "STR_RIGHT_HAND");
		if (stunned)
		{
			alien->setStunlevel(alien->getHealth());
			game->checkCasualties(nullptr, nullptr, false, false);
		}
		else
			kill(alien, LASER);
		drain();
		EXPECT_EQ(alien->getStatus(), stunned ? CombatUnit::STATUS_UNCONSCIOUS : CombatUnit::STATUS_DEAD);
		EXPECT_TRUE(alien->getInventory().empty());
		if (stunned)
		{
			EXPECT_EQ(groundItems(Position(2, 2, 0)), (std::vector<std::string>{"STR_ION_PISTOL", "STR_PALID_CORPSE"}));
		}
		else
		{
			EXPECT_EQ(groundItems(Position(2, 2, 0)), (std::vector<std::string>{"STR_PALID_CORPSE"}));
			// It stays in the battle, held by no inventory.
			EXPECT_EQ(pistol->getOwner(), alien);
			EXPECT_EQ(pistol->getTile(), nullptr);
		}
	}
}

// Deaths from wounds and stuns are reported with an OK button even with the option off; a death by
// weapon is reported only with it on, in the plain pop-up.
TEST_F(UnitDieTest, APlayerUnitsFallIsReportedInTheFormOfItsGender)
{
	struct Case
	{
		int gender, damageType;
		bool stun, notify;
		std::string popUp;
	};
	const std::vector<Case> cases = {
		{0, NO_WEAPON, false, false, "showInfoboxOK STR_HAS_DIED_FROM_A_FATAL_WOUND_MALE"},
		{1, NO_WEAPON, false, false, "showInfoboxOK STR_HAS_DIED_FROM_A_FATAL_WOUND_FEMALE"},
		{1, LASER, false, false, ""},
		{1, LASER, false, true, "showInfobox STR_HAS_BEEN_KILLED_FEMALE"},
		{0, LASER, false, true, "showInfobox STR_HAS_BEEN_KILLED_MALE"},
		{1, 0, true, false, "showInfoboxOK STR_HAS_BECOME_UNCONSCIOUS_FEMALE"},
	};
	// No strings are loaded into it, so the pop-ups are matched by string id with the ending for
	// the gender.
	Language language;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.popUp);
		Options::battleNotifyDeath = c.notify;
		Battlefield &b = open({{"SOLDIER", Position(3, 3, 0), 0, 3}, {"SOLDIER", Position(4, 4, 0), 0, 3},
			{"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}});
		CombatUnit *fallen = at(Position(3, 3, 0));
		// The map has two soldiers, and the one with the wanted gender is made to fall; the
		// assertion below stops the test if neither has it.
		if (fallen->getGender() != c.gender)
			fallen = at(Position(4, 4, 0));
		ASSERT_EQ(fallen->getGender(), c.gender);
		start(b).setLanguage(&language);
		sounds.clear();
		if (c.stun)
		{
			fallen->setStunlevel(fallen->getHealth());
			game->checkCasualties(nullptr, nullptr, false, false);
		}
		else
			kill(fallen, c.damageType);
		drain();
		EXPECT_EQ(popUps(), c.popUp.empty() ? std::vector<std::string>() : std::vector<std::string>{c.popUp});
		if (!c.stun && c.damageType == LASER)
		{
			// A laser death screams once, and the sound must lie in the range for the gender, both
			// ends included.
			ASSERT_EQ(sounds.size(), 1u);
			const bool female = c.gender == 1;
			EXPECT_GE(sounds[0], female ? UnitDieBState::FEMALE_SCREAM_FIRST : UnitDieBState::MALE_SCREAM_FIRST);
			EXPECT_LE(sounds[0], female ? UnitDieBState::FEMALE_SCREAM_LAST : UnitDieBState::MALE_SCREAM_LAST);
		}
	}
}

TEST_F(UnitDieTest, AUnitWithASpawnUnitTurnsIntoItFacingAsItFell)
{
	Battlefield &b = open({{"SOLDIER", Position(3, 3, 0), 0, 6}, {"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}});
	start(b);
	CombatUnit *soldier = at(Position(3, 3, 0));
	soldier->setSpawnUnit("STR_BROODER_TERRORIST");
	kill(soldier, LASER);
	drain();
	EXPECT_EQ(soldier->getStatus(), CombatUnit::STATUS_DEAD);
	CombatUnit *born = at(Position(3, 3, 0));
	ASSERT_NE(born, nullptr);
	ASSERT_NE(born, soldier);
	EXPECT_EQ(born->getType(), "STR_BROODER_TERRORIST");
	// The soldier turned from 6 to 3 while falling. The new unit appears facing 3 with 6 as its
	// target, so it starts out turning back to the way the soldier faced before the death.
	EXPECT_EQ(born->getDirection(), 3);
	EXPECT_EQ(born->getTargetDirection(), 6);
	EXPECT_EQ(born->getStatus(), CombatUnit::STATUS_TURNING);
	EXPECT_TRUE(popUps().empty());
	// No corpse: the body became the new unit.
	EXPECT_TRUE(groundItems(Position(3, 3, 0)).empty());
}

TEST_F(UnitDieTest, TheLastAliensDeathEndsThePlayersTurnWithAutoEnd)
{
	for (bool autoEnd : {false, true})
	{
		SCOPED_TRACE(autoEnd);
		Options::battleAutoEnd = autoEnd;
		Battlefield &b = open({{"SOLDIER", Position(3, 3, 0)}, {"STR_PALID_SOLDIER", Position(5, 5, 0), HOSTILE, 3}});
		start(b);
		// A selected soldier makes the last check meaningful: the selection survives the death
		// without auto-end and is cleared when the turn passes.
		b.setSelectedUnit(at(Position(3, 3, 0)));
		kill(at(Position(5, 5, 0)), HIGH_EXPLOSIVE);
		// High explosive finishes the death in one step, so the change of side has to happen in
		// that same step.
		game->stepFrontState();
		EXPECT_EQ(screen.callsTo("showNextTurn").size(), autoEnd ? 1u : 0u);
		EXPECT_EQ(b.getSide(), autoEnd ? Battlefield::SIDE_HOSTILE : Battlefield::SIDE_PLAYER);
		EXPECT_EQ(b.getSelectedUnit() == nullptr, autoEnd);
	}
}

TEST_F(UnitDieTest, RouteNodesNearADyingAlienAreNoLongerPatrolled)
{
	BattleFixture::AsciiMap map;
	map.levels = {std::vector<std::string>(8, "........")};
	map.units = {{"STR_PALID_SOLDIER", Position(3, 3, 0), HOSTILE, 3}, {"SOLDIER", Position(7, 7, 0)}};
	for (const Position &p : {Position(3, 3, 0), Position(4, 4, 0), Position(5, 3, 0)})
	{
		BattleFixture::NodePlacement node;
		node.position = p;
		map.nodes.push_back(node);
	}
	// This node starts with the flag already set next to another one, so the expected value shows
	// both that marking it again changes nothing and that the other flag is kept.
	map.nodes[0].type = RouteNode::TYPE_NO_PATROL | RouteNode::TYPE_SMALL;
	Battlefield &b = fixture->fromAscii(map);
	start(b);
	// No drain follows: the nodes are marked by the time the death state is in the queue. The node
	// at squared distance 2 gets the flag and the one at 4 does not.
	kill(at(Position(3, 3, 0)), LASER);
	std::vector<int> types;
	for (const RouteNode *node : b.getNodes())
		types.push_back(node->getType());
	// Squared distances 0, 2 and 4: the flag is set once, never added twice.
	EXPECT_EQ(types, (std::vector<int>{RouteNode::TYPE_NO_PATROL | RouteNode::TYPE_SMALL, RouteNode::TYPE_NO_PATROL, 0}));
}

TEST_F(UnitDieTest, ASoldierARoverAndAnAlienDieInTurnRedrawnEveryTick)
{
	Options::battleNotifyDeath = true;
	Battlefield &b = open({{"SOLDIER", Position(1, 1, 0), 0, 3}, {"STR_ROVER_CANNON", Position(4, 1, 0), 0, 3},
		{"STR_PALID_SOLDIER", Position(2, 5, 0), HOSTILE, 1}, {"STR_PALID_SOLDIER", Position(6, 6, 0), HOSTILE}});
	Language language;
	start(b).setLanguage(&language);
	struct Death
	{
		Position cell;
		int damageType;
		int ticks;
		std::vector<std::string> popUps;
	};
	// The soldier faces 3 and needs the four ticks of the collapse; the rover dies by explosion in
	// one; the alien faces 1, so two turns and four ticks make 6. No pop-up is expected for the
	// rover, though it is the player's and the option is on.
	const std::vector<Death> deaths = {{Position(1, 1, 0), LASER, 4, {"showInfobox STR_HAS_BEEN_KILLED_MALE"}},
		{Position(4, 1, 0), HIGH_EXPLOSIVE, 1, {}}, {Position(2, 5, 0), LASER, 6, {}}};
	for (const Death &d : deaths)
	{
		SCOPED_TRACE(d.cell);
		CombatUnit *unit = at(d.cell);
		ASSERT_NE(unit, nullptr);
		// Each death is counted from an empty record, so the number of redraws must equal that
		// unit's own ticks.
		screen.calls.clear();
		kill(unit, d.damageType);
		EXPECT_EQ(drain(), d.ticks);
		EXPECT_EQ(unit->getStatus(), CombatUnit::STATUS_DEAD);
		EXPECT_EQ(screen.callsTo("cacheUnit"),
			std::vector<std::string>(size_t(d.ticks), "cacheUnit " + std::to_string(unit->getId())));
		EXPECT_EQ(popUps(), d.popUps);
		EXPECT_EQ(screen.callsTo("showPsiButton"), (std::vector<std::string>{"showPsiButton false", "showPsiButton false"}));
		EXPECT_FALSE(b.tileAt(d.cell)->getItems().empty());
	}
}

TEST_F(UnitDieTest, APalidShotAtOneHealthLiesDeadAndTheSaveHasItsCorpseAndWeaponOnItsCell)
{
	Battlefield &b = open({{"SOLDIER", Position(1, 2, 0), 0, 2}, {"STR_PALID_SOLDIER", Position(5, 2, 0), HOSTILE, 6}});
	start(b);
	// The impact below is queued directly; this entry lets the controller make real explosion
	// states as well, should the impact set one off.
	BattlescapeGame::links.explosion = [](BattlescapeGame *g, const Position &voxel, CombatItem *item, CombatUnit *unit,
										   MapTile *tile) { return new ExplosionBState(g, voxel, item, unit, tile); };
	CombatUnit *soldier = at(Position(1, 2, 0)), *palid = at(Position(5, 2, 0));
	CombatItem *carbine = fixture->addItem("STR_CARBINE", soldier, "STR_RIGHT_HAND");
	CombatItem *clip = fixture->loadItem(carbine, "STR_CARBINE_MAG");
	CombatItem *pistol = fixture->addItem("STR_ION_PISTOL", palid, "STR_RIGHT_HAND");
	// One health point and no armour on any side, so a single point of damage kills.
	palid->setHealth(1);
	for (int side = 0; side < CombatUnit::SIDES; ++side)
		palid->setArmor(side, 0);
	soldier->getVisibleUnits().push_back(palid);

	// The bullet's impact on the Palid, where the soldier's snap shot ends.
	game->queueBack(new ExplosionBState(game.get(), Position(5 * 16 + 8, 2 * 16 + 8, 10), clip, soldier));
	// Runs the explosion and also the death it brings about, since stepping goes on until the
	// queue is empty.
	drain();
	ASSERT_EQ(palid->getStatus(), CombatUnit::STATUS_DEAD);
	EXPECT_EQ(soldier->getKills(), 1);

	YAML::Emitter out;
	b.save(out);
	// Read back from the written text, so the checks cover what a save would hold rather than the
	// objects in memory.
	const YAML::Node saved = YAML::Load(out.c_str());
	std::vector<std::string> onCell;
	for (const YAML::Node &item : saved["items"])
	{
		// Reading the position throws if an item has none, so the loop also requires one on every
		// saved item. Matches are kept in saved order, weapon before corpse.
		if (item["position"].as<std::vector<int>>() == std::vector<int>{5, 2, 0})
			onCell.push_back(item["type"].as<std::string>() + " " + item["inventoryslot"].as<std::string>());
	}
	EXPECT_EQ(onCell, (std::vector<std::string>{"STR_ION_PISTOL STR_GROUND", "STR_PALID_CORPSE STR_GROUND"}));
	// Unlike the weapons of a large unit or a self-destructing one, a dropped weapon no longer
	// belongs to the dead.
	EXPECT_EQ(pistol->getOwner(), nullptr);
	for (const YAML::Node &unit : saved["units"])
	{
		if (unit["id"].as<int>() == palid->getId())
		{
			EXPECT_EQ(unit["status"].as<int>(), CombatUnit::STATUS_DEAD);
		}
	}
}
