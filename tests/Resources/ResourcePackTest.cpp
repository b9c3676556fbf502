/*
 * Tests what a resource pack hands out and what it chooses to play, on packs that the tests fill
 * themselves. A test puts tracks, surfaces or sound banks straight into the pack's maps, calls the
 * pack, and then looks at the returned pointers or at the loop counts that the tracks wrote down.
 * No audio device is opened, because the tracks only record their calls. Sound is switched on
 * before a test starts, so a test that wants silence mutes it itself.
 */
#include "ResourcePackFixture.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/Audio/Music.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Resources/ResourcePack.h"

using namespace Orvane;

namespace
{

/// A track that counts how it is played.
struct CountingMusic : Music
{
	// Not owned: the vector belongs to the pack that made the track and gets one loop count per
	// call of play().
	std::vector<int> *plays;
	explicit CountingMusic(std::vector<int> *p) : plays(p) {}
	void play(int loops) override { plays->push_back(loops); }
};

/// A pack filled by the test itself.
struct TestPack : ResourcePack
{
	// A std::map leaves its values in place when names are added, so the pointers held by earlier
	// tracks stay valid.
	std::map<std::string, std::vector<int>> plays;

	Music *addTrack(const std::string &name)
	{
		auto track = std::make_unique<CountingMusic>(&plays[name]);
		Music *added = track.get();
		_musics[name] = std::move(track);
		return added;
	}
	Surface *addSurface(const std::string &name)
	{
		_surfaces[name] = std::make_unique<Surface>(4, 4);
		return _surfaces[name].get();
	}
	SoundBank *addBank(const std::string &name)
	{
		_sounds[name] = std::make_unique<SoundBank>();
		return _sounds[name].get();
	}
};

struct ResourcePackTest : DataFolderTest
{
	bool oldLoop = false;
	void SetUp() override
	{
		DataFolderTest::SetUp();
		// Has to follow the base SetUp, which mutes the audio; a muted pack would hand out silence
		// instead of the added tracks.
		Options::audioMuted = false;
		oldLoop = Options::musicAlwaysLoop;
		Options::musicAlwaysLoop = false;
	}
	void TearDown() override
	{
		Options::musicAlwaysLoop = oldLoop;
		DataFolderTest::TearDown();
	}
};

TEST_F(ResourcePackTest, MutedPackHandsOutSilenceAndPlaysNothing)
{
	TestPack pack;
	pack.addTrack("GMGEO1");
	pack.addBank("GEO.CAT")->addSound(0);
	// Muted only once the track and the sound are in place, so the silence below cannot come from
	// an empty pack.
	Options::audioMuted = true;
	Music *silent = pack.getMusic("GMGEO1");
	ASSERT_NE(silent, nullptr);
	EXPECT_EQ(pack.getMusic("NOTHING"), silent);
	EXPECT_EQ(pack.getRandomMusic("GMGEO"), silent);
	Sound *quiet = pack.getSound("GEO.CAT", 0);
	ASSERT_NE(quiet, nullptr);
	EXPECT_TRUE(quiet->empty());
	EXPECT_EQ(pack.getSound("NONE.CAT", 5), quiet);
	pack.playMusic("GMGEO1");
	EXPECT_TRUE(pack.plays["GMGEO1"].empty());
	EXPECT_EQ(pack.getCurrentMusic(), "");
}

TEST_F(ResourcePackTest, StoryPlaysOnceAndIsNotRestartedUntilAnotherTrack)
{
	TestPack pack;
	pack.addTrack("GMSTORY");
	pack.addTrack("GMGEO1");
	pack.playMusic("GMSTORY");
	pack.playMusic("GMSTORY");
	pack.playMusic("GMSTORY");
	EXPECT_EQ(pack.plays["GMSTORY"], std::vector<int>({0}));
	// GMGEO1 is the one match for this random request, and the change of track lets the story
	// start again.
	pack.playMusic("GMGEO", true);
	pack.playMusic("GMSTORY");
	EXPECT_EQ(pack.plays["GMSTORY"], std::vector<int>({0, 0}));
	EXPECT_EQ(pack.plays["GMGEO1"], std::vector<int>({-1}));
	Options::musicAlwaysLoop = true;
	pack.playMusic("GMWIN");
	pack.addTrack("GMLOSE");
	pack.playMusic("GMLOSE");
	EXPECT_EQ(pack.plays["GMLOSE"], std::vector<int>({-1}));
}

TEST_F(ResourcePackTest, FirstWorldTrackStandsForAllWorldMusic)
{
	TestPack pack;
	pack.addTrack("GMGEO1");
	pack.addTrack("GMGEO2");
	pack.playMusic("GMGEO1");
	EXPECT_EQ(pack.getCurrentMusic(), "GMGEO");
	pack.playMusic("GMGEO", true);
	EXPECT_EQ(pack.plays["GMGEO1"].size() + pack.plays["GMGEO2"].size(), 1u);
	// The pack remembers GMGEO, which is not equal to GMGEO1, so asking by the numbered name
	// starts the track again.
	pack.playMusic("GMGEO1");
	EXPECT_EQ(pack.plays["GMGEO1"], std::vector<int>({-1, -1}));
}

TEST_F(ResourcePackTest, RandomChoiceFollowsTheClockAmongMatchingNames)
{
	TestPack pack;
	Music *one = pack.addTrack("GMGEO1");
	Music *two = pack.addTrack("GMGEO2");
	pack.addTrack("GMTACTIC");
	// The choice is by the tick count: retry until no tick passed during the call.
	Uint32 ticks = 0;
	Music *picked = nullptr;
	do
	{
		ticks = SDL_GetTicks();
		picked = pack.getRandomMusic("GMGEO");
	} while (ticks != SDL_GetTicks());
	// Two names match, so tick 1000 gives GMGEO1 and tick 1001 gives GMGEO2; GMTACTIC is not
	// counted.
	EXPECT_EQ(picked, ticks % 2 == 0 ? one : two);
	// The text may match in the middle of a name.
	EXPECT_EQ(pack.getRandomMusic("GEO2"), two);
	Music *silent = pack.getRandomMusic("NOTHING");
	ASSERT_NE(silent, nullptr);
	EXPECT_NE(silent, one);
}

TEST_F(ResourcePackTest, PlayingAnUnknownNameRemembersItAnyway)
{
	TestPack pack;
	pack.playMusic("GMMISSING");
	EXPECT_EQ(pack.getCurrentMusic(), "GMMISSING");
}

TEST_F(ResourcePackTest, PaletteSkipsPicturesWithTheirOwnColours)
{
	TestPack pack;
	Surface *lbm = pack.addSurface("D0.LBM");
	Surface *scr = pack.addSurface("TAC00.SCR");
	SDL_Color before = lbm->getSurface()->format->palette->colors[7];
	SDL_Color colours[256];
	for (int i = 0; i < 256; ++i)
		colours[i] = {static_cast<Uint8>(i), 200, 17, 255};
	pack.setPalette(colours);
	EXPECT_EQ(lbm->getSurface()->format->palette->colors[7].g, before.g);
	EXPECT_EQ(scr->getSurface()->format->palette->colors[7].r, 7);
	EXPECT_EQ(scr->getSurface()->format->palette->colors[7].g, 200);
}

TEST_F(ResourcePackTest, SoundLookUpsGiveNoneForMissingBanksAndIndices)
{
	TestPack pack;
	Sound *first = pack.addBank("GEO.CAT")->addSound(0);
	EXPECT_EQ(pack.getSound("GEO.CAT", 0), first);
	// With sound on, a missing index or bank gives null, where the muted pack gives its silent
	// sound.
	EXPECT_EQ(pack.getSound("GEO.CAT", 55), nullptr);
	EXPECT_EQ(pack.getSound("BATTLE.CAT", 0), nullptr);
	EXPECT_EQ(pack.getSurface("NONE"), nullptr);
	EXPECT_EQ(pack.getSpriteSet("NONE"), nullptr);
	EXPECT_EQ(pack.getPalette("NONE"), nullptr);
	EXPECT_EQ(pack.getFont("NONE"), nullptr);
}

}
