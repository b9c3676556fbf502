#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

namespace Orvane
{

/// Rules for the quick battle: crafts with and without a crew, terrains with and without
/// textures and depth ranges, missions with a fixed shade or their own terrain.
inline const char *quickBattleRules()
{
	return R"(
crafts:
  - type: STR_KESTREL
    soldiers: 14
    vehicles: 3
  - type: STR_TALON
    soldiers: 0
  - type: STR_SHUTTLE
    soldiers: 4
terrains:
  - name: FOREST
    textures: [3, 4]
  - name: UNDERWATER
  - name: CULTA
    textures: [-1]
    minDepth: 1
    maxDepth: 3
  - name: MARS
    textures: [7]
    minDepth: 2
    maxDepth: 2
alienRaces:
  - id: STR_PALID
  - id: STR_VORRIN
alienDeployments:
  - type: STR_SKIFF
  - type: STR_TERROR_MISSION
    shade: 5
  - type: STR_MARS_CYDONIA_LANDING
    terrains: [MARS]
alienItemLevels:
  - [0, 0]
  - [1, 1]
  - [2, 2]
)";
}

/// A data and configuration folder of their own, the rules above loaded, and the log in a file.
struct QuickBattleRulesTest : ::testing::Test
{
	TempDir data, config;
	std::unique_ptr<Ruleset> rules;
	std::string oldData, oldConfig, oldLog;
	std::vector<std::string> oldSearch;

	/// Extra rule text appended to the common rules.
	virtual std::string extraRules() const { return ""; }

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldConfig = Options::configFolder;
		oldSearch = Options::searchFolders;
		oldLog = Logger::logFilePath();
		Options::dataFolder = data.path();
		Options::configFolder = config.path();
		Options::searchFolders.clear();
		Logger::logFilePath() = config.path() + "test.log";
		data.write("SoldierName/none.txt", "");
		rules = std::make_unique<Ruleset>();
		rules->loadFile(data.write("Ruleset/quick.rul", std::string(quickBattleRules()) + extraRules()));
	}
	void TearDown() override
	{
		rules.reset();
		Options::dataFolder = oldData;
		Options::configFolder = oldConfig;
		Options::searchFolders = oldSearch;
		Logger::logFilePath() = oldLog;
	}
	std::string log() const { return config.read("test.log"); }
};

}
