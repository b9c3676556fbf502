#include <gtest/gtest.h>
#include <filesystem>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/Map.h"
#include "Campaign/Campaign.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FrontEnd/FrontEndFixture.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/MapDataSet.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Widgets/ImageButton.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A battle screen that counts the runs of the controller's untargeted action.
struct CountingBattleScreen : BattlescapeState
{
	int untargeted = 0;
	void doUntargetedAction() override { ++untargeted; }
};

/// A screen that does nothing, to stand for a pop-up.
struct PopUp : State
{
	PopUp() : State(false) {}
};

/// The fixture's standard battle, saved and loaded as the game's campaign, on the sample data
/// (or on a copy of it).
struct BattlescapeStateTest : FrontEndTest
{
	Battlefield *battle = nullptr;

	void load(const std::string &folder, int reserveKind = 0)
	{
		Options::dataFolder = folder;
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		{
			Fixtures::BattleFixture fixture(folder);
			fixture.standard().setTUReserved(reserveKind);
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		shapes.clear();
		MapDataSet::loadLOFTEMPS(folder + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		battle = campaign->getBattle();
		ASSERT_NE(battle, nullptr);
		battle->loadMapResources(*rules, game->getResourcePack());
	}
	void SetUp() override
	{
		FrontEndTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(load(sampleFolder()));
	}
	template <typename Screen = BattlescapeState> Screen *show()
	{
		auto *screen = new Screen();
		game->pushState(screen);
		screen->init();
		return screen;
	}
};

}

TEST_F(BattlescapeStateTest, ThePanelKeepsToTheMiddleOfTheBottomEdge)
{
	const struct
	{
		int width, height, panelX, panelY;
	} cases[] = {{320, 200, 0, 144}, {400, 240, 40, 184}};
	for (const auto &c : cases)
	{
		Options::baseXResolution = c.width;
		Options::baseYResolution = c.height;
		auto *screen = show();
		EXPECT_EQ(screen->getPanel()->getX(), c.panelX) << c.width;
		EXPECT_EQ(screen->getPanel()->getY(), c.panelY);
		EXPECT_EQ(screen->getLaunchButton()->getX(), c.width - 32);
		EXPECT_EQ(screen->getLaunchButton()->getY(), 0);
		EXPECT_EQ(screen->getPsiButton()->getY(), 25);
		EXPECT_EQ(screen->getMap()->getWidth(), c.width);
		EXPECT_EQ(screen->getMap()->getVisibleMapHeight(), c.height - 56);
		// The visible enemies climb from above the panel's right end; the tenth has two digits.
		for (int n = 0; n < BattlescapeState::VISIBLE_ENEMIES; ++n)
		{
			EXPECT_EQ(screen->getVisibleEnemyButton(n)->getY(), c.panelY - 16 - 13 * n);
			EXPECT_EQ(screen->getVisibleEnemyNumber(n)->getX(), c.panelX + (n == 9 ? 304 : 306));
			EXPECT_EQ(screen->getVisibleEnemyNumber(n)->getValue(), unsigned(n + 1));
		}
		game->popState();
	}
}

TEST_F(BattlescapeStateTest, OnlyTheScalesThatFollowTheDisplayResizeTheScreen)
{
	auto *screen = show();
	for (int scale : {0, 1, 2})
	{
		Options::battlescapeScale = scale;
		int dX = 7, dY = 9;
		screen->resize(dX, dY);
		EXPECT_EQ(dX, 0);
		EXPECT_EQ(dY, 0);
		EXPECT_EQ(screen->getMap()->getWidth(), 320);
		EXPECT_EQ(screen->getPanel()->getX(), 0);
	}
	// A display too small for 320 x 200 base pixels keeps them.
	Options::battlescapeScale = 5;
	Options::displayWidth = 300;
	Options::displayHeight = 180;
	int dX = 0, dY = 0;
	screen->resize(dX, dY);
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	EXPECT_EQ(dX, 0);
	EXPECT_EQ(dY, 0);
	// Twice the size: the panel moves along, the launch button to the new right edge.
	Options::displayWidth = 640;
	Options::displayHeight = 400;
	screen->resize(dX, dY);
	EXPECT_EQ(dX, 320);
	EXPECT_EQ(dY, 200);
	EXPECT_EQ(screen->getMap()->getWidth(), 640);
	EXPECT_EQ(screen->getMap()->getCamera()->getVisibleMapHeight(), 344);
	EXPECT_EQ(screen->getPanel()->getX(), 160);
	EXPECT_EQ(screen->getPanel()->getY(), 344);
	EXPECT_EQ(screen->getLaunchButton()->getX(), 608);
	EXPECT_EQ(screen->getDebugLine()->getX(), 20);
}

TEST_F(BattlescapeStateTest, PopUpsComeOneATimeAndTheChosenActionRunsOnceAfterThem)
{
	auto *screen = show<CountingBattleScreen>();
	auto *first = new PopUp(), *second = new PopUp();
	screen->queuePopup(first);
	screen->queuePopup(second);
	screen->tick();
	EXPECT_EQ(game->getStates().back(), first);
	EXPECT_EQ(screen->getPopupCount(), 1u);
	// Closed: the next tick of the battle screen brings the second.
	game->popState();
	screen->init();
	screen->tick();
	EXPECT_EQ(game->getStates().back(), second);
	EXPECT_EQ(screen->untargeted, 0);
	game->popState();
	screen->init();
	for (int i = 0; i < 3; ++i)
		screen->tick();
	EXPECT_EQ(game->getStates().back(), screen);
	EXPECT_EQ(screen->untargeted, 1);
	EXPECT_FALSE(BattlescapeState::isAfterPopup());
}

TEST_F(BattlescapeStateTest, TheSavedReservationShowsItsButtonPressed)
{
	game->setCampaign(nullptr);
	ASSERT_NO_FATAL_FAILURE(load(sampleFolder(), 6));
	auto *screen = show();
	ASSERT_TRUE(screen->canCommandUnit());
	EXPECT_FALSE(screen->isFirstInit());
	ImageButton *snap = screen->getReserveButton(6);
	EXPECT_EQ(screen->getSelectedReserve(), snap);
	// Pressed: the picture is the panel's inverted around the button's colour plus 3.
	const int panelX = snap->getX() - screen->getPanel()->getX(), panelY = snap->getY() - screen->getPanel()->getY();
	int inverted = 0, kept = 0;
	for (int y = 0; y < snap->getHeight(); ++y)
	{
		for (int x = 0; x < snap->getWidth(); ++x)
		{
			const Uint8 panel = screen->getPanel()->getPixel(panelX + x, panelY + y);
			const Uint8 shown = snap->getPixel(x, y);
			if (panel != 0)
			{
				inverted += shown == Uint8(2 * (snap->getColor() + 3) - panel);
				kept += shown == panel;
			}
		}
	}
	EXPECT_GT(inverted, 100);
	EXPECT_EQ(kept, 0);
	ImageButton *aimed = screen->getReserveButton(7);
	EXPECT_EQ(aimed->getPixel(5, 5), screen->getPanel()->getPixel(aimed->getX() - screen->getPanel()->getX() + 5,
										 aimed->getY() - screen->getPanel()->getY() + 5));
}

TEST_F(BattlescapeStateTest, ThePanelIsOnlyBlankWithoutItsPicturesAndNoBattleOpensNoScreen)
{
	TempDir copy;
	copySample(copy);
	std::filesystem::remove(copy.path() + "UFOGRAPH/ICONS.PCK");
	std::filesystem::remove(copy.path() + "UFOGRAPH/SPICONS.DAT");
	game->setCampaign(nullptr);
	ASSERT_NO_FATAL_FAILURE(load(copy.path()));
	auto *screen = show();
	int painted = 0;
	for (int y = 0; y < 56; ++y)
		for (int x = 0; x < 320; ++x)
			painted += screen->getPanel()->getPixel(x, y) != 0;
	EXPECT_EQ(painted, 0);
	EXPECT_EQ(screen->getLaunchButton()->getPixel(16, 12), 0);
	game->popState();

	// The opener builds no screen over a campaign without a battle.
	game->getCampaign()->setBattle(nullptr);
	EXPECT_EQ(BattlescapeState::open(), nullptr);
	game->setCampaign(nullptr);
	EXPECT_EQ(BattlescapeState::open(), nullptr);
}

TEST_F(BattlescapeStateTest, TheTooltipLineKeepsTheNewestButtonsName)
{
	Options::battleTooltips = true;
	auto *screen = show();
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	const auto hover = [&](InteractiveSurface *button, bool enter) {
		InputEvent event(&motion, 1.0, 1.0, 0, 0);
		event.setSender(button);
		if (enter)
			button->onMouseEnter(&event, screen);
		else
			button->onMouseLeave(&event, screen);
	};
	hover(screen->getEndTurnButton(), true);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"End turn");
	// The next button's enter comes before the last one's leave.
	hover(screen->getInventoryButton(), true);
	hover(screen->getEndTurnButton(), false);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"Inventory");
	hover(screen->getInventoryButton(), false);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"");
	// Not during another side's turn.
	battle->setSide(Battlefield::SIDE_HOSTILE);
	hover(screen->getEndTurnButton(), true);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"");
}

TEST_F(BattlescapeStateTest, RoundingGoesHalfAwayFromZero)
{
	const struct
	{
		double x;
		int rounded;
	} cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {-0.5, -1}, {-1.49, -1}, {-2.5, -3}};
	for (const auto &c : cases)
		EXPECT_EQ(roundToNearest(c.x), c.rounded) << c.x;
}
