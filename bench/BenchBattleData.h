#pragma once
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/TileEngine.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/QuietBattleScreen.h"
#include "fixtures/SampleData.h"

namespace Orvane
{

/// A data folder of its own below the temporary folder, written once by `write` and removed
/// when the program ends.
struct BenchFolder
{
	std::string path;
	explicit BenchFolder(const std::function<void(const std::string &)> &write)
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "orvane-bench-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			std::abort();
		path = pattern + "/";
		write(path);
	}
	~BenchFolder()
	{
		std::error_code ignored;
		std::filesystem::remove_all(path, ignored);
	}
};

/// The battle fixture's data folder.
inline const std::string &battleBenchFolder()
{
	static const BenchFolder folder(&Fixtures::BattleFixture::writeData);
	return folder.path;
}

/// The sample data folder, with the rules, sheets and tile sets the program ships.
inline const std::string &sampleBenchFolder()
{
	static const BenchFolder folder([](const std::string &path) { Fixtures::writeSampleData(path); });
	return folder.path;
}

/// The battle fixture on the sample data, with the log quiet, the sound muted and the options
/// reading the sample data folder, as the battle screen's pieces want them.
inline std::unique_ptr<Fixtures::BattleFixture> sampleBenchFixture()
{
	Logger::logThreshold = LOG_WARNING;
	Logger::logFilePath() = "/dev/null";
	Options::audioMuted = true;
	auto fixture = std::make_unique<Fixtures::BattleFixture>(sampleBenchFolder());
	Options::dataFolder = sampleBenchFolder();
	Options::searchFolders.clear();
	return fixture;
}

/// The fixture's large town lit and seen by every unit, as a battle stands when it opens.
inline Battlefield &litLargeTown(Fixtures::BattleFixture &fixture)
{
	Battlefield &battle = fixture.large();
	TileEngine &engine = *battle.getTileEngine();
	engine.applySunLight();
	engine.applyTerrainLight();
	engine.applyUnitLight();
	engine.updateAllVision();
	return battle;
}


}
