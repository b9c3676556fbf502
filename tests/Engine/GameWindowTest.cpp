#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/keysym.h>
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// True when the picture shows the first screen, the boot console drawn one pixel per pixel of
/// a 640 x 400 display: light grey text on black, the prompt on its second line.
bool showsFirstScreen(const std::string &path, std::string &why)
{
	Picture picture;
	if (!picture.load(path, &why))
		return false;
	if (picture.width != 640 || picture.height != 400)
	{
		why = "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
		return false;
	}
	unsigned promptRow = 0;
	for (unsigned y = 0; y < picture.height; ++y)
	{
		for (unsigned x = 0; x < picture.width; ++x)
		{
			if (picture.black(x, y))
				continue;
			const Rgb c = picture.at(x, y);
			if (c.r != c.g || c.g != c.b || c.r < 100)
			{
				why = "a colour that is neither the text's nor the background's";
				return false;
			}
			if (y >= 16 && y < 32)
				++promptRow;
		}
	}
	if (promptRow == 0)
		why = "no prompt";
	return promptRow != 0;
}

}

TEST(GameWindowTest, ProgramOpensAWindowTakesAScreenshotAndQuitsOnClose)
{
	XClient x;
	ASSERT_TRUE(x.ready()) << "no X display";
	TempDir dir;
	const std::string user = dir.path() + "user/";
	const std::string config = dir.path() + "config/";
	// The rule set is a pipe with no writer yet: the loading waits on it, so the console stays
	// (a key on a finished console would end the program) until the test lets it go.
	const std::string data = dir.path() + "data/";
	dir.write("data/SoldierName/none.txt", "");
	const std::string gate = data + "Ruleset/Keru1Ruleset.rul";
	ASSERT_TRUE(PlatformFiles::createFolder(data + "Ruleset/"));
	ASSERT_EQ(0, mkfifo(gate.c_str(), 0600));
	ASSERT_TRUE(PlatformFiles::createFolder(user));
	ASSERT_TRUE(PlatformFiles::createFolder(config));
	ASSERT_TRUE(PlatformFiles::fileExists(programPath())) << programPath();

	Program program(data, user, config);
	ASSERT_TRUE(program.started());

	XClient::WindowId window = 0;
	EXPECT_TRUE(waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 20000)) << "no window";
	if (window != 0)
	{
		// The first frames may not be drawn yet when the first key arrives; try a few times.
		bool shown = false;
		std::string why;
		for (int attempt = 0; attempt < 5 && !shown && !program.exited(); ++attempt)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(300));
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", attempt);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			if (waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(100));
				shown = showsFirstScreen(shot, why);
			}
			else
			{
				why = "no screenshot";
			}
		}
		EXPECT_TRUE(shown) << why;
		x.close(window);
	}
	// The game waits for its loading thread on the way out: let the loading read an empty file.
	int writer = -1;
	waitFor([&] { return (writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK)) >= 0 || program.exited(); }, 20000);
	if (writer >= 0)
		close(writer);
	if (!waitFor([&] { return program.exited(); }, 20000))
		FAIL() << "the program did not end after the window was closed";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(0, WEXITSTATUS(program.status()));
	EXPECT_TRUE(PlatformFiles::fileExists(config + "options.cfg"));
	EXPECT_NE(std::string::npos, dir.read("user/orvane.log").find("Display set to 640x400x8."));
}
