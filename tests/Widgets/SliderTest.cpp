/*
 * Checks how a slider turns values into thumb positions and mouse drags into values, for ranges
 * that run either way. Values set in code are checked on a bare slider; drags go through a screen
 * whose handler records the value at each report, so the tests also see how often a change is
 * reported.
 */
#include <gtest/gtest.h>
#include "Engine/SyntheticEvents.h"
#include "Widgets/Frame.h"
#include "Widgets/Slider.h"
#include "Widgets/TextButton.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A screen that records the slider's value at every call of the change handler.
class SliderScreen : public RecordingScreen
{
public:
	Slider *slider = nullptr;
	std::vector<int> values;
	void changed(InputEvent *) { values.push_back(slider->getValue()); }
};

/// A 100 x 10 slider at (0, 0): the track runs from 8 to 92, the 10-pixel thumb from x 8 to 82.
Slider *addSlider(SliderScreen &screen, int left, int right)
{
	Slider *slider = new Slider(100, 10);
	screen.add(slider);
	slider->setRange(left, right);
	screen.slider = slider;
	// Attached after the range is set, so the setup itself leaves no entry in the recorded values.
	slider->onChange(&SliderScreen::changed);
	return slider;
}

}

TEST(Slider, ValuesAreClampedIntoForwardAndBackwardRanges)
{
	struct Case
	{
		// The thumb travels 82 - 8 = 74 pixels. Half the range, such as 64 of 128 or 55 between
		// 100 and 10, gives 8 + 37 = 45. A range of one value has no width to divide by, and the
		// thumb stays at 8.
		int left, right, set, value, thumbX;
	} cases[] = {
		{0, 128, -5, 0, 8},
		{0, 128, 64, 64, 45},
		{0, 128, 500, 128, 82},
		{100, 10, 5, 10, 82},
		{100, 10, 200, 100, 8},
		{100, 10, 55, 55, 45},
		{7, 7, 3, 7, 8},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.left * 1000 + c.set);
		Slider slider(100, 10);
		slider.setRange(c.left, c.right);
		slider.setValue(c.set);
		EXPECT_EQ(slider.getValue(), c.value);
		EXPECT_EQ(slider.getThumb()->getX(), c.thumbX);
	}
}

TEST(Slider, DraggingToTheEndsGivesTheEndValues)
{
	for (auto range : {std::make_pair(0, 128), std::make_pair(100, 10)})
	{
		SCOPED_TRACE(range.first);
		SliderScreen screen;
		Slider *slider = addSlider(screen, range.first, range.second);
		slider->setValue(range.first);
		// The thumb covers x 8 to 17 here, so this press grips it; the moves to 300 and 0 then run
		// past both ends of the track.
		screen.send(buttonDown(SDL_BUTTON_LEFT, 10, 5));
		screen.send(motion(300, 5));
		EXPECT_EQ(slider->getValue(), range.second);
		screen.send(motion(0, 5));
		EXPECT_EQ(slider->getValue(), range.first);
		screen.send(buttonUp(SDL_BUTTON_LEFT, 0, 5));
		// After the release the pointer no longer moves the thumb.
		screen.send(motion(300, 5));
		EXPECT_EQ(slider->getValue(), range.first);
	}
}

TEST(Slider, ChangeHandlerSeesEveryStepOfADrag)
{
	SliderScreen screen;
	// The range equals the thumb's 74 pixels of travel, so one pixel is one step: a thumb at 25
	// means 25 - 8 = 17.
	Slider *slider = addSlider(screen, 0, 74);
	slider->setValue(0);
	// Pressed right of the thumb, the thumb centres on the pointer: x 30 puts it at 25.
	screen.send(buttonDown(SDL_BUTTON_LEFT, 30, 5));
	screen.send(motion(31, 5));
	// Only y changes, yet the handler is called again with the same 18; the release adds no entry.
	screen.send(motion(31, 6));
	screen.send(motion(33, 5));
	screen.send(buttonUp(SDL_BUTTON_LEFT, 33, 5));
	EXPECT_EQ(screen.values, (std::vector<int>{17, 18, 18, 20}));

	// Grabbed on the thumb, it keeps the grip: a 10-pixel move is 10 steps.
	screen.values.clear();
	// The thumb now covers 28 to 37, so x 30 grips it 2 pixels in. The press reports the unchanged
	// 20, and x 40 puts the thumb at 38, which is 30.
	screen.send(buttonDown(SDL_BUTTON_LEFT, 30, 5));
	screen.send(motion(40, 5));
	screen.send(buttonUp(SDL_BUTTON_LEFT, 40, 5));
	EXPECT_EQ(screen.values, (std::vector<int>{20, 30}));
}

TEST(Slider, NarrowerRangeClampsAndMovingKeepsTheValue)
{
	Slider slider(100, 10);
	slider.setValue(90);
	slider.setRange(0, 50);
	EXPECT_EQ(slider.getValue(), 50);
	EXPECT_EQ(slider.getThumb()->getX(), 82);

	slider.setValue(25);
	slider.setX(40);
	slider.setY(30);
	EXPECT_EQ(slider.getValue(), 25);
	// 25 is half of 50, so the thumb keeps its offset of 45 from the slider's new left edge.
	EXPECT_EQ(slider.getThumb()->getX(), 40 + 45);
	EXPECT_EQ(slider.getThumb()->getY(), 30);
	EXPECT_EQ(slider.getTrack()->getX(), 48);
	EXPECT_EQ(slider.getTrack()->getY(), 30 + 2);
}
