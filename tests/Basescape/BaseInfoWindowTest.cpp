#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include "Support/BaseScreenWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data, from a new campaign's world map to the base overview and
/// the screens it opens.
struct BaseInfoWindowTest : BaseScreenWindowTest
{
	BaseInfoWindowTest() : BaseScreenWindowTest("BaseInfo-screenshots") {}

};

TEST_F(BaseInfoWindowTest, TheOverviewShowsItsBarsAndOpensStoresTransfersAndCosts)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program));
	std::string why;
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	x.pressKey(window, XK_b);
	std::this_thread::sleep_for(std::chrono::milliseconds(600));
	auto any = [](const Picture &, std::string &) { return true; };
	ASSERT_TRUE(shootUntil(window, program, any, "base-screen", why)) << why;
	click(window, 250, 77);

	// The quarters bar at (166, 85): 28 people of 50 places at half a pixel each, a frame of
	// 26 pixels in colour 52 and a fill of 14 in colour 48.
	auto isOverview = [&](const Picture &p, std::string &reason) {
		const int left = 166, top = 85, middle = 87;
		for (int i = 0; i < 26; ++i)
		{
			if (!shows(p, left + i, top, 52))
			{
				reason = "the quarters frame stops at " + std::to_string(i);
				return false;
			}
		}
		if (shows(p, left + 26, top, 52))
		{
			reason = "the quarters frame is longer than 26";
			return false;
		}
		for (int i = 0; i < 14; ++i)
		{
			if (!shows(p, left + i, middle, 48))
			{
				reason = "the quarters fill stops at " + std::to_string(i);
				return false;
			}
		}
		if (shows(p, left + 14, middle, 48) || !shows(p, left + 25, middle, 52))
		{
			reason = "the quarters fill is not 14 long inside its frame";
			return false;
		}
		return true;
	};
	ASSERT_TRUE(shootUntil(window, program, isOverview, "base-information", why)) << why;

	// Each screen hides the overview's bar; its OK brings the overview back.
	auto isCovered = [&](const Picture &p, std::string &reason) {
		reason = "the overview is still showing";
		std::string ignored;
		return !isOverview(p, ignored);
	};
	const struct
	{
		const char *name;
		int buttonX, okX, okY;
		bool popup;
	} screens[] = {{"stores", 170, 160, 183, false}, {"transfers", 85, 160, 173, true}, {"monthly-costs", 264, 160, 179, false}};
	for (const auto &screen : screens)
	{
		click(window, screen.buttonX, 186);
		if (screen.popup)
			std::this_thread::sleep_for(std::chrono::milliseconds(800));
		ASSERT_TRUE(shootUntil(window, program, isCovered, screen.name, why)) << screen.name << ": " << why;
		click(window, screen.okX, screen.okY);
		ASSERT_TRUE(shootUntil(window, program, isOverview, std::string(screen.name) + "-closed", why))
			<< screen.name << ": " << why;
	}

	x.pressKey(window, XK_Escape);
	std::this_thread::sleep_for(std::chrono::milliseconds(400));
	x.pressKey(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map-again", why)) << why;
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
