#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Engine/Options.h"
#include "Support/TempDir.h"

namespace Orvane
{

/// A data folder of its own for each test, holding the rule files the test writes.
struct RulesetFiles : ::testing::Test
{
	TempDir data;
	std::string oldData;
	std::vector<std::string> oldSearch;

	void SetUp() override
	{
		oldData = Options::dataFolder;
		oldSearch = Options::searchFolders;
		Options::dataFolder = data.path();
		Options::searchFolders.clear();
		data.write("SoldierName/none.txt", "");
	}
	void TearDown() override
	{
		Options::dataFolder = oldData;
		Options::searchFolders = oldSearch;
	}
	/// Writes "Ruleset/" + relative.
	void rules(const std::string &relative, const std::string &yaml)
	{
		data.write("Ruleset/" + relative, yaml);
	}
};

}
