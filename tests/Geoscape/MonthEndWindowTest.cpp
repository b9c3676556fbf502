#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Support/FirstBaseSite.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// A new campaign on the sample data played at a day a tick, every notice on the way
/// closed, until its first month has ended.
struct MonthEndWindowTest : ProgramWindowTest
{
	MonthEndWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	/// The campaign part of the quick save, once it can be read whole.
	bool readQuickSave(YAML::Node &campaign)
	{
		try
		{
			const std::vector<YAML::Node> docs = YAML::LoadAll(dir.read("user/_quick_.asav"));
			if (docs.size() != 2 || !docs[1]["monthsPassed"])
				return false;
			campaign = docs[1];
			return true;
		}
		catch (const std::exception &)
		{
			return false;
		}
	}
};

TEST_F(MonthEndWindowTest, TheFirstMonthEndsWithItsReportAndTheAliensAtWork)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	// New Game, OK: the world map with the first base placed.
	ASSERT_NO_FATAL_FAILURE(openNewCampaign(window, program, "month-end-"));
	std::string why;
	ASSERT_TRUE(placeFirstBase(window, program, "Alpha", "month-end-", why)) << why;
	auto worldMap = [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); };
	ASSERT_TRUE(shootUntil(window, program, worldMap, "month-end-start", why)) << why;

	// A day a tick; every notice closed by its key; a quick save now and then, until one
	// holds the month's end.
	x.pressKey(window, XK_6);
	YAML::Node saved;
	bool reported = false;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
	while (std::chrono::steady_clock::now() < end && !program.exited())
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		std::filesystem::remove(quickSaveFile());
		x.pressKey(window, XK_F5);
		std::this_thread::sleep_for(std::chrono::milliseconds(300));
		if (readQuickSave(saved) && saved["monthsPassed"].as<int>() >= 1)
		{
			reported = true;
			break;
		}
		// Enter closes a notice with an OK, Escape one with only a close button (or opens
		// the world map's menu, which the next Escape closes again).
		x.pressKey(window, XK_Return);
		std::this_thread::sleep_for(std::chrono::milliseconds(200));
		x.pressKey(window, XK_Escape);
	}
	ASSERT_TRUE(reported) << "no quick save after the month's end";
	EXPECT_EQ(saved["monthsPassed"].as<int>(), 1);
	ASSERT_TRUE(saved["alienMissions"].IsSequence());
	ASSERT_GE(saved["alienMissions"].size(), 2u);
	for (const YAML::Node &mission : saved["alienMissions"])
		EXPECT_GT(mission["uniqueID"].as<int>(0), 0);
	EXPECT_EQ(saved["funds"].size(), 2u);
	EXPECT_TRUE(shootUntil(window, program, worldMap, "month-end-february", why)) << why;

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
