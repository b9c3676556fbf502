/*
 * Builds whole resource packs from a private copy of the sample data and checks the battle
 * resources in them. The fixture makes the copy and points the game at it; a test then rewrites,
 * renames or removes files before constructing a pack, because the pack reads them in its
 * constructor. Results are looked up by resource name, or taken from the exception's text when
 * loading is refused.
 */
#include "ResourcePackFixture.h"
#include <cstdio>
#include <filesystem>
#include "Engine/Exception.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/HairBleach.h"
#include "Resources/KeruResourcePack.h"
#include "fixtures/BdyWriter.h"
#include "fixtures/ByteWriter.h"
#include "fixtures/LbmWriter.h"
#include "fixtures/PckWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

struct BattleDataTest : DataFolderTest
{
	// A copy of its own for each test, so files can be changed or removed without touching the
	// shared sample.
	TempDir data;
	bool oldBleach = false;
	void SetUp() override
	{
		DataFolderTest::SetUp();
		copySample(data);
		useFolder(data.path());
		// The option is global, so its value is kept here and restored in TearDown; otherwise the
		// bleaching test would affect later ones.
		oldBleach = Options::battleHairBleach;
	}
	void TearDown() override
	{
		Options::battleHairBleach = oldBleach;
		DataFolderTest::TearDown();
	}
	void remove(const std::string &relative) { std::filesystem::remove(data.path() + relative); }
	// Loads a pack without extras and returns the exception's text; an empty string means that
	// loading succeeded.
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

TEST_F(BattleDataTest, LightLevelPalettesComeFromThePicturesThatExist)
{
	std::vector<std::array<uint8_t, 3>> colors(256);
	// Red rises and blue falls with the index, so a shifted or swapped palette shows: index 245
	// must have blue 255 - 245 = 10.
	for (int i = 0; i < 256; ++i)
		colors[i] = {static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i)};
	writeLbm(data.path() + "UFOGRAPH/D0.LBM", 16, 16, colors, std::vector<uint8_t>(256, 3));
	remove("UFOGRAPH/D1.LBM");
	KeruResourcePack pack({}, {});
	const SDL_Color *battle = pack.getPalette("PAL_BATTLESCAPE")->getColors();
	EXPECT_EQ(battle[200].r, 200);
	EXPECT_EQ(battle[200].g, 7);
	EXPECT_EQ(battle[245].b, 10);
	// A missing picture leaves its level without a palette, yet the later levels still load under
	// their own numbers.
	EXPECT_EQ(pack.getPalette("PAL_BATTLESCAPE_1"), nullptr);
	const SDL_Color *two = pack.getPalette("PAL_BATTLESCAPE_2")->getColors();
	const SDL_Color *three = pack.getPalette("PAL_BATTLESCAPE_3")->getColors();
	for (int i = 0; i < 256; ++i)
		ASSERT_EQ(two[i].r, three[i].r) << i;
}

TEST_F(BattleDataTest, UnitSetsAreNamedInCapitalsAndBigObjectsAreTaller)
{
	// The files get lower-case names, but the set must still be found under its name in capitals.
	std::filesystem::rename(data.path() + "UNITS/BIGOBS.PCK", data.path() + "UNITS/bigobs.pck");
	std::filesystem::rename(data.path() + "UNITS/BIGOBS.TAB", data.path() + "UNITS/bigobs.tab");
	KeruResourcePack pack({}, {});
	SpriteSet *big = pack.getSpriteSet("BIGOBS.PCK");
	ASSERT_NE(big, nullptr);
	EXPECT_EQ(big->getHeight(), 48);
	EXPECT_NE(big->getFrame(79), nullptr);
	EXPECT_EQ(pack.getSpriteSet("KERU_0.PCK")->getHeight(), 40);
}

TEST_F(BattleDataTest, RunLengthPicturesTakeTheNamesTheScreensAskFor)
{
	// A different fill colour for each file shows which one ended up under which name. The
	// extension the pack gives depends on the file: SPK, SCR or PCK.
	writeBdy(data.path() + "UFOGRAPH/man_0f.bdy", 320, std::vector<uint8_t>(320 * 200, 41));
	writeBdy(data.path() + "UFOGRAPH/TAC01.BDY", 320, std::vector<uint8_t>(320 * 200, 42));
	writeBdy(data.path() + "UFOGRAPH/DETBORD.BDY", 320, std::vector<uint8_t>(320 * 200, 43));
	KeruResourcePack pack({}, {});
	ASSERT_NE(pack.getSurface("MAN_0F.SPK"), nullptr);
	EXPECT_EQ(pack.getSurface("MAN_0F.SPK")->getPixel(5, 5), 41);
	EXPECT_EQ(pack.getSurface("TAC01.SCR")->getPixel(5, 5), 42);
	EXPECT_EQ(pack.getSurface("DETBORD.PCK")->getPixel(5, 5), 43);
}

TEST_F(BattleDataTest, HairIsBleachedOnlyWhenAsked)
{
	std::vector<std::vector<uint8_t>> frames(267, std::vector<uint8_t>(32 * 40, 5));
	std::vector<uint8_t> &f40 = frames[40];
	// Pixels are stored row by row, 32 to a row, so 7 * 32 + 3 is the pixel at (3, 7).
	f40[7 * 32 + 3] = 105;
	f40[7 * 32 + 4] = 102;
	f40[9 * 32 + 4] = 102;
	f40[7 * 32 + 5] = 112;
	f40[10 * 32 + 3] = 105;
	frames[265][12 * 32 + 11] = 110;
	frames[265][12 * 32 + 20] = 110;
	writePck(data.path() + "UNITS/KERU_1.PCK", data.path() + "UNITS/KERU_1.TAB", 32, 40, frames);
	for (bool bleach : {false, true})
	{
		// The option must be set before the pack is built, as the frames are changed during
		// loading; each pass therefore makes a new pack.
		Options::battleHairBleach = bleach;
		KeruResourcePack pack({}, {});
		Surface *frame = pack.getSpriteSet("KERU_1.PCK")->getFrame(40);
		// Bleaching raises the colour by 42: 105 becomes 147 and 102 becomes 144.
		EXPECT_EQ(frame->getPixel(3, 7), bleach ? 147 : 105);
		EXPECT_EQ(frame->getPixel(4, 7), bleach ? 144 : 102);
		// The same colour 102 was bleached at (4, 7), so position decides as well as colour. The
		// same goes for 105 at (3, 10).
		EXPECT_EQ(frame->getPixel(4, 9), 102);
		EXPECT_EQ(frame->getPixel(5, 7), 112);
		EXPECT_EQ(frame->getPixel(3, 10), 105);
		Surface *side = pack.getSpriteSet("KERU_1.PCK")->getFrame(265);
		EXPECT_EQ(side->getPixel(11, 12), bleach ? 152 : 110);
		EXPECT_EQ(side->getPixel(20, 12), 110);
	}
}

TEST(HairBleachTest, ClipsItsRectangleToTheSurface)
{
	Surface s(4, 4);
	s.setPixel(3, 3, 110);
	s.setPixel(0, 0, 110);
	// The rectangle starts at (2, 2) and runs far past the 4x4 surface: (3, 3) changes from 110 to
	// 152, while (0, 0) lies before it.
	HairBleach(100).apply(s, 2, 2, 50, 50);
	EXPECT_EQ(s.getPixel(3, 3), 152);
	EXPECT_EQ(s.getPixel(0, 0), 110);
	// This rectangle reaches no pixel of the surface, so nothing may change.
	HairBleach(100).apply(s, -10, -10, -5, -5);
	EXPECT_EQ(s.getPixel(0, 0), 110);
}

TEST_F(BattleDataTest, OldDataIsRefused)
{
	// These counts lie on both sides of the limit: 225 frames are refused and 226 are enough.
	for (int count : {225, 226})
	{
		std::vector<std::vector<uint8_t>> frames(count, std::vector<uint8_t>(32 * 40, 9));
		writePck(data.path() + "UNITS/GNASH.PCK", data.path() + "UNITS/GNASH.TAB", 32, 40, frames);
		EXPECT_EQ(loadError(), count == 225 ? "Invalid GNASH.PCK, please patch your KERU data to the latest version" : "");
	}
	EXPECT_NE(log().find("[FATAL]\tVersion 1.0 data detected"), std::string::npos);
}

TEST_F(BattleDataTest, VoxelShapesAreReadAsWords)
{
	// The two bytes of 0x1234 differ, so reading them in the wrong order would show.
	data.write("GEODATA/LOFTEMPS.DAT", ByteWriter().u16(0x1234).u16(0xFFFF).str());
	{
		KeruResourcePack pack({}, {});
		EXPECT_EQ(pack.getVoxelData(), std::vector<uint16_t>({0x1234, 0xFFFF}));
	}
	// A trailing odd byte is no word.
	data.write("GEODATA/LOFTEMPS.DAT", ByteWriter().u16(1).u8(2).str());
	KeruResourcePack pack({}, {});
	EXPECT_EQ(pack.getVoxelData(), std::vector<uint16_t>({1}));
}

TEST_F(BattleDataTest, MissingRequiredBattleFilesNameThemselves)
{
	for (const std::string file : {"UFOGRAPH/SMOKE.TAB", "UNITS/KERU_0.TAB"})
	{
		// A fresh copy in each pass keeps the file removed before from being the one reported.
		TempDir other;
		copySample(other);
		useFolder(other.path());
		std::filesystem::remove(other.path() + file);
		const std::string error = loadError();
		// The message needs to hold just the part after the folder, for example SMOKE.TAB.
		EXPECT_NE(error.find(file.substr(file.find('/') + 1)), std::string::npos) << error;
	}
}

TEST_F(BattleDataTest, WithoutTheLaunchAndPsiPicturesThePackStillLoads)
{
	TempDir other;
	copySample(other);
	useFolder(other.path());
	std::filesystem::remove(other.path() + "UFOGRAPH/SPICONS.DAT");
	// An empty text means that no exception came, so this file is optional, unlike those in the
	// test above.
	EXPECT_EQ(loadError(), "");
}

}
