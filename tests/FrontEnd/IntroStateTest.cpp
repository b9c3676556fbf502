/*
 * Tests the introduction in two parts: the cue table, which starts sounds, tracks and frame delays
 * by film frame, and the screen that plays the film, fades it out and hands over to the menu. The
 * cue tests open the mixer themselves and call run with chosen frame numbers. The film tests play
 * a whole introduction inside init, through a display that records each flip and takes its time
 * and events from a Recorder. That clock moves only when the film waits, so frame times can be
 * checked without waiting for them.
 */
#include <gtest/gtest.h>
#include <SDL_mixer.h>
#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "FrontEnd/IntroCueState.h"
#include "FrontEnd/IntroState.h"
#include "Resources/Audio/Music.h"
#include "Resources/Audio/Sound.h"
#include "Resources/Audio/SoundBank.h"
#include "Resources/ResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Resources/Video/FlcPlayer.h"
#include "Resources/Video/FlcScreenDisplay.h"
#include "Support/TempDir.h"
#include "fixtures/FlcWriter.h"
#include "fixtures/IntroWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

/// The two sound banks of the film, from a data folder, and silent intro tracks.
struct IntroPack : ResourcePack
{
	void bank(const std::string &folder, const std::string &name, bool wav)
	{
		auto b = std::make_unique<SoundBank>();
		b->loadCat(folder + "SOUND/" + name, wav);
		_sounds[name] = std::move(b);
	}
	// The flags leave a bank out, so that a cue has to look for its sound elsewhere. The tracks
	// hold no music; the tests only compare their addresses.
	explicit IntroPack(const std::string &folder, bool intro = true, bool sample3 = true)
	{
		if (intro)
			bank(folder, "INTRO.CAT", false);
		if (sample3)
			bank(folder, "SAMPLE3.CAT", true);
		for (const char *name : {"GMINTRO1", "GMINTRO2", "GMINTRO3"})
			_musics[name] = std::make_unique<Music>();
	}
};

// A file that can't be opened gives an empty string.
std::string readLog(const std::string &path)
{
	std::ifstream in(path);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

struct IntroCueTest : ::testing::Test
{
	TempDir logDir;
	std::string oldLog;
	int oldThreshold = 0;
	void SetUp() override
	{
		// The old values are saved before the assertions below, because TearDown runs even when
		// one of them fails and puts these values back.
		oldLog = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Logger::logFilePath() = logDir.path() + "test.log";
		// Everything down to debug level is logged, since the tests look for the messages the cues
		// write.
		Logger::logThreshold = LOG_DEBUG;
		ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
		ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
		Mix_AllocateChannels(16);
		Options::audioMuted = false;
		Options::soundVolume = 100;
	}
	void TearDown() override
	{
		// Channels and the music hook are cleared while the device is still open, then the device
		// is closed and SDL last, the reverse of the set-up.
		Mix_HaltChannel(-1);
		Mix_HookMusicFinished(nullptr);
		Mix_CloseAudio();
		SDL_Quit();
		Options::audioMuted = false;
		Options::soundVolume = 128;
		Logger::logFilePath() = oldLog;
		Logger::logThreshold = oldThreshold;
	}
	std::string log() const { return readLog(logDir.path() + "test.log"); }
};

}

TEST_F(IntroCueTest, TableRunsInFrameOrderToItsEndMarker)
{
	// The last index is CueCount itself: the table has one row more than it has cues, and that row
	// is the end marker. Equal frames are allowed, since several cues can share one.
	for (int i = 1; i <= IntroCueState::CueCount; ++i)
		EXPECT_LE(IntroCueState::CUES[i - 1].frame, IntroCueState::CUES[i].frame) << i;
	// Spot checks across the rows, so that a lost or doubled entry shows.
	const std::array<std::array<int, 3>, 7> spots = {{{0, 0, 0x200},
													  {6, 211, 0x407},
													  {40, 378, 0x202},
													  {61, 582, 25},
													  {85, 711, 0},
													  {124, 824, 5},
													  {130, 879, 12}}};
	for (const auto &s : spots)
	{
		EXPECT_EQ(IntroCueState::CUES[s[0]].frame, s[1]) << s[0];
		EXPECT_EQ(IntroCueState::CUES[s[0]].command, s[2]) << s[0];
	}
	EXPECT_EQ(IntroCueState::CUES[IntroCueState::CueCount].frame, 65535);
	EXPECT_EQ(IntroCueState::CUES[IntroCueState::CueCount].command, 0xFFFF);
}

TEST_F(IntroCueTest, SoundPlaysOnItsCuesChannelAtTheTablesVolume)
{
	IntroPack pack(sampleFolder());
	IntroCueState cues(&pack);
	cues.run(582);
	EXPECT_EQ(cues.getNextCue(), 62);
	// Cue 61 is sound 25: "SAMPLE3.CAT" 20 at 32, on channel 61 % 4.
	Sound *expected = pack.getSound("SAMPLE3.CAT", 20);
	ASSERT_NE(expected, nullptr);
	EXPECT_EQ(cues.getSound(), expected);
	EXPECT_EQ(Mix_GetChunk(1), expected->getChunk());
	// A volume of -1 only asks for the present one. The table's 32 is scaled by the sound option,
	// 100 of 128 from SetUp, which gives 25.
	EXPECT_EQ(Mix_Volume(1, -1), 32 * 100 / 128);
}

TEST_F(IntroCueTest, SoundFallsBackToTheNextTable)
{
	struct Case
	{
		bool intro, sample3;
		const char *bank;
		int index;
	};
	// Cue 85 (frame 711) is sound 0.
	const Case cases[] = {{true, true, "SAMPLE3.CAT", 24}, {true, false, "INTRO.CAT", 0}, {false, true, "SAMPLE3.CAT", 24}};
	// Sound 0 prefers "SAMPLE3.CAT" 24, which is expected even when both banks are there;
	// "INTRO.CAT" 0 sounds only without it. Cue 85 is the last one that run(711) reaches, so
	// getSound tells of that cue and not of an earlier one.
	for (const Case &c : cases)
	{
		IntroPack pack(sampleFolder(), c.intro, c.sample3);
		IntroCueState cues(&pack);
		cues.run(711);
		EXPECT_EQ(cues.getSound(), pack.getSound(c.bank, c.index)) << c.bank;
	}
	IntroPack none(sampleFolder(), false, false);
	IntroCueState cues(&none);
	cues.run(711);
	EXPECT_EQ(cues.getSound(), nullptr);
	// A sound found in no bank doesn't hold the table up: cue 85 counts as done, and both names
	// that were tried are in the log.
	EXPECT_EQ(cues.getNextCue(), 86);
	EXPECT_NE(log().find("Couldn't play INTRO.CAT:0\n"), std::string::npos);
	EXPECT_NE(log().find("Couldn't play SAMPLE3.CAT:24\n"), std::string::npos);
}

TEST_F(IntroCueTest, CuesOfAFrameRunBeforeTheNextFrame)
{
	IntroPack pack(sampleFolder());
	IntroCueState cues(&pack);
	cues.run(0);
	EXPECT_EQ(cues.getNextCue(), 1);
	EXPECT_EQ(cues.getMusic(), pack.getMusic("GMINTRO1"));
	// This runs cues 1 to 4 and stops before cue 5, the first of frame 211, so no delay may have
	// been logged yet.
	cues.run(210);
	EXPECT_EQ(cues.getNextCue(), 5);
	EXPECT_EQ(log().find("Frame delay now"), std::string::npos);
	// Frame 211 holds the second track and the delay of 7/70 s.
	cues.run(211);
	EXPECT_EQ(cues.getNextCue(), 7);
	EXPECT_EQ(cues.getMusic(), pack.getMusic("GMINTRO2"));
	EXPECT_NE(log().find("Playing gmintro2\n"), std::string::npos);
	EXPECT_NE(log().find("Frame delay now: 100\n"), std::string::npos);
}

TEST_F(IntroCueTest, MutedCuesRunAgainstSilence)
{
	IntroPack pack(sampleFolder());
	// Muting comes after the banks are loaded, so the empty sound below is due to the option and
	// not to an empty bank.
	Options::audioMuted = true;
	IntroCueState cues(&pack);
	// The frame lies beyond even the end marker's 65535, so the marker has to stop the run for a
	// frame past its own. The next cue then rests on the marker, at CueCount.
	cues.run(100000);
	EXPECT_EQ(cues.getNextCue(), IntroCueState::CueCount);
	EXPECT_EQ(cues.getSound(), pack.getSound("INTRO.CAT", 0));
	EXPECT_TRUE(cues.getSound()->empty());
	EXPECT_EQ(cues.getMusic(), pack.getMusic("GMINTRO3"));
}

namespace
{

/// What the film showed, on a clock that moves only when the film waits.
struct Recorder
{
	uint32_t now = 1000;
	// The state at one flip: the film's frame number, the time on the recorder's clock, the chunk
	// on each of the four cue channels and both volume options.
	struct Flip
	{
		int frame;
		uint32_t time;
		std::array<Mix_Chunk *, 4> chunks;
		int music, sound;
	};
	std::vector<Flip> flips;
	// Where each film frame was drawn. Fade steps add a flip but no place, so this can be shorter
	// than flips.
	std::vector<std::pair<int, int>> places;
	/// Events, each handed out once this many flips have happened.
	std::deque<std::pair<size_t, SDL_Event>> events;

	// Events have to be pushed in the order of their flip counts, because only the front of the
	// queue is looked at. A late one in front would hold back those behind it.
	void push(size_t afterFlips, uint8_t type, int width = 0, int height = 0)
	{
		SDL_Event e;
		std::memset(&e, 0, sizeof(e));
		e.type = type;
		e.resize.w = width;
		e.resize.h = height;
		events.push_back({afterFlips, e});
	}
};

// Takes time, waiting and events from the recorder, but passes drawing and flipping on to the real
// display, so the game's screen and palette can be checked afterwards. It holds a reference, so
// the recorder must outlive it.
struct RecordingDisplay : FlcScreenDisplay
{
	Recorder &r;
	RecordingDisplay(Screen &screen, Recorder &recorder, std::function<void()> onQuit)
		: FlcScreenDisplay(screen, std::move(onQuit)), r(recorder)
	{
	}
	uint32_t getTicks() override { return r.now; }
	void delay(uint32_t ms) override { r.now += ms; }
	bool pollEvent(SDL_Event &event) override
	{
		// An event pushed with 3 is held back while fewer than three flips are recorded and comes
		// out at the first poll after the third.
		if (r.events.empty() || r.flips.size() < r.events.front().first)
			return false;
		event = r.events.front().second;
		r.events.pop_front();
		return true;
	}
	void drawFrame(const uint8_t *pixels, int width, int height, int x, int y) override
	{
		r.places.push_back({x, y});
		FlcScreenDisplay::drawFrame(pixels, width, height, x, y);
	}
	void flip() override
	{
		std::array<Mix_Chunk *, 4> chunks;
		for (int c = 0; c < 4; ++c)
			chunks[c] = Options::audioMuted ? nullptr : Mix_GetChunk(c);
		// Recorded before the real flip, so the entry holds the sounds and volumes in force when
		// the frame is about to appear.
		r.flips.push_back({FlcPlayer::getFrameNumber(), r.now, chunks, Options::musicVolume, Options::soundVolume});
		FlcScreenDisplay::flip();
	}
};

struct RecordingIntro : IntroState
{
	Recorder &r;
	RecordingIntro(bool letterbox, Recorder &recorder) : IntroState(letterbox), r(recorder) {}
	// The introduction asks for its display here, which is how the recorder gets between the film
	// and the screen. The callback lets the display end the program when the window is closed.
	std::unique_ptr<FlcScreenDisplay> makeDisplay() override
	{
		Game *g = game;
		return std::make_unique<RecordingDisplay>(*g->getScreen(), r, [g]() { g->quit(); });
	}
};

// The hook that makes the menu is a plain function pointer and can't carry data, so the menu it
// built is left here for the tests to compare with the top screen.
State *lastMenu = nullptr;
State *makeMenu()
{
	struct Menu : State
	{
	};
	lastMenu = new Menu();
	return lastMenu;
}

/// A game on a data folder, its introduction played by calling its init.
struct IntroStateTest : ::testing::Test
{
	TempDir data, user;
	std::unique_ptr<Game> game;
	Recorder recorder;
	std::string oldLog;
	std::vector<std::string> oldSearch;
	State *(*oldMenu)() = nullptr;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = user.path() + "orvane.log";
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = user.path();
		Options::userFolder = user.path();
		Options::dataFolder = data.path();
		oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		oldMenu = IntroState::makeMainMenu;
		IntroState::makeMainMenu = makeMenu;
		lastMenu = nullptr;
	}
	void TearDown() override
	{
		game.reset();
		State::game = nullptr;
		IntroState::makeMainMenu = oldMenu;
		Options::resetDefault();
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
	}
	void startGame()
	{
		game = std::make_unique<Game>("test");
		State::game = game.get();
	}
	/// Plays the introduction as the only screen, as the start-up screen would leave it.
	void play(bool letterbox = false)
	{
		// The film and its fade are over when init returns, and the menu has already taken the top
		// place, so checks can follow directly but must not use this screen.
		RecordingIntro *intro = new RecordingIntro(letterbox, recorder);
		game->setState(intro);
		intro->init();
	}
	/// A one-frame film in the data folder; colour 5 is (40, 60, 20) in 64 levels.
	void writeShortFilm()
	{
		std::vector<FlcColour> colours(8, FlcColour{0, 0, 0});
		colours[5] = {40, 60, 20};
		FlcWriter film(320, 200, 5, true);
		film.picture(std::vector<uint8_t>(320 * 200, 5), colours);
		data.write("UFOINTRO/UFOINT.FLI", film.str());
		// With no sound file the introduction is skipped even when the film exists. An empty file
		// is enough.
		data.write("SOUND/INTRO.CAT", "");
	}
};

}

TEST_F(IntroStateTest, SampleFilmPlaysWithItsCuesAndFades)
{
	Options::dataFolder = sampleFolder();
	Options::musicVolume = 64;
	Options::soundVolume = 128;
	startGame();
	ASSERT_FALSE(Options::audioMuted);
	IntroPack *pack = new IntroPack(sampleFolder());
	game->setResourcePack(pack);
	play();

	const auto &flips = recorder.flips;
	const int frames = introFilmFrames();
	// Each film frame flips once, and the fade adds twenty steps of one flip each.
	ASSERT_EQ(flips.size(), static_cast<size_t>(frames + 20));
	for (int i = 0; i < frames; ++i)
		ASSERT_EQ(flips[i].frame, i + 1);
	// Both volumes at the louder one while the film plays, back afterwards.
	EXPECT_EQ(flips[0].music, 128);
	EXPECT_EQ(flips[0].sound, 128);
	EXPECT_EQ(Options::musicVolume, 64);
	EXPECT_EQ(Options::soundVolume, 128);

	// A cue at frame f sounds with frame f + 1 (flip index f), on its position's channel.
	struct Heard
	{
		int frame, channel;
		const char *bank;
		int index;
	};
	const Heard heard[] = {{149, 1, "INTRO.CAT", 17}, {173, 2, "SAMPLE3.CAT", 19}, {183, 3, "INTRO.CAT", 14},
						   {205, 0, "INTRO.CAT", 21}, {223, 3, "INTRO.CAT", 7}};
	for (const Heard &h : heard)
	{
		Mix_Chunk *chunk = pack->getSound(h.bank, h.index)->getChunk();
		ASSERT_NE(chunk, nullptr);
		// For the first row, flips[148] shows frame 149 and must not have the chunk yet, while
		// flips[149] shows frame 150 and must. The pair pins the start of the sound to one frame.
		EXPECT_NE(flips[h.frame - 1].chunks[h.channel], chunk) << h.frame;
		EXPECT_EQ(flips[h.frame].chunks[h.channel], chunk) << h.frame;
	}
	// 4/70 s a frame until the delay cue of frame 211 makes it 100 ms.
	EXPECT_NEAR(flips[101].time - flips[100].time, 57, 1);
	EXPECT_NEAR(flips[220].time - flips[219].time, 100, 1);

	// The fade leaves a twentieth of the film's colours: the title white is 63 * 4.
	EXPECT_EQ(game->getScreen()->getPalette()[240].r, 252 / 20);
	ASSERT_NE(lastMenu, nullptr);
	EXPECT_TRUE(game->isTopState(lastMenu));
	EXPECT_FALSE(game->isQuitRequested());
}

TEST_F(IntroStateTest, InputEndsTheFilm)
{
	Options::dataFolder = sampleFolder();
	struct Case
	{
		uint8_t type;
		bool quits;
	};
	for (const Case c : {Case{SDL_KEYDOWN, false}, Case{SDL_MOUSEBUTTONDOWN, false}, Case{SDL_QUIT, true}})
	{
		// The recorder is a member and would keep the flips of the case before. A new one also
		// sets the clock back to 1000.
		recorder = Recorder();
		startGame();
		recorder.push(1, c.type);
		play();
		ASSERT_FALSE(recorder.flips.empty());
		EXPECT_EQ(recorder.flips[0].frame, 1);
		// A key or click fades out; a closed window ends the program at the next pass.
		EXPECT_EQ(recorder.flips.size(), c.quits ? 1u : 21u) << int(c.type);
		EXPECT_EQ(game->isQuitRequested(), c.quits);
		// This holds for the closed window as well: quitting is only a request, and the menu still
		// takes the film's place.
		EXPECT_TRUE(game->isTopState(lastMenu));
		game.reset();
	}
}

TEST_F(IntroStateTest, KeyDuringTheFadeEndsIt)
{
	writeShortFilm();
	startGame();
	// The film's flip, two fade steps, then the key.
	recorder.push(3, SDL_KEYDOWN);
	play();
	EXPECT_EQ(recorder.flips.size(), 3u);
	const SDL_Color &c = game->getScreen()->getPalette()[5];
	// Colour 5 has a red of 40 * 4 = 160 in the film. The first fade step shows the full colours
	// and the second 19 twentieths, 152, and the key leaves the palette there instead of taking it
	// to the end.
	EXPECT_EQ(c.r, 160 * 19 / 20);
	EXPECT_EQ(c.g, 240 * 19 / 20);
	EXPECT_EQ(c.b, 80 * 19 / 20);
}

TEST_F(IntroStateTest, FilmSitsInTheMiddleOfTheBaseResolution)
{
	writeShortFilm();
	// Base width and height, then the corner expected for the 320 x 200 film: (640 - 320) / 2 =
	// 160 and (400 - 200) / 2 = 100.
	const int sizes[][4] = {{640, 400, 160, 100}, {320, 200, 0, 0}};
	for (const auto &s : sizes)
	{
		recorder = Recorder();
		Options::baseXResolution = s[0];
		Options::baseYResolution = s[1];
		// Set to the opposite of the flag that play gets, so that the check below shows it was
		// written.
		Options::keepAspectRatio = true;
		startGame();
		play(false);
		ASSERT_EQ(recorder.places.size(), 1u);
		EXPECT_EQ(recorder.places[0], std::make_pair(s[2], s[3]));
		// Afterwards the world map's base resolution and the letterbox flag given.
		EXPECT_EQ(Options::baseXResolution, 320);
		EXPECT_EQ(game->getScreen()->getWidth(), 320);
		EXPECT_FALSE(Options::keepAspectRatio);
		game.reset();
	}
}

TEST_F(IntroStateTest, WithoutFilmOrSoundsTheMenuFollowsAtOnce)
{
	struct Case
	{
		bool film, sounds;
	};
	for (const Case c : {Case{false, true}, Case{true, false}})
	{
		recorder = Recorder();
		// The data folder lasts for the whole test, so the files of the case before have to go, or
		// both cases would find a film and sounds.
		std::filesystem::remove_all(data.path() + "UFOINTRO");
		std::filesystem::remove_all(data.path() + "SOUND");
		if (c.film)
			data.write("UFOINTRO/UFOINT.FLI", FlcWriter(4, 4, 5, true).picture(std::vector<uint8_t>(16, 1)).str());
		if (c.sounds)
			data.write("SOUND/SAMPLE3.CAT", "");
		// The two volumes differ because the film plays both at the louder one; a raised volume
		// left behind would show as 128 for the music.
		Options::musicVolume = 64;
		Options::soundVolume = 128;
		startGame();
		play();
		// Not even the fade runs here, unlike for a film that is found but refused.
		EXPECT_TRUE(recorder.flips.empty());
		EXPECT_EQ(Options::musicVolume, 64);
		EXPECT_EQ(Options::soundVolume, 128);
		EXPECT_TRUE(game->isTopState(lastMenu));
		game.reset();
	}
}

TEST_F(IntroStateTest, RefusedFilmStillFades)
{
	// The file is there, so the introduction isn't skipped. Its header type is refused only once
	// playing starts, and the fade and the menu follow as usual.
	data.write("UFOINTRO/UFOINT.FLI", FlcWriter(4, 4, 5, true).type(0x1234).str());
	data.write("SOUND/INTRO.CAT", "");
	startGame();
	play();
	// No film frame, but the twenty fade steps.
	EXPECT_EQ(recorder.flips.size(), 20u);
	EXPECT_NE(readLog(user.path() + "orvane.log").find("Flx file failed header check."), std::string::npos);
	EXPECT_TRUE(game->isTopState(lastMenu));
}

TEST_F(IntroStateTest, ResizeDuringTheFilmOnlyWhereAllowed)
{
	writeShortFilm();
	for (const bool allowed : {true, false})
	{
		recorder = Recorder();
		Options::allowResize = allowed;
		Options::displayWidth = Options::pendingDisplayWidth = 640;
		Options::displayHeight = Options::pendingDisplayHeight = 400;
		startGame();
		// The window asked for is narrower than the smallest one taken: 200 is raised to 320,
		// while the height of 500 stands. Where resizing is off, the event changes nothing and 640
		// x 400 stays.
		recorder.push(1, SDL_VIDEORESIZE, 200, 500);
		play();
		// The film goes on: its frame and the twenty fade steps.
		EXPECT_EQ(recorder.flips.size(), 21u);
		EXPECT_EQ(Options::displayWidth, allowed ? 320 : 640);
		EXPECT_EQ(Options::displayHeight, allowed ? 500 : 400);
		EXPECT_EQ(Options::pendingDisplayWidth, allowed ? 320 : 640);
		EXPECT_EQ(game->getScreen()->getDisplay()->w, allowed ? 320 : 640);
		game.reset();
	}
}
