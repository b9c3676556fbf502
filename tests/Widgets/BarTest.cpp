#include <gtest/gtest.h>
#include <string>
#include "Widgets/Bar.h"

using namespace Orvane;

namespace
{

/// One row of the bar as text: '.' for 0, else the pixel value minus base as a digit.
std::string row(Bar &bar, int y, int base)
{
	std::string out;
	for (int x = 0; x < bar.getWidth(); ++x)
	{
		Uint8 p = bar.getPixel(x, y);
		out += p == 0 ? '.' : static_cast<char>('0' + (p - base));
	}
	return out;
}

Bar makeBar(double max, double value, double value2, bool invert)
{
	Bar bar(12, 4);
	bar.setColor(20);
	bar.setSecondaryColor(21);
	bar.setScale(1.0);
	bar.setMax(max);
	bar.setValue(value);
	bar.setValue2(value2);
	bar.setInvert(invert);
	bar.draw();
	return bar;
}

}

TEST(BarTest, OutlineValueAndSecondValue)
{
	Bar bar = makeBar(8, 6, 3, false);
	// Outline in colour + 4 on the top, bottom and right; the second value over the first.
	EXPECT_EQ("444444444...", row(bar, 0, 20));
	EXPECT_EQ("111000..4...", row(bar, 1, 20));
	EXPECT_EQ("111000..4...", row(bar, 2, 20));
	EXPECT_EQ("444444444...", row(bar, 3, 20));
}

TEST(BarTest, InvertSwapsTheShades)
{
	Bar bar = makeBar(8, 6, 3, true);
	EXPECT_EQ("000000000...", row(bar, 0, 20));
	EXPECT_EQ("555444..0...", row(bar, 1, 20));
}

TEST(BarTest, EdgeValues)
{
	// Maximum 0: just the one-pixel outline column.
	Bar empty = makeBar(0, 0, 0, false);
	EXPECT_EQ("4...........", row(empty, 0, 20));
	EXPECT_EQ("4...........", row(empty, 1, 20));
	// Past the maximum the value runs over the outline.
	Bar over = makeBar(4, 10, 0, false);
	EXPECT_EQ("0000000000..", row(over, 1, 20));
	// Negative values draw nothing.
	Bar negative = makeBar(8, -5, -1, false);
	EXPECT_EQ(0, negative.getValue());
	EXPECT_EQ("........4...", row(negative, 1, 20));
}

TEST(BarTest, SettersRequestARedraw)
{
	Bar bar(10, 4);
	bar.draw();
	ASSERT_FALSE(bar.getRedraw());
	bar.setValue(3);
	EXPECT_TRUE(bar.getRedraw());
}
