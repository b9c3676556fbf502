/*
 * Tests how fonts load from YAML and a picture sheet, and how their glyphs are cut out and
 * measured. Most tests write small sheets into a temporary data folder, set the global character
 * index, load a font and compare crops, extents or pixels with values worked out by hand. A
 * character's place in the index is the number of its cell on the sheet. The fixture saves that
 * index and the folder options and puts them back, since they are shared by the whole program.
 */
#include <functional>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Support/TempDir.h"
#include "fixtures/FontWriter.h"

using namespace Orvane;

namespace
{

struct FontLoading : ::testing::Test
{
	TempDir dir;
	std::string oldData;
	std::vector<std::string> oldSearch;
	std::wstring oldIndex;

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		oldIndex = Font::charIndex;
		Options::dataFolder = dir.path();
		// With no other folders to search, a picture that the test did not write cannot turn up
		// from elsewhere.
		Options::searchFolders.clear();
	}
	void TearDown() override
	{
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Font::charIndex = oldIndex;
	}
	void sheet(const std::string &name, const Fixtures::InkPicture &picture)
	{
		dir.write("Language/" + name, Fixtures::encodeInkPng(picture));
	}
	/// An empty sheet of columns x rows cells.
	Fixtures::InkPicture blank(int cellWidth, int cellHeight, int columns, int rows)
	{
		return Fixtures::drawCells(cellWidth, cellHeight, columns, rows, {});
	}
};

std::string message(const std::function<void()> &load)
{
	try
	{
		load();
	}
	catch (const Exception &e)
	{
		return e.what();
	}
	// This text holds none of the fragments that callers look for, so a load that does not throw
	// fails their checks.
	return "(no exception)";
}

SDL_Rect rect(Font &font, wchar_t c)
{
	// A missing glyph becomes a rectangle that matches no expected one, so the test fails without
	// following a null pointer.
	Surface *sheet = font.glyphSurface(c);
	if (sheet == nullptr)
		return SDL_Rect{-99, -99, 0, 0};
	return *sheet->getCrop();
}

void expectRect(const SDL_Rect &r, int x, int y, int w, int h)
{
	EXPECT_EQ(r.x, x);
	EXPECT_EQ(r.y, y);
	EXPECT_EQ(r.w, w);
	EXPECT_EQ(r.h, h);
}

}

TEST_F(FontLoading, CellsRunAcrossTheSheetThenDown)
{
	// Character 10 of the index ('K') has ink in columns 2 to 5 of its 8-wide cell.
	std::vector<std::vector<std::string>> cells(16, std::vector<std::string>{"#"});
	cells[10] = {"", "..####", "...#"};
	cells[11] = {};
	sheet("cells.png", Fixtures::drawCells(8, 8, 8, 2, cells));
	Font::charIndex = L"ABCDEFGHIJKLMNOP";

	// Monospace keeps the whole cell. Cell 10 on a sheet of 8 columns is column 2 of row 1, so x
	// is 2 * 8 = 16 and y is 8.
	Font mono;
	mono.loadFromYaml(YAML::Load("{width: 8, height: 8, monospace: true, image: cells.png}"));
	expectRect(rect(mono, L'K'), 16, 8, 8, 8);
	EXPECT_EQ(mono.glyphExtent(L'K').width, 8);

	// Otherwise the width is trimmed to the ink: x is 16 + 2 = 18 and columns 2 to 5 make it 4
	// wide. Spacing 1 then gives an extent of 5 x 9, while the crop keeps the full height.
	Font trimmed;
	trimmed.loadFromYaml(YAML::Load("{width: 8, height: 8, spacing: 1, image: cells.png}"));
	expectRect(rect(trimmed, L'K'), 18, 8, 4, 8);
	EXPECT_EQ(trimmed.glyphExtent(L'K').width, 5);
	EXPECT_EQ(trimmed.glyphExtent(L'K').height, 9);
	// A cell without ink.
	expectRect(rect(trimmed, L'L'), -1, 8, 1, 8);
	// One pixel in the cell's first column.
	expectRect(rect(trimmed, L'A'), 0, 0, 1, 8);
	// Not in the index: no glyph, measured as spacing by spacing.
	EXPECT_EQ(trimmed.glyphSurface(L'Z'), nullptr);
	EXPECT_EQ(trimmed.glyphExtent(L'Z').width, 1);
	EXPECT_EQ(trimmed.glyphExtent(L'Z').height, 1);
}

TEST_F(FontLoading, BlanksAndCodesMeasureByTheCell)
{
	sheet("blank.png", blank(9, 12, 4, 1));
	sheet("seven.png", blank(7, 12, 4, 1));
	Font::charIndex = L"ab";
	Font proportional, mono, seven;
	proportional.loadFromYaml(YAML::Load("{width: 9, height: 12, spacing: 1, image: blank.png}"));
	mono.loadFromYaml(YAML::Load("{width: 9, height: 12, spacing: 1, monospace: true, image: blank.png}"));
	seven.loadFromYaml(YAML::Load("{width: 7, height: 12, image: seven.png}"));

	// In a proportional font a space or a code takes half the cell width, rounded down, and a
	// no-break space a quarter: 9 gives 4 and 2, 7 gives 3 and 1. Spacing is added to the height,
	// 12 + 1 = 13, but not to these widths. Monospace takes the full cell plus spacing, 9 + 1 =
	// 10.
	struct Case
	{
		Font *font;
		wchar_t c;
		int width, height;
	} cases[] = {
		{&proportional, L' ', 4, 13}, {&proportional, 0xA0, 2, 13}, {&proportional, 1, 4, 13},
		{&proportional, 2, 4, 13},   {&mono, L' ', 10, 13},        {&mono, 0xA0, 10, 13},
		{&seven, L'\n', 3, 12},      {&seven, 0xA0, 1, 12},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(c.font->glyphExtent(c.c).width, c.width) << int(c.c);
		EXPECT_EQ(c.font->glyphExtent(c.c).height, c.height) << int(c.c);
	}
	for (wchar_t c : {L' ', wchar_t(0xA0)})
		EXPECT_TRUE(Font::isBlank(c));
	// Codes 1 and 2 and the newline measure like a space but do not count as blank.
	for (wchar_t c : {L'\t', wchar_t(1), wchar_t(2), L'\n', L'a'})
		EXPECT_FALSE(Font::isBlank(c)) << int(c);
}

TEST_F(FontLoading, PicturePixelsBecomeTheNearestInkLevel)
{
	// An RGBA picture: the five greys of the ramp, near greys, black and a transparent white.
	const unsigned char greys[] = {255, 207, 159, 111, 63, 70, 20, 0, 255};
	std::vector<unsigned char> rgba;
	for (size_t i = 0; i < sizeof(greys); ++i)
	{
		// The last pixel is white but fully transparent, so it must become 0 and not level 1.
		const unsigned char alpha = i == 8 ? 0 : 255;
		rgba.insert(rgba.end(), {greys[i], greys[i], greys[i], alpha});
	}
	std::vector<unsigned char> png;
	ASSERT_EQ(lodepng::encode(png, rgba, 9, 1), 0u);
	dir.write("Language/rgba.png", std::string(png.begin(), png.end()));
	Font::charIndex = L"a";
	Font font;
	font.loadFromYaml(YAML::Load("{width: 1, height: 1, image: rgba.png}"));

	// Level 1 is the brightest ink and 5 the darkest. 70 is 7 away from 63 and becomes 5; 20 is
	// nearer to black than to 63 and becomes 0.
	const int expected[] = {1, 2, 3, 4, 5, 5, 0, 0, 0};
	for (int x = 0; x < 9; ++x)
		EXPECT_EQ(font.getSheet()->getPixel(x, 0), expected[x]) << x;
	const SDL_Color *colors = font.getSheet()->getSurface()->format->palette->colors;
	// Palette entries follow the levels, and the unused byte tells the empty ground, 0, from ink,
	// 255.
	EXPECT_EQ(colors[0].unused, 0);
	EXPECT_EQ(colors[2].r, 207);
	EXPECT_EQ(colors[5].g, 63);
	EXPECT_EQ(colors[5].unused, 255);
}

TEST_F(FontLoading, AbsentOrUnreadableKeysKeepTheCurrentValues)
{
	sheet("s.png", blank(4, 6, 4, 1));
	Font::charIndex = L"a";
	Font font;
	font.loadFromYaml(YAML::Load("{width: 4, height: 6, spacing: 2, monospace: true, image: s.png}"));
	// The word four is no number, [1] is a list and maybe is no boolean, while height is absent.
	// All four values must survive from the first load.
	font.loadFromYaml(YAML::Load("{width: four, spacing: [1], monospace: maybe, image: s.png}"));
	EXPECT_EQ(font.getWidth(), 4);
	EXPECT_EQ(font.getHeight(), 6);
	EXPECT_EQ(font.getSpacing(), 2);
	EXPECT_TRUE(font.getMonospace());
}

TEST_F(FontLoading, BadEntriesNameTheFileAndKeepTheFont)
{
	sheet("small.png", blank(8, 8, 2, 1));
	Font::charIndex = L"ab";
	Font font;
	font.loadFromYaml(YAML::Load("{id: GOOD, width: 8, height: 8, image: small.png}"));
	// Compared again after all the failing loads: a rejected entry must not replace the sheet.
	Surface *sheetBefore = font.getSheet();

	// The sheet is 16 x 8, so a cell 17 wide or 9 high is too large by one pixel.
	struct Case
	{
		const char *yaml;
		const char *says;
	} cases[] = {
		{"{id: F, height: 8, image: small.png, width: 0}", "cell size 0 x 8"},
		{"{id: F, width: 8, height: -3, image: small.png}", "cell size 8 x -3"},
		{"{id: F, width: 17, height: 8, image: small.png}", "larger than the image"},
		{"{id: F, width: 8, height: 9, image: small.png}", "larger than the image"},
		{"{id: F, width: 8, height: 8, spacing: -1, image: small.png}", "spacing -1"},
		{"{id: F, width: 8, height: 8}", "image is missing"},
		{"{id: F, width: 8, height: 8, image: [a]}", "image is missing"},
		{"{id: F, width: 8, height: 8, image: ../small.png}", "not a plain file name"},
		{"[1, 2]", "not a map"},
	};
	for (const Case &c : cases)
	{
		const std::string text = message([&] { font.loadFromYaml(YAML::Load(c.yaml), "Language/Font.dat"); });
		EXPECT_NE(text.find("Language/Font.dat"), std::string::npos) << c.yaml << ": " << text;
		EXPECT_NE(text.find(c.says), std::string::npos) << c.yaml << ": " << text;
	}
	// A missing picture is named by its path.
	const std::string missing = message([&] { font.loadFromYaml(YAML::Load("{width: 8, height: 8, image: none.png}")); });
	EXPECT_NE(missing.find("Language/none.png"), std::string::npos) << missing;
	EXPECT_EQ(font.getSheet(), sheetBefore);
	EXPECT_EQ(font.getWidth(), 8);
}

TEST_F(FontLoading, TerminalFontIsBuiltIn)
{
	Font::charIndex = L"xyz";
	Font font;
	font.loadBuiltIn();
	// The built-in font finds its characters without the global index, which stays as the other
	// fonts need it.
	EXPECT_EQ(Font::charIndex, L"xyz");
	EXPECT_TRUE(font.getMonospace());
	EXPECT_EQ(font.getSheet()->getWidth(), 288);
	EXPECT_EQ(font.getSheet()->getHeight(), 48);
	// The sheet has 288 / 9 = 32 columns and starts with the space, character 32. 'A' is cell 65 -
	// 32 = 33, column 1 of row 1; '~' is cell 94, column 30 of row 2.
	expectRect(rect(font, L'A'), 9, 16, 9, 16);
	expectRect(rect(font, L'~'), 30 * 9, 32, 9, 16);
	// 120 + 10 = 130 lies beyond '~', the last character of this font.
	EXPECT_EQ(font.glyphSurface(L'x' + 10), nullptr);
	EXPECT_EQ(font.glyphExtent(L'A').width, 9);
	EXPECT_EQ(font.glyphExtent(L' ').width, 9);

	const SDL_Color *colors = font.getSheet()->getSurface()->format->palette->colors;
	EXPECT_EQ(colors[1].r, 185);
	EXPECT_EQ(colors[0].unused, 0);
	// Pixels are 0 or 1 in this font, so their sum counts the inked pixels in the cell of 'A'.
	int ink = 0;
	for (int y = 16; y < 32; ++y)
	{
		for (int x = 9; x < 18; ++x)
		{
			const int p = font.getSheet()->getPixel(x, y);
			EXPECT_LE(p, 1);
			ink += p;
		}
	}
	EXPECT_GT(ink, 10);
	// The space cell and the unused 96th cell are empty.
	for (int y = 32; y < 48; ++y)
		for (int x = 0; x < 9; ++x)
			EXPECT_EQ(font.getSheet()->getPixel(31 * 9 + x, y) + font.getSheet()->getPixel(x, y - 32), 0);
}

TEST_F(FontLoading, ProjectFontsCoverLatin1)
{
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	const YAML::Node file = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/Font.dat");
	Font::charIndex = Language::utf8ToWide(file["chars"].as<std::string>());
	// Codes 127 to 160 are left out: delete, the control codes above it and the no-break space.
	for (wchar_t c = 33; c <= 255; ++c)
	{
		if (c < 127 || c > 160)
		{
			EXPECT_NE(Font::charIndex.find(c), std::wstring::npos) << int(c);
		}
	}
	std::vector<std::string> ids;
	for (const YAML::Node &entry : file["fonts"])
	{
		ids.push_back(entry["id"].as<std::string>());
		Font font;
		font.loadFromYaml(entry);
		for (wchar_t c : Font::charIndex)
		{
			// Stops the test here, because the check below follows the pointer.
			ASSERT_NE(font.glyphSurface(c), nullptr);
			if (c != L' ')
			{
				// In a trimmed font a cell without ink has a crop x of -1, so 0 or more means that
				// something was drawn.
				EXPECT_GE(font.glyphSurface(c)->getCrop()->x, 0) << ids.back() << " has no ink for " << int(c);
			}
		}
		// A line of the big font fits a 16-pixel button, the small font is no taller than 10.
		const int line = font.glyphExtent(L'\n').height;
		// Only FONT_BIG may reach 16; FONT_GEO_BIG is held to 10 like the small fonts.
		EXPECT_LE(line, ids.back() == "FONT_BIG" ? 16 : 10) << ids.back();
	}
	EXPECT_EQ(ids, (std::vector<std::string>{"FONT_BIG", "FONT_SMALL", "FONT_GEO_BIG", "FONT_GEO_SMALL"}));
}
