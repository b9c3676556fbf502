#include <gtest/gtest.h>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <X11/keysym.h>
#include "Almanor/ArticleDefinition.h"
#include "Campaign/Campaign.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Surface.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// Each palette of the palette file takes 774 bytes; the encyclopaedia's is the fourth.
const int PAL_BASESCAPE_OFFSET = 774, PAL_ALMANOR_OFFSET = 3 * 774;

/// The program on the sample data with a save in which the research the test needs is done.
struct AlmanorWindowTest : ProgramWindowTest
{
	AlmanorWindowTest() : ProgramWindowTest("Almanor-screenshots", Misses::Apart) {}

	/// Writes "almanor.sav" to the user folder: a new campaign of the base rule set with the
	/// given research done. The names come from the rules the program itself loads.
	void writeSave(const std::vector<std::string> &research)
	{
		withRules([&](Ruleset &rules) {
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
		});
	}

	/// The research that opens the article whose picture is the one named.
	std::vector<std::string> requirementsOfPicture(const std::string &picture)
	{
		std::vector<std::string> found;
		withRules([&](Ruleset &rules) {
			for (const std::string &id : rules.getArticleIds())
			{
				const auto *article = dynamic_cast<const ArticleDefinitionTextImage *>(rules.getArticle(id));
				if (article != nullptr && article->getImageId() == picture)
					found = article->getRequirements();
			}
		});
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
};

bool black(const Picture &p, int x, int y)
{
	return p.black(static_cast<unsigned>(x * 2), static_cast<unsigned>(y * 2));
}

bool showsGroup(const Picture &p, int x, int y, const Palette &palette, int first)
{
	for (int i = first; i < first + 16; ++i)
	{
		if (ProgramWindowTest::shows(p, x, y, palette, i))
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
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";

	// A pop-up of 256 columns from x 32 on the black screen, from row 20 on: the main menu.
	auto isPopUp = [](const Picture &p, std::string &why) {
		why = "not the expected pop-up";
		return p.width == 640 && black(p, 10, 10) && black(p, 310, 195) && !black(p, 160, 100) && black(p, 160, 12);
	};
	// The encyclopaedia's menu has its first section button where the list of a section has
	// only its window's background.
	// The menu and the lists grow open over some frames and take no key or click until they
	// have: they count as shown once two screenshots in a row agree.
	auto isSections = [&](bool buttons) {
		return [&geoscape, buttons, previous = std::make_shared<Picture>()](const Picture &p, std::string &why) {
			why = buttons ? "not the section menu" : "not a section's list";
			const bool still = p.pixels == previous->pixels;
			*previous = p;
			return still && p.width == 640 && !black(p, 160, 12) && showsGroup(p, 60, 56, geoscape, 128) == buttons;
		};
	};
	std::string why;
	ASSERT_TRUE(shootUntil(window, program, isPopUp, "main-menu", why)) << why;

	// Load, the first save of the list, and the world map it opens on.
	click(window, 110, 128);
	auto isLoadList = [](const Picture &p, std::string &why) {
		why = "no full-screen list";
		return p.width == 640 && !black(p, 10, 10) && !black(p, 310, 195);
	};
	ASSERT_TRUE(shootUntil(window, program, isLoadList, "load-list", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 40, 45);
	// The world map: the globe on the left, the panel on the right with the face of its
	// first button and the round zoom control.
	auto isWorldMap = [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;

	// The encyclopaedia, Alien Life Forms, the only row: the Palid's drawing at the right.
	press(window, XK_u);
	ASSERT_TRUE(shootUntil(window, program, isSections(true), "almanor-menu", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	click(window, 160, 121);
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "life-forms", why)) << why;
	click(window, 160, 53);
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
	click(window, 160, 95);
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "artifacts", why)) << why;
	click(window, 160, 53);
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
	click(window, 160, 82);
	ASSERT_TRUE(shootUntil(window, program, isSections(false), "weapons", why)) << why;
	click(window, 160, 53);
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
