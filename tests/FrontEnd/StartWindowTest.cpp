#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

/// The boot console: 640 x 400 of black with light grey text, the prompt on line 1.
bool isConsole(const Picture &p, std::string &why)
{
	if (p.width != 640 || p.height != 400)
	{
		why = "size " + std::to_string(p.width) + "x" + std::to_string(p.height);
		return false;
	}
	for (unsigned y = 0; y < p.height; ++y)
	{
		for (unsigned x = 0; x < p.width; ++x)
		{
			const Rgb c = p.at(x, y);
			if (!p.black(x, y) && (c.r != c.g || c.g != c.b || c.r < 100))
			{
				why = "not a console colour at " + std::to_string(x) + "," + std::to_string(y);
				return false;
			}
		}
	}
	why = "no prompt";
	return !p.lineHasText(0) && p.lineHasText(1);
}

/// The menu in the 320 x 200 layout, twice as large: its window from (64, 40) to (576, 360).
bool isMainMenu(const Picture &p, const Palette &geoscape, const Palette &backs, std::string &reason)
{
	if (p.width != 640 || p.height != 400)
	{
		reason = "size";
		return false;
	}
	auto inRange = [&](unsigned px, unsigned py, const Palette &palette, int first, int count) {
		for (int i = first; i < first + count; ++i)
			if (p.is(px, py, palette.getColors()[i]))
				return true;
		return false;
	};
	if (!p.black(20, 20) || !p.black(620, 380))
		reason = "the display outside the menu's window is not black";
	// The outer ring of the frame is a shade of the window's colour group (128 to 143).
	else if (!inRange(64, 200, geoscape, 128, 16) || !inRange(320, 40, geoscape, 128, 16))
		reason = "no window frame";
	// Inside, the background picture in the colours of background block 0.
	else if (!inRange(100, 75, backs, 0, 16))
		reason = "no background picture";
	else
		return true;
	return false;
}

/// Seconds since the start of the month of the campaign clock in a save's header.
int savedClock(const YAML::Node &header)
{
	const YAML::Node time = header["time"];
	return ((time["day"].as<int>() - 1) * 24 + time["hour"].as<int>()) * 3600 + time["minute"].as<int>() * 60 +
		time["second"].as<int>();
}

/// A test that runs the program in a window on folders of its own; the screenshots it checks
/// are kept in the build folder for a person to look at. Each test writes its own data.
struct StartWindowTest : ProgramWindowTest
{
	StartWindowTest() : ProgramWindowTest("FrontEnd-screenshots", Misses::Apart) {}

	void writeData() override {}

	void expectCleanExit(Program &program)
	{
		if (!waitFor([&] { return program.exited(); }, 30000))
			FAIL() << "the program did not end";
		ASSERT_TRUE(WIFEXITED(program.status()));
		EXPECT_EQ(WEXITSTATUS(program.status()), 0);
	}
};

TEST_F(StartWindowTest, PlayShowsTheBootConsoleThenTheMainMenuOnTheSampleData)
{
	Fixtures::writeSampleData(data);
	Palette geoscape, backs;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	backs.loadDat(data + "GEODATA/BACKPALS.DAT", 128);

	// A data file that the loading reads once becomes a pipe: the loading waits on it until
	// the console has been seen, however fast the machine.
	const std::string gated = data + "GEODATA/BACKPALS.DAT";
	const std::string contents = dir.read("data/GEODATA/BACKPALS.DAT");
	ASSERT_TRUE(std::filesystem::remove(gated));
	ASSERT_EQ(mkfifo(gated.c_str(), 0600), 0);

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";

	// The whole boot text: prompt, banner, the game's line, the sound report, the loading line.
	auto isBooted = [](const Picture &p, std::string &reason) {
		if (!isConsole(p, reason))
			return false;
		int last = 24;
		while (last > 0 && !p.lineHasText(static_cast<unsigned>(last)))
			--last;
		reason = "the boot text is not complete";
		return p.lineHasText(2) && p.lineHasText(3) && !p.lineHasText(4) && p.lineHasText(5) && last >= 9;
	};
	std::string why;
	EXPECT_TRUE(shootUntil(window, program, isBooted, "boot-console", why)) << why;

	// A reader is waiting on the pipe by now; a writer that finds none gives up.
	int pipe = -1;
	waitFor([&] { return (pipe = open(gated.c_str(), O_WRONLY | O_NONBLOCK)) >= 0 || program.exited(); }, 10000);
	ASSERT_GE(pipe, 0) << "the loading never read the data";
	fcntl(pipe, F_SETFL, 0);
	EXPECT_EQ(write(pipe, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
	close(pipe);

	auto isMenu = [&](const Picture &p, std::string &reason) { return isMainMenu(p, geoscape, backs, reason); };
	EXPECT_TRUE(shootUntil(window, program, isMenu, "main-menu", why)) << why;

	// New Game, at (64, 90) in the layout: the difficulty window, 192 wide, from (128, 20).
	x.click(window, 200, 200);
	auto isNewGame = [&](const Picture &p, std::string &reason) {
		reason = "not the new game window";
		bool frame = false;
		for (int i = 128; i < 144 && !frame; ++i)
			frame = p.is(128, 200, geoscape.getColors()[i]);
		return p.width == 640 && p.black(100, 200) && p.black(540, 200) && frame;
	};
	EXPECT_TRUE(shootUntil(window, program, isNewGame, "new-game", why)) << why;
	// OK by its key starts the campaign on the world map.
	ASSERT_TRUE(settled(window, program, "new-game"));
	x.pressKey(window, XK_Return);
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", "", why)) << why;
	auto worldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, worldMap, "world-map", why)) << why;

	// An hour a tick for two seconds: the quick save is well past noon of the first day.
	x.pressKey(window, XK_5);
	std::this_thread::sleep_for(std::chrono::milliseconds(2000));
	x.pressKey(window, XK_F5);
	auto readSave = [&](std::string &text, YAML::Node &campaign) {
		try
		{
			text = dir.read("user/_quick_.asav");
			const std::vector<YAML::Node> docs = YAML::LoadAll(text);
			if (docs.size() != 2 || !docs[0]["time"])
				return false;
			campaign = docs[0];
			return true;
		}
		catch (const std::exception &)
		{
			return false;
		}
	};
	// The aliens are at work: a notice that came up in the meantime takes the key first and
	// is closed by its key, and the key is pressed again.
	YAML::Node saved;
	auto quickSaved = [&](std::string &text, const std::string &before) {
		for (int attempt = 0; attempt < 8; ++attempt)
		{
			if (attempt > 0)
			{
				x.pressKey(window, XK_Escape);
				std::this_thread::sleep_for(std::chrono::milliseconds(500));
				x.pressKey(window, XK_F5);
			}
			if (waitFor([&] { return PlatformFiles::fileExists(quickSaveFile()) && readSave(text, saved) && text != before; }, 4000))
				return true;
		}
		return false;
	};
	std::string first;
	ASSERT_TRUE(quickSaved(first, "")) << "no quick save";
	const int savedAt = savedClock(saved);
	EXPECT_GT(savedAt, 12 * 3600 + 3600) << first;
	EXPECT_EQ(saved["time"]["month"].as<int>(), 1);

	// The quick load goes back to that time: a save made at once is minutes later. The clock
	// is slowed first, so that no notice of the aliens' comes up to take the load's key.
	x.pressKey(window, XK_1);
	std::this_thread::sleep_for(std::chrono::milliseconds(500));
	x.pressKey(window, XK_F9);
	std::this_thread::sleep_for(std::chrono::milliseconds(1500));
	EXPECT_TRUE(shootUntil(window, program, worldMap, "world-map-loaded", why)) << why;
	x.pressKey(window, XK_F5);
	std::string second;
	ASSERT_TRUE(quickSaved(second, first)) << "no second quick save";
	EXPECT_GE(savedClock(saved), savedAt);
	EXPECT_LT(savedClock(saved), savedAt + 3600);

	x.close(window);
	expectCleanExit(program);
}

TEST_F(StartWindowTest, TheNewCampaignsGlobeTurnsAndZoomsByKeyAndTheQuickSaveKeepsItsView)
{
	Fixtures::writeSampleData(data);
	// Plus on the keypad: the X server sends the main keyboard's plus as a shifted equals sign.
	dir.write("config/options.cfg", "options:\n  keyGeoZoomIn: " + std::to_string(SDLK_KP_PLUS) + "\n");
	Palette geoscape;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	auto frameAt = [&](const Picture &p, unsigned px, unsigned py) {
		// The group holds black too (a pressed caption): the boot console is not a frame.
		if (p.black(px, py))
			return false;
		for (int i = 128; i < 144; ++i)
			if (p.is(px, py, geoscape.getColors()[i]))
				return true;
		return false;
	};

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	auto isMenu = [&](const Picture &p, std::string &reason) {
		reason = "no main menu";
		return p.width == 640 && frameAt(p, 64, 200) && frameAt(p, 320, 40);
	};
	ASSERT_TRUE(shootUntil(window, program, isMenu, "globe-menu", why)) << why;
	x.click(window, 200, 200);
	auto isNewGame = [&](const Picture &p, std::string &reason) {
		reason = "not the new game window";
		return p.width == 640 && p.black(100, 200) && frameAt(p, 128, 200);
	};
	ASSERT_TRUE(shootUntil(window, program, isNewGame, "globe-new-game", why)) << why;
	ASSERT_TRUE(settled(window, program, "globe-new-game"));
	x.pressKey(window, XK_Return);
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", "globe-", why)) << why;
	// At zoom 0 the disc's radius is 180: a point 200 from its centre shows the background.
	auto background = [&](const Picture &p, unsigned px, unsigned py) {
		for (int i = 64; i < 80; ++i)
			if (p.is(px, py, geoscape.getColors()[i]))
				return true;
		return false;
	};
	Picture before;
	auto atZoom0 = [&](const Picture &p, std::string &reason) {
		before = p;
		if (!showsWorldMap(p, data, reason))
			return false;
		reason = "not at zoom 0";
		return background(p, 456, 200) || background(p, 456, 202);
	};
	ASSERT_TRUE(shootUntil(window, program, atZoom0, "globe-start", why)) << why;

	// Held, the arrow turns the globe on its timer; plus zooms in one level.
	// A slow build may take the key's release before its timer fires: it is held until the
	// globe has moved.
	x.keyDown(window, XK_Right);
	std::this_thread::sleep_for(std::chrono::milliseconds(400));
	const Picture still = before;
	auto turned0 = [&](const Picture &p, std::string &reason) {
		reason = "the globe did not turn";
		return showsWorldMap(p, data, reason) && p.pixels != still.pixels;
	};
	EXPECT_TRUE(shootUntil(window, program, turned0, "globe-turning", why)) << why;
	x.keyUp(window, XK_Right);
	x.pressKey(window, XK_KP_Add);
	auto turnedAndZoomed = [&](const Picture &p, std::string &reason) {
		if (!showsWorldMap(p, data, reason))
			return false;
		// Points just outside the disc at zoom 0 now show the globe, whatever shade: they are no
		// longer the background they were (night land can take the background's colours).
		reason = "not zoomed in";
		int covered = 0;
		const unsigned outside[4][2] = {{456, 200}, {456, 202}, {256, 12}, {256, 388}};
		for (const auto &point : outside)
			covered += p.at(point[0], point[1]) == before.at(point[0], point[1]) ? 0 : 1;
		if (covered < 3)
			return false;
		reason = "the same picture";
		return p.pixels != before.pixels;
	};
	EXPECT_TRUE(shootUntil(window, program, turnedAndZoomed, "globe-turned", why)) << why;

	x.pressKey(window, XK_F5);
	const std::string save = quickSaveFile();
	ASSERT_TRUE(waitFor([&] { return PlatformFiles::fileExists(save); }, 20000)) << "no quick save";
	std::vector<YAML::Node> docs;
	ASSERT_TRUE(waitFor([&] {
		try
		{
			docs = YAML::LoadAll(dir.read("user/_quick_.asav"));
		}
		catch (const YAML::Exception &)
		{
			return false;
		}
		return docs.size() == 2 && docs[1]["globeZoom"];
	}, 5000));
	// The view opened where the new campaign's rules put it, and turned away from there.
	double startLon, startLat;
	ASSERT_TRUE(startingView(data, startLon, startLat, why)) << why;
	EXPECT_EQ(docs[1]["globeZoom"].as<int>(), 1);
	const YAML::Node base = docs[1]["bases"][0];
	// A key held long on a busy machine may turn the globe more than once round.
	const double turned = std::fmod(std::fabs(docs[1]["globeLon"].as<double>() - startLon), 2 * 3.141592653589793);
	EXPECT_GT(std::min(turned, 2 * 3.141592653589793 - turned), 0.05);
	EXPECT_DOUBLE_EQ(docs[1]["globeLat"].as<double>(), startLat);
	EXPECT_EQ(base["name"].as<std::string>(), "Alpha");

	x.close(window);
	expectCleanExit(program);
	// The sample data is complete: nothing on the way from the boot to the campaign warns.
	const std::string log = dir.read("user/orvane.log");
	EXPECT_EQ(log.find("[WARN]"), std::string::npos) << log;
	EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
}

TEST_F(StartWindowTest, RuleSetThatFailsToLoadShowsTheErrorAndAKeyQuits)
{
	dir.write("data/Ruleset/Keru1Ruleset.rul", "items: [\n");
	dir.write("data/SoldierName/none.txt", "");
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";

	// The failure is logged as it reaches the console; then the console waits.
	auto failed = [&] {
		std::error_code error;
		return std::filesystem::exists(user + "orvane.log", error) &&
			dir.read("user/orvane.log").find("[ERROR]\tFailed to load ruleset") != std::string::npos;
	};
	ASSERT_TRUE(waitFor(failed, 30000)) << dir.read("user/orvane.log");
	std::this_thread::sleep_for(std::chrono::milliseconds(1000));
	EXPECT_FALSE(program.exited());

	// Last on the console: three lines, an empty one, "Press any key to continue." below.
	auto isFailure = [](const Picture &p, std::string &reason) {
		if (!isConsole(p, reason))
			return false;
		int last = 24;
		while (last > 0 && !p.lineHasText(static_cast<unsigned>(last)))
			--last;
		reason = "no failure text at the end of the console";
		return last >= 6 && p.lineHasText(last - 2) && p.lineHasText(last - 3) && p.lineHasText(last - 4) &&
			!p.lineHasText(last - 1) && !p.lineHasText(last - 5);
	};
	// The screenshot key is a key too: its picture is the last one, and then the program ends.
	std::string why;
	EXPECT_TRUE(shootUntil(window, program, isFailure, "load-failure", why, 10000)) << why;
	expectCleanExit(program);
	EXPECT_NE(dir.read("user/orvane.log").find("Keru1Ruleset.rul"), std::string::npos);
}

TEST_F(StartWindowTest, SampleRateTheMixerCannotUseIsReplacedAndATerminationSignalEndsTheProgram)
{
	Fixtures::writeSampleData(data);
	Palette geoscape, backs;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	backs.loadDat(data + "GEODATA/BACKPALS.DAT", 128);
	// The mixer opens on the dummy driver, where a rate of 1 once crashed its conversion and
	// left the program unable to end.
	const char *const audio = std::getenv("SDL_AUDIODRIVER");
	const std::string oldAudio = audio != nullptr ? audio : "";
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	Program program(data, user, config, {"-audioSampleRate", "1"});
	if (oldAudio.empty())
		unsetenv("SDL_AUDIODRIVER");
	else
		setenv("SDL_AUDIODRIVER", oldAudio.c_str(), 1);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;
	auto isMenu = [&](const Picture &p, std::string &reason) { return isMainMenu(p, geoscape, backs, reason); };
	EXPECT_TRUE(shootUntil(window, program, isMenu, "main-menu-after-bad-rate", why)) << why;
	const std::string log = dir.read("user/orvane.log");
	EXPECT_NE(log.find("[WARN]\tAudio sample rate 1 is not supported, using 22050 instead."), std::string::npos) << log;
	EXPECT_NE(log.find("SDL_mixer initialized successfully."), std::string::npos) << log;
	program.signal(SIGTERM);
	expectCleanExit(program);
}

}
