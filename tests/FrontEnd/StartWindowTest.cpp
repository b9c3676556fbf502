#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <lodepng.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The few Xlib calls that play the part of a person at the keyboard, taken from the X
/// library that SDL itself loads.
class XClient
{
public:
	XClient()
	{
		_lib = dlopen("libX11.so.6", RTLD_NOW);
		if (_lib == nullptr)
			return;
		load(_open, "XOpenDisplay");
		load(_close, "XCloseDisplay");
		load(_root, "XDefaultRootWindow");
		load(_queryTree, "XQueryTree");
		load(_fetchName, "XFetchName");
		load(_free, "XFree");
		load(_sendEvent, "XSendEvent");
		load(_internAtom, "XInternAtom");
		int (*setErrorHandler)(void *) = nullptr;
		load(setErrorHandler, "XSetErrorHandler");
		// A key sent to a window that has just closed is no failure of the test.
		if (setErrorHandler != nullptr)
			setErrorHandler(reinterpret_cast<void *>(&ignoreError));
		load(_keycode, "XKeysymToKeycode");
		load(_flush, "XFlush");
		if (_open != nullptr)
			_display = _open(nullptr);
	}
	~XClient()
	{
		if (_display != nullptr)
			_close(_display);
		if (_lib != nullptr)
			dlclose(_lib);
	}
	bool ready() const { return _display != nullptr && _flush != nullptr; }

	/// The window of that title, or 0.
	Window find(const std::string &title) { return find(_root(_display), title); }

	void pressKey(Window window, KeySym key)
	{
		for (int type : {KeyPress, KeyRelease})
		{
			XEvent event = {};
			event.xkey.type = type;
			event.xkey.display = _display;
			event.xkey.window = window;
			event.xkey.root = _root(_display);
			event.xkey.time = CurrentTime;
			event.xkey.x = event.xkey.y = 1;
			event.xkey.same_screen = True;
			event.xkey.keycode = _keycode(_display, key);
			_sendEvent(_display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
		}
		_flush(_display);
	}

	/// A left click at a point of the window. The mouse is heard by the drawing area inside the
	/// window that carries the title, where there is one.
	void click(Window window, int x, int y)
	{
		Window root, parent, *children = nullptr;
		unsigned count = 0;
		if (_queryTree(_display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
		{
			if (count > 0)
				window = children[0];
			_free(children);
		}
		// The buttons act where the pointer was last seen moving.
		XEvent motion = {};
		motion.xmotion.type = MotionNotify;
		motion.xmotion.display = _display;
		motion.xmotion.window = window;
		motion.xmotion.root = _root(_display);
		motion.xmotion.time = CurrentTime;
		motion.xmotion.x = x;
		motion.xmotion.y = y;
		motion.xmotion.same_screen = True;
		_sendEvent(_display, window, True, PointerMotionMask, &motion);
		for (int type : {ButtonPress, ButtonRelease})
		{
			XEvent event = {};
			event.xbutton.type = type;
			event.xbutton.display = _display;
			event.xbutton.window = window;
			event.xbutton.root = _root(_display);
			event.xbutton.time = CurrentTime;
			event.xbutton.x = x;
			event.xbutton.y = y;
			event.xbutton.button = Button1;
			event.xbutton.same_screen = True;
			_sendEvent(_display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
		}
		_flush(_display);
	}

	/// What a window manager sends when the close button is pressed.
	void close(Window window)
	{
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = _internAtom(_display, "WM_PROTOCOLS", False);
		event.xclient.format = 32;
		event.xclient.data.l[0] = static_cast<long>(_internAtom(_display, "WM_DELETE_WINDOW", False));
		event.xclient.data.l[1] = CurrentTime;
		_sendEvent(_display, window, False, NoEventMask, &event);
		_flush(_display);
	}

private:
	static int ignoreError(Display *, XErrorEvent *) { return 0; }

	template <typename F>
	void load(F &function, const char *name)
	{
		function = reinterpret_cast<F>(dlsym(_lib, name));
	}

	Window find(Window window, const std::string &title)
	{
		char *name = nullptr;
		if (_fetchName(_display, window, &name) != 0 && name != nullptr)
		{
			const bool match = title == name;
			_free(name);
			if (match)
				return window;
		}
		Window root, parent, *children = nullptr;
		unsigned count = 0;
		if (_queryTree(_display, window, &root, &parent, &children, &count) == 0)
			return 0;
		Window found = 0;
		for (unsigned i = 0; i < count && found == 0; ++i)
			found = find(children[i], title);
		if (children != nullptr)
			_free(children);
		return found;
	}

	void *_lib = nullptr;
	Display *_display = nullptr;
	Display *(*_open)(const char *) = nullptr;
	int (*_close)(Display *) = nullptr;
	Window (*_root)(Display *) = nullptr;
	Status (*_queryTree)(Display *, Window, Window *, Window *, Window **, unsigned *) = nullptr;
	Status (*_fetchName)(Display *, Window, char **) = nullptr;
	int (*_free)(void *) = nullptr;
	Status (*_sendEvent)(Display *, Window, Bool, long, XEvent *) = nullptr;
	Atom (*_internAtom)(Display *, const char *, Bool) = nullptr;
	KeyCode (*_keycode)(Display *, KeySym) = nullptr;
	int (*_flush)(Display *) = nullptr;
};

template <typename Condition>
bool waitFor(Condition condition, int milliseconds)
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	while (std::chrono::steady_clock::now() < end)
	{
		if (condition())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return condition();
}

/// A screenshot as rows of RGB pixels.
struct Picture
{
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;

	bool load(const std::string &path)
	{
		return lodepng::decode(pixels, width, height, path, LCT_RGB, 8) == 0;
	}
	const unsigned char *at(unsigned x, unsigned y) const { return &pixels[(y * width + x) * 3]; }
	bool is(unsigned x, unsigned y, const SDL_Color &c) const
	{
		const unsigned char *p = at(x, y);
		return p[0] == c.r && p[1] == c.g && p[2] == c.b;
	}
	bool black(unsigned x, unsigned y) const { return is(x, y, {0, 0, 0, 0}); }
	/// Whether the band of 16 rows of the terminal font's line holds any text.
	bool lineHasText(unsigned line) const
	{
		for (unsigned y = line * 16; y < (line + 1) * 16 && y < height; ++y)
			for (unsigned x = 0; x < width; ++x)
				if (!black(x, y))
					return true;
		return false;
	}
};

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
			const unsigned char *c = p.at(x, y);
			if (!p.black(x, y) && (c[0] != c[1] || c[1] != c[2] || c[0] < 100))
			{
				why = "not a console colour at " + std::to_string(x) + "," + std::to_string(y);
				return false;
			}
		}
	}
	why = "no prompt";
	return !p.lineHasText(0) && p.lineHasText(1);
}

/// The program as a child process, with the folders it is given.
class Program
{
public:
	Program(const std::string &data, const std::string &user, const std::string &config)
	{
		const std::string program = programPath();
		_child = fork();
		if (_child == 0)
		{
			execl(program.c_str(), program.c_str(), "-data", data.c_str(), "-user", user.c_str(), "-cfg",
				config.c_str(), static_cast<char *>(nullptr));
			_exit(127);
		}
	}
	~Program()
	{
		if (_child > 0 && !exited())
		{
			kill(_child, SIGKILL);
			waitpid(_child, &_status, 0);
		}
	}
	bool started() const { return _child > 0; }
	bool exited()
	{
		if (!_exited && waitpid(_child, &_status, WNOHANG) == _child)
			_exited = true;
		return _exited;
	}
	int status() const { return _status; }

	/// The game program beside the test programs' folder.
	static std::string programPath()
	{
		char buffer[4096];
		const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (length <= 0)
			return "";
		std::string path(buffer, static_cast<size_t>(length));
		for (int i = 0; i < 2; ++i)
			path = path.substr(0, path.rfind('/'));
		return path + "/orvane";
	}

private:
	pid_t _child = -1;
	int _status = 0;
	bool _exited = false;
};

/// A test that runs the program in a window on folders of its own; the screenshots it checks
/// are kept in the build folder for a person to look at.
struct StartWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;

	void SetUp() override
	{
		data = dir.path() + "data/";
		user = dir.path() + "user/";
		config = dir.path() + "config/";
		for (const std::string &folder : {data, user, config})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(Program::programPath()));
	}

	/// Takes screenshots until one passes the check, for as long as the time allows.
	bool shootUntil(Window window, Program &program, const std::function<bool(const Picture &, std::string &)> &check,
		const std::string &keepAs, std::string &why, int milliseconds = 30000)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
		why = "no screenshot";
		while (std::chrono::steady_clock::now() < end && !program.exited())
		{
			char name[32];
			std::snprintf(name, sizeof(name), "screen%03d.png", shots);
			const std::string shot = user + name;
			x.pressKey(window, XK_F12);
			if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
				continue;
			++shots;
			Picture picture;
			// The file may still be written: read it again until it decodes.
			if (!waitFor([&] { return picture.load(shot); }, 2000))
				continue;
			if (check(picture, why))
			{
				keep(shot, keepAs);
				std::error_code error;
				std::filesystem::remove("FrontEnd-screenshots/" + keepAs + "-last-miss.png", error);
				return true;
			}
			keep(shot, keepAs + "-last-miss");
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	static void keep(const std::string &shot, const std::string &name)
	{
		std::error_code error;
		std::filesystem::create_directories("FrontEnd-screenshots", error);
		std::filesystem::copy_file(shot, "FrontEnd-screenshots/" + name + ".png",
			std::filesystem::copy_options::overwrite_existing, error);
	}

	Window waitForWindow(Program &program)
	{
		Window window = 0;
		waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
		return window;
	}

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
	const Window window = waitForWindow(program);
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

	// The menu in the 320 x 200 layout, twice as large: its window from (64, 40) to (576, 360).
	auto isMenu = [&](const Picture &p, std::string &reason) {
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
	};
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
	// OK by its key starts the campaign; the screen that stands for the world map shows.
	x.pressKey(window, XK_Return);
	EXPECT_TRUE(shootUntil(window, program, isMenu, "campaign-started", why)) << why;

	x.close(window);
	expectCleanExit(program);
}

TEST_F(StartWindowTest, RuleSetThatFailsToLoadShowsTheErrorAndAKeyQuits)
{
	dir.write("data/Ruleset/Keru1Ruleset.rul", "items: [\n");
	dir.write("data/SoldierName/none.txt", "");
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const Window window = waitForWindow(program);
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

}
