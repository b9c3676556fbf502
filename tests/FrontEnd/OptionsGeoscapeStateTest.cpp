/*
 * Follows the world map options through one full visit: the controls take their start values from
 * Options, each change handler writes back, and OK saves and reopens the geoscape. The options are
 * set before the screen is built, because that is when the controls read them.
 */
#include <gtest/gtest.h>
#include "FrontEnd/OptionsGeoscapeState.h"
#include "OptionsFixture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Slider.h"
#include "Widgets/ToggleTextButton.h"

using namespace Orvane;
using OptionsTest::OptionsScreens;

TEST_F(OptionsScreens, WorldMapControlsStartFromTheOptionsAndWriteThemBack)
{
	Options::geoDragScrollButton = 2;
	Options::geoScrollSpeed = 500;
	Options::globeDetail = false;
	OptionsGeoscapeState *screen = open(new OptionsGeoscapeState(ScreenOrigin::WorldMap));
	EXPECT_EQ(screen->getDragScroll()->getSelected(), 2u);
	// Shown clamped, but kept until the player drags it.
	EXPECT_EQ(screen->getScrollSpeed()->getValue(), 100);
	EXPECT_FALSE(screen->getToggle(0)->getPressed());

	screen->getClockSpeed()->setValue(30);
	// The handler serves more than one slider. It must write just those that moved, or the clamped
	// 100 on the scroll slider would replace the stored 500.
	screen->onSliderChange(nullptr);
	EXPECT_EQ(Options::geoClockSpeed, 30);
	EXPECT_EQ(Options::geoScrollSpeed, 500);

	screen->getToggle(0)->setPressed(true);
	screen->onToggleClick(nullptr);
	EXPECT_TRUE(Options::globeDetail);

	screen->getDragScroll()->setSelected(0);
	screen->onDragScrollChange(nullptr);
	EXPECT_EQ(Options::geoDragScrollButton, 0);

	screen->onOk(nullptr);
	EXPECT_NE(savedOptions().find("geoClockSpeed: 30"), std::string::npos);
	EXPECT_EQ(opened, std::vector<std::string>{"geoscape"});
}
