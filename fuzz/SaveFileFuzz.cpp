// Reads the input's header as the save lists do, loads it as a saved game of the user
// folder against a small rule set, then writes what was read and reads that back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <yaml-cpp/yaml.h>
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"
#include "FuzzRules.h"

namespace
{

// The entries refer to each other so that a save can use the links: A is the clip of W and the
// ammunition of T, and X is both a live alien and a research topic that needs its item.
const char *const RULES =
	"facilities:\n"
	"  - {type: L, lift: true, buildTime: 1}\n"
	"  - {type: Q, personnel: 10, storage: 5, buildTime: 2}\n"
	"  - {type: H, size: 2, crafts: 1, buildTime: 3}\n"
	"  - {type: B, labs: 10, workshops: 10, psiLabs: 5, aliens: 5, defense: 1, buildTime: 4}\n"
	"crafts: [{type: C, weapons: 2, soldiers: 4}]\n"
	"craftWeapons: [{type: W, ammoMax: 10, clip: A}]\n"
	"items:\n"
	"  - {type: A, size: 0.5, clipSize: 5}\n"
	"  - {type: T, fixedWeapon: true, compatibleAmmo: [A]}\n"
	"  - {type: X, liveAlien: true}\n"
	"manufacture: [{name: M, category: STR_CRAFT, time: 0, space: 2}]\n"
	"research: [{name: X, needItem: true}, {name: R}]\n"
	"armors: [{type: STR_NONE_UC}]\n"
	"soldiers: [{type: KERU}]\n"
	"countries: [{type: N}]\n"
	"regions: [{type: G}]\n"
	"ufos: [{type: U}]\n";

Orvane::Ruleset *prepare()
{
	Orvane::Ruleset *rules = Orvane::loadFuzzRules(RULES, "base.rul");
	// This comes after the rules are loaded, so the user folder takes the data folder's value as
	// it stands then, and saves are written and read there.
	Orvane::Options::userFolder = Orvane::Options::dataFolder;
	return rules;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Orvane::Logger::logThreshold = -1;
	static Orvane::Ruleset *rules = prepare();
	static const Orvane::Language language;
	// The process id keeps fuzzing processes that run side by side from overwriting each other's
	// save.
	const std::string file = "fuzz-" + std::to_string(getpid()) + ".sav";
	{
		std::ofstream out(Orvane::Options::getUserFolder() + file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	try
	{
		// The header has a try of its own, so one that throws does not keep the full load below
		// from being tried.
		Orvane::Campaign::getSaveInfo(file, &language);
	}
	catch (const Orvane::Exception &)
	{
	}
	catch (const YAML::Exception &)
	{
	}
	// Declared outside the try, because whether it is still set afterwards tells if load and save
	// both succeeded.
	std::unique_ptr<Orvane::Campaign> campaign;
	try
	{
		campaign = std::make_unique<Orvane::Campaign>();
		campaign->load(file, rules);
		campaign->getTotalMaintenance();
		// Saving under the same name replaces the input, so the second load reads the game's own
		// output and not the fuzzed bytes.
		campaign->save(file);
	}
	catch (const Orvane::Exception &)
	{
		// A refused input is a normal result; dropping the campaign skips the reload check.
		campaign.reset();
	}
	catch (const YAML::Exception &)
	{
		campaign.reset();
	}
	// What the game read and wrote, it reads again.
	if (campaign)
	{
		try
		{
			// From here on a throw is a failure, since the text comes from save itself.
			auto copy = std::make_unique<Orvane::Campaign>();
			copy->load(file, rules);
		}
		catch (const std::exception &e)
		{
			std::fprintf(stderr, "A saved campaign does not load again: %s\n", e.what());
			std::abort();
		}
	}
	std::error_code ignored;
	// The overload with an error code does not throw when the file cannot be removed. An abort
	// above skips this line and leaves the file behind for inspection.
	std::filesystem::remove(Orvane::Options::getUserFolder() + file, ignored);
	return 0;
}
