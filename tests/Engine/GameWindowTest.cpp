#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <dlfcn.h>
#include <lodepng.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include "Engine/PlatformFiles.h"
#include "Support/TempDir.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";

/// The few Xlib calls that play the part of a person and a window manager, taken from the
/// X library that SDL itself loads.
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
		load(_internAtom, "XInternAtom");
		load(_sendEvent, "XSendEvent");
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
	Atom (*_internAtom)(Display *, const char *, Bool) = nullptr;
	Status (*_sendEvent)(Display *, Window, Bool, long, XEvent *) = nullptr;
	KeyCode (*_keycode)(Display *, KeySym) = nullptr;
	int (*_flush)(Display *) = nullptr;
};

/// The game program beside the test programs' folder.
std::string programPath()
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

template <typename Condition>
bool waitFor(Condition condition, int milliseconds)
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	while (std::chrono::steady_clock::now() < end)
	{
		if (condition())
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	return condition();
}

/// True when the picture shows the first screen, the boot console drawn one pixel per pixel of
/// a 640 x 400 display: light grey text on black, the prompt on its second line.
bool showsFirstScreen(const std::string &path, std::string &why)
{
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;
	if (const unsigned error = lodepng::decode(pixels, width, height, path, LCT_RGB, 8))
	{
		why = lodepng_error_text(error);
		return false;
	}
	if (width != 640 || height != 400)
	{
		why = "size " + std::to_string(width) + "x" + std::to_string(height);
		return false;
	}
	unsigned promptRow = 0;
	for (unsigned y = 0; y < height; ++y)
	{
		for (unsigned x = 0; x < width; ++x)
		{
			const unsigned char *p = &pixels[(y * width + x) * 3];
			if (p[0] == 0 && p[1] == 0 && p[2] == 0)
				continue;
			if (p[0] != p[1] || p[1] != p[2] || p[0] < 100)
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
	const std::string program = programPath();
	ASSERT_TRUE(PlatformFiles::fileExists(program)) << program;

	const pid_t child = fork();
	ASSERT_NE(-1, child);
	if (child == 0)
	{
		execl(program.c_str(), program.c_str(), "-data", data.c_str(), "-user", user.c_str(), "-cfg", config.c_str(),
			static_cast<char *>(nullptr));
		_exit(127);
	}
	int status = 0;
	bool exited = false;
	auto reap = [&] {
		if (!exited && waitpid(child, &status, WNOHANG) == child)
			exited = true;
		return exited;
	};

	Window window = 0;
	EXPECT_TRUE(waitFor([&] { return (window = x.find(TITLE)) != 0 || reap(); }, 20000)) << "no window";
	if (window != 0)
	{
		// The first frames may not be drawn yet when the first key arrives; try a few times.
		bool shown = false;
		std::string why;
		for (int attempt = 0; attempt < 5 && !shown && !reap(); ++attempt)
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
	waitFor([&] { return (writer = open(gate.c_str(), O_WRONLY | O_NONBLOCK)) >= 0 || reap(); }, 20000);
	if (writer >= 0)
		close(writer);
	if (!waitFor(reap, 20000))
	{
		kill(child, SIGKILL);
		waitpid(child, &status, 0);
		FAIL() << "the program did not end after the window was closed";
	}
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
	EXPECT_TRUE(PlatformFiles::fileExists(config + "options.cfg"));
	EXPECT_NE(std::string::npos, dir.read("user/orvane.log").find("Display set to 640x400x8."));
}
