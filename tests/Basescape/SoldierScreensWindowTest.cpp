#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Support/BaseScreenWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data, from a new campaign's world map to its soldiers.
struct SoldierScreensWindowTest : BaseScreenWindowTest
{
	SoldierScreensWindowTest() : BaseScreenWindowTest("Soldiers-screenshots") {}

	/// Whether a pixel of the band of the layout shows one of the palette's colours first .. last.
	bool inkIn(const Picture &p, int left, int top, int width, int height, int first, int last) const
	{
		for (int py = top; py < top + height; ++py)
			for (int px = left; px < left + width; ++px)
				for (int index = first; index <= last; ++index)
					if (shows(p, px, py, index))
						return true;
		return false;
	}
};

TEST_F(SoldierScreensWindowTest, SackingASoldierLeavesSevenInTheQuickSave)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program));
	std::string why;
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;


	// Each screen is used once it has come to rest: a click that comes while it opens is lost.
	const auto clickAt = [&](int px, int py) { return [this, window, px, py] { click(window, px, py, 1, 0); }; };
	ASSERT_TRUE(settleAfter(window, program, [&] { x.pressKey(window, XK_b); }, "base-screen"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(250, 90), "soldier-list"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(40, 44), "soldier-info"));
	click(window, 94, 40);
	ASSERT_TRUE(settleAfter(window, program, clickAt(290, 40), "sack"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(122, 123), "sacked"));
	click(window, 185, 40);
	// The armour window grows open; its list of rows of 8 at (73, 88) holds the plain
	// armour alone, in colour 208 and the shades above it.
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	auto oneRow = [&](const Picture &p, std::string &reason) {
		if (!inkIn(p, 81, 89, 110, 7, 208, 215))
			reason = "the first row is empty";
		else if (inkIn(p, 81, 97, 150, 7, 208, 215))
			reason = "the second row holds text";
		else
			return true;
		return false;
	};
	ASSERT_TRUE(shootUntil(window, program, oneRow, "armour", why)) << why;
	ASSERT_TRUE(settleAfter(window, program, clickAt(160, 144), "armour-chosen"));
	click(window, 54, 40);
	ASSERT_TRUE(settleAfter(window, program, clickAt(82, 184), "memorial"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(160, 184), "memorial-closed"));
	press(window, XK_Escape);
	press(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	press(window, XK_F5);

	const std::vector<YAML::Node> documents = quickSave();
	ASSERT_EQ(documents.size(), 2u);
	const YAML::Node soldiers = documents[1]["bases"][0]["soldiers"];
	ASSERT_TRUE(soldiers.IsSequence());
	EXPECT_EQ(soldiers.size(), 7u);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
