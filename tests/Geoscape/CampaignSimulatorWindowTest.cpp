/*
 * Plays two months without a window, then has the real program load that save and write a quick
 * save of its own, to show that the two agree. The fixture makes the save before the program
 * starts, so that it is in the user folder for the load list, and keeps its parsed YAML as the
 * expected side.
 */
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Campaign.h"
#include "Engine/Language.h"
#include "Geoscape/CampaignSimulator.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"
#include "Support/WindowProbe.h"

using namespace Orvane;

namespace
{

/// Two months of the headless campaign on the sample data, saved in the user folder.
struct CampaignSimulatorWindowTest : ProgramWindowTest
{
	std::vector<YAML::Node> simulated;

	CampaignSimulatorWindowTest() : ProgramWindowTest("Geoscape-screenshots") {}

	void SetUp() override
	{
		ProgramWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		withRules([&](Ruleset &rules) {
			const LandMap land = LandMap::fromWorldFile(data + "GEODATA/WORLD.DAT");
			const Language language;
			CampaignSimulator sim(rules, land, language);
			const double degree = 3.141592653589793 / 180;
			const std::pair<double, double> berlin{13.4 * degree, -52.5 * degree};
			sim.start(23, &berlin);
			ASSERT_TRUE(sim.runUntilMonths(2));
			sim.getCampaign().setName(L"Simulated");
			sim.getCampaign().save("Simulated.sav");
		});
		// Two documents are expected: the first holds the time, the second the campaign with its
		// funds and UFOs.
		simulated = YAML::LoadAll(dir.read("user/Simulated.sav"));
	}

	static std::set<int> ufoIds(const YAML::Node &campaign)
	{
		std::set<int> ids;
		// As a set, the ids compare without regard to the order in which the UFOs were saved.
		for (const YAML::Node &ufo : campaign["ufos"])
			ids.insert(ufo["id"].as<int>(0));
		return ids;
	}
};

TEST_F(CampaignSimulatorWindowTest, TheGameLoadsASimulatedCampaignAndGoesOnFromIt)
{
	ASSERT_EQ(simulated.size(), 2u);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(openLoadList(window, program, "simulated-"));
	click(window, 40, 45);
	std::string why;
	ASSERT_TRUE(shootUntil(window, program, [&](const Picture &p, std::string &why) { return showsWorldMap(p, data, why); },
		"simulated-loaded", why)) << why;

	// The clock at its slowest has moved a few minutes at most: the same day and hour, funds and UFOs.
	const std::vector<YAML::Node> quick = freshQuickSave(window);
	ASSERT_EQ(quick.size(), 2u) << "no quick save";
	// The defaults differ, -1 against -2, so a field missing from both saves fails instead of
	// comparing equal.
	for (const char *field : {"year", "month", "day", "hour"})
		EXPECT_EQ(quick[0]["time"][field].as<int>(-1), simulated[0]["time"][field].as<int>(-2)) << field;
	EXPECT_EQ(quick[1]["monthsPassed"].as<int>(-1), 2);
	EXPECT_EQ(quick[1]["funds"].as<std::vector<int>>(), simulated[1]["funds"].as<std::vector<int>>());
	EXPECT_EQ(ufoIds(quick[1]), ufoIds(simulated[1]));

	x.close(window);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 30000));
}

}
