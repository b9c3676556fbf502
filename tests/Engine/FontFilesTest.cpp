/*
 * Compares the committed font definition, its two picture sheets and the embedded terminal bitmap
 * with what the font writer produces now. In write mode each test first rewrites its own files and
 * then still makes the comparison.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include "Engine/TerminalFontBitmap.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/FontWriter.h"

using namespace Orvane;

// The project's font files are written by the font writer and committed. These tests keep
// them in step with the drawn glyphs; ORVANE_WRITE_FONTS=1 writes them afresh instead.

namespace
{

const std::string dataFolder = ORVANE_SOURCE_DATA_DIR;
const std::string bitmapHeader = dataFolder + "../src/Engine/TerminalFontBitmap.h";

std::string readFile(const std::string &path)
{
	// A file that cannot be opened reads as an empty string, so it shows up as a failed
	// comparison.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream out;
	out << in.rdbuf();
	return out.str();
}

bool writing()
{
	const char *value = std::getenv("ORVANE_WRITE_FONTS");
	return value != nullptr && std::string(value) == "1";
}

const char *const hint = "the committed font files are stale: run test_engine with ORVANE_WRITE_FONTS=1 and rebuild";

}

TEST(FontFiles, DefinitionAndSheetsMatchTheDrawnGlyphs)
{
	if (writing())
		Fixtures::writeProjectFonts(dataFolder);
	EXPECT_EQ(readFile(dataFolder + "Language/Font.dat"), Fixtures::projectFontDat()) << hint;
	for (bool big : {true, false})
	{
		const std::string name = big ? Fixtures::bigSheetName : Fixtures::smallSheetName;
		// Sheets are compared as decoded pixels, so the same picture packed differently as a PNG
		// still matches.
		const Fixtures::InkPicture committed = Fixtures::decodeInkPng(readFile(dataFolder + "Language/" + name));
		const Fixtures::InkPicture drawn = Fixtures::projectFontSheet(big);
		EXPECT_EQ(committed.width, drawn.width) << name;
		EXPECT_EQ(committed.height, drawn.height) << name;
		EXPECT_TRUE(committed.pixels == drawn.pixels) << name << ": " << hint;
	}
}

TEST(FontFiles, EmbeddedTerminalFontMatchesTheDrawnGlyphs)
{
	if (writing())
		Fixtures::writeFile(bitmapHeader, Fixtures::terminalFontSource());
	const std::string bmp = Fixtures::terminalFontBmp();
	ASSERT_EQ(bmp.size(), 1790u);
	// This array was compiled in before the test ran, so a header written above counts only after
	// a rebuild.
	ASSERT_EQ(sizeof(terminalFontBitmap), bmp.size()) << hint;
	EXPECT_EQ(std::string(reinterpret_cast<const char *>(terminalFontBitmap), sizeof(terminalFontBitmap)), bmp) << hint;
}
