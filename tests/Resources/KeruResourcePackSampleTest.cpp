/*
 * Builds a pack from the untouched sample data, once with audio open and once without, and expects
 * the same pictures, palettes and globe data both times. Building a pack also sets globals:
 * loadedSoundFormat and the sound pointers of TextButton and Window. The tests give
 * loadedSoundFormat a known value first, so that they can tell whether the constructor changed it.
 */
#include "ResourcePackFixture.h"
#include "Engine/Font.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Geoscape/GlobePolyline.h"
#include "Geoscape/LandPolygon.h"
#include "Resources/Audio/Music.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"
#include "Resources/KeruResourcePack.h"

using namespace Orvane;

namespace
{

const char *const palettes[] = {"PAL_GEOSCAPE", "PAL_BASESCAPE", "PAL_GRAPHS", "PAL_ALMANOR", "PAL_BATTLEPEDIA",
								"BACKPALS.DAT", "PAL_BATTLESCAPE", "PAL_BATTLESCAPE_1", "PAL_BATTLESCAPE_2",
								"PAL_BATTLESCAPE_3"};

// ALTGEOBORD.SCR and ALTBACK07.SCR are made by the pack from GEOBORD.SCR and BACK07.SCR, so they
// have to be present whenever those two are.
const char *const surfaces[] = {
	"BACK01.SCR", "BACK02.SCR", "BACK03.SCR", "BACK04.SCR", "BACK05.SCR", "BACK06.SCR", "BACK07.SCR",
	"BACK08.SCR", "BACK09.SCR", "BACK10.SCR", "BACK11.SCR", "BACK12.SCR", "BACK13.SCR", "BACK14.SCR",
	"BACK15.SCR", "BACK16.SCR", "BACK17.SCR", "GEOBORD.SCR", "ALTGEOBORD.SCR", "ALTBACK07.SCR", "UP030.BDY",
	"GRAPHS.SPK", "INTERWIN.DAT", "PICT1.LBM", "PICT2.LBM", "PICT3.LBM", "PICT4.LBM", "PICT5.LBM", "PICT6.LBM",
	"PICT7.LBM", "TAC00.SCR", "TAC01.SCR", "DETBORD.PCK", "DETBORD2.PCK", "ICONS.PCK", "MEDIBORD.PCK",
	"SCANBORD.PCK", "UNIBORD.PCK", "MAN_0.SPK", "MAN_0M0.SPK"};

// HANDOB2.PCK is a copy the pack makes of HANDOB.PCK.
const char *const spriteSets[] = {"BASEBITS.PCK", "INTICON.PCK", "TEXTURE.DAT", "SCANG.DAT", "SPICONS.DAT",
								  "CURSOR.PCK", "SMOKE.PCK", "HIT.PCK", "X1.PCK", "MEDIBITS.DAT", "DETBLOB.DAT",
								  "BLANKS.PCK", "HANDOB.PCK", "HANDOB2.PCK", "FLOOROB.PCK", "BIGOBS.PCK",
								  "KERU_0.PCK", "KERU_1.PCK", "KERU_2.PCK", "KERU_3.PCK"};

const char *const tracks[] = {"GMDEFEND", "GMENBASE", "GMGEO1", "GMGEO2", "GMINTER", "GMINTRO1", "GMINTRO2",
							  "GMINTRO3", "GMLOSE", "GMMARS", "GMNEWMAR", "GMSTORY", "GMTACTIC", "GMWIN"};

struct SampleFolderTest : DataFolderTest
{
	void SetUp() override
	{
		DataFolderTest::SetUp();
		// The sample folder is used in place, not copied, so tests on this fixture must only read
		// from it.
		useFolder(sampleFolder());
	}

	// The ASSERT in here ends only this helper, not the calling test. It is needed because the
	// next line uses the set it has just checked.
	void expectPictureData(KeruResourcePack &pack)
	{
		for (const char *name : palettes)
			EXPECT_NE(pack.getPalette(name), nullptr) << name;
		EXPECT_NE(pack.getFont("FONT_BIG"), nullptr);
		EXPECT_NE(pack.getFont("FONT_SMALL"), nullptr);
		for (const char *name : surfaces)
			EXPECT_NE(pack.getSurface(name), nullptr) << name;
		for (const char *name : spriteSets)
		{
			SpriteSet *set = pack.getSpriteSet(name);
			ASSERT_NE(set, nullptr) << name;
			EXPECT_NE(set->getFrame(0), nullptr) << name;
		}
		// Every texture of every zoom band that the land polygons may name.
		EXPECT_NE(pack.getSpriteSet("TEXTURE.DAT")->getFrame(38), nullptr);
		EXPECT_EQ(pack.getSpriteSet("BIGOBS.PCK")->getHeight(), 48);
		EXPECT_FALSE(pack.getPolygons().empty());
		// The lines are built into the pack, so this number does not depend on the data folder.
		EXPECT_EQ(pack.getPolylines().size(), 27u);
		EXPECT_FALSE(pack.getVoxelData().empty());
	}
};

TEST_F(SampleFolderTest, LoadsEverythingWithAudioAndWarnsOfNothing)
{
	openAudio();
	// Starting from 0 makes the 1 expected below proof that the constructor set it.
	loadedSoundFormat = 0;
	KeruResourcePack pack({}, {});
	expectPictureData(pack);
	for (const char *bank : {"GEO.CAT", "BATTLE.CAT", "INTRO.CAT", "SAMPLE3.CAT"})
		EXPECT_NE(pack.getSoundSet(bank), nullptr) << bank;
	// Looks in the map itself, so that only a track that was really loaded counts.
	for (const char *track : tracks)
		EXPECT_NE(pack.getMusicTracks().count(track), 0u) << track;
	EXPECT_EQ(loadedSoundFormat, 1);
	// Compares pointers: the widgets use the pack's own sounds, not copies. Sound 0 goes to the
	// button and sounds 1 to 3 to the popups 0 to 2.
	EXPECT_EQ(TextButton::soundPress, pack.getSound("GEO.CAT", 0));
	EXPECT_NE(TextButton::soundPress, nullptr);
	for (int i = 0; i < 3; ++i)
		EXPECT_EQ(Window::soundPopup[i], pack.getSound("GEO.CAT", i + 1));
	const std::string text = log();
	EXPECT_EQ(text.find("[WARN]"), std::string::npos) << text;
	EXPECT_EQ(text.find("[ERROR]"), std::string::npos) << text;
	// Finding an expected message shows that the log was captured, so the missing warnings do not
	// merely come from an empty text.
	EXPECT_NE(text.find("Loading extra resources from ruleset..."), std::string::npos);
}

TEST_F(SampleFolderTest, LoadsThePicturesMutedAndHandsOutSilence)
{
	// No audio is opened in this test. The 2 has to survive, since a muted pack loads no sounds
	// and leaves the format alone.
	loadedSoundFormat = 2;
	KeruResourcePack pack({}, {});
	expectPictureData(pack);
	EXPECT_TRUE(pack.getSoundSets().empty());
	EXPECT_TRUE(pack.getMusicTracks().empty());
	EXPECT_EQ(loadedSoundFormat, 2);
	Sound *silent = pack.getSound("GEO.CAT", 0);
	ASSERT_NE(silent, nullptr);
	EXPECT_TRUE(silent->empty());
	// One shared empty sound answers for a known archive and for an unknown name alike, so callers
	// can use the result without a null check.
	EXPECT_EQ(pack.getSound("NOPE.CAT", 99), silent);
	EXPECT_EQ(TextButton::soundPress, silent);
	EXPECT_EQ(Window::soundPopup[2], silent);
	EXPECT_EQ(pack.getMusic("GMGEO1"), pack.getRandomMusic("GMGEO"));
	EXPECT_EQ(log().find("[WARN]"), std::string::npos) << log();
}

}
