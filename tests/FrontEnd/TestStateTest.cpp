/*
 * Checks the test screen's lists and drawn pixels on a 400 by 300 display, each test reading a new
 * screen that SetUp has already initialised.
 */
#include "FrontEndFixture.h"
#include "Engine/Screen.h"
#include "FrontEnd/TestState.h"
#include "Widgets/ComboBox.h"
#include "Widgets/TextList.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct TestStateTest : FrontEndTest
{
	TestState *screen = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		// A base larger than the layout, so the widgets are centred away from the corner.
		Options::baseXResolution = 400;
		Options::baseYResolution = 300;
		// Comes after the new base size and before the screen is built: the offsets of 40 and 50
		// tested below are half of what 400 by 300 leaves around 320 by 200.
		game->getScreen()->resetDisplay(false);
		useMenuPack();
		screen = new TestState();
		game->setState(screen);
		screen->init();
	}
};

TEST_F(TestStateTest, ComboBoxListsTheFiveDifficultiesThreeTimes)
{
	TextList *list = screen->getComboBox()->getList();
	ASSERT_EQ(list->getRows(), 15u);
	EXPECT_EQ(list->getCellText(0), L"STR_1_BEGINNER");
	EXPECT_EQ(list->getCellText(4), L"STR_5_SUPERHUMAN");
	// Row 10 opens the third round of five.
	EXPECT_EQ(list->getCellText(10), L"STR_1_BEGINNER");
	EXPECT_EQ(screen->getList()->getRows(), 3u);
}

TEST_F(TestStateTest, SpriteGoesToTheTopLeftOfTheDisplayWhateverTheCentring)
{
	Surface *display = game->getScreen()->getSurface();
	// Cleared to 0 so that a 7 read below can only come from the blit.
	SDL_FillRect(display->getSurface(), nullptr, 0);
	screen->blit();
	EXPECT_EQ(display->getPixel(0, 0), 7);
	EXPECT_EQ(display->getPixel(3, 3), 7);
	EXPECT_NE(display->getPixel(4, 4), 7);
	// The widgets themselves lie centred: the window starts 40 and 50 pixels in.
	EXPECT_EQ(screen->getSurfaces()[0]->getX(), 10 + 40);
	EXPECT_EQ(screen->getSurfaces()[0]->getY(), 10 + 50);
}

}
