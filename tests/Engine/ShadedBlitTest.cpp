/*
 * Checks that shading moves a pixel only within its group of 16 colours, and that it agrees with
 * Surface's own shaded blit where no limit is reached.
 */
#include <gtest/gtest.h>
#include "Engine/ShadedBlit.h"
#include "Engine/Surface.h"

using namespace Orvane;

TEST(ShadedBlitTest, APixelKeepsItsGroupAndItsShadeStopsAtTheGroupsEnds)
{
	const struct
	{
		int pixel, shade, result;
	} cases[] = {{0x25, 3, 0x28}, {0x25, 0, 0x25}, {0x2E, 5, 0x2F}, {0xF0, 15, 0xFF}, {0xF0, 40, 0xFF},
		{0x13, -2, 0x11}, {0x13, -9, 0x10}, {0x00, 4, 0x00}, {0x01, 14, 0x0F}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(::testing::Message() << std::hex << c.pixel << " + " << std::dec << c.shade);
		EXPECT_EQ(ShadedBlit::shadeKeepColour(Uint8(c.pixel), c.shade), c.result);
	}
}

TEST(ShadedBlitTest, BelowTheGroupsEndItIsTheShadedBlitsRule)
{
	Surface source(16, 1), target(16, 1);
	for (int x = 0; x < 16; ++x)
		source.setPixel(x, 0, Uint8(0x30 | x));
	source.blitShaded(&target, 0, 0, 4);
	// Stops at 12 because 11 + 4 = 15 is the last shade inside the group; from 12 on the sum would
	// pass its end.
	for (int x = 0; x < 12; ++x)
		EXPECT_EQ(target.getPixel(x, 0), ShadedBlit::shadeKeepColour(Uint8(0x30 | x), 4)) << x;
}
