/*
 * Checks who rises in rank after a mission and how soldiers are scored for it. The fixture fills
 * bases with soldiers of known rank and melee, then tests call promoteSoldiers() and read the
 * ranks back, or ask inspectRank() for the number of holders of a rank and its best candidate.
 * Vacancies are filled from the top down, so one promotion can open the place below it within the
 * same call. Quotas are whole-number divisions of the soldier total, which is why the tests sit at
 * 22 and 23 soldiers.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Engine/Options.h"
#include "Rules/RuleSoldier.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Support/OptionGuard.h"

using namespace Orvane;

namespace
{

/// An empty data folder for the rule set's name pools, set before the rule set is made.
struct EmptyData
{
	TempDir data;
	// These initialisers run before the constructor's body, so they hold the options as they were
	// before the body replaces them.
	std::string oldData = Options::dataFolder;
	std::vector<std::string> oldSearch = Options::searchFolders;
	EmptyData()
	{
		Options::dataFolder = data.path();
		Options::searchFolders.clear();
		data.write("SoldierName/none.txt", "");
	}
	// The body runs before the members are destroyed, so the options point back to the old folder
	// before the temporary one goes away.
	~EmptyData()
	{
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
};

/// A campaign whose bases are filled by hand; every soldier's score is its melee.
struct Promotions : ::testing::Test
{
	// This has to stay above rules, because members are built in declaration order and the rule
	// set needs the empty folder in place when it is made.
	EmptyData folder;
	Ruleset rules;
	RuleSoldier rule{"KERU"};
	Campaign campaign;
	// With the option off, the list given to promoteSoldiers() does not limit who may rise, so
	// tests can pass an empty one.
	OptionGuard<bool> field{Options::fieldPromotions, false};

	Base *addBase()
	{
		campaign.getBases()->push_back(new Base(&rules));
		return campaign.getBases()->back();
	}
	Soldier *add(Base *base, int rank, int melee)
	{
		Soldier *soldier = make(rank, melee);
		base->getSoldiers()->push_back(soldier);
		return soldier;
	}
	// The soldier is reachable only through the transfer and is not added to the base's own
	// soldiers.
	Soldier *addInTransfer(Base *base, int rank, int melee)
	{
		Soldier *soldier = make(rank, melee);
		Transfer *transfer = new Transfer(24);
		transfer->setSoldier(soldier);
		base->getTransfers()->push_back(transfer);
		return soldier;
	}
	// The score equals the melee value only because the other stats, the kills and the missions
	// stay at zero.
	Soldier *make(int rank, int melee)
	{
		Soldier *soldier = new Soldier(&rule, nullptr, nullptr, 0);
		soldier->setRank(rank);
		UnitStats stats;
		stats.melee = melee;
		soldier->setCurrentStats(stats);
		return soldier;
	}
	/// One colonel, one captain, one sergeant and the rest squaddies; the squaddie
	/// with the highest melee is the best.
	std::vector<Soldier *> fill(Base *base, int total)
	{
		// Rank 5 is left vacant, so the soldier at index 0 is the one to fill it. Squaddies get
		// their index as melee, which makes the last one the best: index 22 with melee 22 in a
		// group of 23.
		std::vector<Soldier *> made{add(base, 4, 50), add(base, 3, 50), add(base, 2, 50)};
		for (int i = 3; i < total; ++i)
			made.push_back(add(base, 1, i));
		return made;
	}
};

}

TEST_F(Promotions, TwentyThreeSoldiersFillEveryRankOnce)
{
	// The chain starts at the vacant rank 5. Its new holder leaves no colonel, the captain fills
	// that gap and leaves no captain, the sergeant follows, and the best squaddie takes the
	// sergeant's place.
	std::vector<Soldier *> s = fill(addBase(), 23);
	EXPECT_TRUE(campaign.promoteSoldiers({}));
	EXPECT_EQ(s[0]->getRank(), 5);
	EXPECT_EQ(s[1]->getRank(), 4) << "colonels 0 < 23 / 23";
	EXPECT_EQ(s[2]->getRank(), 3) << "captains 0 < 23 / 11";
	EXPECT_EQ(s[22]->getRank(), 2) << "sergeants 0 < 23 / 5: the best squaddie";
	for (int i = 3; i < 22; ++i)
		EXPECT_EQ(s[i]->getRank(), 1) << i;
	for (int i : {0, 1, 2, 22})
		EXPECT_TRUE(s[i]->isRecentlyPromoted()) << i;
	EXPECT_FALSE(s[21]->isRecentlyPromoted());
	// One soldier per rank and call: the next call finds two captains short of two and
	// sergeants short of four.
	EXPECT_TRUE(campaign.promoteSoldiers({}));
	// Ranks 5 and 4 are at their quotas. The only sergeant becomes the second captain, which
	// leaves no sergeants, and then one squaddie moves up to make it 1 again.
	EXPECT_EQ(campaign.inspectRank(5).first, 1);
	EXPECT_EQ(campaign.inspectRank(4).first, 1);
	EXPECT_EQ(campaign.inspectRank(3).first, 2);
	EXPECT_EQ(campaign.inspectRank(2).first, 1);
}

TEST_F(Promotions, TwentyTwoSoldiersMakeNoColonel)
{
	// One soldier fewer breaks the chain at colonel. The captain stays put, so rank 3 ends with
	// two holders, and 22 / 5 = 4 still leaves room for a sergeant.
	std::vector<Soldier *> s = fill(addBase(), 22);
	EXPECT_TRUE(campaign.promoteSoldiers({}));
	EXPECT_EQ(s[0]->getRank(), 5);
	EXPECT_EQ(s[1]->getRank(), 3) << "22 / 23 = 0 colonels wanted";
	EXPECT_EQ(s[2]->getRank(), 3) << "captains 1 < 22 / 11";
	EXPECT_EQ(s[21]->getRank(), 2);
}

TEST_F(Promotions, SoldiersInTransferCompeteButDoNotCount)
{
	Base *base = addBase();
	std::vector<Soldier *> s = fill(base, 22);
	Soldier *travelling = addInTransfer(base, 1, 500);
	// Of the 22 soldiers at the base 19 are squaddies, and the one in transfer makes 20. Rank
	// counts thus include transfers, while the total behind the quotas does not.
	EXPECT_EQ(campaign.inspectRank(1).first, 20);
	EXPECT_EQ(campaign.inspectRank(1).second, travelling);
	EXPECT_TRUE(campaign.promoteSoldiers({}));
	EXPECT_EQ(s[1]->getRank(), 3) << "the travelling soldier does not make 23";
	EXPECT_EQ(travelling->getRank(), 2);
}

TEST_F(Promotions, FieldPromotionsNeedTheBestCandidateInTheMission)
{
	Options::fieldPromotions = true;
	Base *base = addBase();
	std::vector<Soldier *> s = fill(base, 23);
	// The colonel and the sergeant fought; the captain and the best squaddie stayed home.
	EXPECT_TRUE(campaign.promoteSoldiers({s[0], s[2], s[3], s[4]}));
	// A place goes to the best candidate or stays empty; it does not pass to the next best who
	// fought. Colonel stays vacant because the captain was absent, and the two squaddies in the
	// list gain nothing from the better one's absence.
	EXPECT_EQ(s[0]->getRank(), 5);
	EXPECT_EQ(s[1]->getRank(), 3);
	EXPECT_EQ(s[2]->getRank(), 3);
	for (int i = 3; i < 23; ++i)
		EXPECT_EQ(s[i]->getRank(), 1) << i;
	// Two captains now tie at 50 and the first met, who is not in the list, is the candidate for
	// colonel. Rank 3 is full with two, and the best squaddie is absent too, so nobody rises.
	EXPECT_FALSE(campaign.promoteSoldiers({s[3]}));
}

TEST_F(Promotions, TiesGoToTheFirstMetAndZeroScoresToNobody)
{
	Base *first = addBase();
	Base *second = addBase();
	// This soldier is created first but stands in the second base, so the test tells the order of
	// the base list from the order of creation.
	add(second, 1, 10);
	Soldier *early = add(first, 1, 10);
	add(first, 1, 10);
	EXPECT_EQ(campaign.inspectRank(1).second, early);
	EXPECT_EQ(campaign.inspectRank(1).first, 3);

	Campaign empty;
	empty.getBases()->push_back(new Base(&rules));
	empty.getBases()->back()->getSoldiers()->push_back(make(1, 0));
	const auto none = empty.inspectRank(1);
	// The soldier is counted although a score of zero cannot make him the candidate. Callers must
	// therefore expect a null pointer beside a count above zero.
	EXPECT_EQ(none.first, 1);
	EXPECT_EQ(none.second, nullptr);
}

TEST_F(Promotions, ScoreWeighsEachStat)
{
	struct Case
	{
		const char *what;
		int score;
		// The lambdas below capture nothing, so they convert to this plain function pointer.
		void (*set)(UnitStats &, Soldier &);
	};
	// Psi strength counts only with some psi skill: skill 1 gives 2 points and strength 3 adds 3,
	// making 5, while a psi strength of 50 without skill adds nothing to the 1 point from
	// strength.
	const Case cases[] = {
		{"tu", 3, [](UnitStats &s, Soldier &) { s.tu = 1; }},
		{"firing", 6, [](UnitStats &s, Soldier &) { s.firing = 1; }},
		{"health", 2, [](UnitStats &s, Soldier &) { s.health = 1; }},
		{"bravery", 4, [](UnitStats &s, Soldier &) { s.bravery = 1; }},
		{"reactions", 4, [](UnitStats &s, Soldier &) { s.reactions = 1; }},
		{"stamina", 2, [](UnitStats &s, Soldier &) { s.stamina = 1; }},
		{"strength", 1, [](UnitStats &s, Soldier &) { s.strength = 1; }},
		{"throwing", 1, [](UnitStats &s, Soldier &) { s.throwing = 1; }},
		{"psi skill", 2, [](UnitStats &s, Soldier &) { s.psiSkill = 1; }},
		{"psi strength with skill", 5, [](UnitStats &s, Soldier &) { s.psiSkill = 1; s.psiStrength = 3; }},
		{"psi strength without skill", 1, [](UnitStats &s, Soldier &) { s.psiStrength = 50; s.strength = 1; }},
		{"kills", 10, [](UnitStats &, Soldier &soldier) { soldier.setKills(1); }},
		{"missions", 20, [](UnitStats &, Soldier &soldier) { soldier.setMissions(2); }},
		{"sums", 3 + 2 + 10, [](UnitStats &s, Soldier &soldier) { s.tu = 1; s.health = 1; soldier.setKills(1); }},
	};
	for (const Case &c : cases)
	{
		// A reference with one point less loses to the candidate; one with the same score
		// wins, being met first.
		for (int reference : {c.score - 1, c.score})
		{
			Campaign local;
			local.getBases()->push_back(new Base(&rules));
			Base *base = local.getBases()->back();
			Soldier *ref = make(1, reference);
			// The reference has to enter the list before the candidate, or a tie would go the
			// other way.
			base->getSoldiers()->push_back(ref);
			Soldier *candidate = make(1, 0);
			UnitStats stats;
			// Stats are changed in the local copy, which is handed over afterwards, while kills
			// and missions are set on the soldier directly.
			c.set(stats, *candidate);
			candidate->setCurrentStats(stats);
			base->getSoldiers()->push_back(candidate);
			EXPECT_EQ(local.inspectRank(1).second, reference < c.score ? candidate : ref) << c.what;
		}
	}
}
