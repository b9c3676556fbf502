#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Support/BaseScreenWindowTest.h"
#include "fixtures/SampleBaseBits.h"

using namespace Orvane;

namespace
{

/// The program on the sample data with the first base laid out by hand.
struct FirstBaseSetUpWindowTest : BaseScreenWindowTest
{
	FirstBaseSetUpWindowTest() : BaseScreenWindowTest("FirstBaseSetUp-screenshots") {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(BaseScreenWindowTest::SetUp());
		dir.write("config/options.cfg", "options:\n  customInitialBase: true\n");
	}

	/// The middle of a cell of the base grid, in the layout.
	static int cellX(int x) { return x * 32 + 16; }
	static int cellY(int y) { return 8 + y * 32 + 16; }
	/// A row of the list of facilities to place.
	static int rowY(int row) { return 64 + 10 * row + 4; }
};

TEST_F(FirstBaseSetUpWindowTest, TheLiftAndTheStartingFacilitiesPlacedByHandAreInTheQuickSave)
{
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";
	// New Game, the site and the name: the lift's placement opens on an empty grid.
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program));
	const Fixtures::Canvas lift = Fixtures::sampleBaseBitsFrame(9), ground = Fixtures::sampleBaseBitsFrame(0);
	std::string why;
	auto isLiftPlacement = [&](const Picture &p, std::string &reason) {
		if (!p.lineHasText(0))
			reason = "no prompt on the top line";
		else if (!shows(p, 2 * 32 + 8, 8 + 2 * 32 + 8, ground.get(8, 8)) || !shows(p, 5 * 32 + 2, 8 + 5 * 32 + 2, ground.get(2, 2)))
			reason = "the grid is not empty ground";
		else
			return true;
		return false;
	};
	ASSERT_TRUE(shootUntil(window, program, isLiftPlacement, "lift-placement", why)) << why;

	// The lift at (2, 2): the base screen, with the list of what is left to place over it.
	click(window, cellX(2), cellY(2));
	std::this_thread::sleep_for(std::chrono::milliseconds(800));
	auto isStartList = [&](const Picture &p, std::string &reason) {
		reason = "no lift in cell (2, 2)";
		return shows(p, 2 * 32 + 8, 8 + 2 * 32 + 8, lift.get(8, 8));
	};
	ASSERT_TRUE(shootUntil(window, program, isStartList, "start-list", why)) << why;

	// Each beside one placed before, as the rules' own layout has them. The list starts
	// with the three aircraft bays, then the barracks, radar, depot, laboratory and shop;
	// each placement drops its row.
	const std::vector<std::pair<int, std::pair<int, int>>> placements = {{3, {2, 1}}, {3, {3, 1}}, {3, {1, 2}},
		{3, {3, 2}}, {3, {1, 3}}, {0, {0, 0}}, {0, {4, 0}}, {0, {0, 4}}};
	auto keep = [](const Picture &, std::string &) { return true; };
	for (size_t n = 0; n < placements.size(); ++n)
	{
		click(window, 240, rowY(placements[n].first));
		std::this_thread::sleep_for(std::chrono::milliseconds(400));
		if (n == 0)
		{
			ASSERT_TRUE(shootUntil(window, program, keep, "place-barracks", why)) << why;
		}
		click(window, cellX(placements[n].second.first), cellY(placements[n].second.second));
		std::this_thread::sleep_for(std::chrono::milliseconds(800));
		if (n == 0)
		{
			ASSERT_TRUE(shootUntil(window, program, keep, "barracks-placed", why)) << why;
		}
	}
	// The last placement ends the set-up on the world map.
	auto isWorldMap = [&](const Picture &p, std::string &reason) { return showsWorldMap(p, data, reason); };
	ASSERT_TRUE(shootUntil(window, program, isWorldMap, "world-map", why)) << why;

	const std::vector<YAML::Node> documents = freshQuickSave(window);
	ASSERT_EQ(documents.size(), 2u) << "no quick save";
	const YAML::Node facilities = documents[1]["bases"][0]["facilities"];
	ASSERT_TRUE(facilities.IsSequence()) << quickSaveFile();
	std::map<std::pair<int, int>, std::string> placed;
	for (const YAML::Node &facility : facilities)
	{
		placed[{facility["x"].as<int>(), facility["y"].as<int>()}] = facility["type"].as<std::string>();
		EXPECT_EQ(facility["buildTime"].as<int>(0), 0) << facility["type"].as<std::string>();
	}
	const std::map<std::pair<int, int>, std::string> layout = {{{2, 2}, "STR_ACCESS_LIFT"},
		{{2, 1}, "STR_BARRACKS"}, {{3, 1}, "STR_SHORT_RANGE_RADAR"}, {{1, 2}, "STR_SUPPLY_DEPOT"},
		{{3, 2}, "STR_RESEARCH_LAB"}, {{1, 3}, "STR_FABRICATION_SHOP"}, {{0, 0}, "STR_AIRCRAFT_BAY"},
		{{4, 0}, "STR_AIRCRAFT_BAY"}, {{0, 4}, "STR_AIRCRAFT_BAY"}};
	EXPECT_EQ(facilities.size(), 9u);
	EXPECT_EQ(placed, layout);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
