// Reads the input as the quick battle's set-up file against a small rule set: the choices,
// then the campaign from the base it kept. A bad file must end in a fresh campaign.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "Campaign/Campaign.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FrontEnd/QuickBattleCampaign.h"
#include "FrontEnd/QuickBattleSetup.h"
#include "Rules/Ruleset.h"
#include "FuzzFile.h"

namespace
{

// The entries give both sides of a choice: C1 takes three soldiers and C2 none, D1 names no
// terrains while D2 is tied to T1, and I1 has a battle type that I2 lacks.
const char *const RULES =
	"crafts: [{type: C1, soldiers: 3}, {type: C2, soldiers: 0}]\n"
	"terrains: [{name: T1, textures: [2], minDepth: 1, maxDepth: 3}]\n"
	"alienRaces: [{id: R1}]\n"
	"alienDeployments: [{type: D1}, {type: D2, terrains: [T1], shade: 3}]\n"
	"alienItemLevels: [[0], [1]]\n"
	"soldiers: [{type: KERU, armor: STR_NONE_UC}]\n"
	"armors: [{type: STR_NONE_UC}]\n"
	"items: [{type: I1, battleType: 1}, {type: I2}]\n"
	"research: [{name: X1}]\n"
	"facilities: [{type: F1, size: 1}]\n"
	"startingBase: {name: home, facilities: [{type: F1, x: 0, y: 0}], crafts: [{type: C1, id: 1}]}\n";

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	std::filesystem::create_directories(root + "Ruleset");
	// The temporary stream is closed at the end of this statement, so the rules are on disk before
	// loadFile opens them.
	std::ofstream(root + "Ruleset/Base.rul") << RULES;
	return root;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	Orvane::Logger::logThreshold = -1;
	Orvane::Options::dataFolder = root;
	Orvane::Options::configFolder = root;
	Orvane::Options::searchFolders.clear();
	// The rules are loaded once and shared by all inputs. The lambda can use root without a
	// capture because root is static, and root must be set up first.
	static std::unique_ptr<Orvane::Ruleset> rules = [] {
		auto r = std::make_unique<Orvane::Ruleset>();
		r->loadFile(root + "Ruleset/Base.rul");
		return r;
	}();
	{
		std::ofstream out(root + "battle.cfg", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	Orvane::QuickBattleSetup setup(*rules);
	Orvane::Craft *craft = nullptr;
	// There is no try here: an exception that leaves load ends the run as a failure, just as a
	// null campaign does.
	std::unique_ptr<Orvane::Campaign> campaign = Orvane::QuickBattleCampaign::load("battle", setup, *rules, craft);
	// The mission is an index into the mission types, so a value equal to their count is already
	// out of range.
	if (!campaign || setup.getMission() >= setup.getMissionTypes().size())
		std::abort();
	return 0;
}
