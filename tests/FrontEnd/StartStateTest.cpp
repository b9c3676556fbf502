/*
 * Drives the boot console through its three steps: animate prints the boot text, init starts the
 * loading, and tick acts on the loading's end by showing an error or opening the next screen. The
 * loading runs in a thread and reports through the globals loadingPhase and loadingError. Tests of
 * the text alone call animate and set the phase by hand, while the others call init, wait for the
 * phase to change and then tick. Since the phase is global, it is put back after each test.
 */
#include "FrontEndFixture.h"
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include "Engine/Language.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/StartState.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"
#include "fixtures/SampleData.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using Lines = std::vector<std::wstring>;

/// The output split at its newlines; it always starts with one, so the first entry is empty.
Lines linesOf(const std::wstring &output)
{
	Lines lines;
	std::wstringstream in(output);
	std::wstring line;
	while (std::getline(in, line))
		lines.push_back(line);
	// getline reports no empty line after a final newline, so it is added here.
	// "\nRestarting...\n" gives an empty entry and "Restarting..." from the loop, then a last
	// empty entry from this step.
	if (!output.empty() && output.back() == L'\n')
		lines.push_back(L"");
	return lines;
}

std::wstring prompt()
{
	return Language::utf8ToWide(PlatformFiles::dosStylePath()) + L">orvane";
}

/// The sample data with a rule set that fails beside it, written once for the executable.
const std::string &startableData()
{
	// Both are static, so the data is written on the first call and the folder lasts until the
	// program ends. Tests share it and must not change its files; one that needs different data
	// links to them from a folder of its own.
	static TempDir folder;
	static bool written = false;
	if (!written)
	{
		Fixtures::writeSampleData(folder.path());
		// The bracket is never closed, so the file fails as YAML when it is parsed.
		folder.write("Ruleset/Broken.rul", "items: [\n");
		written = true;
	}
	return folder.path();
}

struct StartStateTest : FrontEndTest
{
	void TearDown() override
	{
		// A phase left at Failed or Done would keep the next test's console from printing its boot
		// lines.
		loadingPhase = LoadingPhase::Loading;
		FrontEndTest::TearDown();
	}

	/// Runs the timer's steps as 150 ms passing would.
	static void animate(StartState &start, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			start.animate();
	}

	// Polls the phase every 10 ms and gives up after 60 seconds, so a loading that hangs fails the
	// test instead of blocking it. False means the time ran out.
	static bool waitForThread()
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (loadingPhase == LoadingPhase::Loading && std::chrono::steady_clock::now() < end)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		return loadingPhase != LoadingPhase::Loading;
	}

	// Reads the file anew on each call, so it shows what has been logged up to then; a missing
	// file gives an empty string.
	std::string log() const
	{
		std::ifstream in(user.path() + "orvane.log");
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
};

TEST_F(StartStateTest, BootLinesAppearTickByTick)
{
	const std::wstring loading = L"Loading Orvane 1.0...";
	struct Case
	{
		const char *name;
		bool restart, muted;
		int music;
		// The lines expected after the first four, which are the leading empty one, the prompt and
		// the two banner lines.
		Lines after;
	};
	const std::vector<Case> cases = {
		{"sound card music", false, false, 0,
			{L"", L"Orvane initialisation", L"", L"Sound Card Sound Effects", L"Sound Card Music",
				L"Base Port 220  Irq 7  Dma 1", L"", loading}},
		{"general midi", false, false, 7,
			{L"", L"Orvane initialisation", L"", L"Sound Card Sound Effects", L"General MIDI Music",
				L"Base Port 220  Irq 7  Dma 1", L"", loading}},
		{"no sound", false, true, 0, {L"", L"Orvane initialisation", L"", L"No Sound Detected", L"", loading}},
	};
	for (const Case &c : cases)
	{
		Options::reloadRequested = c.restart;
		Options::audioMuted = c.muted;
		Options::preferredMusic = c.music;
		StartState start;
		animate(start, 12);
		const Lines lines = linesOf(start.getOutput());
		// For "general midi" this is 4 + 8 = 12 lines, for "no sound" 4 + 6 = 10, as the music and
		// port lines are left out. It has to be an ASSERT, because the checks below index into
		// lines.
		ASSERT_EQ(lines.size(), 4 + c.after.size()) << c.name;
		EXPECT_EQ(lines[0], L"") << c.name;
		EXPECT_EQ(lines[1], prompt()) << c.name;
		// The two banner lines are a look, not a wording to pin down.
		EXPECT_FALSE(lines[2].empty()) << c.name;
		EXPECT_FALSE(lines[3].empty()) << c.name;
		EXPECT_EQ(Lines(lines.begin() + 4, lines.end()), c.after) << c.name;
		EXPECT_EQ(start.getBootText()->getText(), start.getOutput()) << c.name;
	}
	// The last case leaves the sound muted.
	Options::audioMuted = false;
}

TEST_F(StartStateTest, RestartPrintsOnlyTheLoadingLineAtTheSecondTick)
{
	Options::reloadRequested = true;
	StartState start;
	EXPECT_EQ(linesOf(start.getOutput()), (Lines{L"", L"Restarting...", L""}));
	animate(start, 1);
	// The first tick adds nothing; the ten that follow add just one line.
	EXPECT_EQ(linesOf(start.getOutput()).size(), 3u);
	animate(start, 10);
	EXPECT_EQ(linesOf(start.getOutput()), (Lines{L"", L"Restarting...", L"", L"Loading Orvane 1.0..."}));
}

TEST_F(StartStateTest, NothingMoreIsPrintedOnceTheLoadingHasEnded)
{
	{
		StartState start;
		// The phase changes before the first tick, so the console stays at what the constructor
		// printed: an empty line and the prompt.
		loadingPhase = LoadingPhase::Successful;
		animate(start, 12);
		EXPECT_EQ(linesOf(start.getOutput()), (Lines{L"", prompt()}));
	}
	{
		StartState start;
		// Eight ticks get as far as the game's line but not to the loading line. The four after
		// the failure make twelve, which is enough to reach it while loading still runs, so its
		// absence shows that the printing stopped.
		animate(start, 8);
		loadingPhase = LoadingPhase::Failed;
		animate(start, 4);
		const std::wstring output = start.getOutput();
		EXPECT_NE(output.find(L"Orvane initialisation"), std::wstring::npos);
		EXPECT_EQ(output.find(L"Loading Orvane"), std::wstring::npos);
	}
}

TEST_F(StartStateTest, ConsoleLooksLikeATerminal)
{
	StartState start;
	const SDL_Color *palette = start.getPalette();
	EXPECT_EQ(palette[0].r + palette[0].g + palette[0].b, 0);
	EXPECT_GT(palette[1].r, 100);
	// One base pixel per window pixel.
	EXPECT_EQ(Options::baseXResolution, Options::displayWidth);
	EXPECT_EQ(Options::baseYResolution, Options::displayHeight);
	EXPECT_EQ(start.getBootText()->getWidth(), Options::displayWidth);
	EXPECT_FALSE(game->getCursor()->getVisible());
	EXPECT_FALSE(game->getFpsCounter()->getVisible());

	// The cursor sits behind the last line and blinks with every step.
	Text *cursor = start.getCursorText();
	EXPECT_EQ(cursor->getText(), L"_");
	// Lines are 16 pixels high and characters 9 wide. The prompt is on the second line, hence y
	// 16, and the cursor stands one character width past its last letter.
	EXPECT_EQ(cursor->getY(), 16);
	EXPECT_EQ(cursor->getX(), static_cast<int>(9 * prompt().size()));
	const bool visible = cursor->getVisible();
	start.animate();
	EXPECT_NE(cursor->getVisible(), visible);
	start.animate();
	EXPECT_EQ(cursor->getVisible(), visible);
	start.addLine(L"abc");
	EXPECT_EQ(cursor->getY(), start.getBootText()->getTextHeight() - 16);
	// Three characters of 9 pixels: the cursor has moved behind "abc" on the new last line.
	EXPECT_EQ(cursor->getX(), 27);
}

TEST_F(StartStateTest, FailedLoadingShowsTheErrorAndOnlyAKeyQuits)
{
	// The data folder has no rule set at all.
	StartState *start = new StartState();
	// The game owns the screen from here on, so it is allocated with new and not deleted by the
	// test.
	game->setState(start);
	start->init();
	ASSERT_TRUE(waitForThread());
	ASSERT_EQ(loadingPhase, LoadingPhase::Failed);
	// Counted after the thread has ended but before tick prints the error, so the difference is
	// the error text alone.
	const size_t before = linesOf(start->getOutput()).size();
	start->tick();
	EXPECT_EQ(loadingPhase, LoadingPhase::Done);

	const Lines lines = linesOf(start->getOutput());
	ASSERT_EQ(lines.size(), before + 6);
	const Lines failure(lines.end() - 6, lines.end());
	EXPECT_EQ(failure[0], L"");
	EXPECT_EQ(failure[1], L"ERROR: " + Language::utf8ToWide(loadingError));
	EXPECT_EQ(failure[2], L"Make sure you installed Orvane correctly.");
	EXPECT_EQ(failure[3], L"Check the wiki documentation for more details.");
	EXPECT_EQ(failure[4], L"");
	EXPECT_EQ(failure[5], L"Press any key to continue.");
	EXPECT_FALSE(loadingError.empty());
	EXPECT_NE(log().find("[ERROR]"), std::string::npos);

	// The phase is now Done, so another tick must not print the error a second time.
	start->tick();
	EXPECT_EQ(linesOf(start->getOutput()).size(), lines.size());
	click(*start, 10, 10);
	EXPECT_FALSE(game->isQuitRequested());
	key(*start, SDLK_SPACE);
	EXPECT_TRUE(game->isQuitRequested());
}

TEST_F(StartStateTest, SuccessfulLoadingOpensTheMenuAndReportsFailedRulesets)
{
	Options::dataFolder = startableData();
	Options::rulesets = {"Keru1Ruleset", "Broken"};
	// With a reload requested the menu comes up directly, even though playIntro is set.
	Options::reloadRequested = true;
	Options::playIntro = true;
	Options::fpsCounter = true;
	StartState *start = new StartState();
	game->setState(start);
	start->init();
	EXPECT_EQ(game->getResourcePack(), nullptr);
	ASSERT_TRUE(waitForThread());
	ASSERT_EQ(loadingPhase, LoadingPhase::Successful) << loadingError;
	start->tick();

	// Only the pointer is compared: the screen may be gone once another has taken its place.
	EXPECT_FALSE(game->isTopState(start));
	EXPECT_NE(game->getResourcePack(), nullptr);
	EXPECT_NE(game->getRuleset(), nullptr);
	// The failed rule set is named in the pop-up over the main menu.
	ASSERT_EQ(game->getStates().size(), 2u);
	EXPECT_NE(dynamic_cast<MainMenuState *>(game->getStates()[0]), nullptr);
	auto *popup = dynamic_cast<ErrorMessageState *>(game->getStates()[1]);
	ASSERT_NE(popup, nullptr);
	const std::wstring shown = popup->getMessage()->getText();
	// The literal is split because B is a hex digit and would otherwise be read as part of the
	// escape. Searching backwards from position 0 can only match at the start, so this is a prefix
	// test.
	EXPECT_EQ(shown.rfind(L"These mods could not be loaded:\x02" L"Broken\n", 0), 0u) << Language::wideToUtf8(shown);
	EXPECT_NE(shown.find(L"Broken.rul: "), std::wstring::npos) << Language::wideToUtf8(shown);
	EXPECT_TRUE(Game::failedRulesets.empty());
	// The rule set that failed is dropped from the options, and the one that loaded stays.
	EXPECT_EQ(Options::rulesets, (std::vector<std::string>{"Keru1Ruleset"}));
	EXPECT_FALSE(Options::reloadRequested);
	EXPECT_TRUE(game->getCursor()->getVisible());
	EXPECT_TRUE(game->getFpsCounter()->getVisible());
	EXPECT_EQ(Options::baseXResolution, Options::baseXGeoscape);

	const std::string text = log();
	size_t at = 0;
	for (const char *line : {"Loading ruleset...", "Ruleset loaded successfully.", "Loading resources...",
			 "Resources loaded successfully.", "Loading language...", "Language loaded successfully.",
			 "Orvane started successfully!"})
	{
		// Each search starts where the last line was found, so the messages must appear in this
		// order.
		const size_t found = text.find(line, at);
		ASSERT_NE(found, std::string::npos) << line;
		at = found;
	}
}

TEST_F(StartStateTest, ADataFileNoDataFolderHoldsFailsTheLoadingAndIsNotTakenFromTheCurrentFolder)
{
	// The sample data without its voxel shapes, which only the current folder holds.
	TempDir data, current;
	for (const std::string &entry : PlatformFiles::listFolder(startableData(), ""))
	{
		// GEODATA is made as a real folder below and filled link by link, so that one file can be
		// left out without touching the shared data.
		if (entry != "GEODATA")
		{
			ASSERT_EQ(::symlink((startableData() + entry).c_str(), (data.path() + entry).c_str()), 0);
		}
	}
	ASSERT_TRUE(PlatformFiles::createFolder(data.path() + "GEODATA"));
	for (const std::string &entry : PlatformFiles::listFolder(startableData() + "GEODATA/", ""))
	{
		const std::string from = startableData() + "GEODATA/" + entry, to = data.path() + "GEODATA/" + entry;
		if (entry != "LOFTEMPS.DAT")
		{
			ASSERT_EQ(::symlink(from.c_str(), to.c_str()), 0);
		}
	}
	// A lookup by relative path would find this copy, and the loading would then wrongly succeed.
	current.write("GEODATA/LOFTEMPS.DAT", PlatformFiles::readFile(startableData() + "GEODATA/LOFTEMPS.DAT"));
	char old[4096];
	ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(::chdir(current.path().c_str()), 0);
	Options::dataFolder = data.path();
	StartState *start = new StartState();
	game->setState(start);
	start->init();
	const bool ended = waitForThread();
	// The old folder is restored before the result is checked, so a timeout does not leave later
	// tests running in the temporary one.
	ASSERT_EQ(::chdir(old), 0);
	ASSERT_TRUE(ended);
	ASSERT_EQ(loadingPhase, LoadingPhase::Failed);
	EXPECT_EQ(loadingError, "GEODATA/LOFTEMPS.DAT not found in the data folders " + data.path());
	start->tick();
	EXPECT_NE(start->getOutput().find(L"ERROR: GEODATA/LOFTEMPS.DAT not found in the data folders "), std::wstring::npos);
}

TEST_F(StartStateTest, FirstStartPlaysTheIntroductionInItsOwnDisplay)
{
	Options::dataFolder = startableData();
	Options::playIntro = true;
	// Starts out false so that the check for true below shows that the introduction changed it.
	Options::keepAspectRatio = false;
	StartState *start = new StartState();
	game->setState(start);
	start->init();
	ASSERT_TRUE(waitForThread());
	ASSERT_EQ(loadingPhase, LoadingPhase::Successful) << loadingError;
	start->tick();
	EXPECT_FALSE(game->isTopState(start));
	EXPECT_TRUE(Options::keepAspectRatio);
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	EXPECT_EQ(game->getScreen()->getWidth(), 320);
	EXPECT_TRUE(game->getCursor()->getVisible());
}

TEST_F(StartStateTest, ClosingDuringTheLoadingWaitsForTheThread)
{
	Options::dataFolder = startableData();
	StartState *start = new StartState();
	game->setState(start);
	start->init();
	// The game goes with its screens, as on a quit while the console still runs.
	game.reset();
	// This plain pointer would otherwise still refer to the destroyed game.
	State::game = nullptr;
	// Nothing here waits for the thread, so a phase other than Loading shows that destroying the
	// screen did.
	EXPECT_NE(loadingPhase, LoadingPhase::Loading);
}

}

TEST_F(StartStateTest, QuitDuringTheLoadingEndsItAtTheNextRuleSet)
{
	Options::dataFolder = startableData();
	// Enough names that are nowhere to keep the loading busy for many seconds.
	std::vector<std::string> names = {"Keru1Ruleset"};
	for (int i = 0; i < 200000; ++i)
		names.push_back("Missing" + std::to_string(i));
	Options::rulesets = names;
	const int threshold = Logger::logThreshold;
	// Keeps messages below the error level out of the log, however many names are missing. The old
	// threshold is put back before the checks.
	Logger::logThreshold = LOG_ERROR;
	StartState *start = new StartState();
	game->setState(start);
	start->init();
	game->quit();
	// There is no wait before this call: after a quit request, tick itself has to return with the
	// loading ended, which the phase below confirms.
	start->tick();
	Logger::logThreshold = threshold;
	EXPECT_EQ(loadingPhase, LoadingPhase::Failed);
	EXPECT_EQ(loadingError, "Loading stopped");
	// Nothing is dropped from the list by a loading that did not end.
	EXPECT_EQ(Options::rulesets.size(), names.size());
}
