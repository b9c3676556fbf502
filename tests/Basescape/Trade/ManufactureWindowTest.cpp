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
	press(window, XK_b);
	ASSERT_TRUE(shoot(window, program, "manufacture-base"));
	click(window, 250, 142);
	ASSERT_TRUE(shoot(window, program, "manufacture-current"));
	// The list's window opens in half a second, and so does the allocation's.
	click(window, 80, 184, 1, 800);
	ASSERT_TRUE(shoot(window, program, "manufacture-list"));
	click(window, 80, 70 + 10 * row + 4);
	ASSERT_TRUE(shoot(window, program, "manufacture-requirements"));
	click(window, 236, 163, 1, 800);
	ASSERT_TRUE(shoot(window, program, "manufacture-allocation"));
	click(window, 138, 116, 3);
	ASSERT_TRUE(shoot(window, program, "manufacture-assigned"));
	click(window, 236, 158);
	ASSERT_TRUE(shoot(window, program, "manufacture-list-again"));
	click(window, 160, 162);
	ASSERT_TRUE(shoot(window, program, "manufacture-running"));
	click(window, 238, 184);
	press(window, XK_Escape);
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
