/*
 * Drives the game from a test as a person at an X11 window would, and judges the result by
 * screenshots. Xlib is loaded at run time into a table of function pointers; key, mouse and close
 * events are built by hand and sent straight to a window. The game runs as a forked child, whose
 * end is polled without blocking. The longer helpers tie these together: send one input, take
 * shots until the screen has changed and stands still, then measure the next step against that
 * shot.
 */
#include "WindowProbe.h"
#include <csignal>
#include <type_traits>
#include <dlfcn.h>
#include <lodepng.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include "Engine/Palette.h"

namespace Orvane
{

// Xlib's functions, looked up by name, with the connection they share. The member free is XFree,
// so a plain free() within this struct releases Xlib's memory, not the C library's.
struct XClient::Library
{
	void *lib = nullptr;
	Display *display = nullptr;
	Display *(*open)(const char *) = nullptr;
	int (*close)(Display *) = nullptr;
	Window (*root)(Display *) = nullptr;
	Status (*queryTree)(Display *, Window, Window *, Window *, Window **, unsigned *) = nullptr;
	Status (*fetchName)(Display *, Window, char **) = nullptr;
	int (*free)(void *) = nullptr;
	Status (*sendEvent)(Display *, Window, Bool, long, XEvent *) = nullptr;
	Atom (*internAtom)(Display *, const char *, Bool) = nullptr;
	KeyCode (*keycode)(Display *, KeySym) = nullptr;
	int (*flush)(Display *) = nullptr;
	XWMHints *(*getHints)(Display *, Window) = nullptr;

	// Xlib's default handler ends the process on a protocol error; this one lets it carry on. Xlib
	// ignores the returned value.
	static int ignoreError(Display *, XErrorEvent *) { return 0; }

	template <typename F>
	void load(F &function, const char *name)
	{
		function = reinterpret_cast<F>(dlsym(lib, name));
	}

	// Searches depth first, the window itself before its children, and stops at the first exact
	// title match.
	Window find(Window window, const std::string &title)
	{
		char *name = nullptr;
		if (fetchName(display, window, &name) != 0 && name != nullptr)
		{
			const bool match = title == name;
			free(name);
			if (match)
				return window;
		}
		Window root, parent, *children = nullptr;
		unsigned count = 0;
		if (queryTree(display, window, &root, &parent, &children, &count) == 0)
			return 0;
		Window found = 0;
		for (unsigned i = 0; i < count && found == 0; ++i)
			found = find(children[i], title);
		if (children != nullptr)
			free(children);
		return found;
	}
};

static_assert(std::is_same<XClient::WindowId, Window>::value && std::is_same<XClient::Key, KeySym>::value,
	"the ids the tests hold are Xlib's");

XClient::XClient() : _x(std::make_unique<Library>())
{
	Library &x = *_x;
	x.lib = dlopen("libX11.so.6", RTLD_NOW);
	if (x.lib == nullptr)
		return;
	x.load(x.open, "XOpenDisplay");
	x.load(x.close, "XCloseDisplay");
	x.load(x.root, "XDefaultRootWindow");
	x.load(x.queryTree, "XQueryTree");
	x.load(x.fetchName, "XFetchName");
	x.load(x.free, "XFree");
	x.load(x.sendEvent, "XSendEvent");
	x.load(x.internAtom, "XInternAtom");
	int (*setErrorHandler)(void *) = nullptr;
	x.load(setErrorHandler, "XSetErrorHandler");
	// A key sent to a window that has just closed is no failure of the test.
	if (setErrorHandler != nullptr)
		setErrorHandler(reinterpret_cast<void *>(&Library::ignoreError));
	x.load(x.keycode, "XKeysymToKeycode");
	x.load(x.flush, "XFlush");
	x.load(x.getHints, "XGetWMHints");
	// A null name makes Xlib take the display from DISPLAY. Without a connection ready() stays
	// false, and the methods that talk to the server count on it being true.
	if (x.open != nullptr)
		x.display = x.open(nullptr);
}

XClient::~XClient()
{
	if (_x->display != nullptr)
		_x->close(_x->display);
	if (_x->lib != nullptr)
		dlclose(_x->lib);
}

bool XClient::ready() const
{
	return _x->display != nullptr && _x->flush != nullptr;
}

XClient::WindowId XClient::find(const std::string &title)
{
	return _x->find(_x->root(_x->display), title);
}

void XClient::pressKey(WindowId window, Key key)
{
	keyDown(window, key);
	keyUp(window, key);
}

void XClient::typeText(WindowId window, const std::string &text)
{
	for (char c : text)
	{
		// The Latin-1 key symbols are the characters' own codes; a capital is its small
		// letter's key with Shift.
		const bool capital = c >= 'A' && c <= 'Z';
		// For 'Q' this is 81 - 65 + 97 = 113, the code of 'q'. The cast keeps bytes above 127 from
		// turning negative.
		const Key key = static_cast<unsigned char>(capital ? c - 'A' + 'a' : c);
		sendKey(window, key, true, capital ? ShiftMask : 0);
		sendKey(window, key, false, capital ? ShiftMask : 0);
		std::this_thread::sleep_for(std::chrono::milliseconds(60));
	}
}

void XClient::sendKey(WindowId window, Key key, bool down, unsigned state)
{
	Library &x = *_x;
	const int type = down ? KeyPress : KeyRelease;
	XEvent event = {};
	event.xkey.type = type;
	event.xkey.display = x.display;
	event.xkey.window = window;
	event.xkey.root = x.root(x.display);
	event.xkey.time = CurrentTime;
	event.xkey.x = event.xkey.y = 1;
	event.xkey.same_screen = True;
	event.xkey.state = state;
	event.xkey.keycode = x.keycode(x.display, key);
	// True lets the event climb to an ancestor that listens when no client selects the mask on
	// this window.
	x.sendEvent(x.display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
	// Xlib queues requests; without the flush the event could wait in the buffer until some later
	// call.
	x.flush(x.display);
}

void XClient::keyDown(WindowId window, Key key)
{
	sendKey(window, key, true);
}

void XClient::keyUp(WindowId window, Key key)
{
	sendKey(window, key, false);
}

void XClient::click(WindowId window, int px, int py, unsigned button)
{
	Library &x = *_x;
	Window root, parent, *children = nullptr;
	unsigned count = 0;
	if (x.queryTree(x.display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
	{
		if (count > 0)
			window = children[0];
		x.free(children);
	}
	// The buttons act where the pointer was last seen moving.
	XEvent motion = {};
	motion.xmotion.type = MotionNotify;
	motion.xmotion.display = x.display;
	motion.xmotion.window = window;
	motion.xmotion.root = x.root(x.display);
	motion.xmotion.time = CurrentTime;
	motion.xmotion.x = px;
	motion.xmotion.y = py;
	motion.xmotion.same_screen = True;
	x.sendEvent(x.display, window, True, PointerMotionMask, &motion);
	for (int type : {ButtonPress, ButtonRelease})
	{
		XEvent event = {};
		event.xbutton.type = type;
		event.xbutton.display = x.display;
		event.xbutton.window = window;
		event.xbutton.root = x.root(x.display);
		event.xbutton.time = CurrentTime;
		event.xbutton.x = px;
		event.xbutton.y = py;
		event.xbutton.button = button;
		event.xbutton.same_screen = True;
		x.sendEvent(x.display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
	}
	x.flush(x.display);
}

void XClient::close(WindowId window)
{
	Library &x = *_x;
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = x.internAtom(x.display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = static_cast<long>(x.internAtom(x.display, "WM_DELETE_WINDOW", False));
	event.xclient.data.l[1] = CurrentTime;
	// With an empty mask and no propagation the server hands the event to the client that created
	// the window.
	x.sendEvent(x.display, window, False, NoEventMask, &event);
	x.flush(x.display);
}

bool XClient::urgent(WindowId window)
{
	Library &x = *_x;
	if (x.getHints == nullptr)
		return false;
	XWMHints *hints = x.getHints(x.display, window);
	if (hints == nullptr)
		return false;
	const bool set = (hints->flags & XUrgencyHint) != 0;
	x.free(hints);
	return set;
}

std::string programPath()
{
	char buffer[4096];
	const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
	if (length <= 0)
		return "";
	std::string path(buffer, static_cast<size_t>(length));
	// Drops the file name, then its folder: /build/tests/runner becomes /build, and the result is
	// /build/orvane.
	for (int i = 0; i < 2; ++i)
		path = path.substr(0, path.rfind('/'));
	return path + "/orvane";
}

Program::Program(const std::string &data, const std::string &user, const std::string &config,
	const std::vector<std::string> &more)
{
	const std::string program = programPath();
	std::vector<std::string> args = {program, "-data", data, "-user", user, "-cfg", config};
	args.insert(args.end(), more.begin(), more.end());
	// The pointers are taken once args is complete, since a growing vector moves its strings.
	// execv needs the null at the end.
	std::vector<char *> argv;
	for (std::string &arg : args)
		argv.push_back(arg.data());
	argv.push_back(nullptr);
	_child = fork();
	if (_child == 0)
	{
		// execv returns only on failure. _exit then leaves the child without running the exit
		// handlers copied from the test process, and status 127 reaches the parent through
		// waitpid.
		execv(program.c_str(), argv.data());
		_exit(127);
	}
}

void Program::signal(int number) const
{
	// A failed fork leaves -1 here, which kill would take as every process it may signal.
	if (_child > 0)
		kill(_child, number);
}

Program::~Program()
{
	// exited() reaps a child that has already ended; otherwise it is killed and waited for, so no
	// zombie stays behind.
	if (_child > 0 && !exited())
	{
		kill(_child, SIGKILL);
		waitpid(_child, &_status, 0);
	}
}

bool Program::exited()
{
	// A child can be reaped only once, so the result is remembered and waitpid is not asked again.
	if (!_exited && waitpid(_child, &_status, WNOHANG) == _child)
		_exited = true;
	return _exited;
}

bool startVideo()
{
	int tries = 0;
	// Success leaves tries below 50; the fiftieth failure ends the loop after 49 pauses, about 4.9
	// seconds.
	while (SDL_Init(SDL_INIT_VIDEO) != 0 && ++tries < 50)
		SDL_Delay(100);
	return tries < 50;
}

std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
	return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb paletteColour(int index)
{
	// The mask wraps each channel to 0-255: index 5 gives 265, 505 and 345, hence (9, 249, 89).
	return {(index * 53) & 0xFF, (index * 97 + 20) & 0xFF, (index * 29 + 200) & 0xFF};
}

int pictureIndex(int x, int y)
{
	// Runs from 1 to 16 for coordinates from zero up: (15, 0) gives 16 and (16, 0) gives 1 again.
	// A step down moves the index by 3, wrapping the same way.
	return (x + 3 * y) % 16 + 1;
}

bool Picture::load(const std::string &path, std::string *why)
{
	// The decoder appends to what the vector holds: a reused picture starts empty.
	pixels.clear();
	const unsigned error = lodepng::decode(pixels, width, height, path, LCT_RGB, 8);
	if (error != 0 && why != nullptr)
		*why = lodepng_error_text(error);
	return error == 0;
}

bool Picture::lineHasText(unsigned line) const
{
	for (unsigned y = line * 16; y < (line + 1) * 16 && y < height; ++y)
		for (unsigned x = 0; x < width; ++x)
			if (!black(x, y))
				return true;
	return false;
}


bool showsWorldMap(const Picture &p, const std::string &dataFolder, std::string &why)
{
	if (p.width != 640 || p.height != 400)
	{
		why = "size " + std::to_string(p.width) + "x" + std::to_string(p.height);
		return false;
	}
	// The reason is set ahead of each check, so it means something only when the result is false.
	why = "no globe";
	if (p.black(256, 200) || p.black(256, 60))
		return false;
	Palette geoscape;
	geoscape.loadDat(dataFolder + "GEODATA/PALETTES.DAT", 256, 0);
	why = "no side panel";
	return p.is(520, 10, geoscape.getColors()[249]) && p.is(600, 320, geoscape.getColors()[212]);
}

}

namespace Orvane
{

bool settledAfter(Program &program, const Shooter &shoot, const Picture &from, const std::string &keepAs,
	Picture &picture, int milliseconds)
{
	// Starts empty, so the first shot has nothing to match and a second one is needed.
	Picture last;
	return waitFor(
		[&] {
			if (program.exited() || !shoot(keepAs, picture))
				return false;
			// Standing still is not enough: the old screen does so too until the new one begins to
			// open, hence the comparison with from.
			const bool done = picture.pixels != from.pixels && picture.pixels == last.pixels;
			last = picture;
			return done;
		},
		milliseconds);
}

bool quickBattleFromMenu(XClient &x, XClient::WindowId window, Program &program, const Shooter &shoot,
	const std::function<std::string()> &log, const Picture &menu, Picture &briefing, Picture &battle, std::string &why)
{
	const auto fail = [&why](const std::string &reason) {
		why = reason;
		return false;
	};
	// One key press per screen, each once the screen is there: a press early or late would
	// reach the screen before or after.
	x.click(window, 420, 200);
	Picture setup, inventory, turn;
	if (!settledAfter(program, shoot, menu, "quick-battle-setup", setup))
		return fail("no set-up screen");
	x.pressKey(window, XK_Return);
	// The wait also stops when the program ends, so exited() is asked again to tell that from a
	// generated battle.
	if (!waitFor([&] { return program.exited() || log().find("Battle generated: ") != std::string::npos; }, 30000)
		|| program.exited())
		return fail("no battle generated: " + log());
	if (!settledAfter(program, shoot, setup, "quick-battle-briefing", briefing))
		return fail("no briefing");
	x.pressKey(window, XK_Return);
	if (!settledAfter(program, shoot, briefing, "quick-battle-inventory", inventory))
		return fail("no inventory");
	x.pressKey(window, XK_Escape);
	if (!settledAfter(program, shoot, inventory, "quick-battle-turn", turn))
		return fail("no turn pop-up");
	x.pressKey(window, XK_Return);
	if (!settledAfter(program, shoot, turn, "quick-battle-screen", battle))
		return fail("no battle screen");
	return true;
}

}
