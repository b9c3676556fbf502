#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include "Almanor/ArticleDefinition.h"
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Surface.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"
#include "Support/WindowProbe.h"
#include "fixtures/SampleData.h"

using namespace Orvane;

namespace
{

const char *const TITLE = "Orvane 1.0 Lumenfold 1.1";
/// Each palette of the palette file takes 774 bytes; the encyclopaedia's is the fourth.
const int PAL_BASESCAPE_OFFSET = 774, PAL_ALMANOR_OFFSET = 3 * 774;

/// A point of the 320 x 200 layout, which the 640 x 400 window shows twice as large.
struct Point
{
	int x, y;
};

/// The program on the sample data with a save in which the research the test needs is done.
struct AlmanorWindowTest : ::testing::Test
{
	TempDir dir;
	std::string data, user, config;
	XClient x;
	int shots = 0;
	/// The last place clicked, where the mouse pointer hides the picture.
	Point pointer = {0, 0};

	void SetUp() override
	{
		data = dir.path() + "data/";
		user = dir.path() + "user/";
		config = dir.path() + "config/";
		for (const std::string &folder : {data, user, config})
			ASSERT_TRUE(PlatformFiles::createFolder(folder));
		ASSERT_TRUE(x.ready()) << "no X display";
		ASSERT_TRUE(PlatformFiles::fileExists(programPath()));
		Fixtures::writeSampleData(data);
	}

	/// Writes "almanor.sav" to the user folder: a new campaign of the base rule set with the
	/// given research done. The names come from the rules the program itself loads.
	void writeSave(const std::vector<std::string> &research)
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = data;
		Options::userFolder = user;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		{
			Ruleset rules;
			ASSERT_TRUE(rules.loadRulesets(Options::rulesets).empty());
			rules.sortLists();
			Campaign *campaign = rules.newSave();
			for (const std::string &name : research)
			{
				const RuleResearch *topic = rules.getResearch(name);
				ASSERT_NE(topic, nullptr) << name;
				campaign->getDiscoveredResearch().push_back(topic);
			}
			campaign->setName(L"Almanor");
			campaign->save("almanor.sav");
			delete campaign;
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
		Options::userFolder.clear();
	}

	/// The research that opens the article whose picture is the one named.
	std::vector<std::string> requirementsOfPicture(const std::string &picture)
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::dataFolder = data;
		const std::vector<std::string> oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		std::vector<std::string> found;
		{
			Ruleset rules;
			rules.loadRulesets(Options::rulesets);
			rules.sortLists();
			for (const std::string &id : rules.getArticleIds())
			{
				const auto *article = dynamic_cast<const ArticleDefinitionTextImage *>(rules.getArticle(id));
				if (article != nullptr && article->getImageId() == picture)
					found = article->getRequirements();
			}
		}
		Options::searchFolders = oldSearch;
		Options::resetDefault();
		Options::dataFolder.clear();
		return found;
	}

	Surface picture(const std::string &file, bool body)
	{
		Surface surface(320, 200);
		if (body)
			surface.loadBdy(data + "GEOGRAPH/" + file);
		else
			surface.loadSpk(data + "GEOGRAPH/" + file);
		return surface;
	}

	void click(XClient::WindowId window, Point at)
	{
		pointer = at;
		x.click(window, at.x * 2 + 1, at.y * 2 + 1);
		// The next frame shows what the click opened.
		std::this_thread::sleep_for(std::chrono::milliseconds(600));
	}
	void press(XClient::WindowId window, XClient::Key key)
	{
		x.pressKey(window, key);
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
	}

	/// Takes screenshots until one passes the check, for as long as the time allows; the ones
	/// checked are kept in the build folder for a person to look at.
	bool shootUntil(XClient::WindowId window, Program &program,
		const std::function<bool(const Picture &, std::string &)> &check, const std::string &keepAs, std::string &why)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
			Picture taken;
			if (!waitFor([&] { return taken.load(shot); }, 2000))
				continue;
			const bool passed = check(taken, why);
			keep(shot, passed ? keepAs : keepAs + "-last-miss");
			if (passed)
			{
				std::error_code error;
				std::filesystem::remove("Almanor-screenshots/" + keepAs + "-last-miss.png", error);
				return true;
			}
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}
	static void keep(const std::string &shot, const std::string &name)
	{
		std::error_code error;
		std::filesystem::create_directories("Almanor-screenshots", error);
		std::filesystem::copy_file(shot, "Almanor-screenshots/" + name + ".png",
			std::filesystem::copy_options::overwrite_existing, error);
	}

	/// Whether a point is far enough from the mouse pointer to show the picture.
	bool clearOfPointer(int px, int py) const
	{
		return px < pointer.x - 4 || px > pointer.x + 16 || py < pointer.y - 4 || py > pointer.y + 24;
	}
};

/// The pixel of the layout point in the 640 x 400 screenshot.
bool shows(const Picture &p, int x, int y, const Palette &palette, int index)
{
	return p.is(static_cast<unsigned>(x * 2), static_cast<unsigned>(y * 2), palette.getColors()[index]);
}

bool black(const Picture &p, int x, int y)
{
	return p.black(static_cast<unsigned>(x * 2), static_cast<unsigned>(y * 2));
}

bool showsGroup(const Picture &p, int x, int y, const Palette &palette, int first)
{
	for (int i = first; i < first + 16; ++i)
	{
		if (shows(p, x, y, palette, i))
			return true;
	}
	return false;
}

TEST_F(AlmanorWindowTest, TheEncyclopaediaShowsTheDiscoveredArticlesFromTheWorldMap)
{
	const std::vector<std::string> palid = requirementsOfPicture("ALM_PAL.SPK");
	ASSERT_FALSE(palid.empty()) << "no article shows ALM_PAL.SPK";
	std::vector<std::string> research = {"STR_ALIEN_ALLOYS", "STR_BEAM_WEAPONS"};
	research.insert(research.end(), palid.begin(), palid.end());
	writeSave(research);
	ASSERT_TRUE(PlatformFiles::fileExists(user + "almanor.sav"));

	Palette geoscape, almanor, basescape;
	geoscape.loadDat(data + "GEODATA/PALETTES.DAT", 256, 0);
	almanor.loadDat(data + "GEODATA/PALETTES.DAT", 256, PAL_ALMANOR_OFFSET);
	basescape.loadDat(data + "GEODATA/PALETTES.DAT", 256, PAL_BASESCAPE_OFFSET);
	const Surface alien = picture("ALM_PAL.SPK", false);
	const Surface beam = picture("ALM_BEAM.SPK", false);
	const Surface backdrop = picture("UP030.BDY", true);
	Surface plain(320, 200);
	plain.loadScr(data + "GEOGRAPH/BACK10.SCR");

	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	XClient::WindowId window = 0;
	waitFor([&] { return (window = x.find(TITLE)) != 0 || program.exited(); }, 30000);
	ASSERT_NE(window, 0u) << "no window";

	// A pop-up of 256 columns from x 32 on the black screen, from row 20 on: the main menu.
	auto isPopUp = [](const Picture &p, std::string &why) {
		why = "not the expected pop-up";
		return p.width == 640 && black(p, 10, 10) && black(p, 310, 195) && !black(p, 160, 100) && black(p, 160, 12);
	};
	// The encyclopaedia's menu has its first section button where the list of a section has
	// only its window's background.
	auto isSections = [&](bool buttons) {
		return [&geoscape, buttons](const Picture &p, std::string &why) {
			why = buttons ? "not the section menu" : "not a section's list";
			return p.width == 640 && !black(p, 160, 12) && showsGroup(p, 60, 56, geoscape, 128) == buttons;
		};
	};
	std::string why;
	ASSERT_TRUE(shootUntil(window, program, isPopUp, "main-menu", why)) << why;

	// Load, the first save of the list, and the world map it opens on.
	click(window, {110, 128});
	auto isLoadList = [](const Picture &p, std::string &why) {
		why = "no full-screen list";
		return p.width == 640 && !black(p, 10, 10) && !black(p, 310, 195);
	};
	ASSERT_TRUE(shootUntil(window, program, isLoadList, "load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, {40, 45});
	// The world map: the globe on the left, the panel on the right with the face of its
	// first button and the round zoom control.
	auto isWorldMap = [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;

	// The encyclopaedia, Alien Life Forms, the only row: the Palid's drawing at the right.
	press(window, XK_u);
	ASSERT_TRUE(shootUntil(window, program, isSections(true), "almanor-menu", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, {160, 121});
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "life-forms", why)) << why;
	click(window, {160, 53});
	auto isPalid = [&](const Picture &p, std::string &reason) {
		for (int py = 24; py < 196; py += 6)
		{
			for (int px = 168; px < 316; px += 6)
			{
				if (clearOfPointer(px, py) && !shows(p, px, py, almanor, alien.getPixel(px, py)))
				{
					reason = "not the Palid's drawing at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
			}
		}
		return true;
	};
	EXPECT_TRUE(shootUntil(window, program, isPalid, "palid", why)) << why;

	// Back to the menu; Alien Artifacts, its only row: a text article over the plain backdrop.
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isSections(true), "almanor-menu-back", why)) << why;
	click(window, {160, 95});
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "artifacts", why)) << why;
	click(window, {160, 53});
	auto isAlloys = [&](const Picture &p, std::string &reason) {
		// Below the short body text.
		for (int py = 120; py < 198; py += 5)
		{
			for (int px = 2; px < 318; px += 5)
			{
				if (clearOfPointer(px, py) && !shows(p, px, py, almanor, plain.getPixel(px, py)))
				{
					reason = "not the plain backdrop at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
			}
		}
		return true;
	};
	EXPECT_TRUE(shootUntil(window, program, isAlloys, "alien-alloys", why)) << why;

	// Weapons and Equipment, its first row: the beam weapons drawing over
	// its backdrop, the buttons at the bottom right.
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isSections(true), "almanor-menu-back-again", why)) << why;
	click(window, {160, 82});
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "weapons", why)) << why;
	click(window, {160, 53});
	auto isBeam = [&](const Picture &p, std::string &reason) {
		int drawn = 0, through = 0;
		for (int py = 40; py < 176; py += 4)
		{
			for (int px = 6; px < 160; px += 4)
			{
				if (!clearOfPointer(px, py))
					continue;
				const Uint8 top = beam.getPixel(px, py);
				const Uint8 expected = top != 0 ? top : backdrop.getPixel(px, py);
				if (!shows(p, px, py, basescape, expected))
				{
					reason = "not the beam weapons picture at " + std::to_string(px) + "," + std::to_string(py);
					return false;
				}
				++(top != 0 ? drawn : through);
			}
		}
		// The top left, where other articles have their buttons, shows the backdrop.
		if (!shows(p, 12, 12, basescape, backdrop.getPixel(12, 12)))
		{
			reason = "something over the backdrop at the top left";
			return false;
		}
		// The OK button's bevel at the bottom right is in the shades of colour 2.
		bool button = false;
		for (int i = 0; i < 16 && !button; ++i)
			button = shows(p, 228, 180, basescape, i);
		reason = "no button at the bottom right";
		return button && drawn > 0 && through > 0;
	};
	EXPECT_TRUE(shootUntil(window, program, isBeam, "beam-weapons", why)) << why;

	// Article, list and menu closed: the world map; its key opens and closes the menu.
	press(window, XK_Escape);
	press(window, XK_Escape);
	press(window, XK_Escape);
	EXPECT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	press(window, XK_u);
	EXPECT_TRUE(shootUntil(window, program, isSections(true), "almanor-menu-again", why)) << why;
	press(window, XK_u);
	EXPECT_TRUE(shootUntil(window, program, isWorldMap, "almanor-menu-closed", why)) << why;

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

}
