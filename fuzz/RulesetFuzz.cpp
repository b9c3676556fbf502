// Loads the input as a mod between two copies of a small base rule set, so that
// failing input also runs the undo of a failed rule set, then sorts the lists. A mod that
// failed must leave what the two copies alone give.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/ExtraSprites.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "FuzzFile.h"

namespace
{

const char *const BASE =
	"items: [{type: I1, listOrder: 5}, {type: I2}]\n"
	"facilities: [{type: F1, psiLabs: 1, requires: [R1]}]\n"
	"craftWeapons: [{type: W1, launcher: I1}]\n"
	"armors: [{type: A1, storeItem: I2}, {type: A2}]\n"
	"invs: [{id: S1}]\n"
	"almanor: [{id: X1, type_id: 1, section: STR_UFOS}]\n"
	"startingBase: {name: home}\n"
	"extraSprites: [{type: S, files: {1: a.png}}]\n"
	"extraStrings: [{type: en-US, strings: {STR_A: a}}]\n";

/// The index lists, the items' list orders and the settings that a rule set changes.
std::string fingerprint(Orvane::Ruleset &r)
{
	std::ostringstream out;
	for (const auto *list : {&r.getCountriesList(), &r.getRegionsList(), &r.getBaseFacilitiesList(), &r.getCraftsList(),
			 &r.getCraftWeaponsList(), &r.getItemsList(), &r.getInvsList(), &r.getUfosList(), &r.getAlienRacesList(),
			 &r.getDeploymentsList(), &r.getArmorsList(), &r.getArticleIds(), &r.getResearchList(),
			 &r.getManufactureList(), &r.getMCDPatchesList(), &r.getAlienMissionList(), &r.getTerrainList(),
			 &r.getExtraSpritesList(), &r.getExtraSoundsList(), &r.getExtraStringsList()})
	{
		for (const std::string &name : *list)
			out << name << ",";
		out << "\n";
	}
	for (const std::string &name : r.getItemsList())
		out << r.getItem(name)->getListOrder() << ",";
	for (const auto &sprites : r.getExtraSprites())
		out << sprites.second->getModIndex() << ",";
	for (const std::string &name : r.getPsiRequirements())
		out << name << ",";
	out << r.getCostSoldier() << r.getAlienFuel() << r.getStatStrings().size() << YAML::Dump(r.getStartingBase());
	return out.str();
}

std::string prepare()
{
	const std::string root = Orvane::makeFuzzFolder();
	std::filesystem::create_directories(root + "SoldierName");
	std::filesystem::create_directories(root + "Ruleset");
	std::ofstream(root + "Ruleset/Base.rul") << BASE;
	return root;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const std::string root = prepare();
	Orvane::Logger::logThreshold = -1;
	Orvane::Options::dataFolder = root;
	Orvane::Options::searchFolders.clear();
	{
		std::ofstream out(root + "Ruleset/Fuzz.rul", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	// loadRulesets reports every failure in its result; only crashes count here.
	Orvane::Ruleset ruleset;
	const auto failed = ruleset.loadRulesets({"Base", "Fuzz", "Base"});
	ruleset.sortLists();
	if (failed.size() == 1 && failed[0].first == "Fuzz")
	{
		static const std::string alone = []
		{
			Orvane::Ruleset twice;
			twice.loadRulesets({"Base", "Base"});
			twice.sortLists();
			return fingerprint(twice);
		}();
		if (fingerprint(ruleset) != alone)
		{
			std::fprintf(stderr, "A failed mod left a trace:\n%s\n", fingerprint(ruleset).c_str());
			std::abort();
		}
	}
	ruleset.getExtraSprites();
	ruleset.getStatStrings();
	return 0;
}
