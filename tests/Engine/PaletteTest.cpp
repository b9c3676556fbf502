/*
 * Checks how a Palette is filled, either from a file of 3-byte VGA colours or from an SDL_Color
 * array. The tests prepare such input, load it and read the entries back through getColors. File
 * levels come out multiplied by four, and entry 0 gets 0 in its unused field where the later
 * filled entries get 255. A palette can be filled once, by either route, so a test that needs
 * another fill makes a new object.
 */
#include <gtest/gtest.h>
#include "Engine/Exception.h"
#include "Engine/Palette.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/PaletteWriter.h"
#include "Support/TempDir.h"
#include <functional>
#include <string>
#include <vector>

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

// Returns the text of the Exception that f throws, or an empty string when f returns normally;
// other exception types pass through and fail the test.
std::string message(const std::function<void()> &f)
{
	try
	{
		f();
	}
	catch (const Exception &e)
	{
		return e.what();
	}
	return "";
}

}

TEST(Palette, ReadsVgaLevelsFromAnOffset)
{
	TempDir dir;
	// Two palettes of 258 colours in one file: the second starts at byte 774.
	std::vector<VgaColor> colors(258 * 2, VgaColor{1, 2, 3});
	// Entry 258 is the first colour of the second palette, because 258 * 3 bytes is offset 774;
	// its red level 10 comes back as 10 * 4 = 40.
	colors[258] = {10, 20, 30};
	colors[259] = {63, 0, 32};
	colors[258 + 255] = {5, 6, 7};
	colors[258 + 256] = {40, 40, 40}; // byte 1542 on: not part of the 256 read
	std::string path = dir.path() + "PALETTES.DAT";
	writePalette(path, colors);

	Palette p;
	p.loadDat(path, 256, 774);
	ASSERT_EQ(p.getColorCount(), 256);
	const SDL_Color *c = p.getColors();
	EXPECT_EQ(c[0].r, 40);
	EXPECT_EQ(c[0].unused, 0);
	EXPECT_EQ(c[1].r, 252);
	EXPECT_EQ(c[1].g, 0);
	EXPECT_EQ(c[1].b, 128);
	EXPECT_EQ(c[1].unused, 255);
	EXPECT_EQ(c[255].b, 28);
	EXPECT_EQ(p.getColors(16), c + 16);
	EXPECT_EQ(p.getColors(256), nullptr);

	EXPECT_EQ(message([&] { p.loadDat(path, 256); }), "loadDat can be run only once");
	EXPECT_EQ(p.getColors()[1].r, 252);
}

TEST(Palette, AShortFileLeavesTheRestBlack)
{
	TempDir dir;
	// One and a half colours: the half colour is not read.
	std::string path = dir.write("SHORT.DAT", ByteWriter().u8(1).u8(2).u8(3).u8(4).u8(5).str());
	Palette p;
	p.loadDat(path, 4);
	const SDL_Color *c = p.getColors();
	EXPECT_EQ(c[0].b, 12);
	EXPECT_EQ(c[0].unused, 0);
	for (int i = 1; i < 4; ++i)
	{
		EXPECT_EQ(c[i].r, 0);
		EXPECT_EQ(c[i].unused, 0);
	}

	Palette beyond;
	beyond.loadDat(path, 2, 1000);
	EXPECT_EQ(beyond.getColors()[1].r, 0);

	// Zero colours is a valid request that leaves no array, so getColors gives null.
	Palette none;
	none.loadDat(path, 0);
	EXPECT_EQ(none.getColors(), nullptr);
}

TEST(Palette, MissingFileAndBadArguments)
{
	TempDir dir;
	Palette p;
	std::string path = dir.path() + "NONE.DAT";
	EXPECT_EQ(message([&] { p.loadDat(path, 256); }), path + " not found");
	std::string real = dir.write("ONE.DAT", "abc");
	EXPECT_NE(message([&] { p.loadDat(real, -1); }).find(real), std::string::npos);
	EXPECT_NE(message([&] { p.loadDat(real, 1, -3); }).find(real), std::string::npos);
	// Failed loads did not fill the palette.
	p.loadDat(real, 1);
	// 'a' is 97, and 97 * 4 = 388 keeps only its low eight bits, 132.
	EXPECT_EQ(p.getColors()[0].r, static_cast<Uint8>('a' * 4));
}

TEST(Palette, SetColorsCopiesAndFixesAlpha)
{
	SDL_Color given[256];
	for (int i = 0; i < 256; ++i)
		given[i] = {static_cast<Uint8>(i), 1, 2, 17};
	Palette p;
	p.setColors(given);
	EXPECT_EQ(p.getColorCount(), 256);
	EXPECT_EQ(p.getColors()[0].unused, 0);
	EXPECT_EQ(p.getColors()[1].unused, 255);
	EXPECT_EQ(p.getColors()[200].r, 200);
	// Changing the source array afterwards shows that the palette holds its own copy.
	given[200].r = 0;
	EXPECT_EQ(p.getColors()[200].r, 200);
	EXPECT_EQ(message([&] { p.setColors(given); }), "setColors can be run only once");

	TempDir dir;
	Palette q;
	q.loadDat(dir.write("P.DAT", "abcdef"), 2);
	EXPECT_EQ(message([&] { q.setColors(given); }), "setColors can be run only once");
}
