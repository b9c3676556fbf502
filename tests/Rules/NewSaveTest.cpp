/*
 * Builds campaigns from short rule texts with newSave, and single recruits with genSoldier, then
 * checks the money, ids, crafts, soldiers and first base they come with. Options and the random
 * generator are global, so both fixtures hold a Saved member that puts them back at the end. Where
 * draws matter, a test loads the rules first and sets the seed just before newSave, whose first
 * draws are the countries' funding. The last test runs the project's own rule set the same way.
 */
#include "RulesetFixture.h"
#include <memory>
#include <set>
#include "Campaign/AlienStrategy.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/Transfer.h"
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleSoldier.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

/// Restores the options and the random state a test changes.
struct Saved
{
	// The initializers copy the globals while the fixture is being constructed, before SetUp
	// changes them, and the destructor restores them even after a failed assertion.
	bool custom = Options::customInitialBase;
	bool psi = Options::psiStrengthEval;
	uint64_t seed = RNG::getSeed();
	~Saved()
	{
		Options::customInitialBase = custom;
		Options::psiStrengthEval = psi;
		RNG::setSeed(seed);
	}
};

/// The rule files every small campaign below is built on: one recruit kind, no armour
/// worth the name and a name pool whose every soldier is called Ann or Bob.
const char *RECRUITS =
	"soldiers:\n"
	"  - type: KERU\n"
	"    minStats: {tu: 50, health: 30, bravery: 10}\n"
	"    maxStats: {tu: 60, health: 40, bravery: 50}\n"
	"armors:\n"
	"  - type: STR_NONE_UC\n";

bool inRange(int value, int low, int high)
{
	return value >= low && value <= high;
}

// The latest funding of each country, in campaign order. A country must have at least one month of
// funding, since back() on an empty list is undefined.
std::vector<int> fundings(Campaign &campaign)
{
	std::vector<int> list;
	for (Country *country : *campaign.getCountries())
		list.push_back(country->getFunding().back());
	return list;
}

}

struct NewSave : RulesetFiles
{
	Saved saved;
	// Campaign objects point to the rules they were made from, so a campaign has to be gone before
	// this ruleset is replaced.
	std::unique_ptr<Ruleset> ruleset;

	void SetUp() override
	{
		RulesetFiles::SetUp();
		// Both lists hold the same two names, so the outcome does not depend on whether a man or a
		// woman is drawn.
		data.write("SoldierName/Pair.nam", "maleFirst: [Ann, Bob]\nfemaleFirst: [Ann, Bob]\n");
		Options::customInitialBase = false;
		Options::psiStrengthEval = false;
	}
	/// Loads "Ruleset/Test.rul" with the given text after the recruits' rules.
	Ruleset &load(const std::string &yaml)
	{
		// Replaces the file and the ruleset of an earlier call, so a reference returned by that
		// call must not be used afterwards.
		rules("Test.rul", std::string(RECRUITS) + yaml);
		ruleset = std::make_unique<Ruleset>();
		const auto failed = ruleset->loadRulesets({"Test"});
		EXPECT_TRUE(failed.empty()) << (failed.empty() ? "" : failed[0].second);
		ruleset->sortLists();
		return *ruleset;
	}
	/// The first seed whose first draws over the given ranges give the given values.
	static uint64_t seedDrawing(const std::vector<std::pair<int, int>> &ranges, const std::vector<int> &values)
	{
		// There is no upper limit: a value outside its range would keep this loop running forever.
		// The generator is left partly advanced, so the caller has to set the returned seed again
		// before using it.
		for (uint64_t seed = 1;; ++seed)
		{
			RNG::setSeed(seed);
			bool all = true;
			for (size_t i = 0; i < ranges.size() && all; ++i)
				all = RNG::generate(ranges[i].first, ranges[i].second) == values[i];
			if (all)
				return seed;
		}
	}
};

TEST_F(NewSave, FundingIsBroughtToTheTarget)
{
	// A country draws its funding between once and twice its base, in thousands: A from 300 to
	// 600, B from 500 to 1000.
	Ruleset &r = load(
		"countries:\n  - {type: A, fundingBase: 300}\n  - {type: B, fundingBase: 500}\n"
		"initialFunding: 1000\n");
	// Draws of 300 and 500: 800 thousand in all, 100 thousand short for each country.
	RNG::setSeed(seedDrawing({{300, 600}, {500, 1000}}, {300, 500}));
	std::unique_ptr<Campaign> campaign(r.newSave());
	EXPECT_EQ(fundings(*campaign), (std::vector<int>{400000, 600000}));
	// The starting funds and the first income are both the sum of the adjusted fundings, 400000 +
	// 600000.
	EXPECT_EQ(campaign->getFunds(), 1000000);
	EXPECT_EQ(campaign->getIncomes().back(), 1000000);
	EXPECT_EQ(campaign->getExpenditures().back(), 0);
	for (Country *country : *campaign->getCountries())
	{
		EXPECT_EQ(country->getActivityKeru(), std::vector<int>{0});
		EXPECT_EQ(country->getActivityAlien(), std::vector<int>{0});
		EXPECT_FALSE(country->getPact() || country->getNewPact());
		EXPECT_EQ(country->getSatisfaction(), 2);
	}
}

TEST_F(NewSave, FundingShareEdgeCases)
{
	struct Case
	{
		const char *name;
		std::string countries;
		// In thousands, like the ranges and draws below, while the expected fundings are full
		// amounts.
		int initialFunding;
		// One range for each country in rule order, because the funding draws are made in that
		// order.
		std::vector<std::pair<int, int>> ranges;
		std::vector<int> draws;
		std::vector<int> expected;
	};
	const std::vector<Case> cases = {
		// A share below the funding of A leaves A alone; B still loses (1000 - 1501) / 2
		// rounded toward zero, 250 thousand.
		{"negative share", "  - {type: A, fundingBase: 0}\n  - {type: B, fundingBase: 1000}\n", 1000,
			{{0, 0}, {1000, 2000}}, {0, 1501}, {0, 1251000}},
		// One thousand short over three countries rounds to no change at all.
		{"share rounds to zero", "  - {type: A, fundingBase: 1}\n  - {type: B, fundingBase: 1}\n"
			"  - {type: C, fundingBase: 1}\n", 4, {{1, 2}, {1, 2}, {1, 2}}, {1, 1, 1}, {1000, 1000, 1000}},
	};
	for (const Case &c : cases)
	{
		Ruleset &r = load("countries:\n" + c.countries + "initialFunding: " + std::to_string(c.initialFunding) + "\n");
		RNG::setSeed(seedDrawing(c.ranges, c.draws));
		std::unique_ptr<Campaign> campaign(r.newSave());
		EXPECT_EQ(fundings(*campaign), c.expected) << c.name;
		// The funds follow what the countries pay, not the target: 1251000 against 1000000 in the
		// first case, 3000 against 4000 in the second.
		int total = 0;
		for (int f : c.expected)
			total += f;
		EXPECT_EQ(campaign->getFunds(), total) << c.name;
	}
}

TEST_F(NewSave, StartingCraftsUseUpTheirIds)
{
	Ruleset &r = load(
		"crafts:\n  - {type: C, soldiers: 4}\n  - {type: D}\n"
		"startingBase:\n"
		"  crafts:\n    - {type: C, id: 1}\n    - {type: C, id: 2}\n    - {type: D, id: 1}\n"
		"  randomSoldiers: 2\n");
	std::unique_ptr<Campaign> campaign(r.newSave());
	// Ids are counted by craft type, and the counter holds the next free one: C has used 1 and 2,
	// D only 1.
	EXPECT_EQ(campaign->getIds()["C"], 3);
	EXPECT_EQ(campaign->getIds()["D"], 2);
	EXPECT_EQ(campaign->takeNextId("C"), 3);
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	Base *base = campaign->getBases()->front();
	ASSERT_EQ(base->getCrafts()->size(), 3u);
	EXPECT_EQ(base->getCrafts()->at(1)->getId(), 2);
	// Every recruit boards the first craft and takes the next soldier id.
	ASSERT_EQ(base->getSoldiers()->size(), 2u);
	for (size_t i = 0; i < 2; ++i)
	{
		EXPECT_EQ(base->getSoldiers()->at(i)->getCraft(), base->getCrafts()->front());
		EXPECT_EQ(base->getSoldiers()->at(i)->getId(), static_cast<int>(i) + 1);
	}
	EXPECT_EQ(campaign->getIds()["STR_SOLDIER"], 3);
}

TEST_F(NewSave, RecruitsWithoutACraftOrWithoutAStartingBase)
{
	Ruleset &noCraft = load("startingBase:\n  randomSoldiers: 1\n");
	std::unique_ptr<Campaign> campaign(noCraft.newSave());
	ASSERT_EQ(campaign->getBases()->front()->getSoldiers()->size(), 1u);
	EXPECT_EQ(campaign->getBases()->front()->getSoldiers()->front()->getCraft(), nullptr);
	// The campaign has to go first, because the next load destroys the rules it was built from.
	campaign.reset();

	// No starting base at all still gives one empty base and the default date.
	Ruleset &empty = load("");
	campaign.reset(empty.newSave());
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	EXPECT_TRUE(campaign->getBases()->front()->getSoldiers()->empty());
	EXPECT_EQ(campaign->getTime()->getYear(), 1999);
	// Without countries there is nobody to pay, so the campaign starts with no money.
	EXPECT_EQ(campaign->getFunds(), 0);
}

TEST_F(NewSave, CustomBaseLeavesTheFacilitiesToThePlayer)
{
	// GONE has no rule of its own. The two readers of this list treat it differently: newSave
	// skips it, getStartingFacilities keeps its place.
	const std::string facilities =
		"facilities:\n  - {type: STR_ACCESS_LIFT, lift: true}\n  - {type: LAB}\n  - {type: BAY, size: 2}\n"
		"startingBase:\n  facilities:\n"
		"    - {type: STR_ACCESS_LIFT, x: 2, y: 2}\n    - {type: LAB, x: 2, y: 3}\n"
		"    - {type: GONE, x: 0, y: 0}\n    - {type: BAY, x: 3, y: 2}\n";
	Ruleset &r = load(facilities);
	std::unique_ptr<Campaign> campaign(r.newSave());
	// Four entries less the unknown one.
	EXPECT_EQ(campaign->getBases()->front()->getFacilities()->size(), 3u);

	// The list for placing by hand leaves out the access lift and holds a null pointer for the
	// unknown type, so callers must check each entry.
	const std::vector<RuleBaseFacility *> placed = r.getStartingFacilities();
	EXPECT_EQ(placed, (std::vector<RuleBaseFacility *>{r.getBaseFacility("LAB"), nullptr, r.getBaseFacility("BAY")}));

	Options::customInitialBase = true;
	campaign.reset(r.newSave());
	// With the option on, the base itself still exists, but even the access lift is left out.
	EXPECT_TRUE(campaign->getBases()->front()->getFacilities()->empty());
}

TEST_F(NewSave, RecruitNamesAvoidEveryOtherSoldier)
{
	Ruleset &r = load("");
	// The fixed seed keeps this repeatable. If both names are equally likely, ten tries all give
	// Ann about once in 1024 recruits, and such a recruit would keep the name.
	RNG::setSeed(7);
	Campaign campaign;
	Base *base = new Base(&r);
	campaign.getBases()->push_back(base);
	// The id is given directly and leaves the campaign's counter alone, so the recruits below
	// still start at 1.
	Soldier *ann = new Soldier(r.getSoldier("KERU"), r.getArmor("STR_NONE_UC"), nullptr, 100);
	ann->setName(L"Ann");
	base->getSoldiers()->push_back(ann);
	for (int i = 0; i < 20; ++i)
	{
		// The recruit is never added to the base and is freed each round, so its name does not
		// block Bob for the next one.
		std::unique_ptr<Soldier> recruit(r.genSoldier(&campaign));
		EXPECT_EQ(recruit->getName(), L"Bob");
		EXPECT_EQ(recruit->getId(), i + 1);
	}

	// With Bob on his way to the base as well, no name is free: the tenth try stands.
	Transfer *transfer = new Transfer(24);
	Soldier *bob = new Soldier(r.getSoldier("KERU"), r.getArmor("STR_NONE_UC"), nullptr, 101);
	bob->setName(L"Bob");
	// A soldier in transfer is in no base's soldier list, so the name search has to look through
	// the transfers as well.
	transfer->setSoldier(bob);
	base->getTransfers()->push_back(transfer);
	std::unique_ptr<Soldier> recruit(r.genSoldier(&campaign));
	EXPECT_TRUE(recruit->getName() == L"Ann" || recruit->getName() == L"Bob");
	// All ten tries share one id.
	EXPECT_EQ(recruit->getId(), 21);
	// Twenty recruits in the loop and one after it used up 1 to 21.
	EXPECT_EQ(campaign.getIds()["STR_SOLDIER"], 22);
}

TEST_F(NewSave, PsionicNicknameNeedsTheOptionAndTheResearch)
{
	struct Case
	{
		bool option;
		const char *requires;
		const wchar_t *nickname;
	};
	// The range 0 to 255 is meant to fit any psi strength, so only the option and the research
	// decide. An empty list needs no research; R is not yet known in a fresh campaign.
	const Case cases[] = {
		{false, "[]", L""},
		{true, "[]", L"PSI"},
		{true, "[R]", L""},
	};
	for (const Case &c : cases)
	{
		Ruleset &r = load(
			std::string("facilities:\n  - {type: LAB, psiLabs: 1, requires: ") + c.requires + "}\n"
			"research:\n  - {name: R}\n"
			"statStrings:\n  - {string: PSI, psiStrength: [0, 255]}\n");
		Options::psiStrengthEval = c.option;
		Campaign campaign;
		std::unique_ptr<Soldier> recruit(r.genSoldier(&campaign));
		EXPECT_EQ(recruit->getStatString(), c.nickname) << c.option << " " << c.requires;
	}
}

TEST_F(NewSave, RulesThatCannotMakeACampaignAreRefused)
{
	struct Case
	{
		const char *name;
		std::string yaml;
		// False leaves out the soldier rules, so that a random soldier is asked for with no type
		// to make it from.
		bool keepRecruits;
	};
	// Fundings are 32-bit ints, which end at 2147483647. A base of 2000000 thousand can draw up to
	// 4000000000. In the three-country case the target gives about 1200000000 each, which fits,
	// but 3600000000 together, which does not.
	const std::vector<Case> cases = {
		{"negative funding", "countries:\n  - {type: A, fundingBase: -1}\n", true},
		{"funding beyond the money counters", "countries:\n  - {type: A, fundingBase: 2000000}\n", true},
		// Each country's funding fits; the three together do not.
		{"total beyond the money counters",
			"countries:\n  - {type: A, fundingBase: 400000}\n  - {type: B, fundingBase: 400000}\n"
			"  - {type: C, fundingBase: 400000}\ninitialFunding: 3600000\n", true},
		{"facility entry that is no map", "startingBase:\n  facilities: [[1, 2]]\n", true},
		{"no soldier rule", "startingBase:\n  randomSoldiers: 1\n", false},
	};
	for (const Case &c : cases)
	{
		rules("Test.rul", (c.keepRecruits ? std::string(RECRUITS) : std::string()) + c.yaml);
		Ruleset r;
		// The rule files themselves load without complaint; the refusal has to come from newSave.
		ASSERT_TRUE(r.loadRulesets({"Test"}).empty()) << c.name;
		// The unique_ptr frees the campaign in case newSave returns one after all.
		EXPECT_THROW(std::unique_ptr<Campaign>(r.newSave()), Exception) << c.name;
	}
	// An entry that is a map but names no type is refused by the facility list as well.
	rules("Test.rul", "startingBase:\n  facilities: [{x: 1}]\n");
	Ruleset r;
	ASSERT_TRUE(r.loadRulesets({"Test"}).empty());
	EXPECT_THROW(r.getStartingFacilities(), Exception);
}

/// The project's own rule set makes a whole new campaign.
struct BaseRulesetCampaign : ::testing::Test
{
	Saved saved;
	// Saved does not cover the folders, so they are kept here and put back in TearDown.
	std::string oldData = Options::dataFolder;
	std::vector<std::string> oldSearch = Options::searchFolders;
	std::unique_ptr<Ruleset> rules;

	void SetUp() override
	{
		// A macro set by the build. With the search folders cleared, only the project's own data
		// is used.
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		Options::customInitialBase = false;
		Options::psiStrengthEval = false;
		rules = std::make_unique<Ruleset>();
		ASSERT_TRUE(rules->loadRulesets({"Keru1Ruleset"}).empty());
		rules->sortLists();
	}
	void TearDown() override
	{
		// Campaigns are locals of the test and are already gone, so nothing points to the rules
		// any more.
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
};

TEST_F(BaseRulesetCampaign, NewCampaignFromAFixedSeed)
{
	RNG::setSeed(20310101);
	std::unique_ptr<Campaign> campaign(rules->newSave());

	// Funding: every country pays, and together they pay about the target.
	ASSERT_EQ(campaign->getCountries()->size(), rules->getCountriesList().size());
	int total = 0;
	for (size_t i = 0; i < campaign->getCountries()->size(); ++i)
	{
		Country *country = campaign->getCountries()->at(i);
		EXPECT_EQ(country->getRules(), rules->getCountry(rules->getCountriesList()[i]));
		// An ASSERT, because back() below needs an entry.
		ASSERT_EQ(country->getFunding().size(), 1u);
		EXPECT_GT(country->getFunding().back(), 0);
		total += country->getFunding().back();
	}
	EXPECT_EQ(campaign->getFunds(), total);
	EXPECT_EQ(campaign->getIncomes().back(), total);
	const int countries = static_cast<int>(campaign->getCountries()->size());
	// The gap is shared out in whole thousands and the remainder is dropped. A gap of 35 over 16
	// countries adds 2 to each, 32 in all, and leaves 3. The remainder stays below one thousand
	// for each country, which the tolerance covers.
	EXPECT_NEAR(total, rules->getInitialFunding() * 1000, (countries + 1) * 1000);

	// Regions in rule order, each with one month of activity.
	ASSERT_EQ(campaign->getRegions()->size(), rules->getRegionsList().size());
	for (size_t i = 0; i < campaign->getRegions()->size(); ++i)
	{
		EXPECT_EQ(campaign->getRegions()->at(i)->getRules(), rules->getRegion(rules->getRegionsList()[i]));
		EXPECT_EQ(campaign->getRegions()->at(i)->getActivityAlien(), std::vector<int>{0});
	}

	// The first base as the starting base describes it.
	ASSERT_EQ(campaign->getBases()->size(), 1u);
	Base *base = campaign->getBases()->front();
	// Equal counts mean that each facility entry of the starting base has a known rule.
	ASSERT_EQ(base->getFacilities()->size(), rules->getStartingBase()["facilities"].size());
	EXPECT_EQ(base->getFacilities()->front()->getRules()->getType(), "STR_ACCESS_LIFT");
	EXPECT_EQ(base->getFacilities()->front()->getX(), 2);
	EXPECT_EQ(base->getFacilities()->front()->getY(), 2);
	EXPECT_EQ(base->getScientists(), 10);
	EXPECT_EQ(base->getEngineers(), 10);
	EXPECT_EQ(base->getItems()->getItem("STR_CARBINE_MAG"), 10);

	ASSERT_EQ(base->getCrafts()->size(), 3u);
	Craft *transport = base->getCrafts()->at(0);
	EXPECT_EQ(transport->getRules()->getType(), "STR_KESTREL");
	EXPECT_EQ(transport->getItems()->getItem("STR_CARBINE"), 8);
	// The third craft is the second of its type, hence id 2 and not 3. The counters checked below
	// accordingly stand at 2 for the transport's type and 3 for this one.
	Craft *interceptor = base->getCrafts()->at(2);
	EXPECT_EQ(interceptor->getRules()->getType(), "STR_TALON");
	EXPECT_EQ(interceptor->getId(), 2);
	ASSERT_EQ(interceptor->getWeapons()->size(), 2u);
	// Checked before use, because a weapon slot without a weapon can be null.
	ASSERT_NE(interceptor->getWeapons()->at(0), nullptr);
	EXPECT_EQ(interceptor->getWeapons()->at(0)->getRules()->getType(), "STR_LANCE_MISSILE_POD");
	EXPECT_EQ(interceptor->getWeapons()->at(0)->getAmmo(), 6);
	EXPECT_EQ(campaign->getIds()["STR_KESTREL"], 2);
	EXPECT_EQ(campaign->getIds()["STR_TALON"], 3);

	// Recruits: rolled between the bounds, named, aboard the transport.
	const RuleSoldier *keru = rules->getSoldier("KERU");
	// An ASSERT again, since the loop and the id counter below rest on eight recruits numbered
	// from 1 to 8.
	ASSERT_EQ(base->getSoldiers()->size(), 8u);
	for (size_t i = 0; i < base->getSoldiers()->size(); ++i)
	{
		Soldier *soldier = base->getSoldiers()->at(i);
		EXPECT_EQ(soldier->getId(), static_cast<int>(i) + 1);
		EXPECT_EQ(soldier->getCraft(), transport);
		EXPECT_EQ(soldier->getArmor(), rules->getArmor("STR_NONE_UC"));
		EXPECT_FALSE(soldier->getName().empty());
		const UnitStats &s = soldier->getCurrentStats();
		EXPECT_TRUE(inRange(s.tu, keru->getMinStats().tu, keru->getMaxStats().tu));
		EXPECT_TRUE(inRange(s.firing, keru->getMinStats().firing, keru->getMaxStats().firing));
		EXPECT_TRUE(inRange(s.bravery, keru->getMinStats().bravery, keru->getMaxStats().bravery));
	}
	EXPECT_EQ(campaign->getIds()["STR_SOLDIER"], 9);

	// The alien strategy knows every region; the clock shows the starting date.
	EXPECT_EQ(campaign->getAlienStrategy().getRegionMissions().size(), rules->getRegionsList().size());
	const GameClock *time = campaign->getTime();
	EXPECT_EQ(time->getYear(), 2031);
	EXPECT_EQ(time->getMonth(), 1);
	EXPECT_EQ(time->getDay(), 1);
	// The first of January 2031 is a Wednesday, the fourth day when Sunday counts as 1.
	EXPECT_EQ(time->getWeekday(), 4);
	EXPECT_EQ(time->getHour(), 12);

	// The same seed makes the same campaign.
	RNG::setSeed(20310101);
	// Made while the first campaign still exists, so both can be compared; one ruleset serves
	// several campaigns.
	std::unique_ptr<Campaign> again(rules->newSave());
	EXPECT_EQ(fundings(*again), fundings(*campaign));
	// Sets compare which names occur, whatever order the soldiers stand in.
	std::set<std::wstring> names, namesAgain;
	for (Soldier *soldier : *base->getSoldiers())
		names.insert(soldier->getName());
	for (Soldier *soldier : *again->getBases()->front()->getSoldiers())
		namesAgain.insert(soldier->getName());
	EXPECT_EQ(names, namesAgain);
}
