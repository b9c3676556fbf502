/*
 * Drives the battle controller through ends of turn, casualty checks, live-unit tallies and
 * proximity charges, and compares what happened with numbers worked out by hand. A test builds a
 * battle through the fixture, passes it to start() to get the controller, then calls the
 * controller entry point it is about. Explosions, deaths, log lines and screen calls are read back
 * from recorded lists, which are cleared wherever earlier entries would spoil a count. Queued
 * states need stepFrontState() or runUntilSide() to move on, so the place of those calls decides
 * what can be asserted.
 */
#include <gtest/gtest.h>
#include "BattleControllerSupport.h"
#include "Campaign/Soldier.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "fixtures/UrbanTerrain.h"

using namespace Orvane;
using Fixtures::BattleFixture;

namespace
{

using EndOfTurnTest = ControllerTest;

// Follows one full round: the player's end takes the grenade from 3 to 2, the hostile end from 2
// to 1, and the neutral end leaves it at 1.
TEST_F(EndOfTurnTest, FusesCountDownOnThePlayerAndHostileEndsOnly)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatItem *grenade = b.getUnits()[1]->getItem("STR_BELT", 0, 0);
	ASSERT_EQ(4, grenade->getRules()->getBattleType());
	ASSERT_EQ(3, grenade->getFuseTimer());
	CombatItem *charge = b.getUnits()[1]->getItem("STR_BELT", 1, 0);
	ASSERT_EQ(5, charge->getRules()->getBattleType());
	// Set before the first end of turn, so the same two ticks bring it from 4 to 2.
	charge->setFuseTimer(4);

	g.requestEndTurn();
	EXPECT_EQ(2, grenade->getFuseTimer());
	ASSERT_GE(runUntilSide(Battlefield::SIDE_NEUTRAL), 0);
	EXPECT_EQ(1, grenade->getFuseTimer());
	ASSERT_GE(runUntilSide(Battlefield::SIDE_PLAYER), 0);
	EXPECT_EQ(1, grenade->getFuseTimer());
	EXPECT_EQ(2, charge->getFuseTimer());
}

TEST_F(EndOfTurnTest, GrenadesOnTheGroundGoOffOneAfterTheOther)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	// One on the raised floor by the steps: the blast starts above its surface.
	CombatItem *first = fixture->addGroundItem("STR_FRAG_GRENADE", Position(7, 2, 0));
	CombatItem *second = fixture->addGroundItem("STR_FRAG_GRENADE", Position(4, 6, 0));
	// Zero makes both grenades due at the very next end of turn.
	first->setFuseTimer(0);
	second->setFuseTimer(0);
	// A raised floor has a negative surface level, so the sign is turned to get a height. The
	// check that follows makes sure the tile really is raised, or the height of the blast would
	// prove nothing.
	const int raise = -b.tileAt(Position(7, 2, 0))->surfaceLevel();
	ASSERT_GT(raise, 0);

	g.requestEndTurn();
	// Only one grenade may start here. The side stays the player's and a null entry waits behind
	// the explosion, so the end of turn is taken up again once the blast is over.
	ASSERT_EQ(1u, explosions.size());
	// A tile is 16 wide and the blast sits in its middle: 7 x 16 + 8 = 120 and 2 x 16 + 8 = 40.
	EXPECT_EQ(Position(7 * 16 + 8, 2 * 16 + 8, raise), explosions[0].first);
	EXPECT_EQ(first->getId(), explosions[0].second);
	EXPECT_EQ(Battlefield::SIDE_PLAYER, b.getSide());
	ASSERT_EQ(2u, g.getStates().size());
	EXPECT_EQ(nullptr, g.getStates().back());

	g.stepFrontState(); // the first explosion ends; the end of turn finds the second grenade
	ASSERT_EQ(2u, explosions.size());
	EXPECT_EQ(Position(4 * 16 + 8, 6 * 16 + 8, 0), explosions[1].first);
	EXPECT_EQ(Battlefield::SIDE_PLAYER, b.getSide());
	// With no grenade left to find, the end of this explosion lets the side change, and the turn
	// screen is shown once for the whole chain.
	g.stepFrontState();
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, b.getSide());
	EXPECT_EQ(2u, explosions.size());
	EXPECT_EQ(1u, screen.callsTo("showNextTurn").size());
}

TEST_F(EndOfTurnTest, TerrainWaitingToExplodeGoesOffAtItsCorner)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	MapTile *pending = b.tileAt(Position(3, 4, 1));
	// The lambda holds the local variable by reference, so changing it later changes what the
	// controller is told.
	BattlescapeGame::links.findPendingDetonation = [&](TileEngine *) { return pending; };
	g.requestEndTurn();
	ASSERT_EQ(1u, explosions.size());
	// Terrain uses the tile's corner, without the 8 added for items: 3 x 16 = 48, 4 x 16 = 64, 1 x
	// 24 = 24. No item is behind the blast, hence the id -1.
	EXPECT_EQ(Position(48, 64, 24), explosions[0].first);
	EXPECT_EQ(-1, explosions[0].second);
	// Must come before the step, or the resumed end of turn would be handed the same tile again.
	pending = nullptr;
	g.stepFrontState();
	EXPECT_EQ(Battlefield::SIDE_HOSTILE, b.getSide());
}

TEST_F(EndOfTurnTest, TheObjectiveEndsTheBattleWithTheLivePlayerCount)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	// The option is off only while the objective is marked and is put back before the turn ends,
	// so the finish expected below belongs to requestEndTurn().
	bool autoEnd = Options::battleAutoEnd;
	Options::battleAutoEnd = false;
	b.markObjectiveDestroyed(true);
	Options::battleAutoEnd = autoEnd;
	g.requestEndTurn();
	EXPECT_EQ(std::vector<std::string>{"finishBattle false 3"}, screen.callsTo("finishBattle"));
	EXPECT_TRUE(screen.callsTo("showNextTurn").empty());
}

TEST_F(EndOfTurnTest, ABattleWithoutAliensLeadsToTheTurnScreen)
{
	Battlefield &b = fixture->standard();
	// Health has to be zero before start(), because the deaths counted below are recorded while
	// the controller is being made.
	for (CombatUnit *unit : b.getUnits())
	{
		if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
			unit->setHealth(0);
	}
	BattlescapeGame &g = start(b);
	// Down already: they die silently when the controller is made.
	size_t silent = 0;
	for (const auto &death : deaths)
		silent += death.second == -4 ? 1 : 0;
	EXPECT_EQ(6u, silent);
	// The queued deaths are played out first, so that the end of turn below begins with an idle
	// controller.
	while (g.isBusy())
		g.stepFrontState();
	for (CombatUnit *unit : b.getUnits())
	{
		if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
			unit->setStatus(CombatUnit::STATUS_DEAD);
	}
	// A count can't be -1, so the 0 expected for the aliens shows that the tally wrote it.
	int hostile = -1, player = -1;
	g.countLiveUnits(hostile, player, false);
	EXPECT_EQ(0, hostile);
	EXPECT_EQ(3, player);
	// Drops what start() and the deaths put on the screen, so the counts below cover this end of
	// turn alone.
	screen.calls.clear();
	g.requestEndTurn();
	EXPECT_EQ(1u, screen.callsTo("showNextTurn").size());
	EXPECT_TRUE(screen.callsTo("refreshUnitPanel").empty());
}

using CasualtyTest = ControllerTest;

// One unit dies and one is stunned in each case, and only the death depends on the cause. A hidden
// death of type 3 is recorded as -3 - 1 = -4.
TEST_F(CasualtyTest, DeathAndStunStatesByCause)
{
	struct Case
	{
		const char *cause;
		int expected; // damage type, or -type - 1 when silent
	};
	for (const Case &c : {Case{"weapon", 3}, Case{"hidden", -4}, Case{"terrain", 3}, Case{"none", 0}})
	{
		SCOPED_TRACE(c.cause);
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		b.setSelectedUnit(b.getUnits()[0]);
		deaths.clear();
		log.clear();
		CombatUnit *victim = unitOfType("STR_PALID_LEADER");
		CombatUnit *stunned = unitOfType("STR_OSSUAN_SOLDIER");
		victim->setHealth(0);
		// Stun equal to health is already enough to knock the unit out.
		stunned->setStunlevel(stunned->getHealth());
		const std::string cause = c.cause;
		CombatItem *rocket = b.getUnits()[1]->getItem("STR_LEFT_HAND")->getAmmoItem();
		g.checkCasualties(cause == "weapon" ? rocket : nullptr, nullptr, cause == "hidden", cause == "terrain");
		ASSERT_EQ(2u, deaths.size());
		// The weapon case takes its type from the rocket itself, the other cases from the table.
		EXPECT_EQ(std::make_pair(victim->getId(), cause == "weapon" ? rocket->getRules()->getDamageType() : c.expected),
			deaths[0]);
		// Read the same way, -7 is type 6 and silent, whatever the cause of the other unit's
		// death.
		EXPECT_EQ(std::make_pair(stunned->getId(), -7), deaths[1]);
		// Both queued behind the front, the first started.
		EXPECT_EQ((std::vector<std::string>{"die " + std::to_string(victim->getId()) + " start"}), log);
		// One step for each of the two queued states, before the next case builds a new battle.
		g.stepFrontState();
		g.stepFrontState();
	}
}

TEST_F(CasualtyTest, MoraleOfAKillLeftToRight)
{
	Battlefield &b = fixture->newBattle(10, 10, 1);
	// Soldiers of ranks 0 and 1: no leadership.
	Soldier *witness = fixture->soldier(3);
	UnitStats stats = witness->getCurrentStats();
	stats.bravery = 30;
	// Changed on the soldier before addSoldier() makes the unit, so the 30 reaches the morale sum
	// below.
	witness->setCurrentStats(stats);
	CombatUnit *brave = fixture->addSoldier(3, Position(1, 1, 0));
	CombatUnit *victim = fixture->addSoldier(4, Position(2, 1, 0));
	CombatUnit *killer = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(8, 8, 0));
	CombatUnit *other = fixture->addUnit("STR_PALID_SOLDIER", CombatUnit::FACTION_HOSTILE, Position(8, 6, 0));
	b.placeUnitsOnTiles();
	// Both factors are 100, so leadership changes nothing in the sum below.
	ASSERT_EQ(100, b.moraleLossFactor(nullptr));
	ASSERT_EQ(100, b.moraleLossFactor(victim));
	BattlescapeGame &g = start(b);
	for (CombatUnit *unit : b.getUnits())
		unit->setMorale(50);
	victim->setHealth(0);
	g.checkCasualties(nullptr, killer, false, false);
	// (110 - 30) / 10 = 8; 8 x 100 x -200 = -160000; / 100 / 100 = -16.
	EXPECT_EQ(34, brave->getMorale());
	// The killer gets 20 for the kill plus the 10 its whole side gets; the other alien gets the 10
	// alone.
	EXPECT_EQ(50 + 20 + 10, killer->getMorale());
	EXPECT_EQ(60, other->getMorale());
	EXPECT_EQ(1, killer->getKills());
	EXPECT_EQ(CombatUnit::FACTION_HOSTILE, victim->getKilledBy());
}

TEST_F(CasualtyTest, ACivilianKillUnderARankThreeSeniorCostsEight)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	CombatUnit *killer = b.getUnits()[0];
	ASSERT_EQ(3, b.seniorPlayerUnit()->getRankInt());
	ASSERT_EQ(115, b.moraleLossFactor(nullptr));
	killer->setMorale(100);
	CombatUnit *civilian = unitOfType("MALE_CIVILIAN");
	CombatUnit *alien = unitOfType("STR_PALID_SOLDIER");
	alien->setMorale(50);
	civilian->setHealth(0);
	g.checkCasualties(nullptr, killer, false, false);
	EXPECT_EQ(92, killer->getMorale());
	EXPECT_EQ(50, alien->getMorale()); // a civilian's death moves no side
	// The first civilian is marked as already falling, so the gain checked next comes from the
	// second death alone.
	civilian->setStatus(CombatUnit::STATUS_COLLAPSING);
	// An alien killing a civilian gains 10.
	CombatUnit *other = unitOfType("FEMALE_CIVILIAN");
	other->setHealth(0);
	g.checkCasualties(nullptr, alien, false, false);
	EXPECT_EQ(60, alien->getMorale());
}

TEST_F(CasualtyTest, TheTallyWithAndWithoutPsionicCapture)
{
	Battlefield &b = fixture->standard();
	BattlescapeGame &g = start(b);
	// Five live aliens, one of them now the player's; one soldier under alien control.
	unitOfType("STR_PALID_LEADER")->setFaction(CombatUnit::FACTION_PLAYER);
	b.getUnits()[0]->setFaction(CombatUnit::FACTION_HOSTILE);
	struct Case
	{
		bool capture;
		int hostile, player;
	};
	// Without capture, five aliens and the controlled soldier make 6 hostiles. With it the
	// controlled alien drops out: 4 + 1 = 5. The player keeps 3 - 1 = 2 both times, as the
	// controlled alien is never added to that side.
	for (const Case &c : {Case{false, 6, 2}, Case{true, 5, 2}})
	{
		SCOPED_TRACE(c.capture);
		Options::allowPsionicCapture = c.capture;
		int hostile = -1, player = -1;
		g.countLiveUnits(hostile, player, false);
		EXPECT_EQ(c.hostile, hostile);
		EXPECT_EQ(c.player, player);
	}
}

// The new unit joins the list being tallied and can itself convert, so a tally that went on to it
// would never finish. Each converting tally may add exactly one unit.
TEST_F(CasualtyTest, AConvertedUnitIsNotConvertedAgainInTheSameTally)
{
	// A husk that turns into a husk again.
	RuleUnit *husk = fixture->rules().getUnit("STR_HUSK");
	husk->load(YAML::Load("{type: STR_HUSK, specab: 3, spawnUnit: STR_HUSK}"), 0);
	Battlefield &b = fixture->standard();
	CombatUnit *first = fixture->addUnit("STR_HUSK", CombatUnit::FACTION_HOSTILE, Position(5, 8, 0));
	b.placeUnitsOnTiles();
	ASSERT_EQ(3, first->getSpecab());
	BattlescapeGame &g = start(b);
	const size_t units = b.getUnits().size();
	int hostile = 0, player = 0;
	g.countLiveUnits(hostile, player, true);
	ASSERT_EQ(units + 1, b.getUnits().size());
	CombatUnit *born = b.getUnits().back();
	// Cleared on the old unit, so a later tally passes it over.
	EXPECT_EQ(0, first->getSpecab());
	EXPECT_TRUE(first->isOutOfPlay());
	EXPECT_EQ(3, born->getSpecab());
	EXPECT_EQ(first->getPosition(), born->getPosition());
	EXPECT_EQ(born, b.tileAt(first->getPosition())->getUnit());
	EXPECT_EQ(CombatUnit::FACTION_HOSTILE, born->getFaction());
	EXPECT_EQ(0, born->getTU());
	// The next tally converts the new one, once.
	g.countLiveUnits(hostile, player, true);
	EXPECT_EQ(units + 2, b.getUnits().size());
	// Without conversion nothing changes.
	g.countLiveUnits(hostile, player, false);
	EXPECT_EQ(units + 2, b.getUnits().size());
}

using ProximityTest = ControllerTest;

TEST_F(ProximityTest, AChargeGoesOffNextToTheUnitOnly)
{
	struct Case
	{
		Position charge;
		bool goesOff;
	};
	for (const Case &c : {Case{Position(6, 4, 0), true}, Case{Position(8, 3, 0), false}, Case{Position(9, 3, 0), false},
			 Case{Position(8, 2, 0), true}, Case{Position(7, 2, 0), true}})
	{
		SCOPED_TRACE(c.charge);
		Battlefield &b = fixture->standard();
		BattlescapeGame &g = start(b);
		explosions.clear();
		CombatUnit *flyer = b.getUnits()[1];
		ASSERT_EQ(Position(7, 3, 0), flyer->getPosition());
		CombatItem *charge = fixture->addGroundItem("STR_PROXIMITY_CHARGE", c.charge);
		// The unit that left the charge sets it off too; having owned it gives no protection.
		charge->setPreviousOwner(flyer);
		// Beside the unit at (8, 3, 0), but not armed.
		charge->setFuseTimer(c.charge == Position(8, 3, 0) ? 1 : 0);
		// The unit stands at (7, 3, 0). Diagonal (6, 4) and (8, 2) and straight (7, 2) are one
		// tile away; (9, 3) is two away.
		EXPECT_EQ(c.goesOff, g.triggerProximityGrenades(flyer));
		EXPECT_EQ(c.goesOff ? 1u : 0u, explosions.size());
		if (c.goesOff)
		{
			const MapTile *tile = b.tileAt(c.charge);
			EXPECT_EQ(Position(c.charge.x * 16 + 8, c.charge.y * 16 + 8, -tile->surfaceLevel()), explosions[0].first);
			// A charge that went off must not still be the last item on its tile.
			EXPECT_TRUE(tile->getItems().empty() || tile->getItems().back() != charge);
		}
	}
}

}
