/*
 * Checks the defence of a base without any screen, first the steps of the fire, then the settling
 * of the attack, then the whole road from spotting to assault. BaseDefenseSequence applies hits to
 * the UFO while it hands out steps, and runAll collects those steps for rows and countCells to
 * read. What the UFO's arrival means for the base is settled separately by resolveBaseAttack,
 * which either starts a battle or raises a lost-base notice. Battles are caught by a replaced
 * start function and land in the battles list, so none is really fought.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Ufo.h"
#include "Engine/RNG.h"
#include "Geoscape/BaseDefenseSequence.h"
#include "Geoscape/BaseDestruction.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleUfo.h"
#include "UpdatesFixture.h"

using namespace Orvane;

namespace
{

/// Defences that always hit or always miss, shields, and a base to put them in.
struct BaseDefense : Updates
{
	// The steps of the latest runAll only; each run clears them first.
	std::vector<BaseDefenseSequence::Step> steps;
	// The start function is static and outlives the fixture, so the previous one is kept here and
	// put back in TearDown.
	std::function<void(const std::string &, Base &, const std::string &)> oldStart;
	struct Battle
	{
		std::string mission, race;
		Base *base;
		// Both are read at the moment the battle starts, which shows what was already set before
		// the call.
		bool inBattle, paused;
	};
	std::vector<Battle> battles;

	void SetUp() override
	{
		Updates::SetUp();
		// Hit ratios of 0 and 100 take chance out of the fire. Against the scout used below, 25
		// damage is enough to crash it and 200 to destroy it, while the 50 of MISSER never lands.
		// The sound numbers all differ, so a step shows whose sound it carries.
		rules->loadFile(data.write("Ruleset/defences.rul", "facilities:\n"
			"  - {type: MISSER, defense: 50, hitRatio: 0, fireSound: 3, hitSound: 4}\n"
			"  - {type: CRASHER, defense: 25, hitRatio: 100, fireSound: 5, hitSound: 6}\n"
			"  - {type: KILLER, defense: 200, hitRatio: 100, fireSound: 7, hitSound: 8}\n"
			"  - {type: SHIELD, grav: true}\n"));
		oldStart = GeoscapeUpdates::startBaseDefence;
		// The function captures this fixture, so it must not stay installed once the test is over.
		GeoscapeUpdates::startBaseDefence = [this](const std::string &mission, Base &base, const std::string &race) {
			battles.push_back({mission, race, &base, base.isInBattlescape(), updates->isClockPaused()});
		};
	}
	void TearDown() override
	{
		GeoscapeUpdates::startBaseDefence = oldStart;
		Updates::TearDown();
	}

	/// A base of the facilities (a type, then "+" for one still being built), defences set up.
	Base *baseWith(const std::vector<std::string> &facilities, const std::string &rest = "")
	{
		// For {"MISSER", "SHIELD+"} the list becomes MISSER at x 0 with buildTime 0, then SHIELD
		// at x 1 with buildTime 5. Each facility takes the next x, so no two share a place.
		std::string yaml = "{lon: 0.3, lat: 0.1, name: Target, facilities: [";
		int x = 0;
		for (const std::string &facility : facilities)
		{
			// A name must not be empty, because back() needs a last character.
			const bool building = facility.back() == '+';
			yaml += (x == 0 ? "" : ", ") + std::string("{type: ") +
				(building ? facility.substr(0, facility.size() - 1) : facility) + ", x: " + std::to_string(x) +
				", y: 0, buildTime: " + (building ? "5" : "0") + "}";
			++x;
		}
		// The rest is pasted in right after the closing bracket, so it has to bring its own
		// leading comma, as in ", items: {TANK: 1}".
		Base *base = addBase(yaml + "]" + rest + "}");
		base->setupDefenses();
		return base;
	}
	Ufo *attacker(const std::string &type = "SCOUT")
	{
		// The UFO has no mission yet. Tests that look at the race of the battle must set one.
		auto *ufo = new Ufo(rules->getUfo(type));
		campaign->getUfos()->push_back(ufo);
		return ufo;
	}
	/// Every step until the way out shows, one more after it.
	void runAll(BaseDefenseSequence &sequence)
	{
		steps.clear();
		// The limit stops a sequence that never ends; the assertion after the loop then reports
		// it.
		for (int i = 0; i < 1000 && !sequence.isOver(); ++i)
			steps.push_back(sequence.nextStep());
		ASSERT_TRUE(sequence.isOver());
		// A step taken after the end must be blank: no row, no cell, no OK and no sound, with -1
		// standing for none.
		const BaseDefenseSequence::Step after = sequence.nextStep();
		EXPECT_TRUE(after.newRow.empty() && after.row == -1 && !after.showOk && after.sound == -1);
	}
	std::vector<std::vector<std::string>> rows() const
	{
		std::vector<std::vector<std::string>> found;
		for (const auto &step : steps)
			if (!step.newRow.empty())
				found.push_back(step.newRow);
		return found;
	}
	int countCells(const std::string &key) const
	{
		int n = 0;
		// The comparison counts as 1 or 0, so this adds up the steps that write the key.
		for (const auto &step : steps)
			n += step.cell == key;
		return n;
	}
};

TEST_F(BaseDefense, OneFacilityAnnouncesFiresAndResolvesThenShowsOk)
{
	Base *base = baseWith({"MISSER"});
	Ufo *ufo = attacker();
	BaseDefenseSequence sequence(*base, *ufo);
	runAll(sequence);
	ASSERT_EQ(steps.size(), 6u);
	EXPECT_TRUE(steps[0].showInit);
	// The row starts with its name and two blank cells, which later steps fill by column: firing
	// in 1, the result in 2.
	EXPECT_EQ(steps[1].newRow, (std::vector<std::string>{"MISSER", "", ""}));
	EXPECT_EQ(steps[2].row, 0);
	EXPECT_EQ(steps[2].column, 1);
	EXPECT_EQ(steps[2].cell, "STR_FIRING");
	EXPECT_EQ(steps[2].sound, 3);
	EXPECT_EQ(steps[3].column, 2);
	EXPECT_EQ(steps[3].cell, "STR_MISSED");
	// A miss is silent, although the facility has a hit sound of 4.
	EXPECT_EQ(steps[3].sound, -1);
	// The fifth ends the sequence, the sixth shows the way out.
	EXPECT_TRUE(steps[4].newRow.empty() && steps[4].row == -1 && !steps[4].showOk);
	EXPECT_TRUE(steps[5].showOk);
	EXPECT_EQ(rows().size(), 1u);
	EXPECT_EQ(ufo->getDamage(), 0);
}

TEST_F(BaseDefense, EveryFinishedShieldAddsARowAndAPass)
{
	struct Case
	{
		std::vector<std::string> facilities;
		int defences, shields;
	};
	const Case cases[] = {
		{{"MISSER"}, 1, 0},
		{{"MISSER", "SHIELD"}, 1, 1},
		{{"MISSER", "MISSER", "SHIELD"}, 2, 1},
		{{"SHIELD", "MISSER", "MISSER", "MISSER", "SHIELD"}, 3, 2},
		// A shield still being built does not count.
		{{"MISSER", "MISSER", "SHIELD+"}, 2, 0},
		{{"MISSER", "SHIELD", "SHIELD+"}, 1, 1},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(c.facilities));
		Base *base = baseWith(c.facilities);
		BaseDefenseSequence sequence(*base, *attacker());
		// A shield stands in the same facility list but is not counted among the defences.
		EXPECT_EQ(sequence.getDefenceCount(), c.defences);
		EXPECT_EQ(sequence.getGravShieldCount(), c.shields);
		runAll(sequence);
		int facilityRows = 0, shieldRows = 0;
		for (const auto &row : rows())
		{
			ASSERT_EQ(row.size(), 3u);
			++(row[0] == "STR_GRAV_SHIELD_REPELS_UFO" ? shieldRows : facilityRows);
		}
		// The defences fire once and then once more for each shield. Three defences and two
		// shields make (2 + 1) * 3 = 9 facility rows, with 2 shield rows between the passes.
		EXPECT_EQ(facilityRows, (c.shields + 1) * c.defences);
		EXPECT_EQ(shieldRows, c.shields);
		EXPECT_EQ(countCells("STR_FIRING"), (c.shields + 1) * c.defences);
		EXPECT_EQ(countCells("STR_MISSED"), (c.shields + 1) * c.defences);
		// Each cell goes to the row just added: rows count from 0 and shields take one.
		int row = -1;
		for (const auto &step : steps)
		{
			// A step's new row is counted before its cell is checked. The first row takes the
			// count from -1 to 0, and a shield's row moves it on as well, so the next facility's
			// cells land one row lower.
			row += step.newRow.empty() ? 0 : 1;
			if (step.row != -1)
			{
				EXPECT_EQ(step.row, row);
			}
		}
	}
}

TEST_F(BaseDefense, ADestroyingHitEndsTheFireWithTheDestroyedRow)
{
	Base *base = baseWith({"KILLER", "MISSER", "SHIELD"});
	Ufo *ufo = attacker();
	BaseDefenseSequence sequence(*base, *ufo);
	runAll(sequence);
	// The six are the opening text, the row, the firing, the hit, the destroyed row and OK. The
	// separate closing step of a missed fire is not there, as the destroyed row ends the sequence.
	ASSERT_EQ(steps.size(), 6u);
	EXPECT_EQ(steps[3].cell, "STR_HIT");
	EXPECT_EQ(steps[3].sound, 8);
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	// This row has two cells, not the three of a facility's row.
	EXPECT_EQ(steps[4].newRow, (std::vector<std::string>{"STR_UFO_DESTROYED", ""}));
	EXPECT_EQ(steps[4].sound, BaseDefenseSequence::UFO_DESTROYED_SOUND);
	EXPECT_TRUE(steps[5].showOk);
	// The second facility never fired, nor did the shield give a pass.
	EXPECT_EQ(countCells("STR_FIRING"), 1);
}

TEST_F(BaseDefense, ACrashingHitGoesOnAndTheAttackIsStillSettled)
{
	Base *base = baseWith({"CRASHER", "MISSER"});
	Ufo *ufo = attacker();
	BaseDefenseSequence sequence(*base, *ufo);
	runAll(sequence);
	EXPECT_EQ(ufo->getDamage(), 25);
	EXPECT_EQ(ufo->getStatus(), Ufo::CRASHED);
	// The crash does not stop the fire: CRASHER hits for 25, then MISSER still takes its shot.
	EXPECT_EQ(countCells("STR_FIRING"), 2);
	EXPECT_EQ(countCells("STR_HIT"), 1);
	// Nobody at the base: it is lost.
	updates->resolveBaseAttack(*base, *ufo);
	// Settling uses the UFO up even though it won, so the crashed one ends as destroyed and the
	// base is lost all the same.
	EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
	ASSERT_EQ(world.all<BaseDestroyedNotice>().size(), 1u);
	EXPECT_EQ(world.all<BaseDestroyedNotice>()[0].base, base);
	EXPECT_TRUE(battles.empty());
}

TEST_F(BaseDefense, WhoDefendsTheBaseDecidesBetweenBattleAndLoss)
{
	struct Case
	{
		const char *name;
		std::string rest;
		bool battle;
	};
	// soldier() gives a closed YAML map. The case below cuts off its last brace to add the
	// recovery key, then closes it again.
	const std::string wounded = soldier(1, "");
	const Case cases[] = {
		{"nobody", "", false},
		{"a tank in store", ", items: {TANK: 1}", true},
		{"a free soldier", ", soldiers: [" + soldier(1, "") + "]", true},
		{"a wounded soldier", ", soldiers: [" + wounded.substr(0, wounded.size() - 1) + ", recovery: 3}]", false},
		{"a crew at home", ", crafts: [{type: TRANSPORT, id: 1}], soldiers: [" + soldier(1, "TRANSPORT") + "]", true},
		{"a crew out", ", crafts: [{type: TRANSPORT, id: 1, status: STR_OUT}], soldiers: [" + soldier(1, "TRANSPORT") + "]",
			false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		// The cases share one world, so what the last one left is cleared. The clock is set
		// running again, or a pause left by an earlier battle would pass for one made by this
		// case.
		world.notices.clear();
		battles.clear();
		updates->setClockPaused(false);
		AlienMission *mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RETALIATION"));
		mission->setRace("STR_OSSUAN");
		campaign->getAlienMissions().push_back(mission);
		Base *base = baseWith({"MISSER"}, c.rest);
		Ufo *ufo = attacker();
		// The battle's race comes from the mission by way of the UFO, so this link is needed
		// before the attack is settled.
		ufo->setMission(mission);
		// No fire is run first; who is at the base is all that differs between the cases.
		updates->resolveBaseAttack(*base, *ufo);
		// The UFO is used up whether the base fights or falls.
		EXPECT_EQ(ufo->getStatus(), Ufo::DESTROYED);
		EXPECT_EQ(world.all<BaseDestroyedNotice>().size(), c.battle ? 0u : 1u);
		ASSERT_EQ(battles.size(), c.battle ? 1u : 0u);
		if (!c.battle)
			continue;
		EXPECT_EQ(battles[0].mission, "STR_BASE_DEFENSE");
		EXPECT_EQ(battles[0].base, base);
		EXPECT_EQ(battles[0].race, "STR_OSSUAN");
		// The base is marked as in battle and the clock is stopped before the start function is
		// called, not after it.
		EXPECT_TRUE(battles[0].inBattle);
		EXPECT_TRUE(battles[0].paused);
	}
}

/// The road of a retaliation: a UFO of the mission spots the target, the mission's next wave
/// is a battleship on the assault run, and it reaches the base with a missile battery.
struct RetaliationRoad : BaseDefense
{
	AlienMission *mission = nullptr;
	Ufo *spotter = nullptr;

	/// The battleship at the base, its screen queued.
	Ufo *assault(Base *target)
	{
		// A fixed seed makes the spotting and the flight come out the same in each run.
		RNG::setSeed(66);
		mission = new AlienMission(rules->getAlienMission("STR_ALIEN_RETALIATION"));
		mission->setRegion(rules.get(), "NORTH");
		mission->setRace("STR_OSSUAN");
		// A countdown this long keeps the next wave away while the target is being spotted. It is
		// cut to 30 afterwards, so that a single half-hour update sends the battleship.
		mission->setSpawnCountdown(30 * 1000);
		campaign->getAlienMissions().push_back(mission);
		spotter = addUfo(0, 0, Ufo::LANDED);
		spotter->setLongitude(target->getLongitude());
		spotter->setLatitude(target->getLatitude());
		// The spotter has to stay landed beside the target throughout: 200 ten-minute updates are
		// 120,000 seconds, well within this time.
		spotter->setSecondsRemaining(1000000);
		spotter->setMission(mission);
		for (int i = 0; i < 200 && !target->getRetaliationTarget(); ++i)
			updates->runTenMinuteUpdate();
		EXPECT_TRUE(target->getRetaliationTarget());
		mission->setSpawnCountdown(30);
		updates->runHalfHourUpdate();
		// One UFO is the spotter and the other the new wave, which was added last. The failure is
		// added by hand because a fatal assertion cannot be used in a function that returns a
		// value; callers check for null.
		if (campaign->getUfos()->size() != 2u)
		{
			ADD_FAILURE() << "no battleship";
			return nullptr;
		}
		Ufo *battleship = campaign->getUfos()->back();
		EXPECT_EQ(battleship->getRules()->getType(), "STR_BATTLESHIP");
		EXPECT_EQ(battleship->getTrajectory()->getId(), GeoscapeUpdates::RETALIATION_ASSAULT_RUN);
		world.notices.clear();
		// At most 5,000 steps of five seconds, about seven hours of flight; the loop ends as soon
		// as the attack is announced.
		for (int i = 0; i < 5000 && world.all<BaseDefenseNotice>().empty(); ++i)
			updates->runFiveSecondUpdate();
		const std::vector<BaseDefenseNotice> screens = world.all<BaseDefenseNotice>();
		if (screens.size() != 1u || screens[0].base != target || screens[0].ufo != battleship)
		{
			ADD_FAILURE() << "the battleship never attacked";
			return nullptr;
		}
		EXPECT_EQ(target->getDefenses().size(), 1u);
		EXPECT_TRUE(updates->isClockPaused());
		return battleship;
	}
	/// What the notice of a lost base does when it is made and when it is confirmed.
	void loseBase(Base *base)
	{
		// The mission and its UFOs go first, while the base they are found by still exists.
		BaseDestruction::removeRetaliation(*campaign, *base, world, world);
		BaseDestruction::removeBase(*campaign, base, world, world);
	}
};

TEST_F(RetaliationRoad, TheBatteryShootsTheUfoDownAndTheBaseIsSafe)
{
	Base *target = baseWith({"KILLER"});
	Ufo *battleship = assault(target);
	ASSERT_NE(battleship, nullptr);
	BaseDefenseSequence sequence(*target, *battleship);
	runAll(sequence);
	EXPECT_EQ(battleship->getStatus(), Ufo::DESTROYED);
	// Shot down, the attack is over: the next update clears the wreck away.
	updates->runFiveSecondUpdate();
	// Only the battleship is cleared away; the spotter was never shot at and stays.
	EXPECT_EQ(campaign->getUfos()->size(), 1u);
	EXPECT_EQ(campaign->getUfos()->front(), spotter);
	EXPECT_EQ(campaign->getBases()->back(), target);
	EXPECT_TRUE(battles.empty());
	EXPECT_TRUE(world.all<BaseDestroyedNotice>().empty());
}

TEST_F(RetaliationRoad, ABaseWithNobodyIsLostWithTheMissionAndItsUfos)
{
	Base *target = baseWith({"MISSER"});
	Ufo *battleship = assault(target);
	ASSERT_NE(battleship, nullptr);
	BaseDefenseSequence sequence(*target, *battleship);
	runAll(sequence);
	updates->resolveBaseAttack(*target, *battleship);
	ASSERT_EQ(world.all<BaseDestroyedNotice>().size(), 1u);
	// The fixture's world only collects notices, so the test itself does the work of making and
	// confirming this one.
	loseBase(world.all<BaseDestroyedNotice>()[0].base);
	// The spotter belongs to the same mission, so it goes together with the battleship.
	EXPECT_TRUE(campaign->getUfos()->empty());
	EXPECT_TRUE(campaign->getAlienMissions().empty());
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	EXPECT_EQ(campaign->getBases()->front(), home);
	// One more update goes over what remains, after the base, the mission and the UFOs have been
	// taken out.
	updates->runFiveSecondUpdate();
}

TEST_F(RetaliationRoad, SoldiersAtTheBaseFightTheBattle)
{
	Base *target = baseWith({"MISSER"}, ", soldiers: [" + soldier(9, "") + "]");
	Ufo *battleship = assault(target);
	ASSERT_NE(battleship, nullptr);
	BaseDefenseSequence sequence(*target, *battleship);
	runAll(sequence);
	// The assault left the clock paused. It runs again here so that the pause recorded with the
	// battle can only come from settling the attack.
	updates->setClockPaused(false);
	updates->resolveBaseAttack(*target, *battleship);
	ASSERT_EQ(battles.size(), 1u);
	EXPECT_EQ(battles[0].mission, "STR_BASE_DEFENSE");
	EXPECT_EQ(battles[0].base, target);
	EXPECT_EQ(battles[0].race, "STR_OSSUAN");
	EXPECT_TRUE(battles[0].inBattle);
	EXPECT_TRUE(battles[0].paused);
	EXPECT_TRUE(world.all<BaseDestroyedNotice>().empty());
}

}
