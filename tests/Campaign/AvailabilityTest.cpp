/*
 * Checks which research projects and manufacturing runs a campaign offers, and what finishing a
 * project sets off. A small rule set is loaded from text, and every test starts with a fresh
 * campaign holding one base. Tests change the state either by writing straight into the discovered
 * list or by recording a finished project, which can also complete zero-cost followers and add to
 * the score. They then ask the campaign for its lists and compare the names.
 */
#include <gtest/gtest.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Production.h"
#include "Campaign/ResearchJob.h"
#include "LoadedRules.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"

using namespace Orvane;

namespace
{
// SECRET depends on NOWHERE, which has no entry here, so SECRET and the projects behind it stay
// closed until a test puts SECRET into the discovered list by hand. Keep the order of the entries:
// some tests compare whole lists, order included.
const char *const availabilityRules = R"(
armors: [{type: SKIN}]
units: [{type: LIVE_GREY, armor: SKIN}]
research:
  - {name: A, cost: 100, points: 10}
  - {name: B, cost: 0, points: 20, dependencies: [A]}
  - {name: C, cost: 0, points: 30, dependencies: [B]}
  - {name: GIFT1, cost: 50, dependencies: [SECRET]}
  - {name: GIFT2, cost: 50, dependencies: [SECRET]}
  - {name: BOX, cost: 50, getOneFree: [GIFT1, GIFT2]}
  - {name: LIVE_GREY, cost: 100, needItem: true, unlocks: [STR_LEADER_PLUS]}
  - {name: STR_LEADER_PLUS, cost: 100, dependencies: [SECRET]}
  - {name: SECRET, cost: 100, dependencies: [NOWHERE]}
  - {name: NEEDY, cost: 10, requires: [NOWHERE]}
  - {name: START, cost: 10, dependencies: [SECRET]}
  - {name: RING_P, cost: 0, dependencies: [START], unlocks: [RING_Q]}
  - {name: RING_Q, cost: 0, dependencies: [START], unlocks: [RING_P]}
  - {name: X, cost: 10, dependencies: [SECRET]}
  - {name: D, cost: 0, dependencies: [X]}
  - {name: E, cost: 10, dependencies: [D]}
manufacture:
  - {name: WIDGET, requires: [A]}
  - {name: GIZMO, requires: [A, B]}
  - {name: BASIC}
)";

struct AvailabilityTest : ::testing::Test
{
	// Must stay declared before base: members are built in declaration order, and the constructor
	// hands these rules to the new Base.
	LoadedRules rules{availabilityRules};
	Campaign campaign;
	Base *base;

	AvailabilityTest() : base(new Base(rules.get())) { campaign.getBases()->push_back(base); }

	const RuleResearch *research(const char *name) const { return rules.get()->getResearch(name); }
	// Appends to the list directly, so unlike recordResearchDone it completes no zero-cost
	// followers and adds no score. Dependencies are not checked, which lets a test set up states
	// that play could not reach.
	void discover(std::initializer_list<const char *> names)
	{
		for (const char *name : names)
			campaign.getDiscoveredResearch().push_back(research(name));
	}
	std::vector<std::string> startable() const
	{
		std::vector<const RuleResearch *> list;
		campaign.listStartableResearch(base, rules.get(), list);
		std::vector<std::string> names;
		for (const RuleResearch *r : list)
			names.push_back(r->getName());
		return names;
	}
	bool offered(const char *name) const
	{
		// The local copy makes begin and end belong to the same vector; two calls to startable
		// would give iterators of two different ones.
		const std::vector<std::string> list = startable();
		return std::find(list.begin(), list.end(), name) != list.end();
	}
	std::vector<std::string> discoveredNames()
	{
		std::vector<std::string> names;
		for (const RuleResearch *r : campaign.getDiscoveredResearch())
			names.push_back(r->getName());
		return names;
	}
	template <typename Rule>
	static std::vector<std::string> namesOf(const std::vector<const Rule *> &list)
	{
		std::vector<std::string> names;
		for (const Rule *r : list)
			names.push_back(r->getName());
		return names;
	}
};
}

TEST_F(AvailabilityTest, RequirementTestsAndDebugMode)
{
	EXPECT_TRUE(campaign.hasDiscovered(""));
	EXPECT_FALSE(campaign.hasDiscovered("A"));
	EXPECT_TRUE(campaign.hasDiscoveredAll({}));
	discover({"A"});
	EXPECT_TRUE(campaign.hasDiscovered("A"));
	EXPECT_TRUE(campaign.hasDiscoveredAll({"A"}));
	// Each finished project answers for one entry only.
	EXPECT_FALSE(campaign.hasDiscoveredAll({"A", "A"}));
	EXPECT_FALSE(campaign.hasDiscoveredAll({"A", "B"}));
	EXPECT_FALSE(campaign.canStartResearch(nullptr, rules.get(), {}));
	EXPECT_FALSE(campaign.canStartResearch(research("SECRET"), rules.get(), {}));

	// From here the discovered list still holds just A. Debug mode alone makes the repeated A, the
	// unreachable SECRET and its start pass.
	campaign.setDebugMode(true);
	EXPECT_TRUE(campaign.hasDiscovered("SECRET"));
	EXPECT_TRUE(campaign.hasDiscoveredAll({"A", "A", "SECRET"}));
	EXPECT_TRUE(campaign.canStartResearch(research("SECRET"), rules.get(), {}));
	EXPECT_TRUE(offered("SECRET"));
}

TEST_F(AvailabilityTest, ZeroCostChainCompletesInOrderAndScoresOnce)
{
	const RuleResearch *popped = research("C");
	campaign.getPoppedResearch().push_back(popped);
	// B costs nothing and depends on A, and C costs nothing and depends on B, so this one call
	// finishes all three and scores 10 + 20 + 30 = 60. C also leaves the popped list, because it
	// is now done.
	campaign.recordResearchDone(research("A"), rules.get());
	EXPECT_EQ(discoveredNames(), (std::vector<std::string>{"A", "B", "C"}));
	EXPECT_EQ(campaign.getResearchScores().back(), 10 + 20 + 30);
	EXPECT_TRUE(campaign.getPoppedResearch().empty());

	// Recording a known project again must neither repeat its entry nor pay its points twice.
	campaign.recordResearchDone(research("A"), rules.get());
	EXPECT_EQ(discoveredNames().size(), 3u);
	EXPECT_EQ(campaign.getResearchScores().back(), 60);
}

TEST_F(AvailabilityTest, WithoutRulesOnlyTheProjectIsRecorded)
{
	// Without rules the followers cannot be looked up. B therefore stays undone despite its zero
	// cost and is offered instead, while C still waits for B.
	campaign.recordResearchDone(research("A"), nullptr);
	EXPECT_EQ(discoveredNames(), (std::vector<std::string>{"A"}));
	EXPECT_TRUE(offered("B"));
	EXPECT_FALSE(offered("C"));
}

TEST_F(AvailabilityTest, ZeroCostProjectsUnlockingEachOtherEndTheWalk)
{
	discover({"SECRET"});
	// START opens both ring projects, and each of them unlocks the other. The walk ends because a
	// project already recorded is not taken up again, so each name appears once.
	campaign.recordResearchDone(research("START"), rules.get());
	EXPECT_EQ(discoveredNames(), (std::vector<std::string>{"SECRET", "START", "RING_P", "RING_Q"}));
}

TEST_F(AvailabilityTest, FinishedProjectOfferedOnlyWhileItHasMoreToGive)
{
	// BOX is finished but still has two free projects to give. It stays on offer after GIFT1 and
	// drops out when GIFT2 is known as well.
	discover({"BOX"});
	EXPECT_TRUE(offered("BOX"));
	discover({"GIFT1"});
	EXPECT_TRUE(offered("BOX"));
	discover({"GIFT2"});
	EXPECT_FALSE(offered("BOX"));

	discover({"A"});
	EXPECT_FALSE(offered("A"));
}

TEST_F(AvailabilityTest, LiveAlienOfferedWhileItsLeaderProjectIsOpen)
{
	EXPECT_FALSE(offered("LIVE_GREY"));
	base->getItems()->addItem("LIVE_GREY");
	EXPECT_TRUE(offered("LIVE_GREY"));
	// Finishing the project does not close it while STR_LEADER_PLUS, which it unlocks, is still
	// unknown.
	discover({"LIVE_GREY"});
	EXPECT_TRUE(offered("LIVE_GREY"));
	discover({"STR_LEADER_PLUS"});
	EXPECT_FALSE(offered("LIVE_GREY"));
}

TEST_F(AvailabilityTest, ProjectsUnderWayOrRequiringUnknownResearchAreNotOffered)
{
	EXPECT_TRUE(offered("A"));
	base->addResearch(new ResearchJob(research("A")));
	EXPECT_FALSE(offered("A"));
	EXPECT_FALSE(offered("NEEDY"));
	// BOX alone remains: A is under way, B waits for A, LIVE_GREY has no item in the stores, NEEDY
	// requires NOWHERE, and the others wait for SECRET or something behind it.
	EXPECT_EQ(startable(), (std::vector<std::string>{"BOX"}));
}

TEST_F(AvailabilityTest, UnlockedByFollowsFinishedZeroCostDependents)
{
	discover({"SECRET", "X", "D"});
	std::vector<const RuleResearch *> atBase, by;
	// The direct follower of X is D, which is already done, so this list stays empty. The second
	// call looks through the finished zero-cost D and reaches E.
	campaign.listResearchUnlockedAtBase(atBase, research("X"), rules.get(), base);
	campaign.listResearchUnlockedBy(by, research("X"), rules.get(), base);
	EXPECT_TRUE(atBase.empty());
	EXPECT_EQ(namesOf(by), (std::vector<std::string>{"E"}));
	// Results add to what the list already held.
	campaign.listResearchUnlockedBy(by, research("X"), rules.get(), base);
	// E is now in the list twice, 1 + 1 entries. Callers who want a fresh result must clear the
	// list first.
	EXPECT_EQ(by.size(), 2u);
}

TEST_F(AvailabilityTest, ManufactureFollowsResearchAndSkipsRunsUnderWay)
{
	std::vector<const RuleManufacture *> list;
	campaign.listStartableManufacture(base, rules.get(), list);
	EXPECT_EQ(namesOf(list), (std::vector<std::string>{"BASIC"}));

	// Null rules keep the zero-cost B from being completed along with A; otherwise GIZMO, which
	// requires A and B, would be offered too.
	campaign.recordResearchDone(research("A"), nullptr);
	list.clear();
	campaign.listStartableManufacture(base, rules.get(), list);
	EXPECT_EQ(namesOf(list), (std::vector<std::string>{"WIDGET", "BASIC"}));

	base->addProduction(new Production(rules.get()->getManufacture("WIDGET"), 1));
	list.clear();
	campaign.listStartableManufacture(base, rules.get(), list);
	EXPECT_EQ(namesOf(list), (std::vector<std::string>{"BASIC"}));

	list.clear();
	// No base is passed here, so the WIDGET run under way does not hide WIDGET as it does in the
	// startable list.
	campaign.listManufactureUnlockedBy(list, research("A"), rules.get());
	EXPECT_EQ(namesOf(list), (std::vector<std::string>{"WIDGET"}));
	discover({"B"});
	list.clear();
	campaign.listManufactureUnlockedBy(list, research("A"), rules.get());
	EXPECT_EQ(namesOf(list), (std::vector<std::string>{"WIDGET", "GIZMO"}));
}
