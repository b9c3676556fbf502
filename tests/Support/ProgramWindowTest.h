#pragma once
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"

namespace Orvane
{

class Battlefield;
class Palette;
class Ruleset;

/// What the tests that run the game program in a real window share: folders of their own for
/// its data, user files and options, the program's window, screenshots kept in the build
/// folder for a person to look at, and the quick save it writes.
class ProgramWindowTest : public ::testing::Test
{
public:
	/// What becomes of a screenshot that fails its check.
	enum class Misses
	{
		/// Kept under the check's own name, until a passing one replaces it.
		UnderTheName,
		/// Kept as "<name>-last-miss", removed once one passes.
		Apart,
	};

	using Check = std::function<bool(const Picture &, std::string &)>;
	using PlainCheck = std::function<bool(const Picture &)>;

	static const char *const TITLE;

	/// The screenshots go to that folder below the test's working folder.
	explicit ProgramWindowTest(std::string shotFolder, Misses misses = Misses::UnderTheName);

	/// The folders (data, user and config below the temporary one), the X display, the program
	/// and the data the program is started on.
	void SetUp() override;
	/// The data folder's contents: the sample data, unless a test writes its own.
	virtual void writeData();

	/// The program's window, or 0 when it never showed.
	XClient::WindowId waitForWindow(Program &program);

	/// A click on a point of the 320 x 200 layout, which the 640 x 400 window shows twice as
	/// large; the pointer is left there, over the picture.
	void click(XClient::WindowId window, int px, int py, unsigned button = 1, int settleMilliseconds = 600);
	void press(XClient::WindowId window, XClient::Key key);
	/// Whether a point of the layout is far enough from the mouse pointer to show the picture.
	bool clearOfPointer(int px, int py) const;
	/// Whether the pixel of the layout point shows the colour of the palette.
	static bool shows(const Picture &p, int px, int py, const Palette &palette, int index);
	/// Whether the pixel of the layout point is black.
	static bool showsBlack(const Picture &p, int px, int py);
	/// Whether two screenshots show the same colour at the layout point.
	static bool sameAt(const Picture &a, const Picture &b, int px, int py);

	/// One screenshot by F12, read once it decodes; false when none came. Its file in `file`.
	bool screenshot(XClient::WindowId window, Picture &picture, std::string *file = nullptr);
	/// A copy of the screenshot file in the kept folder under the name.
	void keep(const std::string &file, const std::string &name) const;
	/// Screenshots of the window, each kept under the name it is taken for.
	Shooter shooterFor(XClient::WindowId window);
	/// Takes screenshots until one passes the check or the time is up, keeping those checked.
	bool shootUntil(XClient::WindowId window, Program &program, const Check &check, const std::string &keepAs,
		std::string &why, int milliseconds = 30000, Picture *passed = nullptr);
	bool shootUntil(XClient::WindowId window, Program &program, const PlainCheck &check, const std::string &keepAs,
		Picture *passed = nullptr);
	/// Screenshots until two in a row are the same, the last kept under the name: a pop-up that
	/// has finished growing takes clicks and keys, which it loses while it grows.
	bool settled(XClient::WindowId window, Program &program, const std::string &keepAs);
	/// Does what is asked (a click, a key) and waits until the screen has changed from what it
	/// showed, apart from the pointer, and then kept still for the rest time: what a screen
	/// opens after a delay has opened, and a pop-up has finished growing. The last screenshot is
	/// kept under the name; false when that never came.
	bool settleAfter(XClient::WindowId window, Program &program, const std::function<void()> &act,
		const std::string &keepAs, int restMilliseconds = 1200);
	/// A screenshot kept as it is.
	bool shoot(XClient::WindowId window, Program &program, const std::string &keepAs);

	/// The main menu's pop-up on the black display, its screenshot kept under the name.
	bool mainMenu(XClient::WindowId window, Program &program, const std::string &keepAs, std::string &why);
	/// From the main menu through the difficulty choice, their screenshots kept under the
	/// prefix, to the new campaign's site bar.
	void openNewCampaign(XClient::WindowId window, Program &program, const std::string &prefix = "");
	/// The same, and the first base placed at the starting land pixel and named "Alpha".
	void startCampaign(XClient::WindowId window, Program &program, const std::string &prefix = "");
	/// Whether the world map shows the new base's site bar: its background across the row
	/// below its text.
	bool showsSiteBar(const Picture &p, std::string &why) const;
	/// After New Game and OK: once the site bar is up, clicks the starting land pixel, types the
	/// name once the name dialog is open, presses Enter and waits for the bar to go, each step
	/// seen on a screenshot kept under the prefix (a slow start loses no click or key); false,
	/// and why, when one never came.
	bool placeFirstBase(XClient::WindowId window, Program &program, const std::string &name,
		const std::string &prefix, std::string &why);

	/// Runs the base rule set's loading on the data folder as the program does, for what a test
	/// needs to know of the rules, or to write a save to the user folder.
	void withRules(const std::function<void(Ruleset &)> &use);

	/// The battle fixture's standard battle, with what the test changes in it, saved in the
	/// user folder as "Fixture.sav" (the data folder holds the sample data).
	void writeFixtureBattle(const std::function<void(Battlefield &)> &change = {});
	/// From the main menu to the full-screen list of saves, their screenshots kept under the
	/// prefix; false when either never showed.
	bool openLoadList(XClient::WindowId window, Program &program, const std::string &prefix, Picture *list = nullptr);
	/// From the main menu by Load to the list and its first save's battle screen, their
	/// screenshots kept as "main-menu", "load-list" and under the name; false when one never
	/// came. The battle screen's picture goes to `screen`.
	bool openFirstSave(XClient::WindowId window, Program &program, const std::string &keepAs,
		Picture *screen = nullptr);

	std::string quickSaveFile() const;
	/// The quick save's documents once the program has written it whole; none when it never came.
	std::vector<YAML::Node> quickSave() const;
	/// The quick save F5 writes afresh over the one there was.
	std::vector<YAML::Node> freshQuickSave(XClient::WindowId window);
	/// The battle of the quick save F5 writes afresh, once it is written whole; a null node
	/// when none came in the time.
	YAML::Node freshQuickSaveBattle(XClient::WindowId window, int milliseconds = 20000);
	/// The battle screen's pop-ups closed and the quick save asked for until its battle is at
	/// the turn, however long the other sides take, or the time is up; the last battle saved.
	YAML::Node battleAtTurn(XClient::WindowId window, Program &program, int turn, int seconds = 150);

	TempDir dir;
	std::string data, user, config;
	XClient x;
	/// The number of the program's next screenshot file.
	int shots = 0;
	/// The last place clicked in the layout, where the mouse pointer hides the picture.
	int pointerX = 0, pointerY = 0;

private:
	std::string _shotFolder;
	Misses _misses;
};

}
