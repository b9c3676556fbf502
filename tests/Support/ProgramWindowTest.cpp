/*
 * Drives the game program from outside, by X clicks and keys, and learns what it did from the
 * screenshots and quick saves it writes. Nearly every step ends in shootUntil, which takes
 * screenshots until a check passes, so tests wait for what is seen and not for fixed times. Points
 * are given in the 320 x 200 layout and doubled for the window. The screenshot counter and the
 * last pointer place are shared state that must keep in step with the program, and SetUp must have
 * made the folders before anything is started.
 */
#include "Support/ProgramWindowTest.h"
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>
#include <X11/keysym.h>
#include "Battlescape/Battlefield.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Rules/Ruleset.h"
#include "Support/FirstBaseSite.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

// waitForWindow finds the program by this title, so it has to change together with the program's
// own.
const char *const ProgramWindowTest::TITLE = "Orvane 1.0 Lumenfold 1.1";

namespace
{

void sleepFor(int milliseconds)
{
	std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}

ProgramWindowTest::ProgramWindowTest(std::string shotFolder, Misses misses)
	: _shotFolder(std::move(shotFolder)), _misses(misses)
{
}

void ProgramWindowTest::SetUp()
{
	// The paths end in a slash because file names are appended to them directly.
	data = dir.path() + "data/";
	user = dir.path() + "user/";
	config = dir.path() + "config/";
	for (const std::string &folder : {data, user, config})
		ASSERT_TRUE(PlatformFiles::createFolder(folder));
	// A fatal failure here keeps the test body from running, so no test has to check the display
	// itself.
	ASSERT_TRUE(x.ready()) << "no X display";
	ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
	writeData();
}

void ProgramWindowTest::writeData()
{
	Fixtures::writeSampleData(data);
}

XClient::WindowId ProgramWindowTest::waitForWindow(Program &program)
{
	XClient::WindowId window = 0;
	// Ends early when the program exits, so a failed start does not cost the full 30 seconds.
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	return window;
}

void ProgramWindowTest::click(XClient::WindowId window, int px, int py, unsigned button, int settleMilliseconds)
{
	// Remembered so that picture checks can leave out the area the pointer covers.
	pointerX = px;
	pointerY = py;
	// Each layout point is a 2 x 2 block in the window and this hits its lower right pixel: 100,
	// 100 becomes 201, 201.
	x.click(window, px * 2 + 1, py * 2 + 1, button);
	// The next frame shows what the click opened.
	sleepFor(settleMilliseconds);
}

void ProgramWindowTest::press(XClient::WindowId window, XClient::Key key)
{
	x.pressKey(window, key);
	sleepFor(400);
}

bool ProgramWindowTest::clearOfPointer(int px, int py) const
{
	// The pointer's picture reaches further right and down than left and up. With the pointer at
	// 100, 100 the points from 96 to 116 across and 96 to 124 down count as hidden.
	return px < pointerX - 4 || px > pointerX + 16 || py < pointerY - 4 || py > pointerY + 24;
}

bool ProgramWindowTest::shows(const Picture &p, int px, int py, const Palette &palette, int index)
{
	// Reads the upper left pixel of the point's 2 x 2 block.
	return p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), palette.getColors()[index]);
}

bool ProgramWindowTest::showsBlack(const Picture &p, int px, int py)
{
	return p.black(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2));
}

bool ProgramWindowTest::sameAt(const Picture &a, const Picture &b, int px, int py)
{
	const unsigned x = static_cast<unsigned>(px * 2), y = static_cast<unsigned>(py * 2);
	return a.at(x, y) == b.at(x, y);
}

bool ProgramWindowTest::screenshot(XClient::WindowId window, Picture &picture, std::string *file)
{
	char name[32];
	// The program numbers its own files, so the name is predicted from the count: the eighth is
	// "screen007.png".
	std::snprintf(name, sizeof(name), "screen%03d.png", shots);
	const std::string shot = user + name;
	x.pressKey(window, XK_F12);
	if (!waitFor([&] { return PlatformFiles::fileExists(shot); }, 5000))
		return false;
	// Counted as soon as the file exists, even if it never decodes, because the program has used
	// up the number. After a timeout the count stays and the next try waits for the same name.
	++shots;
	if (file != nullptr)
		*file = shot;
	// The file may still be written: read it again until it decodes.
	return waitFor([&] { return picture.load(shot); }, 2000);
}

void ProgramWindowTest::keep(const std::string &file, const std::string &name) const
{
	// Copying is only for people to look at, so an error is dropped and does not fail the test.
	std::error_code error;
	std::filesystem::create_directories(_shotFolder, error);
	std::filesystem::copy_file(file, _shotFolder + "/" + name + ".png", std::filesystem::copy_options::overwrite_existing,
		error);
}

Shooter ProgramWindowTest::shooterFor(XClient::WindowId window)
{
	// The function holds this fixture's pointer and must not outlive it.
	return [this, window](const std::string &name, Picture &picture) {
		std::string file;
		if (!screenshot(window, picture, &file))
			return false;
		keep(file, name);
		return true;
	};
}

bool ProgramWindowTest::shootUntil(XClient::WindowId window, Program &program, const Check &check,
	const std::string &keepAs, std::string &why, int milliseconds, Picture *passed)
{
	const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
	why = "no screenshot";
	// The time is looked at only between tries, and one screenshot may wait up to 5 + 2 seconds,
	// so the call can run past its limit.
	while (std::chrono::steady_clock::now() < end && !program.exited())
	{
		Picture taken;
		std::string file;
		// No pause is needed here, as the failed screenshot has already waited.
		if (!screenshot(window, taken, &file))
			continue;
		// A check may set the reason before it decides, so the text means something only when the
		// whole call returns false.
		const bool good = check(taken, why);
		const std::string missed = keepAs + "-last-miss";
		keep(file, good || _misses == Misses::UnderTheName ? keepAs : missed);
		if (good)
		{
			if (_misses == Misses::Apart)
			{
				// A miss left from an earlier try would look like a failure beside the passing
				// picture.
				std::error_code error;
				std::filesystem::remove(_shotFolder + "/" + missed + ".png", error);
			}
			if (passed != nullptr)
				*passed = taken;
			return true;
		}
		sleepFor(100);
	}
	return false;
}

bool ProgramWindowTest::shootUntil(XClient::WindowId window, Program &program, const PlainCheck &check,
	const std::string &keepAs, Picture *passed)
{
	std::string why;
	// A plain check gives no reason, so the one collected here is dropped.
	return shootUntil(window, program, [&](const Picture &p, std::string &) { return check(p); }, keepAs, why, 30000,
		passed);
}

bool ProgramWindowTest::settled(XClient::WindowId window, Program &program, const std::string &keepAs)
{
	Picture last;
	std::string why;
	return shootUntil(
		window, program,
		[&](const Picture &p, std::string &reason) {
			reason = "still changing";
			// The first screenshot is compared with an empty picture and fails, so at least two
			// are taken. The whole window is compared, so steady animation anywhere keeps this
			// from passing.
			const bool same = p.pixels == last.pixels;
			last = p;
			return same;
		},
		keepAs, why);
}

bool ProgramWindowTest::settleAfter(XClient::WindowId window, Program &program, const std::function<void()> &act,
	const std::string &keepAs, int restMilliseconds)
{
	Picture before;
	// Must come before the action, or a quick change would already be in the picture it is
	// compared with.
	if (!screenshot(window, before))
		return false;
	// The action may move the pointer, so both its old and its new place are left out of the
	// comparison; otherwise the moved pointer alone would count as a change.
	const int fromX = pointerX, fromY = pointerY;
	act();
	const auto underPointer = [](int atX, int atY, int px, int py) {
		return px >= atX - 4 && px <= atX + 16 && py >= atY - 4 && py <= atY + 24;
	};
	const auto changed = [&](const Picture &p) {
		for (int py = 0; py < 200; ++py)
			for (int px = 0; px < 320; ++px)
				if (!underPointer(fromX, fromY, px, py) && !underPointer(pointerX, pointerY, px, py) &&
					!sameAt(p, before, px, py))
					return true;
		return false;
	};
	bool moved = false;
	Picture last;
	auto still = std::chrono::steady_clock::now();
	std::string why;
	return shootUntil(
		window, program,
		[&](const Picture &p, std::string &reason) {
			const auto now = std::chrono::steady_clock::now();
			// The rest time restarts while nothing has changed yet and whenever two pictures
			// differ. With 1200 ms of rest, a change seen at 2000 ms and a last difference at 2300
			// ms, the first screenshot from 3500 ms on passes.
			if (!moved || !(p.pixels == last.pixels))
				still = now;
			// Stays true once set, so a screen that returns to its old look still counts as
			// changed. It is updated after the clock so that the first changed picture starts the
			// rest time.
			moved = moved || changed(p);
			last = p;
			reason = moved ? "still changing" : "nothing changed";
			return moved && now - still >= std::chrono::milliseconds(restMilliseconds);
		},
		keepAs, why);
}

bool ProgramWindowTest::shoot(XClient::WindowId window, Program &program, const std::string &keepAs)
{
	std::string why;
	// The check accepts anything, so this repeats only until one screenshot decodes.
	return shootUntil(window, program, [](const Picture &, std::string &) { return true; }, keepAs, why);
}

bool ProgramWindowTest::mainMenu(XClient::WindowId window, Program &program, const std::string &keepAs, std::string &why)
{
	auto isMainMenu = [](const Picture &p, std::string &reason) {
		reason = "not the main menu";
		// These are window pixels, not layout points: a corner at layout 10, 10 and the middle at
		// 160, 100.
		return p.black(20, 20) && !p.black(320, 200);
	};
	return shootUntil(window, program, isMainMenu, keepAs, why);
}

void ProgramWindowTest::openNewCampaign(XClient::WindowId window, Program &program, const std::string &prefix)
{
	std::string why;
	ASSERT_TRUE(mainMenu(window, program, prefix + "main-menu", why)) << why;
	click(window, 100, 100);
	auto isNewGame = [](const Picture &p, std::string &reason) {
		reason = "not the difficulty choice";
		return p.black(40, 40) && !p.black(320, 100);
	};
	ASSERT_TRUE(shootUntil(window, program, isNewGame, prefix + "new-game", why)) << why;
	// The check above can pass while the pop-up is still growing, when the next click would be
	// lost.
	ASSERT_TRUE(settled(window, program, prefix + "new-game"));
	click(window, 118, 171);
}

void ProgramWindowTest::startCampaign(XClient::WindowId window, Program &program, const std::string &prefix)
{
	// A failed ASSERT returns only from the function it stands in, so the failure has to be passed
	// on here.
	ASSERT_NO_FATAL_FAILURE(openNewCampaign(window, program, prefix));
	std::string why;
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", prefix, why)) << why;
}

namespace
{

/// The share of the layout's rectangle that shows the colour.
double shareOf(const Picture &p, Rgb colour, int x0, int x1, int y0, int y1)
{
	int same = 0, all = 0;
	for (int row = y0; row < y1; ++row)
		for (int column = x0; column < x1; ++column, ++all)
			same += p.at(static_cast<unsigned>(2 * column), static_cast<unsigned>(2 * row)) == colour ? 1 : 0;
	// The upper ends are left out and the rectangle must not be empty, since its size is the
	// divisor.
	return double(same) / all;
}

}

bool ProgramWindowTest::showsSiteBar(const Picture &p, std::string &why) const
{
	if (!showsWorldMap(p, data, why))
		return false;
	why = "no site bar";
	// The bar's colour is read from the picture itself at 100, 21. At least 192 of the 240 points
	// in that row must match, which leaves room for other colours along it.
	return shareOf(p, p.at(2 * 100, 2 * 21), 10, 250, 21, 22) >= 0.8;
}

bool ProgramWindowTest::placeFirstBase(XClient::WindowId window, Program &program, const std::string &name,
	const std::string &prefix, std::string &why)
{
	int px, py;
	if (!startingLandPixel(data, px, py, why))
		return false;
	Picture bar;
	if (!shootUntil(window, program, [&](const Picture &p, std::string &reason) { return showsSiteBar(p, reason); },
			prefix + "site-bar", why, 30000, &bar))
		return false;
	// Sent without the usual pause, as the screenshots that follow do the waiting; the pointer is
	// therefore noted by hand.
	x.click(window, px * 2 + 1, py * 2 + 1);
	pointerX = px;
	pointerY = py;
	// The name dialog (192 x 80 at 32, 60) grows from its middle: open once its corners cover the map.
	auto isNameDialog = [&](const Picture &p, std::string &reason) {
		reason = "no name dialog";
		// The points lie two pixels inside the dialog's edges: 32 + 2 = 34 and 223 - 2 = 221. One
		// that still shows the map means the dialog has not reached full size.
		for (const int cx : {34, 221})
			for (const int cy : {62, 137})
				if (sameAt(p, bar, cx, cy))
					return false;
		return true;
	};
	if (!shootUntil(window, program, isNameDialog, prefix + "base-name", why))
		return false;
	x.typeText(window, name);
	x.pressKey(window, XK_Return);
	auto noBar = [&](const Picture &p, std::string &reason) {
		if (!showsWorldMap(p, data, reason))
			return false;
		reason = "the site bar is still there";
		// Compared with the colour from the earlier picture, because the same point now shows the
		// map. Fewer than 120 of 240 matches count as gone.
		return shareOf(p, bar.at(2 * 100, 2 * 21), 10, 250, 21, 22) < 0.5;
	};
	return shootUntil(window, program, noBar, prefix + "base-placed", why);
}

void ProgramWindowTest::withRules(const std::function<void(Ruleset &)> &use)
{
	Options::declareOptions();
	Options::resetDefault();
	Options::dataFolder = data;
	Options::userFolder = user;
	const std::vector<std::string> oldSearch = Options::searchFolders;
	Options::searchFolders.clear();
	{
		Ruleset rules;
		const auto failures = rules.loadRulesets(Options::rulesets);
		// The message is built only when the check fails, so front() is not called on an empty
		// list.
		EXPECT_TRUE(failures.empty()) << failures.front().first << ": " << failures.front().second;
		if (failures.empty())
		{
			rules.sortLists();
			// The rules live only until the end of this block, so the callback must not keep
			// references to them.
			use(rules);
		}
	}
	Options::searchFolders = oldSearch;
	Options::resetDefault();
	Options::dataFolder.clear();
	Options::userFolder.clear();
}

void ProgramWindowTest::writeFixtureBattle(const std::function<void(Battlefield &)> &change)
{
	Options::declareOptions();
	Options::resetDefault();
	Fixtures::BattleFixture fixture(data);
	Battlefield &battle = fixture.standard();
	// The default argument is an empty function, and calling that would throw.
	if (change)
		change(battle);
	// A failed ASSERT in the callback only leaves the callback; without this a half-changed battle
	// would be saved.
	if (HasFatalFailure())
		return;
	fixture.writeSave(user, "Fixture.sav");
}

bool ProgramWindowTest::openLoadList(XClient::WindowId window, Program &program, const std::string &prefix,
	Picture *list)
{
	// The main menu: a pop-up in the middle of a black screen.
	auto isMainMenu = [](const Picture &p) {
		return p.width == 640 && showsBlack(p, 10, 10) && showsBlack(p, 310, 195) && !showsBlack(p, 160, 100)
			&& showsBlack(p, 160, 12);
	};
	if (!shootUntil(window, program, isMainMenu, prefix + "main-menu"))
		return false;
	click(window, 110, 128);
	// The main menu leaves both corners black, so colour there tells the full-screen list from it.
	if (!shootUntil(window, program,
			[](const Picture &p) { return p.width == 640 && !showsBlack(p, 10, 10) && !showsBlack(p, 310, 195); },
			prefix + "load-list", list))
		return false;
	// The list takes clicks once its first frame is up.
	sleepFor(300);
	return true;
}

bool ProgramWindowTest::openFirstSave(XClient::WindowId window, Program &program, const std::string &keepAs,
	Picture *screen)
{
	Picture list;
	if (!openLoadList(window, program, "", &list))
		return false;
	click(window, 40, 45);
	// The battle screen: the list gone, the map and the panel drawn.
	return shootUntil(window, program,
		[&](const Picture &p)
		{ return p.width == 640 && !sameAt(p, list, 10, 10) && !showsBlack(p, 260, 80) && !showsBlack(p, 230, 50); },
		keepAs, screen);
}

std::string ProgramWindowTest::quickSaveFile() const
{
	return user + "_quick_.asav";
}

std::vector<YAML::Node> ProgramWindowTest::quickSave() const
{
	const std::string save = quickSaveFile();
	if (!waitFor([&] { return PlatformFiles::fileExists(save); }, 10000))
		return {};
	// The file exists before it is complete, so it gets time to be finished before it is parsed.
	sleepFor(500);
	return YAML::LoadAllFromFile(save);
}

std::vector<YAML::Node> ProgramWindowTest::freshQuickSave(XClient::WindowId window)
{
	std::error_code error;
	// With the old file gone, finding one means that this key press wrote it.
	std::filesystem::remove(quickSaveFile(), error);
	press(window, XK_F5);
	return quickSave();
}

YAML::Node ProgramWindowTest::freshQuickSaveBattle(XClient::WindowId window, int milliseconds)
{
	const std::string save = quickSaveFile();
	std::error_code error;
	std::filesystem::remove(save, error);
	press(window, XK_F5);
	// The battle's depth is written last of all.
	std::string text;
	// Reads the file again until its last part is there, which is a firmer sign than a fixed
	// pause.
	waitFor([&] {
		text = PlatformFiles::fileExists(save) ? dir.read("user/" + Campaign::QUICKSAVE) : "";
		return text.find("depth:") != std::string::npos;
	}, milliseconds);
	const std::vector<YAML::Node> documents = YAML::LoadAll(text);
	// The battle is the second document. An empty text or another number of documents gives the
	// null node.
	return documents.size() == 2 ? documents[1]["battleGame"] : YAML::Node();
}

YAML::Node ProgramWindowTest::battleAtTurn(XClient::WindowId window, Program &program, int turn, int seconds)
{
	YAML::Node battle;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
	do
	{
		// Enter is pressed at least once, even when the battle is already at the turn.
		press(window, XK_Return);
		battle = freshQuickSaveBattle(window, 3000);
	} while (!(battle.IsMap() && battle["turn"].as<int>() == turn) && !program.exited()
		&& std::chrono::steady_clock::now() < deadline);
	// After a timeout or an exit this may be a null node or a battle at another turn, so the
	// caller has to check it.
	return battle;
}

}
