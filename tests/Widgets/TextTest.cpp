/*
 * Checks how a text label measures, wraps, aligns and colours its characters, first with fonts of
 * plain blocks, then with the project's own fonts. The fixture writes the block fonts into a
 * temporary folder, so expected widths can be added up by hand: a small letter is 5 with its
 * spacing, a big one 7. The data folder, search folders and character index are global, so the
 * fixture saves them, points them at its own data and puts them back. The last test renders to an
 * indexed picture, encodes and decodes it, and reads palette indexes from the result.
 */
#include <memory>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Support/TempDir.h"
#include "Widgets/Text.h"
#include "fixtures/FontWriter.h"

using namespace Orvane;

namespace
{

const wchar_t nbsp = 0xA0;

/// Two fonts of plain blocks: small letters are 4 wide in 8 x 8 cells, big ones 6 wide in
/// 12 x 12 cells, both with spacing 1. The rows of a letter step through ink levels 1 to 5,
/// so the drawn colours show the shading rule.
struct TextLayout : ::testing::Test
{
	TempDir dir;
	std::string oldData;
	std::vector<std::string> oldSearch;
	std::wstring oldIndex;
	Font small, big;
	// ltr stays unloaded and runs left to right, rtl takes its direction from Hebrew, and letters
	// makes the wrap break between characters.
	Language ltr, rtl, letters;

	static std::vector<std::vector<std::string>> cells(const std::wstring &index, int letterWidth)
	{
		std::vector<std::vector<std::string>> out;
		for (wchar_t c : index)
		{
			// With the spacing a hyphen or slash advances 3, a question mark 4 and a full stop 2.
			int w = c == L'-' || c == L'/' ? 2 : c == L'?' ? 3 : c == L'.' ? 1 : letterWidth;
			std::vector<std::string> rows;
			for (char level : std::string("12345111"))
				rows.push_back(std::string(static_cast<size_t>(w), level));
			out.push_back(rows);
		}
		return out;
	}

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		oldIndex = Font::charIndex;
		Options::dataFolder = dir.path();
		Options::searchFolders.clear();
		// Set before the pictures are drawn and the fonts loaded, since the cells are drawn in the
		// order of this string.
		Font::charIndex = L"abcdefghijklmnopqrstuvwxyz-/?.";
		dir.write("Language/small.png", Fixtures::encodeInkPng(Fixtures::drawCells(8, 8, 8, 4, cells(Font::charIndex, 4))));
		dir.write("Language/big.png", Fixtures::encodeInkPng(Fixtures::drawCells(12, 12, 8, 4, cells(Font::charIndex, 6))));
		small.loadFromYaml(YAML::Load("{width: 8, height: 8, spacing: 1, image: small.png}"));
		big.loadFromYaml(YAML::Load("{width: 12, height: 12, spacing: 1, image: big.png}"));
		rtl.loadFile(dir.write("Language/he.yml", "he:\n  STR_A: a\n"), nullptr);
		letters.loadFile(dir.write("Language/ja-JP.yml", "ja-JP:\n  STR_A: a\n"), nullptr);
	}
	void TearDown() override
	{
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
		Font::charIndex = oldIndex;
		Options::debugUi = false;
	}

	std::unique_ptr<Text> text(int width, int height, Language *lang = nullptr)
	{
		auto t = std::make_unique<Text>(width, height);
		t->setFonts(&big, &small, lang == nullptr ? &ltr : lang);
		return t;
	}

	static std::vector<int> widths(const Text &t)
	{
		std::vector<int> out;
		// A line number past the end has height 0. Width could not end the loop, as an empty text
		// has one line of width 0.
		for (int line = 0; t.getTextHeight(line) != 0; ++line)
			out.push_back(t.getTextWidth(line));
		return out;
	}

	/// The first column of row y that holds a pixel, or -1.
	static int firstInk(Text &t, int y)
	{
		t.draw();
		for (int x = 0; x < t.getWidth(); ++x)
		{
			if (t.getPixel(x, y) != 0)
				return x;
		}
		return -1;
	}
};

}

TEST_F(TextLayout, FontsStartSmallAndEmptyTextHasOneLine)
{
	auto t = text(100, 20);
	EXPECT_EQ(widths(*t), std::vector<int>{0});
	EXPECT_EQ(t->getTextHeight(), 9);
	t->setText(L"abc");
	EXPECT_EQ(t->getTextWidth(), 15);
	t->setBig();
	EXPECT_EQ(t->getTextWidth(), 21);
	EXPECT_EQ(t->getTextHeight(), 13);
	t->setText(L"");
	EXPECT_EQ(t->getTextHeight(), 13);

	Options::debugUi = true;
	t->draw();
	for (int x = 0; x < 100; ++x)
		EXPECT_EQ(t->getPixel(x, 0), 0);
}

TEST_F(TextLayout, BigTextThatDoesNotFitTurnsSmallUnlessItEndsWithAFullStop)
{
	// "abc" is 21 wide in the big font.
	auto t = text(19, 20);
	t->setBig();
	t->setText(L"abc");
	EXPECT_EQ(t->getTextHeight(), 9);
	// The text before turned the label small, so the big font must be asked for again. The full
	// stop keeps "abc." big although 23 is over 19.
	t->setBig();
	t->setText(L"abc.");
	EXPECT_EQ(t->getTextHeight(), 13);
	EXPECT_EQ(t->getTextWidth(), 23);
	// Too low for a big line.
	auto low = text(100, 12);
	low->setBig();
	low->setText(L"ab");
	EXPECT_EQ(low->getTextHeight(), 9);
}

TEST_F(TextLayout, WordWrapBreaksAtBlanksAndAfterSeparators)
{
	struct Case
	{
		const wchar_t *text;
		int width;
		std::vector<int> lines;
	} cases[] = {
		// A space is 4 wide, a letter 5, a hyphen 3.
		{L"abcd abcd", 30, {20, 20}},
		{L"abcd\u00A0abcd", 30, {20, 20}},
		{L"abcdefgh", 20, {40}},
		{L"ab-cd", 20, {13, 10}},
		{L"ab/cd", 20, {13, 10}},
		{L"ab cd\nabcdef", 100, {24, 30}},
		{L"abcd abcd abcd", 30, {20, 20, 20}},
	};
	// "abcd abcd" would be 44 in 30, so it breaks and the blank counts on neither line. "ab-cd" is
	// 23 in 20: the hyphen stays with the first line, 10 + 3 = 13. "abcdefgh" has no place to
	// break and runs over.
	for (const Case &c : cases)
	{
		auto t = text(c.width, 100);
		t->setWordWrap(true);
		t->setText(c.text);
		EXPECT_EQ(widths(*t), c.lines) << Language::wideToUtf8(c.text);
		EXPECT_EQ(t->getText(), c.text);
	}
}

TEST_F(TextLayout, WrappedCharactersAreMeasuredOnceAndIndentCountsOnItsOwnLine)
{
	// An indent is a space and a no-break space: 4 + 2 wide.
	struct Case
	{
		const wchar_t *text;
		int width;
		std::vector<int> lines;
	} cases[] = {
		{L"ab-cdef", 20, {13, 26}},
		{L"abcd abcd abcd", 30, {20, 26, 26}},
		{L"ab-cd-ef-gh", 20, {13, 19, 19, 16}},
	};
	// In "ab-cd-ef-gh" the first line is 13, the middle ones 6 + 13 = 19 and the last 6 + 10 = 16.
	// A word carried over must not be counted on the line it left.
	for (const Case &c : cases)
	{
		auto t = text(c.width, 100);
		t->setWordWrap(true, true);
		t->setText(c.text);
		EXPECT_EQ(widths(*t), c.lines) << Language::wideToUtf8(c.text);
	}
	// The carried word is drawn once, after the indent: its first letter at x 6 on line 1.
	auto t = text(20, 100);
	t->setWordWrap(true, true);
	t->setText(L"ab-cdef");
	EXPECT_EQ(firstInk(*t, 9), 6);
	int letters = 0;
	for (int x = 0; x < 20; ++x)
		letters += t->getPixel(x, 9) != 0;
	EXPECT_EQ(letters, 12); // "cde" inside the box, "f" beyond it
}

TEST_F(TextLayout, LetterWrapBreaksBeforeTheCharacterThatOverflows)
{
	auto t = text(20, 100, &letters);
	t->setWordWrap(true, true);
	// 10 for "ab", 4 for the blank and 5 for 'c' make 19; 'd' would make 24 and starts the next
	// line. Its 25 are five letters, so the indent asked for is not applied here.
	t->setText(L"ab cdefgh");
	EXPECT_EQ(widths(*t), (std::vector<int>{19, 25}));
	EXPECT_EQ(firstInk(*t, 9), 0);
}

TEST_F(TextLayout, MissingGlyphsBecomeQuestionMarks)
{
	auto t = text(100, 20);
	t->setText(L"a\u263Ab");
	EXPECT_EQ(t->getText(), L"a?b");
	EXPECT_EQ(t->getTextWidth(), 14);
	// With wrapping on the text keeps the missing character, but it is measured as a question mark
	// all the same: 5 + 4 + 5.
	t->setWordWrap(true);
	t->setText(L"a\u263Ab");
	EXPECT_EQ(t->getText(), L"a\u263Ab");
	EXPECT_EQ(t->getTextWidth(), 14);
}

TEST_F(TextLayout, SmallLineCodeSwitchesTheRestToTheSmallFont)
{
	auto t = text(200, 100);
	t->setBig();
	// The literal is split because c and d are hex digits and would join the escape. Code 2 also
	// starts a new line: big 14, then small 10 and 10.
	t->setText(L"ab\x02" L"cd\nef");
	EXPECT_EQ(widths(*t), (std::vector<int>{14, 10, 10}));
	EXPECT_EQ(t->getTextHeight(0), 13);
	EXPECT_EQ(t->getTextHeight(1), 9);
	EXPECT_EQ(t->getTextHeight(), 31);
	t->draw();
	EXPECT_NE(t->getPixel(0, 13), 0);
	EXPECT_EQ(t->getPixel(0, 13 + 8), 0);
	EXPECT_NE(t->getPixel(0, 22), 0);
}

TEST_F(TextLayout, ColoursFollowTheInkLevels)
{
	struct Case
	{
		bool contrast, invert;
		int base;
		int expected[5];
	} cases[] = {
		{false, false, 16, {17, 18, 19, 20, 21}},
		{true, false, 16, {19, 22, 25, 28, 31}},
		{false, true, 16, {21, 20, 19, 18, 17}},
		{false, false, 254, {255, 0, 1, 2, 3}},
	};
	// A pixel is base + level, with high contrast base + 3 * level (16 + 15 = 31), inverted base +
	// 6 - level. Sums wrap at 256: 254 + 2 gives 0.
	for (const Case &c : cases)
	{
		auto t = text(40, 10);
		t->setColor(static_cast<Uint8>(c.base));
		t->setHighContrast(c.contrast);
		t->setInvert(c.invert);
		t->setText(L"a");
		t->draw();
		for (int row = 0; row < 5; ++row)
			EXPECT_EQ(t->getPixel(0, row), c.expected[row]) << c.base << " row " << row;
	}

	auto t = text(40, 10);
	t->setColor(16);
	// Code 1 turns the second colour on and then off again. Until one is set, 'b' keeps the main
	// colour.
	t->setText(L"a\x01" L"b\x01" L"c");
	t->draw();
	EXPECT_EQ(t->getPixel(5, 0), 17);
	t->setSecondaryColor(100);
	t->draw();
	EXPECT_EQ(t->getPixel(0, 0), 17);
	EXPECT_EQ(t->getPixel(5, 0), 101);
	EXPECT_EQ(t->getPixel(10, 0), 17);
}

TEST_F(TextLayout, LinesStartByAlignmentAndDirection)
{
	// "ab" is 10 wide in a 40-wide box; the small font's spacing is 1.
	struct Case
	{
		Language *lang;
		int align;
		int firstColumn;
	} cases[] = {
		{&ltr, 0, 0}, {&ltr, 1, 16}, {&ltr, 2, 29}, {&rtl, 0, 29}, {&rtl, 1, 14}, {&rtl, 2, 0}, {&ltr, 7, 0},
	};
	// Centred left to right starts at (1 + 40 - 10) / 2 rounded up, 16; to the right at 40 - 10 -
	// 1 = 29. Right to left, alignments 0 and 2 change sides. An unknown alignment, 7, acts as 0.
	for (const Case &c : cases)
	{
		auto t = text(40, 10, c.lang);
		t->setColor(16);
		t->setAlign(c.align);
		t->setText(L"ab");
		EXPECT_EQ(firstInk(*t, 0), c.firstColumn) << c.lang->getDirection() << "/" << c.align;
	}
	// Right to left, the first character is drawn rightmost: 'a' then '?' (3 wide) to its left.
	auto t = text(40, 10, &rtl);
	t->setColor(16);
	t->setText(L"a?");
	EXPECT_EQ(firstInk(*t, 0), 30);
	EXPECT_NE(t->getPixel(37, 0), 0);
	EXPECT_EQ(t->getPixel(38, 0), 0);
}

TEST_F(TextLayout, VerticalAlignment)
{
	// One small line is 9 high in a 20-high box.
	for (int valign : {0, 1, 2})
	{
		auto t = text(40, 20);
		t->setVerticalAlign(valign);
		t->setColor(16);
		t->setText(L"a");
		t->draw();
		// (20 - 9) / 2 rounds up to 6, and 20 - 9 = 11.
		const int top = valign == 0 ? 0 : valign == 1 ? 6 : 11;
		EXPECT_EQ(t->getPixel(0, top), 17) << valign;
		// For the top alignment this reads row -1, outside the surface, which must give 0.
		EXPECT_EQ(t->getPixel(0, top - 1), 0) << valign;
	}
}

TEST(TextFormat, NumbersFundingAndPercentages)
{
	const std::wstring s(1, nbsp);
	struct Case
	{
		int64_t value;
		const wchar_t *currency;
		std::wstring expected;
	} cases[] = {
		{0, L"", L"0"},
		{999, L"", L"999"},
		{1000, L"", L"1" + s + L"000"},
		{-1234567, L"$", L"-$1" + s + L"234" + s + L"567"},
		{123456, L"", L"123" + s + L"456"},
		{INT64_MIN, L"", L"-9" + s + L"223" + s + L"372" + s + L"036" + s + L"854" + s + L"775" + s + L"808"},
	};
	// The sign stands before the currency. INT64_MIN is there because its magnitude does not fit
	// in int64_t, so plain negation would overflow.
	for (const Case &c : cases)
		EXPECT_EQ(Text::formatNumber(c.value, c.currency), c.expected) << c.value;
	EXPECT_EQ(Text::formatFunding(-1234567), L"-$1" + s + L"234" + s + L"567");
	EXPECT_EQ(Text::formatPercentage(-5), L"-5%");
	EXPECT_EQ(Text::formatPercentage(12345), L"12345%");
}

TEST(TextPicture, ProjectFontsRenderIntoAPicture)
{
	TempDir dir;
	const std::string oldData = Options::dataFolder;
	const std::wstring oldIndex = Font::charIndex;
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	const YAML::Node file = YAML::LoadFile(std::string(ORVANE_SOURCE_DATA_DIR) + "Language/Font.dat");
	// The index comes before the fonts here too; in the file the big font is entry 0 and the small
	// one entry 1.
	Font::charIndex = Language::utf8ToWide(file["chars"].as<std::string>());
	Font big, small;
	big.loadFromYaml(file["fonts"][0]);
	small.loadFromYaml(file["fonts"][1]);
	Language lang;

	SDL_Color palette[256];
	for (int i = 0; i < 256; ++i)
		palette[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i * 3), static_cast<Uint8>(255 - i), 255};
	Surface screen(320, 200);
	screen.setPalette(palette);

	Text title(320, 17, 0, 0);
	Text line(320, 9, 0, 20);
	Text centred(320, 9, 0, 40);
	for (Text *t : {&title, &line, &centred})
	{
		t->setPalette(palette);
		t->setFonts(&big, &small, &lang);
	}
	title.setBig();
	title.setColor(16);
	title.setText(L"IÉ");
	line.setColor(32);
	line.setText(L"L\u00E7 " + Text::formatFunding(1500));
	centred.setColor(48);
	centred.setAlign(1);
	centred.setText(L"I");
	for (Text *t : {&title, &line, &centred})
		t->blit(&screen);

	std::vector<unsigned char> pixels(320 * 200);
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
			pixels[static_cast<size_t>(y) * 320 + x] = screen.getPixel(x, y);
	lodepng::State state;
	// lodepng needs the palette twice, for the file and for the raw input; with both alike and
	// auto_convert off, the indexes are written as they are.
	for (const SDL_Color &c : palette)
	{
		lodepng_palette_add(&state.info_png.color, c.r, c.g, c.b, 255);
		lodepng_palette_add(&state.info_raw, c.r, c.g, c.b, 255);
	}
	state.info_png.color.colortype = state.info_raw.colortype = LCT_PALETTE;
	state.info_png.color.bitdepth = state.info_raw.bitdepth = 8;
	state.encoder.auto_convert = 0;
	std::vector<unsigned char> png;
	ASSERT_EQ(lodepng::encode(png, pixels, 320, 200, state), 0u);
	const std::string path = dir.write("texts.png", std::string(png.begin(), png.end()));

	lodepng::State readState;
	readState.info_raw.colortype = LCT_PALETTE;
	readState.info_raw.bitdepth = 8;
	// Keeps the decoder from turning indexes into colours.
	readState.decoder.color_convert = 0;
	std::vector<unsigned char> read;
	unsigned width = 0, height = 0;
	ASSERT_EQ(lodepng::decode(read, width, height, readState, png), 0u);
	ASSERT_EQ(width, 320u);
	auto at = [&](int x, int y) { return static_cast<int>(read[static_cast<size_t>(y) * 320 + x]); };

	// Big "I": its bar on row 3, its stem in column 1, one ink level all the way down.
	EXPECT_EQ(at(0, 3), 17);
	EXPECT_EQ(at(0, 5), 0);
	EXPECT_EQ(at(1, 5), 17);
	EXPECT_EQ(at(1, 9), 17);
	EXPECT_EQ(at(0, 11), 17);
	// "É" after it (3 wide plus spacing 1): the acute mark above the capital.
	EXPECT_EQ(at(4, 3), 17);
	// Indexes are not negative, so the sum is 0 only if both pixels are blank.
	EXPECT_NE(at(4 + 2, 0) + at(4 + 3, 0), 0);
	// Small "L": its top row left empty, then stem and foot, six rows high.
	EXPECT_EQ(at(0, 20), 0);
	EXPECT_EQ(at(0, 21), 33);
	EXPECT_EQ(at(0, 25), 33);
	EXPECT_EQ(at(4, 26), 33);
	EXPECT_EQ(at(4, 25), 0);
	// The cedilla of "ç" on the row below the line, the "$" further on.
	int below = 0;
	for (int x = 6; x < 12; ++x)
		below += at(x, 20 + 7);
	EXPECT_NE(below, 0);
	// Centred "I": 3 wide, spacing 1: from ceil((1 + 320 - 4) / 2) = 159.
	EXPECT_EQ(at(159, 41), 49);
	EXPECT_EQ(at(158, 41), 0);
	EXPECT_EQ(at(160, 43), 49);

	Options::dataFolder = oldData;
	Font::charIndex = oldIndex;
}
