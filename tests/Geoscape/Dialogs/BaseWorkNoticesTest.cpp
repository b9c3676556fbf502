/*
 * Checks the notices about work at a base: the text they show, the keys and buttons that close
 * them, and the screen they open next. Follow-up screens are reached through replaceable
 * functions, so the fixture puts in stubs that push a marker screen; one test puts the real
 * article screens back. Notices are built directly or taken from the queue of a daily update. Two
 * kinds do work while being built: the arrivals notice empties the transfer lists and resupplies
 * craft, and the new research notice records the topics it shows.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Almanor/ArticleState.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Campaign/Vehicle.h"
#include "DialogFixture.h"
#include "Engine/Options.h"
#include "Geoscape/Dialogs/BaseWorkNotices.h"
#include "Geoscape/Dialogs/BaseWorkOpeners.h"
#include "Geoscape/Dialogs/ItemsArrivingState.h"
#include "Geoscape/Dialogs/NewPossibleManufactureState.h"
#include "Geoscape/Dialogs/NewPossibleResearchState.h"
#include "Geoscape/Dialogs/ProductionCompleteState.h"
#include "Geoscape/Dialogs/ResearchCompleteState.h"
#include "Geoscape/Dialogs/ResearchRequiredState.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Stands for a screen a notice opens: it keeps what it was opened on.
struct OpenedScreen : State
{
	explicit OpenedScreen(std::string what) : State(false), what(std::move(what)) {}
	std::string what;
};

struct BaseWorkNoticesTest : DialogTest
{
	// Ids in the order they were asked for; the screen on top shows only the last of them.
	std::vector<std::string> articles;

	void SetUp() override
	{
		DialogTest::SetUp();
		// This installs the real article opener as well, so the stubs below have to be set after
		// it.
		setBaseWorkNoticeMakers();
		map = openWorldMap();
		BaseWorkOpeners::openArticle = [this](const std::string &id) {
			articles.push_back(id);
			game->pushState(new OpenedScreen("article " + id));
		};
		BaseWorkOpeners::openResearch = [](Base *) -> State * { return new OpenedScreen("research"); };
		BaseWorkOpeners::openManufacture = [](Base *) -> State * { return new OpenedScreen("manufacture"); };
		BaseScreenOpeners::openBaseScreen = [](Base *base, Globe *) -> State * {
			return new OpenedScreen("base " + Language::wideToUtf8(base->getName()));
		};
	}
	void TearDown() override
	{
		// The article stub captures this fixture and must not outlive it.
		BaseWorkOpeners::openArticle = nullptr;
		BaseWorkOpeners::openResearch = nullptr;
		BaseWorkOpeners::openManufacture = nullptr;
		DialogTest::TearDown();
	}

	/// A rule of the test's own, not in the rule set.
	template <class Rule>
	Rule &rule(const std::string &yaml)
	{
		const YAML::Node node = YAML::Load(yaml);
		// Items carry their name under another key than the other rules, and the constructor needs
		// it before loading.
		const char *field = std::is_same_v<Rule, RuleItem> ? "type" : "name";
		auto *made = new Rule(node[field].as<std::string>());
		// The item's load takes one argument more, so the choice is made at compile time and the
		// branch that does not fit is not compiled.
		if constexpr (std::is_same_v<Rule, RuleItem>)
			made->load(node, 0, 0);
		else
			made->load(node, 0);
		// The type is dropped so that one list can hold rules of different classes; the deleter
		// casts back to the class it was made for.
		owned.emplace_back(made, [](void *p) { delete static_cast<Rule *>(p); });
		return *made;
	}
	// Keeps the rules alive while the test runs, since notices and vehicles are given pointers to
	// them.
	std::vector<std::unique_ptr<void, void (*)(void *)>> owned;

	/// What the screen now on top was opened on; empty for any other screen.
	std::string opened() const
	{
		auto *screen = topAs<OpenedScreen>();
		return screen != nullptr ? screen->what : std::string();
	}
	static std::vector<std::wstring> rows(const TextList &list)
	{
		std::vector<std::wstring> out;
		for (unsigned row = 0; row < list.getRows(); ++row)
			out.push_back(list.getCellText(row));
		return out;
	}
	Base &secondBase()
	{
		auto *base = new Base(game->getRuleset());
		base->setName(L"Beta");
		campaign().getBases()->push_back(base);
		return *base;
	}
	static Transfer *arrived(Base &base, const std::string &item, int quantity)
	{
		auto *transfer = new Transfer(1);
		transfer->setItems(item, quantity);
		base.getTransfers()->push_back(transfer);
		// One hour was left, so a single countdown makes it arrive and the next notice finds it.
		transfer->countDownHour(&base);
		return transfer;
	}
	/// A rover on the craft that fires the given rounds, holding the ammunition given.
	Vehicle *rover(Craft &craft, const std::string &rounds, int ammo)
	{
		const RuleItem &gun = rule<RuleItem>("{type: STR_TEST_ROVER, compatibleAmmo: [" + rounds + "]}");
		auto *vehicle = new Vehicle(&gun, ammo, 4);
		// The craft holds a plain pointer; the tests take it out again and delete the vehicle
		// themselves.
		craft.getVehicles()->push_back(vehicle);
		return vehicle;
	}
	Craft &firstCraft() { return *firstBase()->getCrafts()->front(); }
};

TEST_F(BaseWorkNoticesTest, NewResearchIsAnnouncedOnceAndNeverForLiveAliensOrRequiredTopics)
{
	const RuleResearch &plain = rule<RuleResearch>("{name: STR_TEST_PLAIN, cost: 10}");
	const RuleResearch &needs = rule<RuleResearch>("{name: STR_TEST_NEEDS, cost: 10, requires: [STR_TEST_PLAIN]}");
	// A unit rule bears this name.
	const RuleResearch &alien = rule<RuleResearch>("{name: STR_PALID_SOLDIER, cost: 10}");
	ASSERT_NE(game->getRuleset()->getUnit(alien.getName()), nullptr);
	std::vector<const RuleResearch *> &shown = campaign().getPoppedResearch();
	// Emptied so that the checks below see only what these notices record.
	shown.clear();

	// Of the four entries one row remains: the topic with a requirement, the alien and the second
	// mention of the plain topic are left out.
	NewPossibleResearchState first(firstBase(), {&plain, &needs, &alien, &plain});
	EXPECT_EQ(rows(*first.getList()), std::vector<std::wstring>{L"STR_TEST_PLAIN"});
	EXPECT_EQ(first.getTitle()->getText(), L"Our scientists\ncan now research");
	EXPECT_EQ(shown, std::vector<const RuleResearch *>{&plain});

	NewPossibleResearchState again(firstBase(), {&plain, &needs, &alien});
	// With nothing to list the title is blank too; the plain topic was already recorded by the
	// first notice.
	EXPECT_EQ(again.getList()->getRows(), 0u);
	EXPECT_EQ(again.getTitle()->getText(), L"");
	EXPECT_EQ(shown.size(), 1u);
}

TEST_F(BaseWorkNoticesTest, TheAllocationButtonsOpenTheirScreensAndCloseWithoutThem)
{
	const RuleManufacture &box = rule<RuleManufacture>("{name: STR_TEST_BOX, time: 2, cost: 100}");
	auto *research = push(new NewPossibleResearchState(firstBase(), {}));
	key(*research, Options::keyOk);
	EXPECT_EQ(opened(), "research");
	game->popState();

	auto *manufacture = push(new NewPossibleManufactureState(firstBase(), {&box}));
	open(*manufacture);
	draw("new-manufacture");
	EXPECT_EQ(rows(*manufacture->getList()), std::vector<std::wstring>{L"STR_TEST_BOX"});
	EXPECT_EQ(manufacture->getTitle()->getText(), L"Our engineers\ncan now produce");
	click(*manufacture, 160, 172);
	EXPECT_EQ(opened(), "manufacture");
	game->popState();

	// Without an opener the key still closes the notice and leaves the map on top.
	BaseWorkOpeners::openManufacture = nullptr;
	manufacture = push(new NewPossibleManufactureState(firstBase(), {&box}));
	key(*manufacture, Options::keyOk);
	EXPECT_TRUE(game->isTopState(map));
}

TEST_F(BaseWorkNoticesTest, ViewReportsOpensTheFreeTopicsArticleUnderTheFinishedOne)
{
	// Its article is filed under the lookup name, so that is the id to expect, not the topic's own
	// name.
	const RuleResearch &finished = rule<RuleResearch>("{name: STR_TEST_DONE, cost: 10, lookup: STR_TEST_FILE}");
	const RuleResearch &free = rule<RuleResearch>("{name: STR_TEST_FREE, cost: 10}");
	struct Case
	{
		const RuleResearch *topic, *bonus;
		std::vector<std::string> articles;
		std::wstring line;
	};
	// The bonus article is asked for first, so the finished topic's article ends up on top of it
	// and is read first.
	const Case cases[] = {
		{&finished, &free, {"STR_TEST_FREE", "STR_TEST_FILE"}, L"STR_TEST_DONE"},
		{&finished, nullptr, {"STR_TEST_FILE"}, L"STR_TEST_DONE"},
		// Known already: the free topic alone is news.
		{nullptr, &free, {"STR_TEST_FREE"}, L""},
	};
	for (const Case &c : cases)
	{
		articles.clear();
		auto *notice = push(new ResearchCompleteState(c.topic, c.bonus));
		EXPECT_EQ(notice->getTitle()->getText(), L"Research Completed");
		EXPECT_EQ(notice->getTopic()->getText(), c.line);
		key(*notice, Options::keyOk);
		EXPECT_EQ(articles, c.articles);
		EXPECT_EQ(opened(), "article " + c.articles.back());
		while (!game->isTopState(map))
			game->popState();
	}
	articles.clear();
	auto *notice = push(new ResearchCompleteState(&finished, &free));
	key(*notice, Options::keyCancel);
	EXPECT_TRUE(game->isTopState(map));
	EXPECT_TRUE(articles.empty());
}

TEST_F(BaseWorkNoticesTest, TheEncyclopaediaOpensAvailableArticlesAndWarnsOfMissingOnes)
{
	// Called again to put back the real article opener, which SetUp had replaced with a stub.
	setBaseWorkNoticeMakers();
	const Ruleset *rules = game->getRuleset();
	campaign().recordResearchDone(rules->getResearch("STR_BEAM_WEAPONS"), rules);
	campaign().recordResearchDone(rules->getResearch("STR_BEAM_PISTOL"), rules);
	auto *notice = push(new ResearchCompleteState(rules->getResearch("STR_BEAM_PISTOL"), rules->getResearch("STR_BEAM_WEAPONS")));
	key(*notice, Options::keyOk);
	const std::vector<State *> &states = game->getStates();
	// The map and two articles: the notice has closed itself.
	ASSERT_EQ(states.size(), 3u);
	auto *below = dynamic_cast<ArticleState *>(states[1]);
	auto *above = dynamic_cast<ArticleState *>(states[2]);
	ASSERT_TRUE(below != nullptr && above != nullptr);
	EXPECT_EQ(below->getId(), "STR_BEAM_WEAPONS");
	EXPECT_EQ(above->getId(), "STR_BEAM_PISTOL");
	game->popState();
	game->popState();

	// No article under either name: nothing opens.
	const RuleResearch &unfiled = rule<RuleResearch>("{name: STR_TEST_UNFILED, cost: 10}");
	notice = push(new ResearchCompleteState(&unfiled, nullptr));
	key(*notice, Options::keyOk);
	EXPECT_TRUE(game->isTopState(map));
}

TEST_F(BaseWorkNoticesTest, TheAmmunitionNoticeNamesTheFirstRoundsAndNoneForAWeaponWithout)
{
	// Two kinds of rounds fit; the message names the first, the magazine.
	const RuleItem &rifle = rule<RuleItem>("{type: STR_TEST_RIFLE, battleType: 1, compatibleAmmo: [STR_SIDEARM_MAG, STR_ROVER_SHELLS]}");
	const RuleItem &bare = rule<RuleItem>("{type: STR_TEST_BARE, battleType: 1}");
	ResearchRequiredState withAmmo(&rifle);
	EXPECT_EQ(withAmmo.getMessage()->getText(), L"Research first\nSidearm Magazine\nto produce\nSTR_TEST_RIFLE");
	// With no rounds to name, their line stays empty and the message keeps its four lines.
	ResearchRequiredState without(&bare);
	EXPECT_EQ(without.getMessage()->getText(), L"Research first\n\nto produce\nSTR_TEST_BARE");
	auto *notice = push(new ResearchRequiredState(&rifle));
	open(*notice);
	draw("research-required");
	key(*notice, Options::keyOk);
	EXPECT_TRUE(game->isTopState(map));
}

TEST_F(BaseWorkNoticesTest, ProductionNewsFollowsUpOnlyByItsButton)
{
	struct Case
	{
		int kind;
		std::wstring message, label;
		std::string opens;
	};
	// Kinds 1 to 4 lead to manufacture and 5 to the base; kind 4 has an empty message but keeps
	// its button.
	const Case cases[] = {
		{1, L"The production of Boxes at " + firstBase()->getName() + L" is complete.", L"Allocate Manufacture", "manufacture"},
		{2, L"Not enough money to go on producing Boxes at " + firstBase()->getName() + L".", L"Allocate Manufacture", "manufacture"},
		{3, L"Not enough special materials to go on producing Boxes at " + firstBase()->getName() + L".", L"Allocate Manufacture",
			"manufacture"},
		{4, L"", L"Allocate Manufacture", "manufacture"},
		{5, L"The construction of Boxes at " + firstBase()->getName() + L" is complete.", L"Go to Base",
			"base " + Language::wideToUtf8(firstBase()->getName())},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.kind);
		// The speed is raised before each notice, so that finding 0 afterwards shows that the
		// follow-up reset it.
		key(*map, Options::keyGeoSpeed4);
		auto *notice = push(new ProductionCompleteState(firstBase(), L"Boxes", map, c.kind));
		EXPECT_EQ(notice->getMessage()->getText(), c.message);
		EXPECT_EQ(notice->getFollowUpButton()->getText(), c.label);
		open(*notice);
		draw("production-" + std::to_string(c.kind));
		// The confirm key does nothing here: the notice stays on top until its button is clicked
		// or it is cancelled.
		key(*notice, Options::keyOk);
		EXPECT_EQ(top(), notice);
		const Surface *follow = notice->getFollowUpButton();
		click(*notice, follow->getX() + 5, follow->getY() + 5);
		EXPECT_EQ(opened(), c.opens);
		EXPECT_EQ(map->getSelectedSpeed(), 0);
		game->popState();
	}
	key(*map, Options::keyGeoSpeed4);
	auto *notice = push(new ProductionCompleteState(firstBase(), L"Boxes", map, 1));
	// Cancelling leaves the chosen speed alone: index 3, from the fourth speed key.
	key(*notice, Options::keyCancel);
	EXPECT_TRUE(game->isTopState(map));
	EXPECT_EQ(map->getSelectedSpeed(), 3);
}

TEST_F(BaseWorkNoticesTest, ArrivalsAreListedBaseByBaseAndGoToBaseOpensTheLater)
{
	Base &alpha = *firstBase();
	Base &beta = secondBase();
	arrived(alpha, "STR_SIDEARM_MAG", 5);
	// Three hours out and not counted down, so it must stay in the list and show no row.
	auto *onTheWay = new Transfer(3);
	onTheWay->setEngineers(2);
	alpha.getTransfers()->push_back(onTheWay);
	arrived(beta, "STR_ROVER_SHELLS", 7);
	auto *scientists = new Transfer(1);
	scientists->setScientists(3);
	beta.getTransfers()->push_back(scientists);
	scientists->countDownHour(&beta);

	key(*map, Options::keyGeoSpeed4);
	// The constructor gathers the arrivals base by base and takes them out of the transfer lists;
	// the scientists make the third row.
	auto *notice = push(new ItemsArrivingState(map));
	const TextList &list = *notice->getList();
	ASSERT_EQ(list.getRows(), 3u);
	EXPECT_EQ(list.getCellText(0), L"Sidearm Magazine");
	EXPECT_EQ(list.getCellText(1), L"Rover Cannon Shells");
	EXPECT_EQ(notice->getBase(), &beta);
	EXPECT_EQ(*alpha.getTransfers(), std::vector<Transfer *>{onTheWay});
	EXPECT_TRUE(beta.getTransfers()->empty());
	open(*notice);
	draw("items-arriving");

	key(*notice, Options::keyOk);
	EXPECT_EQ(opened(), "base Beta");
	EXPECT_EQ(map->getSelectedSpeed(), 0);
	game->popState();

	// Nothing arrived: no base to go to, and the notice stays.
	notice = push(new ItemsArrivingState(map));
	EXPECT_EQ(notice->getList()->getRows(), 0u);
	key(*notice, Options::keyOk);
	EXPECT_EQ(top(), notice);
	key(*notice, Options::keyCancel);
	EXPECT_TRUE(game->isTopState(map));
}

TEST_F(BaseWorkNoticesTest, ArrivedMissilesSetAReadyCraftWithRoomToRearm)
{
	std::vector<CraftWeapon *> launchers;
	Craft *armed = nullptr;
	// Settles on the first craft with such a launcher and gathers all of its launchers, passing
	// over empty mounts.
	for (Craft *craft : *firstBase()->getCrafts())
		for (CraftWeapon *weapon : *craft->getWeapons())
			if (armed == nullptr || armed == craft)
				if (weapon != nullptr && weapon->getRules()->getClipItem() == "STR_LANCE_MISSILE")
				{
					armed = craft;
					launchers.push_back(weapon);
				}
	ASSERT_NE(armed, nullptr) << "no craft of the base carries a missile pod";
	Craft &craft = *armed;
	const int full = launchers.front()->getRules()->getAmmoMax();
	struct Case
	{
		std::string status;
		int ammo;
		std::string item;
		std::string after;
		bool rearming;
	};
	// One missing round is room enough, but only the matching missile starts the rearming.
	const Case cases[] = {
		{Craft::READY, full, "STR_LANCE_MISSILE", Craft::READY, false},
		{Craft::READY, full - 1, "STR_LANCE_MISSILE", Craft::REARMING, true},
		{Craft::READY, full - 1, "STR_SIDEARM_MAG", Craft::READY, false},
		// Only a ready craft is set to rearm.
		{"STR_REPAIRS", 0, "STR_LANCE_MISSILE", "STR_REPAIRS", false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.ammo);
		craft.setStatus(c.status);
		// All launchers are reset, since the ammunition and flags left by one round would carry
		// into the next.
		for (CraftWeapon *weapon : launchers)
		{
			weapon->setAmmo(c.ammo);
			weapon->setRearming(false);
		}
		arrived(*firstBase(), c.item, 12);
		// Building the notice is enough to resupply the craft; it need not be shown.
		ItemsArrivingState notice(map);
		EXPECT_EQ(craft.getStatus(), c.after);
		EXPECT_EQ(launchers.front()->isRearming(), c.rearming);
	}
}

TEST_F(BaseWorkNoticesTest, VehiclesShareTheArrivedRoundsAndTakeNoMoreThanTheStoresHold)
{
	Craft &craft = firstCraft();
	Base &base = *firstBase();
	const std::string mag = "STR_SIDEARM_MAG";
	// The expected numbers below rest on a full load of 12.
	ASSERT_EQ(game->getRuleset()->getItem(mag)->getClipSize(), 12);
	struct Case
	{
		std::vector<int> before;
		int arriving;
		std::vector<int> after;
	};
	// From 20 rounds the first of two rovers takes 12 and the second the remaining 8; from 5 the
	// first takes them all. A rover at -1 is passed over, so the other goes from 5 to 12 and 13
	// rounds stay in the stores.
	const Case cases[] = {
		{{3}, 20, {12}},
		{{0, 0}, 20, {12, 8}},
		{{-1, 5}, 20, {-1, 12}},
		{{0, 0}, 5, {5, 0}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.before.size());
		craft.getVehicles()->clear();
		std::vector<std::unique_ptr<Vehicle>> kept;
		for (int ammo : c.before)
			kept.emplace_back(rover(craft, mag, ammo));
		// The stores start empty, so the arriving rounds are the whole supply.
		base.getItems()->removeItem(mag, base.getItems()->getItem(mag));
		arrived(base, mag, c.arriving);
		ItemsArrivingState notice(map);
		int given = 0;
		for (size_t i = 0; i < kept.size(); ++i)
		{
			EXPECT_EQ(kept[i]->getAmmo(), c.after[i]) << "vehicle " << i;
			given += c.before[i] == -1 ? 0 : c.after[i] - c.before[i];
		}
		// With 3 rounds aboard and 20 arriving, 9 are loaded and 11 must be left.
		EXPECT_EQ(base.getItems()->getItem(mag), c.arriving - given);
		// The rovers are freed at the end of this round, so the craft has to let go of its
		// pointers first.
		craft.getVehicles()->clear();
	}
}

TEST_F(BaseWorkNoticesTest, PeopleAndCraftsResupplyNothing)
{
	Craft &craft = firstCraft();
	Base &base = *firstBase();
	Vehicle *vehicle = rover(craft, "STR_SIDEARM_MAG", 0);
	// Rounds that fit are in store, so a rover still empty afterwards shows that no resupply ran,
	// not that there was nothing to load.
	base.getItems()->addItem("STR_SIDEARM_MAG", 10);
	craft.setStatus(Craft::READY);
	const int stored = base.getItems()->getItem("STR_SIDEARM_MAG");
	auto *engineers = new Transfer(1);
	engineers->setEngineers(4);
	base.getTransfers()->push_back(engineers);
	engineers->countDownHour(&base);
	ItemsArrivingState notice(map);
	EXPECT_EQ(notice.getList()->getCellText(0), L"Engineers");
	EXPECT_EQ(vehicle->getAmmo(), 0);
	EXPECT_EQ(base.getItems()->getItem("STR_SIDEARM_MAG"), stored);
	EXPECT_EQ(craft.getStatus(), Craft::READY);
	// Taken off the craft before it is deleted, so that no stale pointer stays there.
	craft.getVehicles()->pop_back();
	delete vehicle;
}

TEST_F(BaseWorkNoticesTest, AFinishedTopicQueuesItsNewsInOrderAndRecordsWhatItShowed)
{
	const Ruleset *rules = game->getRuleset();
	Base &base = *firstBase();
	campaign().recordResearchDone(rules->getResearch("STR_BEAM_WEAPONS"), rules);
	auto *job = new ResearchJob(rules->getResearch("STR_BEAM_PISTOL"));
	job->setAssigned(5);
	job->setCost(100);
	// 96 plus a day of 5 scientists makes 101, past the cost of 100.
	job->setSpent(96);
	base.addResearch(job);
	const size_t shownBefore = campaign().getPoppedResearch().size();

	map->getUpdates()->runDailyUpdate();
	const std::vector<const RuleResearch *> &shown = campaign().getPoppedResearch();
	// The topic is recorded during the update, before a tick has brought its notice up.
	EXPECT_EQ(shown.size(), shownBefore + 1);
	EXPECT_EQ(shown.back(), rules->getResearch("STR_BEAM_RIFLE"));

	std::vector<std::string> seen;
	// Each tick brings up one queued notice; the limit of five ends the loop if the queue does not
	// drain.
	for (int i = 0; i < 5 && map->getPendingPopupCount() > 0; ++i)
	{
		map->tick();
		State *notice = top();
		seen.push_back(dynamic_cast<ResearchCompleteState *>(notice)		 ? "complete"
				: dynamic_cast<NewPossibleResearchState *>(notice)	 ? "research"
				: dynamic_cast<NewPossibleManufactureState *>(notice) ? "manufacture"
																		 : "other");
		open(*notice);
		draw("daily-" + seen.back());
		if (auto *research = dynamic_cast<NewPossibleResearchState *>(notice))
		{
			EXPECT_EQ(rows(*research->getList()), std::vector<std::wstring>{L"Beam Rifle"});
		}
		key(*notice, Options::keyCancel);
	}
	EXPECT_EQ(seen, (std::vector<std::string>{"complete", "research", "manufacture"}));
	EXPECT_TRUE(game->isTopState(map));
}

}
