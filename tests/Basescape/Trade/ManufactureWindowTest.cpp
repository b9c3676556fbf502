#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <string>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/PlatformFiles.h"
#include "Rules/RuleManufacture.h"
#include "Rules/Ruleset.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data, from a new campaign's base screen into its manufacture.
struct ManufactureWindowTest : ProgramWindowTest
{
	ManufactureWindowTest() : ProgramWindowTest("Basescape-screenshots") {}

	/// The row of the rule in the production list of a new campaign's first base, as the
	/// program's own rules give it; -1 when it is not offered.
	int listRow(const std::string &name)
	{
		int row = -1;
		withRules([&](Ruleset &rules) {
			std::unique_ptr<Campaign> campaign(rules.newSave());
			std::vector<const RuleManufacture *> startable;
			campaign->listStartableManufacture(campaign->getBases()->front(), &rules, startable);
			for (size_t i = 0; i < startable.size(); ++i)
				if (startable[i]->getName() == name)
					row = static_cast<int>(i);
		});
		return row;
	}
	/// The current funds in a save's documents.
	static int lastFunds(const std::vector<YAML::Node> &documents)
	{
		if (documents.size() != 2 || !documents[1]["funds"].IsSequence() || documents[1]["funds"].size() == 0)
			return -1;
		const YAML::Node funds = documents[1]["funds"];
		return funds[funds.size() - 1].as<int>();
	}
};

TEST_F(ManufactureWindowTest, AProductionStartedFromTheBaseScreenIsInTheQuickSave)
{
	const int row = listRow("STR_SMOKE_CANISTER_PACK");
	// The list shows eight rows of ten pixels.
	ASSERT_GE(row, 0);
	ASSERT_LT(row, 8);
	Program program(data, user, config);
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u) << "no window";

	// The main menu, the difficulty choice, the world map and its bases key.
	ASSERT_NO_FATAL_FAILURE(startCampaign(window, program, "manufacture-"));
	ASSERT_TRUE(shootUntil(window, program,
		[](const Picture &p) { return !p.black(256, 200) && !p.black(600, 10) && !p.black(600, 320); },
		"manufacture-world-map"));
	// The funds of the new campaign, from a quick save before the production.
	const std::string save = quickSaveFile();
	press(window, XK_F5);
	const std::vector<YAML::Node> before = quickSave();
	ASSERT_FALSE(before.empty()) << "no quick save";
	const int funds = lastFunds(before);
	ASSERT_TRUE(PlatformFiles::deleteFile(save));
	// Each step once the screen it opens has come to rest: the list's window and the
	// allocation's open after half a second, and a pop-up takes no click while it grows.
	const auto clickAt = [&](int px, int py, unsigned button = 1) {
		return [this, window, px, py, button] { click(window, px, py, button, 0); };
	};
	ASSERT_TRUE(settleAfter(window, program, [&] { x.pressKey(window, XK_b); }, "manufacture-base"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(250, 142), "manufacture-current"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 184), "manufacture-list"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(80, 70 + 10 * row + 4), "manufacture-requirements"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(236, 163), "manufacture-allocation"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(138, 116, 3), "manufacture-assigned"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(236, 158), "manufacture-list-again"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(160, 162), "manufacture-running"));
	ASSERT_TRUE(settleAfter(window, program, clickAt(238, 184), "manufacture-base-again"));
	// The world map's clock runs: it never keeps still.
	x.pressKey(window, XK_Escape);
	ASSERT_TRUE(shootUntil(window, program,
		[&](const Picture &p) {
			std::string reason;
			return showsWorldMap(p, data, reason);
		},
		"manufacture-world-map-again"));
	press(window, XK_F5);

	const std::vector<YAML::Node> documents = quickSave();
	ASSERT_EQ(documents.size(), 2u) << "no quick save";
	const YAML::Node productions = documents[1]["bases"][0]["productions"];
	ASSERT_TRUE(productions.IsSequence()) << save;
	ASSERT_EQ(productions.size(), 1u);
	EXPECT_EQ(productions[0]["item"].as<std::string>(), "STR_SMOKE_CANISTER_PACK");
	EXPECT_EQ(productions[0]["amount"].as<int>(), 1);
	EXPECT_EQ(productions[0]["assigned"].as<int>(), 10);
	EXPECT_EQ(lastFunds(documents), funds - 400);
	program.signal(SIGTERM);
	EXPECT_TRUE(waitFor([&] { return program.exited(); }, 10000));
}

}
