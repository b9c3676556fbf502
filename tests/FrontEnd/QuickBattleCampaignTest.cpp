/*
 * Tests the campaign that is built behind a quick battle: made fresh, rebuilt from a kept base, or
 * loaded from a set-up file, and then prepared for launch. Each builder returns the campaign and
 * hands the craft back through a pointer argument, which these tests keep in one shared field. The
 * launch tests choose a mission in a QuickBattleSetup, call prepareLaunch and check which target
 * objects appear both in the result and in the campaign.
 */
#include "FrontEnd/QuickBattleRules.h"
#include <set>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Campaign/AlienBase.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include <algorithm>
#include "Engine/RNG.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleSetup.h"
#include "Rules/RuleCraft.h"

using namespace Orvane;

namespace
{

using Contents = std::map<std::string, int>;

struct QuickBattleCampaignTest : QuickBattleRulesTest
{
	// The items differ in one trait each, so that the stores and the craft can be checked trait by
	// trait. The starting base brings a craft with id 4 and five rifles, numbers that a fresh
	// campaign must not show.
	std::string extraRules() const override
	{
		return R"(
soldiers:
  - type: KERU
    armor: STR_NONE_UC
    minStats: {tu: 50, stamina: 40, health: 25, bravery: 10, reactions: 30, firing: 40, throwing: 50, strength: 20, psiStrength: 0, melee: 20}
    maxStats: {tu: 60, stamina: 70, health: 40, bravery: 60, reactions: 60, firing: 70, throwing: 80, strength: 40, psiStrength: 100, melee: 40}
armors:
  - type: STR_NONE_UC
items:
  - type: STR_RIFLE
    battleType: 1
  - type: STR_CLIP
  - type: STR_ROVER_CANNON
    battleType: 1
    fixedWeapon: true
  - type: STR_CORPSE
    battleType: 11
  - type: STR_AETHERIUM
    battleType: 2
    recover: false
  - type: STR_UNSEEN
    battleType: 2
    bigSprite: -1
ufos:
  - type: STR_SKIFF
research:
  - name: STR_BEAM_RIFLE
  - name: STR_ION_RIFLE
startingBase:
  name: Home
  lon: 1.0
  lat: 0.5
  crafts:
    - type: STR_SHUTTLE
      id: 4
  items:
    STR_RIFLE: 5
)";
	}

	// Holds each campaign until the test ends, so craft and base pointers taken from an earlier
	// one stay valid after a later one is made.
	std::vector<std::unique_ptr<Campaign>> kept;
	// Overwritten by each builder call with the craft of the newest campaign, or null if it has
	// none. Copy it first if the old craft is still needed.
	Craft *craft = nullptr;

	// The returned reference is to the campaign itself, not to the vector's element, so it
	// survives the vector growing.
	Campaign &fresh(const std::string &craftType)
	{
		kept.push_back(QuickBattleCampaign::makeFresh(*rules, rules->getCraft(craftType), craft));
		return *kept.back();
	}
	static Base &base(Campaign &campaign) { return *campaign.getBases()->front(); }
	// Counts the soldiers assigned to this craft. Passing null counts those who stay at home.
	static size_t crew(Campaign &campaign, const Craft *craft)
	{
		size_t n = 0;
		for (const Soldier *s : *base(campaign).getSoldiers())
			n += s->getCraft() == craft ? 1 : 0;
		return n;
	}
};

// One of each item that may be in store. The corpse is missing because of its battle type and the
// aetherium because it cannot be recovered.
const Contents stores = {{"STR_CLIP", 1}, {"STR_RIFLE", 1}, {"STR_ROVER_CANNON", 1}, {"STR_UNSEEN", 1}};

}

TEST_F(QuickBattleCampaignTest, FreshCampaignHasItsCrewEquipmentAndResearch)
{
	// A fixed seed makes the ranks and stats below the same on every run.
	RNG::setSeed(2024);
	Campaign &campaign = fresh("STR_KESTREL");
	ASSERT_EQ(campaign.getBases()->size(), 1u);
	Base &home = base(campaign);
	EXPECT_EQ(home.getName(), L"Home");
	// The starting base's own craft and stores are gone.
	ASSERT_EQ(home.getCrafts()->size(), 1u);
	ASSERT_NE(craft, nullptr);
	EXPECT_EQ(home.getCrafts()->front(), craft);
	EXPECT_EQ(craft->getRules()->getType(), "STR_KESTREL");
	// Numbering starts afresh at 1; the starting base's craft had id 4.
	EXPECT_EQ(craft->getId(), 1);
	EXPECT_EQ(home.getItems()->getContents(), stores);
	// Only weapons and equipment with a picture ride along.
	EXPECT_EQ(craft->getItems()->getContents(), (Contents{{"STR_RIFLE", 1}}));
	EXPECT_EQ(campaign.getDiscoveredResearch().size(), 2u);
	// Never on the world map: the aftermath returns to the main menu.
	EXPECT_EQ(campaign.getMonthsPassed(), -1);

	const std::vector<Soldier *> &soldiers = *home.getSoldiers();
	ASSERT_EQ(soldiers.size(), 30u);
	int promotions = 0;
	std::set<int> ids;
	for (size_t i = 0; i < soldiers.size(); ++i)
	{
		const Soldier &s = *soldiers[i];
		ids.insert(s.getId());
		// The STR_KESTREL takes 14, so the first 14 soldiers are aboard and the other 16 have no
		// craft.
		EXPECT_EQ(s.getCraft(), i < 14 ? craft : nullptr) << i;
		EXPECT_GE(s.getRank(), 0);
		EXPECT_LE(s.getRank(), 5);
		// Ranks start at 0 and rise by one per promotion, so the sum of the ranks is the number of
		// promotions.
		promotions += s.getRank();
		const UnitStats &was = s.getInitialStats(), &now = s.getCurrentStats();
		EXPECT_EQ(now.bravery % 10, 0) << i;
		EXPECT_GE(now.bravery, was.bravery);
		// Bravery moves in tens, so the bound leaves room for rounding. A soldier with 30 at rank
		// 3 must stay below 30 + 15 + 10 = 55, which allows 50 at most.
		EXPECT_LT(now.bravery, was.bravery + 5 * s.getRank() + 10);
		const int rank = s.getRank();
		// Each pair holds what a stat gained and the most it may gain per rank. At rank 3, time
		// units may be up to 15 higher and psi skill up to 60.
		const std::pair<int, int> gains[] = {{now.tu - was.tu, 5}, {now.stamina - was.stamina, 5},
			{now.health - was.health, 5}, {now.reactions - was.reactions, 5}, {now.firing - was.firing, 5},
			{now.throwing - was.throwing, 5}, {now.strength - was.strength, 5},
			{now.psiStrength - was.psiStrength, 5}, {now.melee - was.melee, 5}, {now.psiSkill - was.psiSkill, 20}};
		for (const auto &g : gains)
		{
			EXPECT_GE(g.first, 0) << i;
			EXPECT_LE(g.first, g.second * rank) << i;
		}
	}
	// The set drops repeats, so 30 entries prove that no two soldiers share an id.
	EXPECT_EQ(ids.size(), 30u);
	// 150 tries at 30 %: about 45 promotions.
	EXPECT_GT(promotions, 20);
	// The standard deviation is about 5.6, the root of 150 * 0.3 * 0.7, so both limits lie more
	// than four deviations from 45.
	EXPECT_LT(promotions, 75);
}

TEST_F(QuickBattleCampaignTest, CrewFollowsTheCraftsCapacity)
{
	Campaign &small = fresh("STR_SHUTTLE");
	EXPECT_EQ(crew(small, craft), 4u);
	// Without a craft rule there is no craft, and the soldiers stay at home.
	kept.push_back(QuickBattleCampaign::makeFresh(*rules, nullptr, craft));
	EXPECT_EQ(craft, nullptr);
	EXPECT_TRUE(base(*kept.back()).getCrafts()->empty());
	EXPECT_EQ(base(*kept.back()).getSoldiers()->size(), 30u);
	// Here craft is null, so this counts the soldiers without one.
	EXPECT_EQ(crew(*kept.back(), nullptr), 30u);
}

TEST_F(QuickBattleCampaignTest, CampaignFromTheKeptBase)
{
	Campaign &first = fresh("STR_KESTREL");
	Craft *firstCraft = craft;
	// An item the rules do not know, as if its mod had been switched off since. It must be gone
	// after loading.
	firstCraft->getItems()->addItem("STR_GONE_WITH_A_MOD", 2);
	// Extra rifles that must not last either: the stores are filled anew and end up with one of
	// each.
	base(first).getItems()->addItem("STR_RIFLE", 9);
	// Written to text and parsed again, so the node is what a file would give rather than the one
	// save built.
	const YAML::Node node = YAML::Load(YAML::Dump(base(first).save()));

	kept.push_back(QuickBattleCampaign::makeFromBase(*rules, node, rules->getCraft("STR_SHUTTLE"), craft));
	Campaign &back = *kept.back();
	Base &home = base(back);
	ASSERT_EQ(home.getCrafts()->size(), 1u);
	EXPECT_EQ(craft, home.getCrafts()->front());
	// The kept craft, not a new one of the chosen type.
	EXPECT_EQ(craft->getRules()->getType(), "STR_KESTREL");
	EXPECT_EQ(craft->getItems()->getContents(), (Contents{{"STR_RIFLE", 1}}));
	EXPECT_EQ(home.getSoldiers()->size(), 30u);
	// The soldiers must find their places again on the rebuilt craft, 14 as before.
	EXPECT_EQ(crew(back, craft), 14u);
	EXPECT_EQ(home.getItems()->getContents(), stores);
	EXPECT_EQ(back.getDiscoveredResearch().size(), 2u);

	// A base without a craft gets one of the chosen type.
	YAML::Node craftless = YAML::Clone(node);
	craftless.remove("crafts");
	kept.push_back(QuickBattleCampaign::makeFromBase(*rules, craftless, rules->getCraft("STR_SHUTTLE"), craft));
	ASSERT_NE(craft, nullptr);
	EXPECT_EQ(craft->getRules()->getType(), "STR_SHUTTLE");
	EXPECT_EQ(craft->getId(), 1);
	EXPECT_EQ(base(*kept.back()).getCrafts()->size(), 1u);
	// Unlike the craft of a fresh campaign, this one starts with nothing aboard.
	EXPECT_TRUE(craft->getItems()->getContents().empty());
}

TEST_F(QuickBattleCampaignTest, SetUpFileRoundTripsWithItsBase)
{
	QuickBattleSetup setup(*rules);
	// No file yet: the first rows and a fresh campaign.
	kept.push_back(QuickBattleCampaign::load("battle", setup, *rules, craft));
	EXPECT_EQ(setup.getMission(), 0u);
	EXPECT_EQ(setup.getDarkness(), 0);
	ASSERT_NE(craft, nullptr);
	EXPECT_EQ(craft->getRules()->getType(), "STR_KESTREL");
	Base &first = base(*kept.back());

	setup.setMission(1);
	// Row 1 is not the craft in the base being saved, which is still the STR_KESTREL. That sets up
	// the check at the end that the base's craft wins over the chosen type.
	setup.setCraft(1);
	setup.setDarkness(6);
	ASSERT_TRUE(setup.save("battle", first.save()));

	QuickBattleSetup again(*rules);
	// This replaces craft, but the first campaign stays alive in kept, so its soldiers can be
	// compared by position with the loaded ones.
	kept.push_back(QuickBattleCampaign::load("battle", again, *rules, craft));
	EXPECT_EQ(again.getMission(), 1u);
	EXPECT_EQ(again.getCraft(), 1u);
	EXPECT_EQ(again.getDarkness(), 6);
	Base &back = base(*kept.back());
	ASSERT_EQ(back.getSoldiers()->size(), 30u);
	for (size_t i = 0; i < 30; ++i)
	{
		EXPECT_EQ(back.getSoldiers()->at(i)->getName(), first.getSoldiers()->at(i)->getName());
		EXPECT_EQ(back.getSoldiers()->at(i)->getRank(), first.getSoldiers()->at(i)->getRank());
	}
	// The kept craft stays, whatever type the box now shows.
	EXPECT_EQ(craft->getRules()->getType(), "STR_KESTREL");
	EXPECT_EQ(crew(*kept.back(), craft), 14u);
	// A good file loads without a warning; the whole log is printed if one turns up.
	EXPECT_EQ(log().find("WARN"), std::string::npos) << log();
}

TEST_F(QuickBattleCampaignTest, BadSetUpFilesGiveAFreshCampaign)
{
	// The first four are not a usable set-up at all. The last three parse as YAML but have a base
	// with a wrong shape: a craft without a type, a type that is a list, and items given as a
	// list. The explicit length is needed because the fourth text begins with a zero byte, which
	// would otherwise end the string at once.
	const std::string files[] = {"{{{ mission", "[1, 2]", "just words", std::string("\0\xff\xfe\x01", 4),
		"mission: 2\nbase: {crafts: [{id: 1}]}", "mission: 2\nbase: {soldiers: [{craft: {type: [1]}}]}",
		"mission: 2\nbase: {items: [1, 2]}"};
	for (const std::string &text : files)
	{
		config.write("battle.cfg", text);
		// Empties the log, so that a warning about the previous text cannot pass for one about
		// this text.
		config.write("test.log", "");
		QuickBattleSetup setup(*rules);
		kept.push_back(QuickBattleCampaign::load("battle", setup, *rules, craft));
		ASSERT_NE(kept.back(), nullptr) << text;
		EXPECT_EQ(base(*kept.back()).getSoldiers()->size(), 30u) << text;
		ASSERT_NE(craft, nullptr) << text;
		// A usable craft with id 1 comes from the fresh campaign, not from the damaged file.
		EXPECT_EQ(craft->getId(), 1) << text;
		EXPECT_NE(log().find("[WARN]\t" + QuickBattleSetup::getPath("battle") + ": "), std::string::npos) << text;
		// What the file gave before it failed stays chosen.
		if (text.rfind("mission: 2", 0) == 0)
		{
			EXPECT_EQ(setup.getMission(), 2u) << text;
		}
	}
}

namespace
{

// Adds deployments that put the base missions on the list of choices, and one mission whose name
// matches no UFO rule, for the refusal test.
struct QuickBattleLaunchTest : QuickBattleCampaignTest
{
	void SetUp() override
	{
		// Must run first, because the rules that the next line extends are created there.
		QuickBattleCampaignTest::SetUp();
		rules->loadFile(data.write("Ruleset/more.rul",
			"alienDeployments: [{type: STR_BASE_DEFENSE}, {type: STR_ALIEN_BASE_ASSAULT}, {type: STR_NO_SUCH_UFO}]\n"));
	}
	/// The set-up with the named mission chosen.
	void choose(QuickBattleSetup &setup, const std::string &mission, int terrain = 0)
	{
		const auto &types = setup.getMissionTypes();
		const auto at = std::find(types.begin(), types.end(), mission);
		// This leaves choose only, not the test that called it; the set-up then keeps its earlier
		// mission.
		ASSERT_NE(at, types.end()) << mission;
		setup.setMission(static_cast<int>(at - types.begin()));
		setup.setTerrain(terrain);
		// The setters are called without a screen, so the change has to be reported by hand.
		setup.onMissionChange();
	}
};

}

TEST_F(QuickBattleLaunchTest, EachMissionGetsItsTarget)
{
	struct Case
	{
		const char *mission;
		bool craft, base, ufo, site, alienBase;
	};
	// The flags stand for craft, base, UFO, terror site and alien base. A base defence has a base
	// and no craft, and the Cydonia landing has a craft but no target object.
	const Case cases[] = {{"STR_SKIFF", true, false, true, false, false},
		{"STR_TERROR_MISSION", true, false, false, true, false}, {"STR_BASE_DEFENSE", false, true, false, false, false},
		{"STR_ALIEN_BASE_ASSAULT", true, false, false, false, true},
		{"STR_MARS_CYDONIA_LANDING", true, false, false, false, false}};
	for (const Case &c : cases)
	{
		Campaign &campaign = fresh("STR_KESTREL");
		QuickBattleSetup setup(*rules);
		choose(setup, c.mission);
		setup.setDifficulty(2);
		// Well above the 15 that worldShade may reach, so the last check of the loop proves that
		// the value is limited.
		setup.setDarkness(40);
		// Declared inside the loop, so pointers set for one mission cannot pass for those of the
		// next.
		QuickBattleCampaign::Launch launch;
		ASSERT_TRUE(QuickBattleCampaign::prepareLaunch(*rules, campaign, craft, setup, launch)) << c.mission;
		EXPECT_EQ(launch.craft != nullptr, c.craft) << c.mission;
		EXPECT_EQ(launch.base != nullptr, c.base) << c.mission;
		EXPECT_EQ(launch.ufo != nullptr, c.ufo) << c.mission;
		EXPECT_EQ(launch.terrorSite != nullptr, c.site) << c.mission;
		EXPECT_EQ(launch.alienBase != nullptr, c.alienBase) << c.mission;
		EXPECT_EQ(campaign.getUfos()->size(), c.ufo ? 1u : 0u) << c.mission;
		EXPECT_EQ(campaign.getTerrorSites()->size(), c.site ? 1u : 0u) << c.mission;
		EXPECT_EQ(campaign.getAlienBases()->size(), c.alienBase ? 1u : 0u) << c.mission;
		if (c.site)
		{
			EXPECT_EQ(launch.terrorSite->getId(), 1);
			EXPECT_TRUE(launch.terrorSite->isInBattlescape());
			EXPECT_EQ(craft->getDestination(), launch.terrorSite);
		}
		if (c.alienBase)
		{
			EXPECT_EQ(launch.alienBase->getId(), 1);
			EXPECT_TRUE(launch.alienBase->isInBattlescape());
			EXPECT_EQ(craft->getDestination(), launch.alienBase);
		}
		if (c.base)
		{
			EXPECT_TRUE(launch.base->isInBattlescape());
		}
		if (c.ufo)
		{
			EXPECT_EQ(launch.ufo->getId(), 1);
			EXPECT_EQ(craft->getDestination(), launch.ufo);
			// A UFO mission does not keep its own name: it becomes either an assault or a crash
			// recovery. The other missions pass their name through unchanged.
			EXPECT_TRUE(launch.missionType == "STR_UFO_GROUND_ASSAULT" || launch.missionType == "STR_UFO_CRASH_RECOVERY");
		}
		else
		{
			EXPECT_EQ(launch.missionType, c.mission);
		}
		// Checked for the base defence too, where the craft exists but takes no part in the
		// launch.
		EXPECT_EQ(craft->getSpeed(), 0) << c.mission;
		EXPECT_EQ(campaign.getDifficulty(), 2);
		EXPECT_LE(launch.worldShade, 15);
	}
}

TEST_F(QuickBattleLaunchTest, UfoBattleTypeAndForestLatitude)
{
	std::set<std::string> types;
	// Whether the UFO has landed or crashed is left to chance, so 24 launches over twelve fixed
	// seeds are gathered to see both kinds.
	for (uint64_t seed = 1; seed <= 12; ++seed)
	{
		RNG::setSeed(seed);
		for (const int terrain : {0, 1})
		{
			Campaign &campaign = fresh("STR_KESTREL");
			QuickBattleSetup setup(*rules);
			choose(setup, "STR_SKIFF", terrain);
			QuickBattleCampaign::Launch launch;
			ASSERT_TRUE(QuickBattleCampaign::prepareLaunch(*rules, campaign, craft, setup, launch));
			types.insert(launch.missionType);
			// Terrain 0 must give exactly -0.5 and terrain 1 must not. The direct comparison works
			// because -0.5 has an exact binary form.
			EXPECT_EQ(launch.ufo->getLatitude() == -0.5, terrain == 0) << terrain;
		}
	}
	EXPECT_EQ(types, (std::set<std::string>{"STR_UFO_CRASH_RECOVERY", "STR_UFO_GROUND_ASSAULT"}));
}

TEST_F(QuickBattleLaunchTest, NothingHappensWithoutCrewOrUfo)
{
	Campaign &campaign = fresh("STR_KESTREL");
	// Empties the craft but keeps the soldiers in the base, so the missing crew is the one reason
	// to refuse.
	for (Soldier *soldier : *base(campaign).getSoldiers())
		soldier->setCraft(nullptr);
	QuickBattleSetup setup(*rules);
	QuickBattleCampaign::Launch launch;
	choose(setup, "STR_SKIFF");
	EXPECT_FALSE(QuickBattleCampaign::prepareLaunch(*rules, campaign, craft, setup, launch));
	// A refused launch must leave no UFO behind in the campaign.
	EXPECT_TRUE(campaign.getUfos()->empty());
	// A base defence needs no crew on the craft.
	choose(setup, "STR_BASE_DEFENSE");
	EXPECT_TRUE(QuickBattleCampaign::prepareLaunch(*rules, campaign, craft, setup, launch));

	// A new campaign with its crew aboard, and craft now points to its craft. The refusal below
	// can therefore come only from the missing UFO rule.
	Campaign &crewed = fresh("STR_KESTREL");
	choose(setup, "STR_NO_SUCH_UFO");
	EXPECT_FALSE(QuickBattleCampaign::prepareLaunch(*rules, crewed, craft, setup, launch));
	EXPECT_TRUE(crewed.getUfos()->empty());
	// This refusal is also logged, with the name of the mission that could not be matched.
	EXPECT_NE(log().find("No UFO for the quick battle mission STR_NO_SUCH_UFO"), std::string::npos);
}
