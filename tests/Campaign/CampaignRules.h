/*
 * Loads a small, fixed rule set before each test, so that bases and campaigns can be built from
 * short YAML strings with costs and capacities known in advance. SetUp points the global option
 * folders at a temporary folder, writes the rule text there and loads it; TearDown puts the
 * folders back. Derived fixtures that override SetUp have to call this one first, since the rule
 * set does not exist before it has run.
 */
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "Support/TempDir.h"

namespace Orvane
{

/// A small rule set for bases: one facility kind per capacity, crafts, clips, tanks,
/// live aliens and a craft-building project.
inline const char *campaignRules()
{
	return R"(
costSoldier: 20000
costEngineer: 25000
costScientist: 30000
facilities:
  - {type: LIFT, lift: true, size: 1, buildTime: 1, monthlyCost: 4000}
  - {type: CORRIDOR, size: 1, buildTime: 4, monthlyCost: 1000}
  - {type: QUARTERS, size: 1, buildTime: 16, personnel: 10, monthlyCost: 10000}
  - {type: STORES, size: 1, buildTime: 10, storage: 10}
  - {type: LAB, size: 1, buildTime: 26, labs: 10}
  - {type: WORKSHOP, size: 1, buildTime: 32, workshops: 10}
  - {type: HANGAR, size: 2, buildTime: 25, crafts: 1, monthlyCost: 25000}
  - {type: PSI_LAB, size: 1, buildTime: 24, psiLabs: 10}
  - {type: CONTAINMENT, size: 1, buildTime: 18, aliens: 10}
  - {type: DEFENSE, size: 1, buildTime: 24, defense: 500}
  - {type: STORE_ROOMS, size: 1, buildTime: 10, storage: 10, personnel: 10}
crafts:
  - {type: INTERCEPTOR, weapons: 2, costRent: 600000}
  - {type: TRANSPORT, soldiers: 14, costRent: 500000}
craftWeapons:
  - {type: CANNON, ammoMax: 200, clip: CANNON_ROUNDS}
items:
  - {type: CANNON_ROUNDS, size: 0.5, clipSize: 50}
  - {type: CRATE, size: 3}
  - {type: SMALL, size: 0.1}
  - {type: LIVE_ALIEN, liveAlien: true}
  - {type: TANK, fixedWeapon: true, compatibleAmmo: [TANK_SHELLS], size: 6}
  - {type: TANK_SHELLS, clipSize: 10, size: 0.1}
  - {type: ROVER, fixedWeapon: true, clipSize: 255, size: 6}
manufacture:
  - {name: BUILD_TRANSPORT, category: STR_CRAFT, time: 100, space: 10}
  - {name: GADGET, category: STR_EQUIPMENT, time: 10, space: 5}
research:
  - {name: LIVE_ALIEN, needItem: true}
  - {name: THEORY}
units:
  - {type: LIVE_ALIEN, armor: ALIEN_SKIN}
  - {type: ROVER, armor: ROVER_HULL}
armors:
  - {type: ALIEN_SKIN, size: 1}
  - {type: ROVER_HULL, size: 2}
  - {type: STR_NONE_UC}
soldiers:
  - {type: KERU}
)";
}

/// A rule set loaded from campaignRules in a data folder of its own.
struct CampaignRules : ::testing::Test
{
	// Declared ahead of the rule set and so destroyed after it: the folder outlasts whatever was
	// loaded from it.
	TempDir data;
	std::string oldData;
	std::vector<std::string> oldSearch;
	std::unique_ptr<Ruleset> rules;

	void SetUp() override
	{
		// The options are global to the process, so the old values are kept for TearDown;
		// otherwise later tests would look in a folder that is gone.
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		Options::dataFolder = data.path();
		// With no search folders left, the temporary folder is the one place these options name.
		Options::searchFolders.clear();
		data.write("SoldierName/none.txt", "");
		rules = std::make_unique<Ruleset>();
		rules->loadFile(data.write("Ruleset/base.rul", campaignRules()));
	}
	void TearDown() override
	{
		rules.reset();
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	/// A base read from YAML, as a saved game would give it.
	std::unique_ptr<Base> makeBase(const std::string &yaml)
	{
		auto base = std::make_unique<Base>(rules.get());
		// No campaign is passed, so YAML given here should not depend on one.
		base->load(YAML::Load(yaml), nullptr, false);
		return base;
	}
};

}
