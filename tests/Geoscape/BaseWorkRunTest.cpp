#include "BaseWorkFixture.h"
#include "Campaign/GameClock.h"

// Two bases at work on the clock, step by step through midnight and the days after.

using namespace Orvane;

namespace
{

struct BaseWorkRun : BaseWork
{
	Base *alpha = nullptr, *beta = nullptr;

	void SetUp() override
	{
		BaseWork::SetUp();
		campaign->setFunds(0);
		*campaign->getTime() = GameClock(0, 0, 23, 1, 3, 1, 1999);
		alpha = addBaseAt(10, 0, "name: Alpha, scientists: 0, engineers: 0,"
			" facilities: [{type: STR_STORE, x: 0, y: 0}, {type: STR_LAB, x: 1, y: 0, buildTime: 1}],"
			" crafts: [{type: INTERCEPTOR, id: 5, status: STR_REPAIRS, damage: 1, weapons: [{type: CANNON, ammo: 50}]},"
			" {type: INTERCEPTOR, id: 6, status: STR_REARMING, weapons: [{type: CANNON, ammo: 0, rearming: true},"
			" {type: CANNON, ammo: 0, rearming: true}]}],"
			" transfers: [{hours: 1, itemId: BOX, itemQty: 2}, {hours: 1, itemId: CRATE, itemQty: 1}],"
			" productions: [{item: BOX, assigned: 2, spent: 0, amount: 1}, {item: BOX, assigned: 3, spent: 0, amount: 3}],"
			" research: [{project: STR_PLAIN, assigned: 1, spent: 9, cost: 10}]");
		beta = addBaseAt(20, 0, "name: Beta, scientists: 0, transfers: [{hours: 1, itemId: CRATE, itemQty: 4}],"
			" research: [{project: STR_PLAIN, assigned: 3, spent: 0, cost: 10},"
			" {project: STR_LIVE_X, assigned: 2, spent: 0, cost: 10}]");
	}
	/// Five-second steps until the clock shows the day and hour; the notices of each step
	/// that raised any, in order.
	std::vector<std::vector<std::string>> runUntil(int day, int hour)
	{
		std::vector<std::vector<std::string>> raised;
		const GameClock &clock = *campaign->getTime();
		while (clock.getDay() != day || clock.getHour() != hour)
		{
			updates->advanceClockTick(1);
			if (world.notices.empty())
				continue;
			raised.push_back(kinds());
			world.notices.clear();
		}
		return raised;
	}
};

TEST_F(BaseWorkRun, MidnightRunsTheDayThenTheHourAndTheDaysAfterFinishTheInterrogation)
{
	using Kinds = std::vector<std::vector<std::string>>;
	Kinds raised = runUntil(4, 0);
	// The day's news first, then the hour's.
	ASSERT_EQ(raised, (Kinds{{"production", "research complete", "new research", "craft error", "items arriving",
		"production", "production"}}));
	EXPECT_EQ(alpha->getFacilities()->at(1)->getBuildTime(), 0);
	EXPECT_TRUE(campaign->hasDiscovered("STR_PLAIN"));
	EXPECT_TRUE(alpha->getResearch()->empty());
	EXPECT_EQ(alpha->getScientists(), 1);
	// The other base's project of the same topic went, its scientists freed.
	ASSERT_EQ(beta->getResearch()->size(), 1u);
	EXPECT_EQ(beta->getScientists(), 3);
	EXPECT_EQ(alpha->getItems()->getItem("BOX"), 2 + 1 + 1);
	EXPECT_EQ(alpha->getItems()->getItem("CRATE"), 1);
	EXPECT_EQ(beta->getItems()->getItem("CRATE"), 4);
	// One finished, one stopped for money: both gone, their engineers free.
	EXPECT_TRUE(alpha->getProductions()->empty());
	EXPECT_EQ(alpha->getEngineers(), 5);
	Craft *repaired = alpha->getCrafts()->at(0);
	Craft *unarmed = alpha->getCrafts()->at(1);
	EXPECT_EQ(repaired->getDamage(), 0);
	EXPECT_EQ(repaired->getStatus(), Craft::REARMING);

	// The second gun complains the next hour; then both crafts refuel.
	raised = runUntil(4, 2);
	EXPECT_EQ(raised, (Kinds{{"craft error"}}));
	EXPECT_NE(repaired->getStatus(), Craft::REARMING);
	EXPECT_NE(unarmed->getStatus(), Craft::REARMING);

	// The live alien takes five days of two scientists, the first of them at midnight.
	raised = runUntil(7, 1);
	EXPECT_TRUE(raised.empty());
	raised = runUntil(8, 1);
	EXPECT_EQ(raised, (Kinds{{"research complete", "new research"}}));
	EXPECT_TRUE(beta->getResearch()->empty());
	EXPECT_EQ(beta->getScientists(), 5);
	EXPECT_EQ(beta->getItems()->getItem("STR_X_CORPSE"), 1);
}

}
