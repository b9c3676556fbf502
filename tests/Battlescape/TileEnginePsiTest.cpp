/*
 * Tests psionic attacks through TileEngine::resolvePsiAction: whether panic and mind control
 * succeed, what they do to the victim, and what both sides learn. The usual path is duel to set up
 * attacker and victim, rollNext to fix the random roll, then attack to build the action. The
 * options are global, so the fixture saves them before each test and puts them back after it.
 */
#include <gtest/gtest.h>
#include "BattleTestSupport.h"
#include "Battlescape/TileEngine.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Soldier.h"
#include "Engine/Options.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

struct TileEnginePsiTest : BattleTest
{
	bool oldAutoEnd = false, oldCapture = false, oldStrength = false;
	CombatUnit *actor = nullptr, *victim = nullptr;

	void SetUp() override
	{
		BattleTest::SetUp();
		oldAutoEnd = Options::battleAutoEnd;
		oldCapture = Options::allowPsionicCapture;
		oldStrength = Options::allowPsiStrengthImprovement;
	}
	void TearDown() override
	{
		Options::battleAutoEnd = oldAutoEnd;
		Options::allowPsionicCapture = oldCapture;
		Options::allowPsiStrengthImprovement = oldStrength;
		BattleTest::TearDown();
	}
	/// Soldier 1 (psi skill 60, strength 50: attack 60) ten cells west of soldier 3, turned
	/// hostile, with psi strength 40, skill 0 (defence 50) and the bravery given.
	void duel(int bravery)
	{
		fixture->fromAscii({{{"..........."}}, {}, {}});
		// The stats go into the campaign soldiers first, because addSoldier makes the battle units
		// from them below.
		UnitStats own = fixture->soldier(1)->getCurrentStats();
		own.psiSkill = 60;
		own.psiStrength = 50;
		fixture->soldier(1)->setCurrentStats(own);
		UnitStats their = fixture->soldier(3)->getCurrentStats();
		their.psiSkill = 0;
		their.psiStrength = 40;
		their.bravery = bravery;
		fixture->soldier(3)->setCurrentStats(their);
		actor = fixture->addSoldier(1, {0, 0, 0}, 2);
		victim = fixture->addSoldier(3, {10, 0, 0}, 6);
		victim->setFaction(CombatUnit::FACTION_HOSTILE);
		battle().placeUnitsOnTiles();
	}
	UnitAction attack(int type) const
	{
		UnitAction action;
		action.type = type;
		action.actor = actor;
		action.target = victim->getPosition();
		return action;
	}
	/// Draws until the next roll of an attack is the one given.
	static void rollNext(int wanted)
	{
		RNG::setSeed(1);
		for (;;)
		{
			// The seed is noted before each draw and put back once that draw gives the wanted
			// roll, so the next draw repeats it. The roll wanted must lie in 0 to 55, or the
			// search never ends.
			const uint64_t seed = RNG::getSeed();
			if (RNG::generate(0, 55) == wanted)
			{
				RNG::setSeed(seed);
				return;
			}
		}
	}
};

}

TEST_F(TileEnginePsiTest, PanicSucceedsWhenTheRollExceedsNoughtAndControlWhenItExceedsTwenty)
{
	const struct
	{
		int type, roll;
		bool success;
	} cases[] = {{UnitAction::PANIC_UNIT, 0, false}, {UnitAction::PANIC_UNIT, 1, true},
		{UnitAction::PANIC_UNIT, 55, true}, {UnitAction::MIND_CONTROL, 0, false},
		{UnitAction::MIND_CONTROL, 20, false}, {UnitAction::MIND_CONTROL, 21, true}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << "kind " << c.type << " roll " << c.roll);
		duel(60);
		// Comes right before the attack, since any draw in between would use up the chosen roll.
		rollNext(c.roll);
		const int morale = victim->getMorale();
		EXPECT_EQ(battle().getTileEngine()->resolvePsiAction(attack(c.type)), c.success);
		EXPECT_EQ(actor->getExpPsiSkill(), c.success ? 3 : 1);
		// Without the option the victim learns nothing.
		EXPECT_EQ(victim->getExpPsiStrength(), 0);
		const bool controlled = c.success && c.type == UnitAction::MIND_CONTROL;
		EXPECT_EQ(victim->getFaction(), controlled ? CombatUnit::FACTION_PLAYER : CombatUnit::FACTION_HOSTILE);
		const bool panicked = c.success && c.type == UnitAction::PANIC_UNIT;
		EXPECT_EQ(victim->getMorale(), panicked ? std::max(0, morale - 50) : morale);
	}
}

TEST_F(TileEnginePsiTest, PanicAgainstBraveryOf110ChangesNothingYetSucceeds)
{
	duel(110);
	// A roll of 1 is the lowest that lets panic through, so the unchanged morale comes from the
	// bravery and not from a failed attack.
	rollNext(1);
	const int morale = victim->getMorale();
	EXPECT_TRUE(battle().getTileEngine()->resolvePsiAction(attack(UnitAction::PANIC_UNIT)));
	EXPECT_EQ(victim->getMorale(), morale);
}

TEST_F(TileEnginePsiTest, TheVictimLearnsPsiStrengthOnlyWithTheOptionMostWhenItResists)
{
	Options::allowPsiStrengthImprovement = true;
	// The attack fails on 0 and succeeds on 30; resisting is worth 3 points, giving way 1, the
	// reverse of what the attacker earns.
	for (int roll : {0, 30})
	{
		duel(60);
		rollNext(roll);
		const bool resisted = !battle().getTileEngine()->resolvePsiAction(attack(UnitAction::PANIC_UNIT));
		EXPECT_EQ(resisted, roll == 0);
		EXPECT_EQ(victim->getExpPsiStrength(), resisted ? 3 : 1);
	}
}

TEST_F(TileEnginePsiTest, MindControlHandsTheVictimOverReadyToActAndEndsTheTurnWhenNoEnemyIsLeft)
{
	Options::battleAutoEnd = true;
	Options::allowPsionicCapture = true;
	fixture->fromAscii({{{"......"}}, {}, {}});
	UnitStats strong = fixture->soldier(1)->getCurrentStats();
	// No roll is fixed in this test; it relies on these stats winning whatever the dice give.
	strong.psiSkill = 100;
	strong.psiStrength = 100;
	fixture->soldier(1)->setCurrentStats(strong);
	actor = fixture->addSoldier(1, {0, 0, 0}, 2);
	victim = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, {3, 0, 0}, 6);
	battle().placeUnitsOnTiles();
	// No time units, barred from reselection and panicking: each is a state the takeover has to
	// undo, checked below.
	victim->setTU(0);
	victim->setDontReselect(true);
	victim->setStatus(CombatUnit::STATUS_PANICKING);
	battle().setSelectedUnit(actor);
	std::vector<std::string> calls;
	TileEngine::ControllerLink link;
	link.cancelAction = [&]() { calls.push_back("cancel"); };
	link.requestEndTurn = [&]() { calls.push_back("end turn"); };
	battle().getTileEngine()->setControllerLink(link);

	EXPECT_TRUE(battle().getTileEngine()->resolvePsiAction(attack(UnitAction::MIND_CONTROL)));
	EXPECT_EQ(victim->getFaction(), CombatUnit::FACTION_PLAYER);
	EXPECT_EQ(victim->getTU(), victim->getStats().tu);
	EXPECT_FALSE(victim->getDontReselect());
	EXPECT_EQ(victim->getStatus(), CombatUnit::STATUS_STANDING);
	EXPECT_EQ(battle().getSelectedUnit(), nullptr);
	EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "end turn"}));

	// With another alien about, or out of the player's turn, the battle goes on.
	for (int side : {Battlefield::SIDE_PLAYER, Battlefield::SIDE_HOSTILE})
	{
		calls.clear();
		victim->setFaction(CombatUnit::FACTION_HOSTILE);
		battle().setSide(side);
		// First a second alien is alive in the player's turn; then it is dead but the side is
		// hostile. So each pass has just one reason not to end the turn. The order matters, as
		// back() is the alien added in the first pass.
		if (side == Battlefield::SIDE_PLAYER)
		{
			fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, {5, 0, 0}, 6);
			battle().placeUnitsOnTiles();
		}
		else
			battle().getUnits().back()->setStatus(CombatUnit::STATUS_DEAD);
		EXPECT_TRUE(battle().getTileEngine()->resolvePsiAction(attack(UnitAction::MIND_CONTROL)));
		EXPECT_TRUE(calls.empty()) << side;
	}
}

TEST_F(TileEnginePsiTest, AnEmptyTargetCellOrAnotherKindOfActionIsNoAttack)
{
	duel(60);
	UnitAction action = attack(UnitAction::MIND_CONTROL);
	action.target = Position(5, 0, 0);
	EXPECT_FALSE(battle().getTileEngine()->resolvePsiAction(action));
	// The map is 11 cells wide, so this one lies off it.
	action.target = Position(50, 0, 0);
	EXPECT_FALSE(battle().getTileEngine()->resolvePsiAction(action));
	EXPECT_FALSE(battle().getTileEngine()->resolvePsiAction(attack(UnitAction::SNAP_SHOT)));
	// Even a failed attack earns 1 point, so 0 shows that none of the three counted as one.
	EXPECT_EQ(actor->getExpPsiSkill(), 0);
}
