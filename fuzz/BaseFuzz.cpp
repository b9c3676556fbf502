// Reads the input as a saved base against a small rule set, writes it back, asks every
// query and then takes the base apart facility by facility.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/ItemStock.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "FuzzRules.h"

namespace
{

// One-letter names let a very short input refer to any rule. The set includes edge values such as
// a manufacture time of 0, and the name V belongs to both an item and a unit.
const char *const RULES =
	"facilities:\n"
	"  - {type: L, lift: true, buildTime: 1}\n"
	"  - {type: Q, personnel: 10, storage: 5, buildTime: 2}\n"
	"  - {type: H, size: 2, crafts: 1, buildTime: 3}\n"
	"  - {type: B, labs: 10, workshops: 10, psiLabs: 5, aliens: 5, defense: 1, buildTime: 4}\n"
	"crafts: [{type: C, weapons: 2}]\n"
	"craftWeapons: [{type: W, ammoMax: 10, clip: A}]\n"
	"items:\n"
	"  - {type: A, size: 0.5, clipSize: 5}\n"
	"  - {type: T, fixedWeapon: true, compatibleAmmo: [A]}\n"
	"  - {type: V, fixedWeapon: true, clipSize: 3}\n"
	"  - {type: X, liveAlien: true}\n"
	"manufacture: [{name: M, category: STR_CRAFT, time: 0, space: 2}]\n"
	"research: [{name: X, needItem: true}]\n"
	"units: [{type: V, armor: R}]\n"
	"armors: [{type: R, size: 2}, {type: STR_NONE_UC}]\n"
	"soldiers: [{type: KERU}]\n";

Orvane::Ruleset *prepare()
{
	Orvane::Ruleset *rules = Orvane::loadFuzzRules(RULES, "base.rul");
	return rules;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Orvane::Logger::logThreshold = -1;
	// Loaded on the first input and kept for the whole process, since each base holds on to these
	// rules.
	static Orvane::Ruleset *rules = prepare();
	// Taking the setting from the length covers both values and still lets the same input repeat
	// the same run.
	Orvane::Options::storageLimitsEnforced = size % 2 == 0;
	try
	{
		const YAML::Node node = YAML::Load(std::string(reinterpret_cast<const char *>(data), size));
		// The unique_ptr frees the base when a later call throws, so refused inputs do not pile up
		// memory between runs.
		auto base = std::make_unique<Orvane::Base>(rules);
		base->load(node, nullptr, false);
		// The text is thrown away; the point is that whatever loaded can also be written.
		YAML::Dump(base->save());
		base->getMonthlyMaintenance();
		base->getUsedStores();
		base->getUsedContainment();
		base->getUsedHangars();
		base->getFreeWorkshops();
		base->getAvailableSoldiers(true);
		for (const Orvane::BaseFacility *facility : *base->getFacilities())
		{
			facility->inUse();
			base->getDisconnectedFacilities(facility);
		}
		// Set-up makes one vehicle per stored tank: a stock of billions only measures memory.
		bool modest = true;
		// One large entry is enough to clear the flag, and it stays cleared: 99999 of an item
		// passes, 100000 does not.
		for (const auto &entry : base->getItems()->getContents())
			modest = modest && entry.second < 100000;
		if (modest)
			base->setupDefenses();
		base->destroyDisconnectedFacilities();
		// Ends only because destroying the first facility shortens the list; a call that left the
		// list as it was would hang the run.
		while (!base->getFacilities()->empty())
			base->destroyFacility(0);
	}
	catch (const Orvane::Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	return 0;
}
