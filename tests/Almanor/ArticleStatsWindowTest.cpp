#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <sys/wait.h>
#include <X11/keysym.h>
#include "Campaign/Campaign.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// Each palette of the palette file takes 774 bytes, in the order geoscape, basescape,
/// graphs, encyclopaedia, battle encyclopaedia.
const int PALETTE_SIZE = 774;

/// A box of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
struct Box
{
	int x, y, w, h;
	bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

/// The program on the sample data, opened from the world map of a new campaign; every check
/// looks only at what the encyclopaedia itself draws, not at what lies below it.
struct ArticleStatsWindowTest : ProgramWindowTest
{
	Palette geoscape, basescape, almanor, battlepedia, backgrounds;

	ArticleStatsWindowTest() : ProgramWindowTest("ArticleStats-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		const std::string palettes = data + "GEODATA/PALETTES.DAT";
		geoscape.loadDat(palettes, 256, 0);
		basescape.loadDat(palettes, 256, PALETTE_SIZE);
		almanor.loadDat(palettes, 256, 3 * PALETTE_SIZE);
		battlepedia.loadDat(palettes, 256, 4 * PALETTE_SIZE);
		backgrounds.loadDat(data + "GEODATA/BACKPALS.DAT", 128, 0);
	}

	/// Screenshots of the whole display only, until one passes the check.
	bool shootUntil(XClient::WindowId window, Program &program, const Check &check, const std::string &keepAs,
		std::string &why, int seconds = 30)
	{
		return ProgramWindowTest::shootUntil(window, program,
			[&](const Picture &p, std::string &reason) { return p.width == 640 && check(p, reason); }, keepAs, why,
			seconds * 1000);
	}

	/// The colour of a pixel of a pop-up's picture as the encyclopaedia's menus show it: their
	/// palette with the first background block over the colours 224 to 239.
	SDL_Color menuColor(int index) const
	{
		return index >= 224 && index < 240 ? backgrounds.getColors()[index - 224] : geoscape.getColors()[index];
	}

	/// Whether the picture shows the article's picture at the points of the box, in steps.
	bool showsPicture(const Picture &p, const Surface &picture, const Palette &palette, Box box, std::string &why) const
	{
		for (int py = box.y; py < box.y + box.h; py += 4)
		{
			for (int px = box.x; px < box.x + box.w; px += 4)
			{
				if (clearOfPointer(px, py) && !shows(p, px, py, palette, picture.getPixel(px, py)))
				{
					why = "not the article's picture at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
			}
		}
		return true;
	}
	/// How many points of the box show the colours a text of that colour is drawn in.
	static int textPoints(const Picture &p, const Palette &palette, int color, Box box)
	{
		int count = 0;
		for (int py = box.y; py < box.y + box.h; ++py)
			for (int px = box.x; px < box.x + box.w; ++px)
				count += shows(p, px, py, palette, color + 1) || shows(p, px, py, palette, color + 2);
		return count;
	}

	Surface loadPicture(const std::string &file) const
	{
		Surface surface(320, 200);
		surface.loadSpk(data + "GEOGRAPH/" + file);
		return surface;
	}
};

TEST_F(ArticleStatsWindowTest, TheStatisticsArticlesShowTheirFiguresFromTheWorldMap)
{
	int bayShape = -1;
	withRules([&](Ruleset &rules) {
		const RuleBaseFacility *bay = rules.getBaseFacility("STR_AIRCRAFT_BAY");
		ASSERT_NE(bay, nullptr);
		ASSERT_EQ(bay->getSize(), 2);
		bayShape = bay->getSpriteShape();
		Campaign *campaign = rules.newSave();
		campaign->setName(L"Statistics");
		campaign->save("statistics.sav");
		delete campaign;
	});
	ASSERT_TRUE(PlatformFiles::fileExists(user + "statistics.sav"));
	const Surface kestrel = loadPicture("ALM_KST.SPK"), talon = loadPicture("ALM_TLN.SPK"), pod = loadPicture("ALM_LMP.SPK");
	Surface back01(320, 200);
	back01.loadScr(data + "GEOGRAPH/BACK01.SCR");
	SpriteSet baseBits(32, 40);
	baseBits.loadPck(data + "GEOGRAPH/BASEBITS.PCK", data + "GEOGRAPH/BASEBITS.TAB");

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	std::string why;

	// The main menu: a pop-up on the black screen.
	auto isMainMenu = [](const Picture &p, std::string &reason) {
		reason = "not the main menu";
		return p.black(20, 20) && p.black(620, 390) && !p.black(320, 200);
	};
	ASSERT_TRUE(shootUntil(window, program, isMainMenu, "main-menu", why)) << why;
	click(window, 110, 128);
	auto isLoadList = [](const Picture &p, std::string &reason) {
		reason = "no full-screen list";
		return !p.black(20, 20) && !p.black(620, 390);
	};
	ASSERT_TRUE(shootUntil(window, program, isLoadList, "load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);

	// The encyclopaedia's pop-ups: their window's picture at its edges, and the section
	// buttons on the menu where the list has none.
	auto isPopUp = [&](const Picture &p, bool menu, std::string &reason) {
		for (int py = 20; py < 180; py += 20)
		{
			for (int px : {38, 282})
			{
				if (clearOfPointer(px, py) &&
					!p.is(static_cast<unsigned>(px * 2), static_cast<unsigned>(py * 2), menuColor(back01.getPixel(px, py))))
				{
					reason = "no encyclopaedia window at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
			}
		}
		int buttons = 0;
		for (int i = 0; i < 9; ++i)
		{
			for (int c = 128; c < 144; ++c)
			{
				if (shows(p, 60, 56 + 13 * i, geoscape, c))
				{
					++buttons;
					break;
				}
			}
		}
		reason = menu ? "not the section menu" : "not a section's list";
		return menu ? buttons == 9 : buttons < 3;
	};
	auto isMenu = [&](const Picture &p, std::string &reason) { return isPopUp(p, true, reason); };
	auto isList = [&](const Picture &p, std::string &reason) { return isPopUp(p, false, reason); };

	// The encyclopaedia key works on the world map once the save has opened it.
	bool opened = false;
	for (int attempt = 0; attempt < 4 && !opened; ++attempt)
	{
		press(window, XK_u);
		opened = shootUntil(window, program, isMenu, "almanor-menu", why, 8);
	}
	ASSERT_TRUE(opened) << why;

	// Keru Craft and Armament, its first row: the Kestrel over its picture, its figures in
	// the box of its article.
	click(window, 160, 56);
	ASSERT_TRUE(shootUntil(window, program, isList, "craft-list", why)) << why;
	click(window, 160, 53);
	const Box stats = {5, 40, 150, 72};
	auto isCraft = [&](const Surface &picture, const char *name) {
		return [&, name](const Picture &p, std::string &reason) {
			if (!showsPicture(p, picture, almanor, {168, 24, 146, 86}, reason))
				return false;
			// The figures in 239 and their values in 244 fill the box, and nothing of those
			// colours lies beside or below it on the panel.
			const int inside = textPoints(p, almanor, 239, stats) + textPoints(p, almanor, 244, stats);
			const int outside = textPoints(p, almanor, 239, {155, 40, 7, 74}) + textPoints(p, almanor, 239, {2, 112, 160, 3});
			reason = std::string(name) + ": " + std::to_string(inside) + " points of figures, " +
				std::to_string(outside) + " outside their box";
			return inside > 400 && outside == 0;
		};
	};
	EXPECT_TRUE(shootUntil(window, program, isCraft(kestrel, "Kestrel"), "kestrel", why)) << why;

	// Next: the Talon, then, the other craft not being researched, the first craft weapon.
	click(window, 90, 12);
	EXPECT_TRUE(shootUntil(window, program, isCraft(talon, "Talon"), "talon", why)) << why;
	click(window, 90, 12);
	auto isPod = [&](const Picture &p, std::string &reason) {
		if (!showsPicture(p, pod, battlepedia, {214, 24, 100, 46}, reason))
			return false;
		reason = "no figures of the weapon";
		return textPoints(p, battlepedia, 239, {5, 80, 250, 64}) > 300 && textPoints(p, battlepedia, 244, {185, 80, 70, 64}) > 50;
	};
	EXPECT_TRUE(shootUntil(window, program, isPod, "lance-missile-pod", why)) << why;

	// Back to the menu; Weapons and Equipment, its first row: the carbine, whose magazine's
	// slot shows its damage type and, in red, its power of two digits.
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isMenu, "almanor-menu-back", why)) << why;
	click(window, 160, 82);
	ASSERT_TRUE(shootUntil(window, program, isList, "weapons-list", why)) << why;
	click(window, 160, 53);
	auto isCarbine = [&](const Picture &p, std::string &reason) {
		const int type = textPoints(p, battlepedia, 239, {194, 20, 82, 16});
		int left = 320, right = -1, red = 0;
		for (int py = 40; py < 57; ++py)
		{
			for (int px = 194; px < 276; ++px)
			{
				if (shows(p, px, py, battlepedia, 33) || shows(p, px, py, battlepedia, 34))
				{
					++red;
					left = std::min(left, px);
					right = std::max(right, px);
				}
			}
		}
		reason = "slot 0: " + std::to_string(type) + " points of damage type, " + std::to_string(red) +
			" of power from " + std::to_string(left) + " to " + std::to_string(right);
		// Two digits of the big font, centred on the slot.
		return type > 40 && red > 30 && right - left >= 10 && right - left <= 20 && left + right >= 2 * 235 - 8 &&
			left + right <= 2 * 235 + 8 && textPoints(p, battlepedia, 32, {194, 89, 82, 17}) == 0;
	};
	EXPECT_TRUE(shootUntil(window, program, isCarbine, "carbine", why)) << why;

	// Back to the menu; Base Facilities, the sixth row: the aircraft bay's four shape frames
	// in a square from the corner of its picture.
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isMenu, "almanor-menu-back-again", why)) << why;
	click(window, 160, 108);
	ASSERT_TRUE(shootUntil(window, program, isList, "facilities-list", why)) << why;
	click(window, 160, 103);
	Surface frames(64, 64);
	for (int n = 0; n < 4; ++n)
	{
		Surface *frame = baseBits.getFrame(bayShape + n);
		ASSERT_NE(frame, nullptr) << bayShape + n;
		frame->setX(32 * (n % 2));
		frame->setY(32 * (n / 2));
		frame->blit(&frames);
	}
	auto isBay = [&](const Picture &p, std::string &reason) {
		int drawn = 0;
		for (int py = 0; py < 64; py += 2)
		{
			for (int px = 0; px < 64; px += 2)
			{
				const Uint8 expected = frames.getPixel(px, py);
				if (expected == 0 || !clearOfPointer(232 + px, 16 + py))
					continue;
				if (!shows(p, 232 + px, 16 + py, basescape, expected))
				{
					reason = "not the bay's frames at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
				++drawn;
			}
		}
		reason = "no frames";
		return drawn > 200;
	};
	EXPECT_TRUE(shootUntil(window, program, isBay, "aircraft-bay", why)) << why;

	// Article, list and menu closed: the world map, whose key opens the menu again.
	press(window, XK_Escape);
	press(window, XK_Escape);
	press(window, XK_Escape);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	press(window, XK_u);
	EXPECT_TRUE(shootUntil(window, program, isMenu, "almanor-menu-again", why)) << why;

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

}
