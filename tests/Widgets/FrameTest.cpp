/*
 * Checks a frame's concentric rings and the fill inside them by reading single rows of pixels, for
 * several thicknesses and for a frame smaller than its border.
 */
#include <gtest/gtest.h>
#include "Widgets/Frame.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

TEST(FrameDraw, RingsOfTheThicknessAroundTheFill)
{
	struct Case
	{
		int thickness;
		bool contrast;
		Pixels middleRow;
	};
	// Shades step 3, 2, 1, 2, 3 above colour 10 from the outside in; high contrast doubles the
	// steps, so 13, 12, 11 become 16, 14, 12.
	const Case cases[] = {
		{5, false, {13, 12, 11, 12, 13, 50, 50, 13, 12, 11, 12, 13}},
		{5, true, {16, 14, 12, 14, 16, 50, 50, 16, 14, 12, 14, 16}},
		{3, false, {13, 12, 13, 50, 50, 50, 50, 50, 50, 13, 12, 13}},
		{0, false, Pixels(12, 50)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.thickness);
		Frame frame(12, 10);
		frame.setColor(10);
		frame.setSecondaryColor(50);
		// Thickness 5 is left unset, so those cases also check the default.
		if (c.thickness != 5)
			frame.setThickness(c.thickness);
		frame.setHighContrast(c.contrast);
		EXPECT_TRUE(frame.getRedraw());
		frame.draw();
		EXPECT_EQ(rowOf(frame, 5), c.middleRow);
		EXPECT_FALSE(frame.getRedraw());
	}
}

TEST(FrameDraw, TinyFrameKeepsDrawing)
{
	Frame frame(2, 1);
	frame.setColor(10);
	frame.setSecondaryColor(50);
	frame.draw();
	// The first ring fills it; the later squares keep one-pixel sides and fall outside.
	EXPECT_EQ(rowOf(frame, 0), (Pixels{13, 13}));
}
