/*
 * Runs the quick battle set-up screen on sample data and follows its choices into the campaign,
 * the settings file and the launched battle. Opening the screen gives the game a campaign with a
 * base, a craft and soldiers, which the controls then change. Cancel stores the choices in
 * battle.cfg and drops the campaign; OK stores them too and hands a Launch to BattleLaunch::start.
 * The fixture replaces that hook with one that records the launch, so no real battle is generated.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/Options.h"
#include "FrontEnd/NewBattleState.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleRules.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Resources/ResourcePackFixture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"

using namespace Orvane;

namespace
{

// Added to the shared quick battle rules to complete the rule set. The soldier refers to
// STR_NONE_UC by name, so the armour entry has to stay with it.
const char *const extraRules = R"(
soldiers:
  - type: KERU
    armor: STR_NONE_UC
armors:
  - type: STR_NONE_UC
items:
  - type: STR_RIFLE
    battleType: 1
ufos:
  - type: STR_SKIFF
startingBase:
  name: Home
)";

// An empty screen that lies under the set-up, and also serves as the craft screen in the equip
// test.
struct Menu : State
{
};

// Stands on top after a launch, in place of a real briefing.
struct Briefing : State
{
};

// Filled by the hook set in SetUp(). It lives outside the fixture because that lambda captures
// nothing, and it is cleared for every test.
std::vector<QuickBattleCampaign::Launch> launches;

/// A game on the sample data with the quick battle rules, the set-up screen over a menu.
struct NewBattleStateTest : ::testing::Test
{
	TempDir config;
	std::unique_ptr<Game> game;
	// The log path and the search folders are global, so their old values are kept here and put
	// back in TearDown().
	std::string oldLog;
	std::vector<std::string> oldSearch;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = config.path() + "test.log";
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = sampleFolder();
		Options::configFolder = config.path();
		Options::userFolder = config.path();
		oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		std::filesystem::create_directories(sampleFolder() + "Ruleset");
		// The temporary stream closes at the end of this statement, so the rules are completely on
		// disk before buildRuleset() reads them.
		std::ofstream(sampleFolder() + "Ruleset/QuickTest.rul") << quickBattleRules() << extraRules;
		Options::rulesets = {"QuickTest"};
		// The game gives up its campaigns through this hook, which therefore has to be in place
		// for as long as the game lives.
		Game::campaignHooks.destroy = [](Campaign *campaign) { delete campaign; };
		game = std::make_unique<Game>("test");
		// Static and shared by all screens, so it must point to this game before the first one is
		// created.
		State::game = game.get();
		game->buildRuleset();
		// Comes after buildRuleset(), since the pack is built from the rule set's extra sprites
		// and sounds.
		game->setResourcePack(
			new KeruResourcePack(game->getRuleset()->getExtraSprites(), game->getRuleset()->getExtraSounds()));
		launches.clear();
		BattleLaunch::start = [](Game &g, const QuickBattleCampaign::Launch &launch) {
			launches.push_back(launch);
			g.pushState(new Briefing());
		};
	}
	void TearDown() override
	{
		BattleLaunch::start = nullptr;
		NewBattleState::makeCraftScreen = nullptr;
		// The game goes before the hook is cleared, because it may still hold a campaign to
		// destroy.
		game.reset();
		State::game = nullptr;
		Game::campaignHooks.destroy = nullptr;
		Options::resetDefault();
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
	}
	/// The screen over a menu, as the main menu opens it.
	NewBattleState *open()
	{
		game->setState(new Menu());
		NewBattleState *screen = new NewBattleState();
		game->pushState(screen);
		return screen;
	}
	// Needs a running campaign with at least one base, so it can't be used after Cancel has
	// dropped the campaign.
	Base &base() const { return *game->getCampaign()->getBases()->front(); }
};

}

TEST_F(NewBattleStateTest, FirstVisitStartsAtTheFirstRowsWithAFreshCampaign)
{
	NewBattleState *screen = open();
	EXPECT_EQ(screen->getMissionBox()->getSelected(), 0u);
	EXPECT_EQ(screen->getCraftBox()->getSelected(), 0u);
	EXPECT_EQ(screen->getDarknessSlider()->getValue(), 0);
	EXPECT_EQ(screen->getTechSlider()->getValue(), 0);
	ASSERT_NE(game->getCampaign(), nullptr);
	EXPECT_EQ(base().getSoldiers()->size(), 30u);
	ASSERT_NE(screen->getCraft(), nullptr);
	// The craft takes 14 of the 30 soldiers; the other 16 stay at the base.
	EXPECT_EQ(screen->getCraft()->getNumSoldiers(), 14);
	// FOREST has no depth range.
	EXPECT_TRUE(screen->getDarknessSlider()->getVisible());
	EXPECT_TRUE(screen->getTerrainBox()->getVisible());
	EXPECT_FALSE(screen->getDepthSlider()->getVisible());
}

TEST_F(NewBattleStateTest, ControlsFollowTheMissionBox)
{
	NewBattleState *screen = open();
	screen->getMissionBox()->setSelected(1);
	// The handler is called directly, after the box has its new row, because it works from the
	// selection and not from the sender, which is null here.
	screen->onMissionChange(nullptr);
	EXPECT_FALSE(screen->getDarknessSlider()->getVisible());
	EXPECT_TRUE(screen->getTerrainBox()->getVisible());
	screen->getMissionBox()->setSelected(2);
	screen->onMissionChange(nullptr);
	EXPECT_TRUE(screen->getDarknessSlider()->getVisible());
	EXPECT_FALSE(screen->getTerrainBox()->getVisible());
	// The depth follows the mission here: this one starts at 2, while the second terrain below
	// starts at 1.
	EXPECT_EQ(screen->getDepthSlider()->getValue(), 2);
	screen->getMissionBox()->setSelected(0);
	screen->getTerrainBox()->setSelected(1);
	screen->onTerrainChange(nullptr);
	EXPECT_TRUE(screen->getDepthSlider()->getVisible());
	EXPECT_EQ(screen->getDepthSlider()->getValue(), 1);
}

TEST_F(NewBattleStateTest, CancelKeepsTheChoicesAndDropsTheCampaign)
{
	NewBattleState *screen = open();
	screen->getDarknessSlider()->setValue(7);
	// Only the selection changes and no handler runs, so this shows that Cancel stores what the
	// box holds. On the next visit the craft is built from that row.
	screen->getCraftBox()->setSelected(1);
	screen->onCancelClick(nullptr);
	EXPECT_EQ(game->getCampaign(), nullptr);
	const YAML::Node kept = YAML::LoadFile(config.path() + "battle.cfg");
	EXPECT_EQ(kept["darkness"].as<int>(), 7);
	EXPECT_EQ(kept["craft"].as<int>(), 1);
	EXPECT_EQ(kept["base"]["soldiers"].size(), 30u);

	// The next visit starts where this one ended, with the kept base.
	NewBattleState *again = open();
	EXPECT_EQ(again->getDarknessSlider()->getValue(), 7);
	EXPECT_EQ(again->getCraftBox()->getSelected(), 1u);
	ASSERT_NE(again->getCraft(), nullptr);
	EXPECT_EQ(again->getCraft()->getRules()->getType(), "STR_KESTREL");
}

TEST_F(NewBattleStateTest, CraftChangeSendsTheLastSoldiersHome)
{
	NewBattleState *screen = open();
	Craft *craft = screen->getCraft();
	screen->getCraftBox()->setSelected(1);
	screen->onCraftChange(nullptr);
	// The existing craft keeps its type; changing the box only cuts its crew to what the chosen
	// craft can carry, from 14 to 4.
	EXPECT_EQ(craft->getRules()->getType(), "STR_SHUTTLE");
	EXPECT_EQ(craft->getNumSoldiers(), 4);
	// Soldiers are taken off from the end of the list: indexes 0 to 3 stay aboard, 4 to 13 are
	// sent home and the rest were never assigned.
	for (size_t i = 0; i < base().getSoldiers()->size(); ++i)
		EXPECT_EQ(base().getSoldiers()->at(i)->getCraft(), i < 4 ? craft : nullptr) << i;
}

TEST_F(NewBattleStateTest, OkWithoutCrewDoesNothing)
{
	NewBattleState *screen = open();
	for (Soldier *soldier : *base().getSoldiers())
		soldier->setCraft(nullptr);
	screen->onOkClick(nullptr);
	EXPECT_TRUE(launches.empty());
	EXPECT_TRUE(game->isTopState(screen));
	// The refusal has to come before anything is added to the campaign, or a second try would find
	// a leftover UFO.
	EXPECT_TRUE(game->getCampaign()->getUfos()->empty());
}

TEST_F(NewBattleStateTest, OkHandsTheBattleToTheGenerator)
{
	NewBattleState *screen = open();
	Craft *craft = screen->getCraft();
	screen->getDarknessSlider()->setValue(15);
	screen->getTechSlider()->setValue(2);
	screen->getDifficultyBox()->setSelected(3);
	screen->onOkClick(nullptr);
	ASSERT_EQ(launches.size(), 1u);
	const QuickBattleCampaign::Launch &launch = launches.front();
	// Either mission type is accepted, as the test does not fix which of the two comes up.
	EXPECT_TRUE(launch.missionType == "STR_UFO_GROUND_ASSAULT" || launch.missionType == "STR_UFO_CRASH_RECOVERY")
		<< launch.missionType;
	EXPECT_EQ(launch.craft, craft);
	// The battle takes place at the UFO, so no base is passed on.
	EXPECT_EQ(launch.base, nullptr);
	ASSERT_NE(launch.ufo, nullptr);
	EXPECT_DOUBLE_EQ(launch.ufo->getLatitude(), -0.5);
	EXPECT_EQ(craft->getDestination(), launch.ufo);
	EXPECT_EQ(craft->getSpeed(), 0);
	// The sliders arrive unchanged: darkness 15 as the shade and technology 2 as the item level.
	EXPECT_EQ(launch.worldShade, 15);
	EXPECT_EQ(launch.worldTexture, 3);
	EXPECT_EQ(launch.alienItemLevel, 2);
	EXPECT_EQ(launch.alienRace, "STR_PALID");
	EXPECT_EQ(game->getCampaign()->getDifficulty(), 3);
	EXPECT_EQ(game->getCampaign()->getUfos()->size(), 1u);
	// The craft now belongs to the battle being launched, so the screen must no longer refer to
	// it.
	EXPECT_EQ(screen->getCraft(), nullptr);
	// The set-up and the menu are gone; the briefing is on top.
	EXPECT_FALSE(game->isTopState(screen));
	EXPECT_TRUE(YAML::LoadFile(config.path() + "battle.cfg")["base"]);
}

TEST_F(NewBattleStateTest, RandomizeBuildsAFreshCampaignAndKeepsTheDepthAtItsMinimum)
{
	NewBattleState *screen = open();
	// A mark on the old campaign: the empty name at the end shows that it was replaced and not
	// just changed.
	game->getCampaign()->setName(L"before");
	// The choices are random, so several rounds are run to meet different missions and terrains.
	for (int i = 0; i < 10; ++i)
	{
		screen->onRandomizeClick(nullptr);
		EXPECT_EQ(screen->getDepthSlider()->getValue(), screen->getSetup().getMinDepth());
		EXPECT_EQ(base().getSoldiers()->size(), 30u);
	}
	EXPECT_EQ(game->getCampaign()->getName(), L"");
}

TEST_F(NewBattleStateTest, EquipOpensTheCraftScreenOfTheFirstBase)
{
	static Base *seenBase = nullptr;
	// Starts at a value that can't be mistaken for the expected index 0 if the hook is never
	// called.
	static size_t seenCraft = 99;
	NewBattleState::makeCraftScreen = [](Base *b, size_t craft) -> State * {
		seenBase = b;
		seenCraft = craft;
		return new Menu();
	};
	NewBattleState *screen = open();
	screen->onEquipClick(nullptr);
	EXPECT_EQ(seenBase, &base());
	EXPECT_EQ(seenCraft, 0u);
	EXPECT_FALSE(game->isTopState(screen));
}
