/*
 * Loads music in each format the pack knows and checks which source supplies a track.
 * MusicTableTest copies the sample data to a temporary folder before making it the data folder, so
 * a test can add, damage or delete files freely. The static loadMusic tries one format and answers
 * null when it has nothing, while the constructor starts from Options::preferredMusic and moves on
 * to other formats. Files and options therefore have to be set before a pack is built.
 */
#include "ResourcePackFixture.h"
#include <filesystem>
#include "Engine/Exception.h"
#include "Resources/Audio/AdlibMusic.h"
#include "Resources/Audio/CatFile.h"
#include "Resources/Audio/GMCatFile.h"
#include "Resources/Audio/Music.h"
#include "Resources/Audio/Sound.h"
#include "Resources/KeruResourcePack.h"
#include "fixtures/SoundWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

// The fourteen tracks a pack cannot do without. GMDEFEND comes first and is the one named when no
// music is found.
const char *const tracks[] = {"GMDEFEND", "GMENBASE", "GMGEO1", "GMGEO2", "GMINTER", "GMINTRO1", "GMINTRO2",
							  "GMINTRO3", "GMLOSE", "GMMARS", "GMNEWMAR", "GMSTORY", "GMTACTIC", "GMWIN"};

struct MusicTableTest : DataFolderTest
{
	TempDir data;
	// Options are global, so the value is kept here and put back in TearDown for the tests that
	// follow.
	int oldPreferred = 0;
	void SetUp() override
	{
		DataFolderTest::SetUp();
		copySample(data);
		useFolder(data.path());
		oldPreferred = Options::preferredMusic;
		openAudio();
	}
	void TearDown() override
	{
		Options::preferredMusic = oldPreferred;
		DataFolderTest::TearDown();
	}
	// Writes WAV data whatever the extension, so the name alone decides which format finds the
	// file.
	void song(const std::string &file) { data.write("SOUND/" + file, writeWav(11025, std::vector<uint8_t>(2000, 130))); }
};

TEST_F(MusicTableTest, FormatsLookForTheirOwnFiles)
{
	song("GMGEO1.wav");
	song("GMGEO1.");
	song("GMINTER.mid");
	EXPECT_NE(KeruResourcePack::loadMusic(5, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	EXPECT_NE(KeruResourcePack::loadMusic(0, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	// Null means that the format has no such song and is not an error: two GMGEO1 files exist
	// here, but neither is one that format 2 looks for.
	EXPECT_EQ(KeruResourcePack::loadMusic(2, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	// Formats 7 and 6 read from the archives passed as the last arguments, so without them they
	// find nothing.
	EXPECT_EQ(KeruResourcePack::loadMusic(7, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(KeruResourcePack::loadMusic(6, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(KeruResourcePack::loadMusic(9, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	GMCatFile gm(data.path() + "SOUND/GM.CAT");
	// The archive gives a track for every entry, a silent one past its last.
	EXPECT_NE(KeruResourcePack::loadMusic(7, "GMGEO2", 18, 1.0f, nullptr, nullptr, &gm), nullptr);
	EXPECT_NE(KeruResourcePack::loadMusic(7, "GMGEO1", 0, 1.0f, nullptr, nullptr, &gm), nullptr);
}

TEST_F(MusicTableTest, AFileThatFailsIsLoggedAndTheNextFormatTried)
{
	// The name is right but the content cannot be played: the failure ends in a log entry and a
	// null result, not in an exception.
	data.write("SOUND/GMGEO1.flac", "this is not music");
	EXPECT_EQ(KeruResourcePack::loadMusic(1, "GMGEO1", 0, 1.0f, nullptr, nullptr, nullptr), nullptr);
	EXPECT_NE(log().find("[INFO]"), std::string::npos) << log();
	KeruResourcePack pack({}, {});
	EXPECT_NE(pack.getMusic("GMGEO1"), nullptr);
}

TEST_F(MusicTableTest, EveryTrackIsRequiredAndExtraTracksAreOptional)
{
	std::filesystem::remove(data.path() + "SOUND/GM.CAT");
	std::filesystem::remove(data.path() + "SOUND/ADLIB.CAT");
	std::filesystem::remove(data.path() + "SOUND/AINTRO.CAT");
	EXPECT_THROW(
		{
			try
			{
				KeruResourcePack pack({}, {});
			}
			catch (const Exception &e)
			{
				// The text is checked inside and the exception thrown again, so that EXPECT_THROW
				// can still check its type.
				EXPECT_STREQ(e.what(), "GMDEFEND not found");
				throw;
			}
		},
		Exception);
	for (const char *track : tracks)
		song(std::string(track) + ".wav");
	song("GMGEO5.wav");
	// Format 7 reads the GM archive, deleted above, so the tracks have to come from the WAV files
	// instead.
	Options::preferredMusic = 7;
	KeruResourcePack pack({}, {});
	for (const char *track : tracks)
		EXPECT_NE(pack.getMusic(track), nullptr) << track;
	EXPECT_EQ(pack.getMusicTracks().count("GMGEO6"), 0u);
	EXPECT_NE(pack.getMusicTracks().count("GMGEO5"), 0u);
	// The fourteen required tracks and GMGEO5.
	EXPECT_EQ(pack.getMusicTracks().size(), 15u);
	song("GMTACTIC9.wav");
	// A pack reads the folder while it is built, so the file just written needs a second pack.
	KeruResourcePack again({}, {});
	EXPECT_NE(again.getMusic("GMTACTIC9"), nullptr);
}

}

namespace
{

TEST_F(MusicTableTest, AdlibSongsNeedSixteenBitOutput)
{
	// The fixture here restores preferredMusic but not the bit depth, so the test does that
	// itself.
	const int oldDepth = Options::audioBitDepth;
	Options::preferredMusic = 6;
	Options::audioBitDepth = 16;
	{
		KeruResourcePack pack({}, {});
		for (const char *track : tracks)
			EXPECT_NE(dynamic_cast<AdlibMusic *>(pack.getMusic(track)), nullptr) << track;
	}
	// Songs past the main archive's end come from the film's archive; with neither entry
	// the track is silent, but found.
	{
		CatFile adlib(data.path() + "SOUND/ADLIB.CAT");
		CatFile intro(data.path() + "SOUND/AINTRO.CAT");
		// With 19 entries the valid numbers are 0 to 18, so 20, 40 and 21 below all lie past the
		// end.
		ASSERT_EQ(adlib.getAmount(), 19u);
		EXPECT_NE(KeruResourcePack::loadMusic(6, "GMINTRO2", 20, 0.8f, &adlib, &intro, nullptr), nullptr);
		EXPECT_NE(KeruResourcePack::loadMusic(6, "GMINTRO3", 40, 0.8f, &adlib, &intro, nullptr), nullptr);
		EXPECT_NE(KeruResourcePack::loadMusic(6, "GMINTRO3", 21, 0.8f, &adlib, nullptr, nullptr), nullptr);
	}
	Options::audioBitDepth = 8;
	{
		KeruResourcePack pack({}, {});
		// A null cast alone could also mean a missing track; the next check shows that another
		// format supplied it.
		EXPECT_EQ(dynamic_cast<AdlibMusic *>(pack.getMusic("GMGEO1")), nullptr);
		EXPECT_NE(pack.getMusic("GMGEO1"), nullptr);
	}
	Options::audioBitDepth = oldDepth;
}

TEST_F(MusicTableTest, DamagedArchivesDoNotStopTheLoading)
{
	const int oldDepth = Options::audioBitDepth;
	Options::audioBitDepth = 16;
	Options::preferredMusic = 6;
	// An empty Adlib archive: the music comes from the next format, the GM archive.
	data.write("SOUND/ADLIB.CAT", "");
	// The world-map sounds cut short by 10 bytes: the last one is lost, the rest load.
	const std::string samples = data.read("SOUND/SAMPLE.CAT");
	data.write("SOUND/SAMPLE.CAT", samples.substr(0, samples.size() - 10));
	std::unique_ptr<KeruResourcePack> pack;
	// make_unique cannot deduce a type from bare braces, so both empty lists are spelled out. The
	// pointer is declared outside the macro so that the pack outlives it.
	ASSERT_NO_THROW(pack = std::make_unique<KeruResourcePack>(KeruResourcePack::ExtraSpritesList{}, KeruResourcePack::ExtraSoundsList{}));
	// The depth matters only while loading and is put back before the checks below, one of which
	// may leave the test early.
	Options::audioBitDepth = oldDepth;
	for (const char *track : tracks)
	{
		EXPECT_NE(pack->getMusic(track), nullptr) << track;
		EXPECT_EQ(dynamic_cast<AdlibMusic *>(pack->getMusic(track)), nullptr) << track;
	}
	CatFile cut(data.path() + "SOUND/SAMPLE.CAT");
	// The damaged entry is still counted, so this is the number of the sound that lost its end.
	const int last = static_cast<int>(cut.getAmount()) - 1;
	ASSERT_GT(last, 0);
	EXPECT_FALSE(pack->getSound("GEO.CAT", 0)->empty());
	EXPECT_TRUE(pack->getSound("GEO.CAT", last)->empty());
	EXPECT_NE(log().find("SAMPLE.CAT: sound " + std::to_string(last) + " left empty"), std::string::npos) << log();
	EXPECT_NE(log().find("ADLIB.CAT: too short for an archive table"), std::string::npos) << log();
}

}
