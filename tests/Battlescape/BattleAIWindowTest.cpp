#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <X11/keysym.h>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Support/ProgramWindowTest.h"

using namespace Orvane;

namespace
{

/// The program on the sample data with the minds' trace on, opened on a save of the
/// fixture's battle.
struct BattleAIWindowTest : ProgramWindowTest
{
	BattleAIWindowTest() : ProgramWindowTest("BattleAI-screenshots", Misses::Apart) {}

	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
		ASSERT_NO_FATAL_FAILURE(writeFixtureBattle());
	}
};

}

TEST_F(BattleAIWindowTest, TheEndOfTheTurnRunsTheAliensAndCiviliansAndSendsAliensOnPatrol)
{
	Program program(data, user, config, {"-traceAI", "true"});
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(openFirstSave(window, program, "stand-in"));

	// The end-turn key; the pop-ups are closed and the quick save asked for until turn 2's comes.
	press(window, XK_BackSpace);
	const YAML::Node battle = battleAtTurn(window, program, 2);
	ASSERT_TRUE(battle.IsMap()) << "no quick save after the turn";
	EXPECT_EQ(battle["turn"].as<int>(), 2);
	// Kept for a person to look at where the units went.
	EXPECT_TRUE(shootUntil(window, program, [](const Picture &p) { return p.width == 640; }, "turn-two"));

	const std::string log = dir.read("user/orvane.log");
	std::error_code error;
	std::filesystem::copy_file(user + "orvane.log", "BattleAI-screenshots/orvane.log",
		std::filesystem::copy_options::overwrite_existing, error);
	EXPECT_NE(log.find("known enemies visible"), std::string::npos) << log.substr(log.size() - std::min<size_t>(log.size(), 3000));
	EXPECT_NE(log.find("Civilian Unit has "), std::string::npos);
	// Every alien in play has a mind; those on patrol have walked from where the save put them
	// or name the node they head for, which the save keeps marked as taken.
	// An alien that lay unconscious wakes at the new turn and gets its mind on its own turn.
	std::map<int, std::string> start;
	std::map<int, int> startStatus;
	for (const YAML::Node &unit : YAML::LoadAllFromFile(user + "Fixture.sav").at(1)["battleGame"]["units"])
	{
		start[unit["id"].as<int>()] = YAML::Dump(unit["position"]);
		startStatus[unit["id"].as<int>()] = unit["status"].as<int>();
	}
	const YAML::Node nodes = battle["nodes"];
	// An alien that saw a soldier may have turned to attacking or hiding instead.
	int patrolling = 0, engaged = 0;
	for (const YAML::Node &unit : battle["units"])
	{
		if (unit["faction"].as<int>() != Battlefield::SIDE_HOSTILE || unit["status"].as<int>() >= 6
			|| startStatus[unit["id"].as<int>()] >= 6)
			continue;
		ASSERT_TRUE(unit["AI"].IsMap());
		if (unit["AI"]["AIMode"].as<int>() != 0)
		{
			++engaged;
			continue;
		}
		const int to = unit["AI"]["toNode"].as<int>();
		if (to >= 0)
		{
			ASSERT_LT(size_t(to), nodes.size());
			EXPECT_TRUE(nodes[size_t(to)]["allocated"].as<bool>());
			++patrolling;
		}
		else if (YAML::Dump(unit["position"]) != start[unit["id"].as<int>()])
			++patrolling;
	}
	EXPECT_GT(patrolling + engaged, 0);

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}

TEST_F(BattleAIWindowTest, AnAlienFacingASoldierInTheOpenPlansToShootAtIt)
{
	// The Palid leader with its ion rifle out on the road, the rover south-west of it on the
	// grass and known to the aliens.
	ASSERT_NO_FATAL_FAILURE(writeFixtureBattle(
		[](Battlefield &battle)
		{
			for (CombatUnit *unit : battle.getUnits())
			{
				if (unit->getType() == "STR_PALID_LEADER")
				{
					unit->setPosition(Position(4, 5, 0));
					unit->setDirection(4);
				}
				if (unit->getFaction() == CombatUnit::FACTION_PLAYER)
					unit->setTurnsSinceSpotted(0);
			}
		}));
	Program program(data, user, config, {"-traceAI", "true"});
	ASSERT_TRUE(program.started());
	const XClient::WindowId window = waitForWindow(program);
	ASSERT_NE(window, 0u);
	ASSERT_TRUE(openFirstSave(window, program, "attack"));

	press(window, XK_BackSpace);
	const YAML::Node battle = battleAtTurn(window, program, 2);
	ASSERT_TRUE(battle.IsMap()) << "no quick save after the turn";
	const std::string log = dir.read("user/orvane.log");
	std::error_code error;
	std::filesystem::copy_file(user + "orvane.log", "BattleAI-screenshots/attack.log",
		std::filesystem::copy_options::overwrite_existing, error);
	EXPECT_NE(log.find("Attack estimation desires to shoot at (3,7,0)"), std::string::npos)
		<< log.substr(log.size() - std::min<size_t>(log.size(), 3000));

	x.close(window);
	ASSERT_TRUE(waitFor([&] { return program.exited(); }, 30000)) << "the program did not end";
	ASSERT_TRUE(WIFEXITED(program.status()));
	EXPECT_EQ(WEXITSTATUS(program.status()), 0);
}
