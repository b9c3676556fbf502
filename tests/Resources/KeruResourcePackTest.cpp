/*
 * Changes single files in a temporary copy of the sample data, builds a pack and checks what it
 * made of them. All loading happens in the constructor, so files and options must be ready before
 * it runs; loadError turns a failed load into its message. Several tests write pictures or
 * palettes whose values encode their position, so that a value read back tells which row, column
 * or palette it came from.
 */
#include "ResourcePackFixture.h"
#include <cstdio>
#include <filesystem>
#include <functional>
#include "Engine/Exception.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Geoscape/GlobePolyline.h"
#include "Geoscape/LandPolygon.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"
#include "Resources/KeruResourcePack.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/CatWriter.h"
#include "fixtures/ScrWriter.h"
#include "fixtures/SoundWriter.h"
#include "fixtures/SpkWriter.h"
#include "fixtures/WorldDatWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

/// A 320 x 200 picture whose pixel at (x, y) is f(x, y).
std::vector<uint8_t> pattern(const std::function<int(int, int)> &f)
{
	// Pixels lie row by row at y * 320 + x. The cast keeps only the low byte, so the patterns
	// below stay within 255: y + 1 ends at 200 and the border's formula at 251.
	std::vector<uint8_t> pixels(320 * 200);
	for (int y = 0; y < 200; ++y)
		for (int x = 0; x < 320; ++x)
			pixels[y * 320 + x] = static_cast<uint8_t>(f(x, y));
	return pixels;
}

struct KeruPackTest : DataFolderTest
{
	TempDir data;
	int oldSound = 0;
	void SetUp() override
	{
		DataFolderTest::SetUp();
		copySample(data);
		useFolder(data.path());
		oldSound = Options::preferredSound;
	}
	void TearDown() override
	{
		Options::preferredSound = oldSound;
		DataFolderTest::TearDown();
	}
	// Takes a path relative to the temporary folder and ignores the result, so removing a file
	// twice does no harm. Inside these tests it hides std::remove, which has to be written in
	// full.
	void remove(const std::string &relative) { std::remove((data.path() + relative).c_str()); }
	// Builds a pack only to see whether it loads, and drops it at once. An empty string means
	// success. It loads from whichever folder useFolder was last given.
	std::string loadError()
	{
		try
		{
			KeruResourcePack pack({}, {});
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
};

TEST_F(KeruPackTest, SoundArchivesFollowThePreferredKind)
{
	// Four sounds, one for each interface sound the pack hands to the widgets.
	std::vector<CatEntry> raw;
	for (int i = 0; i < 4; ++i)
		raw.push_back({writeRawSound(std::vector<uint8_t>(300, static_cast<uint8_t>(20 + i))), ""});
	data.write("SOUND/SOUND1.CAT", writeCat(raw));
	data.write("SOUND/SOUND2.CAT", writeCat(raw));
	openAudio();
	struct Case
	{
		int preferred;
		bool wavPresent;
		int format;
		std::string error;
	};
	// The order matters: the last two cases delete the WAV archives for good, so every case that
	// needs them comes first. Preferences 0 and 1 give the WAV format 1 and preference 2 the raw
	// format 2; without WAV archives each preference ends at 2.
	const Case cases[] = {{0, true, 1, ""}, {1, true, 1, ""}, {2, true, 2, ""}, {0, false, 2, ""}, {1, false, 2, ""}};
	for (const Case &c : cases)
	{
		if (!c.wavPresent)
		{
			remove("SOUND/SAMPLE.CAT");
			remove("SOUND/SAMPLE2.CAT");
		}
		Options::preferredSound = c.preferred;
		KeruResourcePack pack({}, {});
		EXPECT_EQ(loadedSoundFormat, c.format) << c.preferred << " " << c.wavPresent;
		EXPECT_NE(pack.getSoundSet("BATTLE.CAT"), nullptr);
	}
	// The raw archives alone, with the WAV ones preferred but missing, still load; with
	// neither kind the error names the WAV archive whatever the preference.
	remove("SOUND/SOUND2.CAT");
	// The numbers of the two kinds cross: SOUND2.CAT is the raw counterpart of SAMPLE.CAT, and
	// SOUND1.CAT that of SAMPLE2.CAT. Without SOUND2.CAT the load therefore fails on SAMPLE.CAT.
	Options::preferredSound = 2;
	EXPECT_EQ(loadError(), "SAMPLE.CAT not found");
	Options::preferredSound = 0;
	// SOUND2.CAT is put back first, so that SOUND1.CAT is the only raw archive missing.
	data.write("SOUND/SOUND2.CAT", writeCat(raw));
	remove("SOUND/SOUND1.CAT");
	EXPECT_EQ(loadError(), "SAMPLE2.CAT not found");
}

TEST_F(KeruPackTest, FewerThanFourInterfaceSoundsLeaveTheRestNone)
{
	data.write("SOUND/SAMPLE.CAT", writeCat({{writeWav(11025, std::vector<uint8_t>(200, 128)), ""},
											 {writeWav(11025, std::vector<uint8_t>(200, 140)), ""}}));
	openAudio();
	KeruResourcePack pack({}, {});
	EXPECT_NE(TextButton::soundPress, nullptr);
	EXPECT_NE(Window::soundPopup[0], nullptr);
	// Sound 0 went to the button and sound 1 to the first popup. Sounds 2 and 3 do not exist, and
	// their popups get null, not the silent sound of a muted pack.
	EXPECT_EQ(Window::soundPopup[1], nullptr);
	EXPECT_EQ(Window::soundPopup[2], nullptr);
}

TEST_F(KeruPackTest, BattlePaletteIsTheFifthWithFixedGreys)
{
	// Without D0.LBM the battle palette keeps its start from the palette file.
	remove("UFOGRAPH/D0.LBM");
	KeruResourcePack pack({}, {});
	const SDL_Color *battle = pack.getPalette("PAL_BATTLESCAPE")->getColors();
	const SDL_Color *pedia = pack.getPalette("PAL_BATTLEPEDIA")->getColors();
	// Entries 240 to 255 are replaced by the fixed greys, so only those before them match the
	// palette in the file.
	for (int i = 0; i < 240; ++i)
	{
		ASSERT_EQ(battle[i].r, pedia[i].r) << i;
		ASSERT_EQ(battle[i].b, pedia[i].b) << i;
	}
	EXPECT_EQ(battle[240].r, 140);
	EXPECT_EQ(battle[240].g, 152);
	EXPECT_EQ(battle[240].b, 148);
	EXPECT_EQ(battle[255].r, 3);
	EXPECT_EQ(battle[255].g, 3);
	EXPECT_EQ(battle[255].b, 6);
	EXPECT_EQ(pack.getPalette("BACKPALS.DAT")->getColorCount(), 128);
}

TEST_F(KeruPackTest, PalettesComeFromTheirPlacesInTheFile)
{
	remove("UFOGRAPH/D0.LBM");
	// Palette k of the file has colour 1 at level k.
	ByteWriter file;
	// Each palette takes 774 bytes: 3 for colour 0, 3 for colour 1, 254 * 3 for the other colours
	// and a gap of 6 before the next palette. A reader that missed the gap would find colour 1 in
	// the wrong place from the second palette on.
	for (int k = 0; k < 5; ++k)
		file.fill(3, 0).fill(3, static_cast<uint8_t>(k)).fill(254 * 3 + 6, 0);
	data.write("GEODATA/PALETTES.DAT", file.str());
	KeruResourcePack pack({}, {});
	const char *const names[] = {"PAL_GEOSCAPE", "PAL_BASESCAPE", "PAL_GRAPHS", "PAL_ALMANOR", "PAL_BATTLEPEDIA",
								 "PAL_BATTLESCAPE"};
	// Levels in the file are multiplied by 4, so palette 4 gives 16. The battle palette also comes
	// from palette 4, which is why 16 appears twice.
	const int levels[] = {0, 4, 8, 12, 16, 16};
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(pack.getPalette(names[i])->getColors()[1].g, levels[i]) << names[i];
}

TEST_F(KeruPackTest, BorderIsTiledMirroredThreeByThree)
{
	// The upper-case file has to go, or it could be found in place of the lower-case one.
	remove("GEOGRAPH/GEOBORD.SCR");
	// Stored in lower case, read from its own name.
	writeScr(data.path() + "GEOGRAPH/geobord.scr", pattern([](int x, int y) { return (x * 7 + y * 3) % 251 + 1; }));
	KeruResourcePack pack({}, {});
	Surface *geo = pack.getSurface("GEOBORD.SCR");
	Surface *alt = pack.getSurface("ALTGEOBORD.SCR");
	ASSERT_NE(geo, nullptr);
	ASSERT_NE(alt, nullptr);
	// Three tiles of 256 x 200 each way. The middle column and row are upright and the outer ones
	// mirrored: x is read from 255 - x, x - 256 or 767 - x, and y from 199 - y, y - 200 or 599 -
	// y. So (300, 10) lies in the top middle tile and shows (44, 189), while (600, 450) is
	// mirrored both ways and shows (167, 149).
	EXPECT_EQ(alt->getWidth(), 768);
	EXPECT_EQ(alt->getHeight(), 600);
	EXPECT_EQ(alt->getPixel(0, 0), geo->getPixel(255, 199));
	EXPECT_EQ(alt->getPixel(767, 599), geo->getPixel(0, 0));
	EXPECT_EQ(alt->getPixel(256, 200), geo->getPixel(0, 0));
	EXPECT_EQ(alt->getPixel(300, 10), geo->getPixel(44, 189));
	EXPECT_EQ(alt->getPixel(10, 250), geo->getPixel(245, 50));
	EXPECT_EQ(alt->getPixel(600, 450), geo->getPixel(167, 149));
}

TEST_F(KeruPackTest, StoresPictureRowsMovedForTheLongerList)
{
	// Each row holds its number plus 1, except for columns 0 to 4, whose 250 no row can give.
	writeScr(data.path() + "GEOGRAPH/BACK07.SCR", pattern([](int x, int y) { return x < 5 ? 250 : y + 1; }));
	KeruResourcePack pack({}, {});
	Surface *alt = pack.getSurface("ALTBACK07.SCR");
	struct Row
	{
		int row, holds;
	};
	// The source row is the value less 1. Row 176 holds 173 and so comes from row 172, four
	// higher; row 156 comes from nine higher and row 142 from ten higher. Rows 108, 118 and 177
	// keep their own content.
	const Row rows[] = {{176, 173}, {156, 148}, {157, 154}, {155, 147}, {143, 135}, {142, 133}, {119, 110},
						{118, 119}, {177, 178}, {108, 109}};
	for (const Row &r : rows)
	{
		EXPECT_EQ(alt->getPixel(5, r.row), r.holds) << r.row;
		EXPECT_EQ(alt->getPixel(314, r.row), r.holds) << r.row;
	}
	// Only columns 5 to 314 move; the pixels just outside keep what they had.
	EXPECT_EQ(alt->getPixel(315, 176), 177);
	EXPECT_EQ(alt->getPixel(4, 176), 250);
	// The rows are moved in a copy, so the original picture stays as it was stored.
	EXPECT_EQ(pack.getSurface("BACK07.SCR")->getPixel(5, 176), 177);
}

TEST_F(KeruPackTest, RepairsRowsOfTwoPictures)
{
	writeScr(data.path() + "GEOGRAPH/BACK06.SCR", pattern([](int, int y) { return y + 1; }));
	writeSpk(data.path() + "UFOGRAPH/UNIBORD.PCK", pattern([](int, int y) { return y + 1; }));
	KeruResourcePack pack({}, {});
	Surface *back = pack.getSurface("BACK06.SCR");
	// A value less 1 is again the source row: 94 in row 91 comes from row 93, two lower, and 74 in
	// row 72 from one lower. The 200 in row 100 comes from the bottom row, 199. Column 148 is
	// still moved, column 149 is not.
	EXPECT_EQ(back->getPixel(0, 91), 94);
	EXPECT_EQ(back->getPixel(148, 187), 190);
	EXPECT_EQ(back->getPixel(149, 91), 92);
	EXPECT_EQ(back->getPixel(10, 100), 200);
	EXPECT_EQ(back->getPixel(10, 72), 74);
	EXPECT_EQ(back->getPixel(319, 78), 80);
	EXPECT_EQ(back->getPixel(5, 79), 82);
	Surface *uni = pack.getSurface("UNIBORD.PCK");
	for (int y = 22; y <= 29; ++y)
	{
		EXPECT_EQ(uni->getPixel(0, y), 0) << y;
		EXPECT_EQ(uni->getPixel(319, y), 0) << y;
	}
	// Old rows 22 to 29 now lie eight rows lower, in 30 to 37, and the rows they left are cleared
	// to 0.
	EXPECT_EQ(uni->getPixel(200, 30), 23);
	EXPECT_EQ(uni->getPixel(200, 37), 30);
	// The 31 belongs to the original row 30, which the move above overwrites with 23. This piece
	// must therefore be taken from the picture as it was before the move.
	EXPECT_EQ(uni->getPixel(100, 49), 31);
	EXPECT_EQ(uni->getPixel(169, 49), 50);
	EXPECT_EQ(uni->getPixel(100, 190), 200);
}

TEST_F(KeruPackTest, BuildsTheBuiltInGlobeLines)
{
	KeruResourcePack pack({}, {});
	const auto &lines = pack.getPolylines();
	ASSERT_EQ(lines.size(), 27u);
	EXPECT_EQ(lines[0]->getPoints(), 26);
	EXPECT_DOUBLE_EQ(lines[0]->getLongitude(0), 1.18901);
	EXPECT_DOUBLE_EQ(lines[0]->getLatitude(0), -0.412334);
	EXPECT_EQ(lines[26]->getPoints(), 17);
	EXPECT_DOUBLE_EQ(lines[26]->getLatitude(16), -0.870483);
	// The total over all lines catches a point lost in one of the lines not looked at above.
	int points = 0;
	for (const auto &line : lines)
		points += line->getPoints();
	EXPECT_EQ(points, 187);
}

TEST_F(KeruPackTest, HandObjectsAreCopiedFrameByFrame)
{
	KeruResourcePack pack({}, {});
	SpriteSet *source = pack.getSpriteSet("HANDOB.PCK");
	SpriteSet *copy = pack.getSpriteSet("HANDOB2.PCK");
	ASSERT_NE(copy, nullptr);
	// Equal frame counts are settled first; after that a few frames are compared at every third
	// pixel.
	ASSERT_EQ(copy->getFrames().size(), source->getFrames().size());
	for (int frame : {0, 41, 79})
	{
		for (int y = 0; y < 40; y += 3)
			for (int x = 0; x < 32; x += 3)
				ASSERT_EQ(copy->getFrame(frame)->getPixel(x, y), source->getFrame(frame)->getPixel(x, y));
	}
}

TEST_F(KeruPackTest, MissingOptionalPicturesAreSkippedWithAWarning)
{
	remove("UFOGRAPH/UNIBORD.PCK");
	remove("UNITS/HANDOB.PCK");
	remove("UNITS/HANDOB.TAB");
	KeruResourcePack pack({}, {});
	EXPECT_EQ(pack.getSurface("UNIBORD.PCK"), nullptr);
	// The copy has no source once HANDOB.PCK is gone, so it is left out too and the load goes on.
	EXPECT_EQ(pack.getSpriteSet("HANDOB2.PCK"), nullptr);
	const std::string text = log();
	EXPECT_NE(text.find("[WARN]\tUFOGRAPH/UNIBORD.PCK not found"), std::string::npos) << text;
	EXPECT_NE(text.find("[WARN]\tUNITS/HANDOB.PCK not found"), std::string::npos) << text;
}

TEST_F(KeruPackTest, MissingRequiredFilesFailTheLoadNamingThem)
{
	const char *const required[] = {"GEODATA/PALETTES.DAT", "GEODATA/WORLD.DAT", "GEODATA/LOFTEMPS.DAT",
									"GEOGRAPH/GEOBORD.SCR", "GEOGRAPH/BACK07.SCR", "GEOGRAPH/TEXTURE.DAT",
									"GEOGRAPH/BASEBITS.TAB", "UFOGRAPH/TAC00.SCR", "TERRAIN/BLANKS.PCK",
									"Language/Font.dat"};
	for (const std::string file : required)
	{
		// A fresh copy for each name, so that one file at a time is missing. The fixture's own
		// remove works on the other folder and cannot be used here.
		TempDir other;
		copySample(other);
		useFolder(other.path());
		std::remove((other.path() + file).c_str());
		const std::string error = loadError();
		// The error gives the name without its folder, so GEODATA/WORLD.DAT is searched for as
		// WORLD.DAT.
		EXPECT_NE(error.find(file.substr(file.find('/') + 1)), std::string::npos) << file << ": " << error;
		EXPECT_NE(error.find("not found"), std::string::npos) << file << ": " << error;
	}
}

TEST_F(KeruPackTest, KeepsLandTexturesOutOfRangeAndCallsAnUnreadableGlobeMapInvalid)
{
	// The globe skips frames it lacks: such a polygon is kept as the file gives it.
	WorldRecord high, negative;
	high.texture = 13;
	negative.texture = -5;
	writeWorldDat(data.path() + "GEODATA/WORLD.DAT", {high, negative});
	{
		KeruResourcePack pack({}, {});
		ASSERT_EQ(pack.getPolygons().size(), 2u);
		EXPECT_EQ(pack.getPolygons()[0]->getTexture(), 13);
		EXPECT_EQ(pack.getPolygons()[1]->getTexture(), -5);
	}

	// A name that cannot be read as a file.
	remove("GEODATA/WORLD.DAT");
	// A directory of that name exists but cannot be read, which leads to the invalid map error and
	// not to the one for a missing file. The file has to be removed first to make room for it.
	std::filesystem::create_directory(data.path() + "GEODATA/WORLD.DAT");
	const std::string error = loadError();
	EXPECT_NE(error.find("WORLD.DAT"), std::string::npos) << error;
	EXPECT_NE(error.find("Invalid globe map"), std::string::npos) << error;
}

TEST_F(KeruPackTest, MalformedFontFileNamesIt)
{
	// Three kinds of damage: a list left open, which is not valid YAML, a file without a font
	// list, and a font that gives nothing but its width.
	for (const std::string &text : {std::string("chars: [1\n"), std::string("chars: ABC\n"),
								   std::string("chars: ABC\nfonts:\n  - width: 8\n")})
	{
		data.write("Language/Font.dat", text);
		const std::string error = loadError();
		EXPECT_NE(error.find("Font.dat"), std::string::npos) << text << ": " << error;
	}
}

}
