/*
 * Checks that the battle options screen reads its controls from Options when built and writes them
 * back through its change handlers. A test sets a control and then calls the matching handler
 * itself, since setting the control alone is not relied on to do so.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsBattlescapeState.h"
#include "OptionsFixture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/ToggleTextButton.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

TEST_F(OptionsScreens, PathPreviewTogglesShareOneValueOfTwoBits)
{
	// 3 has both bits set: 1 for the arrows and 2 for the cost. Releasing the arrows takes away 1
	// and leaves 2.
	Options::battleNewPreviewPath = 3;
	OptionsBattlescapeState screen(ScreenOrigin::Battle);
	EXPECT_TRUE(screen.getArrowsToggle()->getPressed());
	EXPECT_TRUE(screen.getCostToggle()->getPressed());
	screen.getArrowsToggle()->setPressed(false);
	screen.onPathPreviewClick(nullptr);
	EXPECT_EQ(Options::battleNewPreviewPath, 2);
}

TEST_F(OptionsScreens, BattleControlsWriteTheirOptionsAndCancelRestoresThem)
{
	// A value the box has no row for; the screen falls back to row 0.
	Options::battleEdgeScroll = 7;
	OptionsBattlescapeState *screen = open(new OptionsBattlescapeState(ScreenOrigin::Battle));
	EXPECT_EQ(screen->getEdgeScroll()->getSelected(), 0u);
	const int speed = Options::battleKeruSpeed;
	screen->getSlider(2)->setValue(5);
	screen->onSliderChange(nullptr);
	EXPECT_EQ(Options::battleKeruSpeed, 5);
	screen->getDragScroll()->setSelected(3);
	screen->onDragScrollChange(nullptr);
	EXPECT_EQ(Options::battleDragScrollButton, 3);
	screen->onCancel(nullptr);
	EXPECT_EQ(Options::battleKeruSpeed, speed);
	EXPECT_NE(Options::battleDragScrollButton, 3);
}
