#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>
#include <sys/types.h>
#include <SDL.h>

// What the tests that run in a real X11 window share: a stand-in for the person and the window
// manager, the game program as a child process, and a look at the pictures it shows.

namespace Orvane
{

/// The few Xlib calls that play the part of a person and a window manager, taken from the X
/// library that SDL itself loads. Xlib's own header stays out of here: its names clash with ours.
class XClient
{
public:
	/// Xlib's Window and KeySym.
	using WindowId = unsigned long;
	using Key = unsigned long;

	XClient();
	~XClient();
	XClient(const XClient &) = delete;
	XClient &operator=(const XClient &) = delete;

	bool ready() const;

	/// The window of that title, or 0.
	WindowId find(const std::string &title);

	void pressKey(WindowId window, Key key);
	/// A key held down until keyUp, for what acts while a key is held.
	void keyDown(WindowId window, Key key);
	void keyUp(WindowId window, Key key);
	/// Types letters, digits and spaces, with Shift for the capitals.
	void typeText(WindowId window, const std::string &text);
	/// A click (left unless another X button number is given) at a point of the window. The mouse
	/// is heard by the drawing area inside the window that carries the title, where there is one.
	void click(WindowId window, int x, int y, unsigned button = 1);
	/// What a window manager sends when the close button is pressed.
	void close(WindowId window);
	/// Whether the window asks for the user's attention (its urgency hint).
	bool urgent(WindowId window);

private:
	struct Library;
	std::unique_ptr<Library> _x;

	void sendKey(WindowId window, Key key, bool down, unsigned state = 0);
};

/// The game program beside the test programs' folder.
std::string programPath();

/// The game program as a child process, with the folders it is given and any further
/// arguments. It is killed when the object goes away before it ended.
class Program
{
public:
	Program(const std::string &data, const std::string &user, const std::string &config,
		const std::vector<std::string> &more = {});
	~Program();
	Program(const Program &) = delete;
	Program &operator=(const Program &) = delete;

	bool started() const { return _child > 0; }
	bool exited();
	/// What waitpid reported once exited() is true.
	int status() const { return _status; }
	/// Sends the signal to the running program.
	void signal(int number) const;

private:
	pid_t _child = -1;
	int _status = 0;
	bool _exited = false;
};

/// Asks until the condition holds or the time is up; the answer is the condition's last.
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

/// Starts SDL's video on the X server, which on a busy machine may still be starting when the
/// test does. False when it never answered; SDL_GetError() says why.
bool startVideo();

struct Rgb
{
	int r, g, b;
	bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
	bool operator<(const Rgb &o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

std::ostream &operator<<(std::ostream &out, const Rgb &c);

/// The colours and the pattern of the test picture that the drawing tests put on the display:
/// neighbouring pixels differ, so a pixel off by one shows.
Rgb paletteColour(int index);
int pictureIndex(int x, int y);

/// A screenshot as rows of RGB pixels.
struct Picture
{
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;

	/// False when the file does not decode (why, where given, says how).
	bool load(const std::string &path, std::string *why = nullptr);
	Rgb at(unsigned x, unsigned y) const
	{
		const unsigned char *p = &pixels[(size_t(y) * width + x) * 3];
		return {p[0], p[1], p[2]};
	}
	bool is(unsigned x, unsigned y, const SDL_Color &c) const { return at(x, y) == Rgb{c.r, c.g, c.b}; }
	bool black(unsigned x, unsigned y) const { return at(x, y) == Rgb{0, 0, 0}; }
	/// Whether the band of 16 rows of the terminal font's line holds any text.
	bool lineHasText(unsigned line) const;
};

/// Whether a 640 x 400 shot shows the world map of the 320 x 200 layout: the globe's disc
/// centred on (256, 200), the panel from x = 512 with the face of its first button and its
/// round zoom control in the world-map palette of the data folder (ending in '/').
bool showsWorldMap(const Picture &p, const std::string &dataFolder, std::string &why);

/// Takes a screenshot, kept under the name; false when none came.
using Shooter = std::function<bool(const std::string &keepAs, Picture &picture)>;

/// Screenshots until two in a row are the same and differ from `from`: what opened over it
/// has finished opening. False when the program ended or the time ran out first.
bool settledAfter(Program &program, const Shooter &shoot, const Picture &from, const std::string &keepAs,
	Picture &picture, int milliseconds = 15000);

/// From the main menu's New Battle (its picture `menu`) to the battle screen of the quick
/// battle: the set-up's OK once it has settled, then, once the battle is generated (the log
/// says so), the briefing's OK, the inventory's and the first turn's pop-up's, each once the
/// screen has settled. The briefing's and the battle screen's pictures go to the two given;
/// false, with why, when one never came.
bool quickBattleFromMenu(XClient &x, XClient::WindowId window, Program &program, const Shooter &shoot,
	const std::function<std::string()> &log, const Picture &menu, Picture &briefing, Picture &battle,
	std::string &why);

}
