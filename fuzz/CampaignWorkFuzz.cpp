// Reads the input as a saved base and a saved country against a small rule set, then runs
// the base's work: research records and lists, manufacture hours, transfer hours, radar,
// and the country's month end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Production.h"
#include "Campaign/Region.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Campaign/Waypoint.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "FuzzRules.h"

namespace
{

// The entries are chosen for their edges. P and Q unlock each other, so a walk along unlocks meets
// a cycle; MISSING and UNKNOWN are names no entry defines; and 2147483647 sits at the top of an
// int, so one more point or sale overflows it. The harness looks up K and E by name, so both must
// stay.
const char *const RULES =
	"facilities:\n"
	"  - {type: R, radarRange: 1500, radarChance: 10}\n"
	"  - {type: H, radarRange: 2000, hyper: true, buildTime: 3}\n"
	"  - {type: S, mind: true}\n"
	"crafts: [{type: C, weapons: 1, refuelItem: F}]\n"
	"craftWeapons: [{type: W, ammoMax: 10, clip: A}]\n"
	"items:\n"
	"  - {type: A, clipSize: 5, costSell: 7}\n"
	"  - {type: F}\n"
	"  - {type: G, battleType: 1, costSell: 2147483647}\n"
	"manufacture:\n"
	"  - {name: M, category: STR_CRAFT, producedItems: {C: 1, A: 2}, time: 3}\n"
	"  - {name: A, time: 1, cost: 5, requiredItems: {F: 1}}\n"
	"  - {name: G, cost: -2147483647, requires: [P]}\n"
	"  - {name: Z, time: 2, producedItems: {UNKNOWN: 1}}\n"
	"research:\n"
	"  - {name: P, cost: 0, points: 2147483647, unlocks: [Q]}\n"
	"  - {name: Q, cost: 0, dependencies: [P], unlocks: [P]}\n"
	"  - {name: X, cost: 5, needItem: true, getOneFree: [P, Q, MISSING], unlocks: [STR_LEADER_PLUS]}\n"
	"  - {name: STR_LEADER_PLUS, cost: 0, dependencies: [X], requires: [MISSING]}\n"
	"countries: [{type: K, fundingBase: 10, fundingCap: 2147483647}]\n"
	"regions: [{type: E}]\n"
	"units: [{type: X, armor: N}]\n"
	"armors: [{type: N}, {type: STR_NONE_UC}]\n"
	"soldiers: [{type: KERU}]\n";

Orvane::Ruleset *prepare()
{
	Orvane::Ruleset *rules = Orvane::loadFuzzRules(RULES, "work.rul");
	return rules;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	using namespace Orvane;
	Logger::logThreshold = -1;
	// Built on the first input and shared by all later ones, so nothing below may change the
	// rules; campaign, base, country and region are made anew for each input.
	static Ruleset *rules = prepare();
	// One try holds the whole run: the first exception ends the input, and a base that is refused
	// means the country and region are never read.
	try
	{
		const YAML::Node node = YAML::Load(std::string(reinterpret_cast<const char *>(data), size));
		Campaign campaign;
		auto *base = new Base(rules);
		campaign.getBases()->push_back(base);
		base->load(node["base"], &campaign, false);
		// A key that is absent or does not convert gives the fallback, so a document with only a
		// base still runs every step.
		campaign.setFunds(node["funds"].as<int>(0));
		campaign.setDebugMode(node["debug"].as<bool>(false));

		for (const ResearchJob *job : *base->getResearch())
			job->getProgressWord();
		// Every project is recorded in list order, whether or not its dependencies are met, and
		// its unlocks are listed just before that. Manufacture is listed afterwards, when P, which
		// G requires, has been recorded.
		for (const std::string &name : rules->getResearchList())
		{
			std::vector<const RuleResearch *> list;
			campaign.listResearchUnlockedBy(list, rules->getResearch(name), rules, base);
			campaign.recordResearchDone(rules->getResearch(name), rules);
		}
		std::vector<const RuleManufacture *> manufacture;
		campaign.listStartableManufacture(base, rules, manufacture);

		// Many units an hour only where the engineers are few: otherwise one hour of a
		// hostile run delivers billions, which only measures time.
		for (Production *run : *base->getProductions())
		{
			Options::canManufactureMoreItemsPerHour = run->getAssignedEngineers() < 1000;
			// The condition does the work: at most five hours, and a run that reports anything but
			// PRODUCTION_RUNNING is not advanced again.
			for (int hour = 0; hour < 5 && run->advanceHour(&campaign, rules, base) == PRODUCTION_RUNNING; ++hour)
			{
			}
		}
		for (int hour = 0; hour < 5; ++hour)
		{
			std::vector<Transfer *> &transfers = *base->getTransfers();
			// The loop itself removes no transfer, so one with a single hour left is still counted
			// down in the later passes.
			for (size_t i = 0; i < transfers.size(); ++i)
			{
				transfers[i]->countDownHour(base);
				transfers[i]->getQuantity();
			}
		}
		YAML::Dump(base->save());

		Waypoint target;
		// YAML doubles include .inf and .nan, so the radar calls can get coordinates that are not
		// finite.
		target.setLongitude(node["lon"].as<double>(0.0));
		target.setLatitude(node["lat"].as<double>(0.0));
		base->detect(&target);
		base->insideRadarRange(&target);
		base->getDetectionChance(node["difficulty"].as<int>(0));

		Country country(rules->getCountry("K"));
		country.load(node["country"]);
		Region region(rules->getRegion("E"));
		region.load(node["region"]);
		for (int month = 0; month < 3; ++month)
		{
			region.beginMonth();
			country.newMonth(node["keru"].as<int>(0), node["alien"].as<int>(0));
		}
		// The sequence gives both records a place in one YAML document.
		YAML::Emitter out;
		out << YAML::BeginSeq;
		country.save(out);
		region.save(out);
		out << YAML::EndSeq;
	}
	catch (const Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
