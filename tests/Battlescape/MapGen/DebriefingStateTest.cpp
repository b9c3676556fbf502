/*
 * Takes a finished battle through the debriefing and checks both what it lists and which screens
 * OK leaves behind. The fixture writes a battle to a save, loads it into the game's campaign and
 * puts a blank state at the bottom of the stack. Building a DebriefingState already does the
 * scoring, so tests arrange the base, craft and battle first, then call debrief(), read the
 * scoring, and only then call onOk(). The screens that follow are read from the stack, where the
 * last one is on top. Two tests build the promotions and re-equip lists directly, without a
 * debriefing.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/SellState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/CannotReequipState.h"
#include "Battlescape/MapGen/DebriefingState.h"
#include "Battlescape/MapGen/MissionScoring.h"
#include "Battlescape/MapGen/NoContainmentState.h"
#include "Battlescape/MapGen/PromotionsState.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/FrontEndFixture.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/SaveGameState.h"
#include "MapGenTestSupport.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The fixture's standard battle (two soldiers, a rover, aliens and civilians) as the game's
/// campaign on the sample data, its base's craft the one in the battle, over a stand-in for
/// the world map.
struct DebriefingStateTest : FrontEndTest
{
	// All three are plain pointers, and debriefing a lost base or craft takes it off its list.
	// Tests that lose one do their setting up on it beforehand.
	Campaign *campaign = nullptr;
	Base *base = nullptr;
	Craft *craft = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = sampleFolder();
		Options::audioMuted = true;
		Options::autosave = false;
		// The rules come first because the resource pack is built from their extra sprites and
		// sounds.
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		{
			// The inner scope ends the fixture before the campaign is loaded, so only the save
			// file passes from one to the other.
			Fixtures::BattleFixture fixture(sampleFolder());
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		// Emptied first so that the list holds just the shapes loaded from the sample data.
		shapes.clear();
		MapDataSet::loadLOFTEMPS(sampleFolder() + "GEODATA/LOFTEMPS.DAT", shapes);
		campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		// Stops here if the save brought no battle, since the next line uses it.
		ASSERT_NE(campaign->getBattle(), nullptr);
		campaign->getBattle()->loadMapResources(*rules, game->getResourcePack());
		// Zero makes this a running campaign; the quick battle test sets -1 instead.
		campaign->setMonthsPassed(0);
		base = campaign->getBases()->front();
		craft = new Craft(rules->getCraft("STR_KESTREL"), base, 1);
		craft->setName(L"Kestrel-1");
		craft->setStatus(Craft::OUT);
		// Marks the craft as the one in the battle. The lost base test turns this off and marks
		// the base instead.
		craft->setInBattlescape(true);
		base->getCrafts()->push_back(craft);
		// Stays at index 0 of the stack, which is why followUps() starts at index 1.
		game->pushState(new BlankState());
	}

	// The game holds the state once it is pushed, so the pointer returned is for reading and for
	// calling onOk(), not for deleting.
	DebriefingState *debrief()
	{
		auto *state = new DebriefingState();
		game->pushState(state);
		return state;
	}
	/// The screens above the stand-in after OK, from the bottom.
	std::vector<State *> followUps() const
	{
		const std::vector<State *> &states = game->getStates();
		return std::vector<State *>(states.begin() + 1, states.end());
	}
	template <class T>
	size_t count() const
	{
		const std::vector<State *> &states = game->getStates();
		// The cast gives null for other types, so this counts states of type T or derived from it,
		// anywhere on the stack.
		return size_t(std::count_if(states.begin(), states.end(), [](State *s) { return dynamic_cast<T *>(s); }));
	}
	/// A colonel with no commander above: the next promotion is his.
	void promoteOne() { base->getSoldiers()->front()->setRank(4); }
	std::wstring tr(const std::string &key) const { return game->getLanguage()->lookup(key); }
};

TEST_F(DebriefingStateTest, AQuickBattleGoesStraightBackToTheMainMenu)
{
	// With -1 the menu must win over everything set up below: ironman, autosave and a missing item
	// would otherwise each have something to open.
	campaign->setMonthsPassed(-1);
	campaign->setIronman(true);
	Options::autosave = true;
	craft->getItems()->addItem("STR_ION_CANNON", 5);
	DebriefingState *state = debrief();
	// Without a missing item there would be no notice to leave out, and the test would prove less.
	ASSERT_FALSE(state->getScoring().getMissingItems().empty());
	state->onOk(nullptr);
	ASSERT_EQ(game->getStates().size(), 1u);
	EXPECT_NE(dynamic_cast<MainMenuState *>(game->getStates().back()), nullptr);
}

TEST_F(DebriefingStateTest, OkDeletesTheBattleAndOpensTheNoticesWithTheSave)
{
	Options::autosave = true;
	// Each of these two lines causes one notice: the promotion, and the cannons that cannot be
	// replaced.
	promoteOne();
	craft->getItems()->addItem("STR_ION_CANNON", 5);
	DebriefingState *state = debrief();
	ASSERT_FALSE(state->getScoring().getMissingItems().empty());
	EXPECT_EQ(state->getScoring().getMissingItems()[0].craft, L"Kestrel-1");
	state->onOk(nullptr);
	EXPECT_EQ(campaign->getBattle(), nullptr);
	const std::vector<State *> screens = followUps();
	// The last pushed shows first: the save, then the alien that died for want of containment
	// (the base has none), the re-equip notice and the promotions.
	ASSERT_EQ(screens.size(), 4u);
	EXPECT_NE(dynamic_cast<PromotionsState *>(screens[0]), nullptr);
	EXPECT_NE(dynamic_cast<CannotReequipState *>(screens[1]), nullptr);
	EXPECT_NE(dynamic_cast<NoContainmentState *>(screens[2]), nullptr);
	auto *save = dynamic_cast<SaveGameState *>(screens[3]);
	ASSERT_NE(save, nullptr);
	// The campaign is not ironman here, so the autosave option decides the kind of save.
	EXPECT_EQ(save->getSaveKind(), SaveKind::AutoWorldMap);
}

TEST_F(DebriefingStateTest, ALostBaseOpensNoNoticeButAnIronmanCampaignSaves)
{
	// Autosave stays off from SetUp, so the save expected at the end comes from ironman alone.
	campaign->setIronman(true);
	promoteOne();
	// The battle is moved from the craft to the base, so that aborting the defence loses the base.
	craft->setInBattlescape(false);
	craft->getItems()->addItem("STR_ION_CANNON", 5);
	base->setInBattlescape(true);
	campaign->getBattle()->setMissionType("STR_BASE_DEFENSE");
	campaign->getBattle()->setAborted(true);
	DebriefingState *state = debrief();
	EXPECT_TRUE(state->getScoring().getBaseLost());
	// The base has left the campaign, so the base pointer is not used from here on.
	EXPECT_TRUE(campaign->getBases()->empty());
	state->onOk(nullptr);
	const std::vector<State *> screens = followUps();
	ASSERT_EQ(screens.size(), 1u);
	auto *save = dynamic_cast<SaveGameState *>(screens[0]);
	ASSERT_NE(save, nullptr);
	EXPECT_EQ(save->getSaveKind(), SaveKind::Ironman);
}

TEST_F(DebriefingStateTest, ContainmentOverItsLimitComesBeforeTheStores)
{
	Options::storageLimitsEnforced = true;
	// With a vault the base can hold live aliens, so the limit is exceeded rather than containment
	// being absent.
	auto *vault = new BaseFacility(game->getRuleset()->getBaseFacility("STR_SPECIMEN_VAULT"), base);
	base->getFacilities()->push_back(vault);
	// The live aliens exceed the containment and the corpses the stores. Both limits are broken at
	// once, which is what puts the order of the screens to the test.
	base->getItems()->addItem("STR_PALID_SOLDIER", 30);
	base->getItems()->addItem("STR_PALID_CORPSE", 5000);
	DebriefingState *state = debrief();
	ASSERT_TRUE(state->getScoring().getContainmentExceeded());
	ASSERT_TRUE(base->storesOverfull());
	state->onOk(nullptr);
	EXPECT_EQ(count<ManageAlienContainmentState>(), 1u);
	EXPECT_EQ(count<SellState>(), 0u);
	// The message lies on top of the containment screen; no sell screen is opened even though the
	// stores are overfull.
	auto *message = dynamic_cast<ErrorMessageState *>(game->getStates().back());
	ASSERT_NE(message, nullptr);
	EXPECT_EQ(message->getMessage()->getText(),
		game->getLanguage()->lookup("STR_CONTAINMENT_EXCEEDED").withArg(base->getName(nullptr)).text());
}

TEST_F(DebriefingStateTest, RowsShowOnlyLinesWithAQuantityAndTheTotalFollowsTheLastRow)
{
	DebriefingState *state = debrief();
	const MissionScoring &scoring = state->getScoring();
	// The expected rows and total are worked out from the scoring, apart from the screen, and then
	// compared with its lists.
	unsigned stats = 0, recovered = 0;
	int total = 0;
	for (const StatLine &line : scoring.getStatLines())
	{
		// A line without a quantity gets no row and adds nothing to the expected total.
		if (line.quantity == 0)
			continue;
		(line.recovery ? recovered : stats) += 1;
		total += line.score;
	}
	ASSERT_GT(stats, 0u);
	EXPECT_EQ(state->getScoreList()->getRows(), stats);
	EXPECT_EQ(state->getRecoveryList()->getRows(), recovered);
	EXPECT_EQ(state->getTotalList()->getCell(0, 1)->getText(), std::to_wstring(total));
	// Rows are 8 high with a gap of 5 after the last, so three rows put the total 29 below the top
	// of their list. It hangs under the recovery list if that has rows, else under the scores.
	const int below = recovered == 0 ? state->getScoreList()->getY() + int(stats) * 8 + 5
									 : state->getRecoveryList()->getY() + int(recovered) * 8 + 5;
	EXPECT_EQ(state->getTotalList()->getY(), below);
	if (recovered == 0)
	{
		EXPECT_TRUE(state->getRecoveryHeading()->getText().empty());
	}
	else
	{
		// The heading takes the place the total would have had without any recovery.
		EXPECT_EQ(state->getRecoveryHeading()->getY(), state->getScoreList()->getY() + int(stats) * 8 + 5);
	}
	EXPECT_EQ(state->getRating()->getText(),
		game->getLanguage()->lookup("STR_RATING").withArg(tr(MissionScoring::ratingKey(total))).text());
	EXPECT_EQ(state->getTitle()->getText(), tr(scoring.getTitle()));
}

TEST_F(DebriefingStateTest, WithoutRecoveryTheHeadingGoesAndTheTotalSitsUnderTheScores)
{
	// Everything on the map is gone: nothing is recovered.
	Battlefield *battle = campaign->getBattle();
	for (int i = 0; i < battle->getTileCount(); ++i)
	{
		// Items lying on the ground and the parts of the map itself can both be recovered, so each
		// tile loses both.
		battle->getTile(i)->getItems().clear();
		for (int part = 0; part < MapTile::PARTS; ++part)
			battle->getTile(i)->setPart(nullptr, -1, -1, part);
	}
	// What units carry is kept in their own lists, which clearing the tiles does not reach.
	for (CombatUnit *unit : battle->getUnits())
		unit->getInventory().clear();
	DebriefingState *state = debrief();
	EXPECT_EQ(state->getRecoveryList()->getRows(), 0u);
	EXPECT_TRUE(state->getRecoveryHeading()->getText().empty());
	EXPECT_EQ(state->getTotalList()->getY(),
		state->getScoreList()->getY() + int(state->getScoreList()->getRows()) * 8 + 5);
}

TEST_F(DebriefingStateTest, TheSoldiersOfALostCraftAreNotGatheredForPromotion)
{
	promoteOne();
	// Everyone is put aboard so that the loss of the craft concerns the whole base, the soldier
	// due for promotion included.
	for (Soldier *soldier : *base->getSoldiers())
		soldier->setCraft(craft);
	campaign->getBattle()->setAborted(true);
	DebriefingState *state = debrief();
	ASSERT_EQ(state->getScoring().getTitle(), "STR_CRAFT_IS_LOST");
	EXPECT_TRUE(base->getCrafts()->empty());
	// Only soldiers still on the books are gathered and promoted.
	state->onOk(nullptr);
	// The craft is off the base's list by now, so its pointer serves only as an address to compare
	// and is not followed.
	for (const Soldier *soldier : *base->getSoldiers())
		EXPECT_NE(soldier->getCraft(), craft);
}

TEST_F(DebriefingStateTest, PromotionsListEveryBaseAndClearTheFlags)
{
	auto *second = new Base(game->getRuleset());
	second->setName(L"Southern Reach");
	campaign->getBases()->push_back(second);
	// Moving the last soldier leaves one promoted soldier at each base, so a list that stopped at
	// the first base would have one row instead of two.
	Soldier *moved = base->getSoldiers()->back();
	base->getSoldiers()->pop_back();
	second->getSoldiers()->push_back(moved);
	for (Soldier *soldier : {base->getSoldiers()->front(), moved})
		soldier->setRecentlyPromoted(true);
	auto *state = new PromotionsState();
	game->pushState(state);
	ASSERT_EQ(state->getList()->getRows(), 2u);
	// Rows follow the order of the bases, so the second row names the second base.
	EXPECT_EQ(state->getList()->getCell(1, 2)->getText(), L"Southern Reach");
	// Checked before OK: building the screen is enough to clear the flags.
	for (const Base *b : *campaign->getBases())
		for (const Soldier *soldier : *b->getSoldiers())
			EXPECT_FALSE(soldier->isRecentlyPromoted());
	state->onOk(nullptr);
	EXPECT_EQ(count<PromotionsState>(), 0u);
}

TEST_F(DebriefingStateTest, MissingTankAmmunitionIsListedInRounds)
{
	auto *state = new CannotReequipState({{"STR_CARBINE", 2, L"Kestrel-1"}, {"STR_ROVER_SHELLS", 13, L"Kestrel-1"}});
	game->pushState(state);
	ASSERT_EQ(state->getList()->getRows(), 2u);
	EXPECT_EQ(state->getList()->getCell(1, 0)->getText(), tr("STR_ROVER_SHELLS"));
	// The number appears as it was handed in, 13 rounds, with no conversion to clips.
	EXPECT_EQ(state->getList()->getCell(1, 1)->getText(), L"13");
	EXPECT_EQ(state->getList()->getCell(1, 2)->getText(), L"Kestrel-1");
}

TEST_F(DebriefingStateTest, AQuitWhileShownDeletesTheBattle)
{
	// Never pushed, so the test owns the state and deletes it itself.
	auto *state = new DebriefingState();
	// Has to come before the delete, because the battle is expected to go when the state is
	// destroyed after a quit, without OK.
	game->quit();
	delete state;
	EXPECT_EQ(campaign->getBattle(), nullptr);
}

}
