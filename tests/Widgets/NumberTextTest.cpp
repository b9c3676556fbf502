#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Widgets/NumberText.h"

using namespace Orvane;

namespace
{

/// The picture as rows of characters: '.' for 0, else the pixel value in hexadecimal.
std::vector<std::string> picture(const NumberText &text, int width, int height)
{
	std::vector<std::string> rows;
	for (int y = 0; y < height; ++y)
	{
		std::string row;
		for (int x = 0; x < width; ++x)
		{
			Uint8 p = text.getPixel(x, y);
			row += p == 0 ? '.' : "0123456789abcdef"[p & 15];
		}
		rows.push_back(row);
	}
	return rows;
}

}

TEST(NumberTextTest, DigitsAreThreeByFiveWithOneColumnBetween)
{
	NumberText text(12, 5);
	text.setValue(1234567890);
	text.draw();
	EXPECT_EQ(0, text.getPixel(0, 0));
	text.setValue(207);
	text.draw();
	const std::vector<std::string> expected = {
		"###.###.###.",
		"..#.#.#...#.",
		"###.#.#...#.",
		"#...#.#...#.",
		"###.###...#.",
	};
	std::vector<std::string> got = picture(text, 12, 5);
	for (std::string &row : got)
		for (char &c : row)
			c = c == '.' ? '.' : '#';
	EXPECT_EQ(expected, got);
}

TEST(NumberTextTest, WidthFollowsTheNumberOfDigits)
{
	NumberText text(50, 5);
	text.setValue(0);
	text.draw();
	EXPECT_NE(0, text.getPixel(0, 0));
	EXPECT_EQ(0, text.getPixel(4, 0));
	text.setValue(1234567890);
	text.draw();
	// Ten digits: the last one's right column is pixel 38, nothing at 40 and beyond.
	EXPECT_NE(0, text.getPixel(38, 0));
	for (int x = 39; x < 50; ++x)
		EXPECT_EQ(0, text.getPixel(x, 0)) << x;
}

TEST(NumberTextTest, ColourIsAddedToEveryLitPixel)
{
	NumberText text(4, 5);
	text.setValue(1);
	text.setColor(32);
	text.draw();
	EXPECT_EQ(33, text.getPixel(1, 0));
	EXPECT_EQ(0, text.getPixel(0, 0));
}

TEST(NumberTextTest, BorderedDigitsOverlapByOnePixel)
{
	NumberText text(10, 7);
	text.setBordered(true);
	text.setValue(88);
	text.draw();
	// Digit 1, sides 9, corners 12; the second glyph lies over the first one's right outline.
	const std::vector<std::string> expected = {
		"c999c999c.",
		"911191119.",
		"919191919.",
		"911191119.",
		"919191919.",
		"911191119.",
		"c999c999c.",
	};
	EXPECT_EQ(expected, picture(text, 10, 7));
}
