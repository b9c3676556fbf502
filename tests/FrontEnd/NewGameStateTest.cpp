/*
 * Checks that the new-game screen turns its buttons into a campaign with the chosen difficulty and
 * ironman setting, and that Cancel leaves the game without one. The fixture builds the rule set
 * first, because a new campaign takes its starting base from it. Both the buttons and the OK and
 * Cancel keys are used to leave the screen.
 */
#include "FrontEndFixture.h"
#include <algorithm>
#include "Campaign/Base.h"
#include "FrontEnd/NewGameState.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The new-game screen over a blank one, on the project's own base rule set.
struct NewGameStateTest : FrontEndTest
{
	NewGameState *screen = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		game->buildRuleset();
		useMenuPack();
		game->setState(new BlankState());
		screen = new NewGameState();
		game->pushState(screen);
		open(*screen);
	}

	// Three pixels in from the corner, so the click falls inside the button.
	static void press(State &state, TextButton *button) { click(state, button->getX() + 3, button->getY() + 3); }
};

TEST_F(NewGameStateTest, OkWithoutChoosingStartsABeginnerCampaignWithItsBase)
{
	EXPECT_EQ(screen->getDifficulty(), 0);
	press(*screen, screen->getOkButton());
	Campaign *campaign = game->getCampaign();
	ASSERT_NE(campaign, nullptr);
	EXPECT_EQ(campaign->getDifficulty(), 0);
	EXPECT_FALSE(campaign->isIronman());
	EXPECT_FALSE(campaign->getBases()->empty());
	EXPECT_FALSE(game->isTopState(screen));
}

TEST_F(NewGameStateTest, DifficultyButtonsShowOneOfThemPressed)
{
	// A pixel of the bevel's left edge: inverted on the pressed button only.
	auto pressedOnes = [&] {
		std::vector<int> edge;
		for (int i = 0; i < 5; ++i)
		{
			// Drawn anew first, so that the pixel read next shows the current state.
			screen->getDifficultyButton(i)->draw();
			edge.push_back(screen->getDifficultyButton(i)->getPixel(0, 9));
		}
		std::vector<int> pressed;
		for (int i = 0; i < 5; ++i)
		{
			// The pressed button is the one whose edge colour occurs once among the five. With two
			// pressed the counts would be 2 and 3, so the result would be empty and the test would
			// fail.
			if (std::count(edge.begin(), edge.end(), edge[i]) == 1)
				pressed.push_back(i);
		}
		return pressed;
	};
	EXPECT_EQ(pressedOnes(), std::vector<int>{0});
	press(*screen, screen->getDifficultyButton(2));
	EXPECT_EQ(pressedOnes(), std::vector<int>{2});
}

TEST_F(NewGameStateTest, ChosenDifficultyAndIronmanGoIntoTheCampaign)
{
	// The last choice counts, so the campaign below must have difficulty 4.
	for (int i : {3, 1, 4})
	{
		press(*screen, screen->getDifficultyButton(i));
		EXPECT_EQ(screen->getDifficulty(), i);
	}
	press(*screen, screen->getIronmanButton());
	EXPECT_TRUE(screen->getIronmanButton()->getPressed());
	key(*screen, Options::keyOk);
	ASSERT_NE(game->getCampaign(), nullptr);
	EXPECT_EQ(game->getCampaign()->getDifficulty(), 4);
	EXPECT_TRUE(game->getCampaign()->isIronman());
}

TEST_F(NewGameStateTest, CancelDropsTheCampaignLeftFromBefore)
{
	// Set after the screen was opened, so Cancel itself has to remove it.
	game->setCampaign(new Campaign());
	press(*screen, screen->getCancelButton());
	EXPECT_EQ(game->getCampaign(), nullptr);
	EXPECT_FALSE(game->isTopState(screen));

	// The first screen is gone, so a second one is opened to try the same with the key.
	NewGameState *again = new NewGameState();
	game->pushState(again);
	open(*again);
	game->setCampaign(new Campaign());
	key(*again, Options::keyCancel);
	EXPECT_EQ(game->getCampaign(), nullptr);
	EXPECT_FALSE(game->isTopState(again));
}

}
