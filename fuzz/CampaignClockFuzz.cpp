// Reads the input as the campaign document of a save against the base rule set, plays one
// day of it with the headless campaign's player, and saves what is left.
#include <cstddef>
#include <cstdint>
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
#include "Engine/RNG.h"
#include "Geoscape/CampaignSimulator.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"
#include "FuzzFile.h"
#include "fixtures/SampleGlobe.h"
#include "fixtures/WorldDatWriter.h"

namespace
{

// The header a save starts with: the input is the document after it.
const char *const HEADER = "name: fuzz\nversion: 1.0\ntime: {second: 0, minute: 0, hour: 0, weekday: 7, day: 1,"
						   " month: 2, year: 2031}\nrulesets: [Keru1Ruleset]\n---\n";

std::string prepareFolders()
{
	const std::string root = Orvane::makeFuzzFolder();
	Orvane::Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	Orvane::Options::searchFolders.clear();
	Orvane::Options::userFolder = root;
	return root;
}

struct World
{
	// First: a rule set reads its name pools from the data folder when made.
	const std::string root = prepareFolders();
	Orvane::Ruleset rules;
	std::unique_ptr<Orvane::LandMap> land;
	Orvane::Language language;

	World()
	{
		if (!rules.loadRulesets({"Keru1Ruleset"}).empty())
			std::abort();
		rules.sortLists();
		Orvane::Fixtures::writeWorldDat(root + "WORLD.DAT", Orvane::Fixtures::sampleWorld());
		land = std::make_unique<Orvane::LandMap>(Orvane::LandMap::fromWorldFile(root + "WORLD.DAT"));
	}
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Orvane::Logger::logThreshold = -1;
	static World *world = new World();
	const std::string file = "clock-" + std::to_string(getpid()) + ".sav";
	{
		std::ofstream out(Orvane::Options::getUserFolder() + file, std::ios::binary | std::ios::trunc);
		out << HEADER;
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	auto campaign = std::make_unique<Orvane::Campaign>();
	try
	{
		campaign->load(file, &world->rules);
	}
	catch (const Orvane::Exception &)
	{
		return 0;
	}
	catch (const YAML::Exception &)
	{
		return 0;
	}
	Orvane::CampaignSimulator sim(world->rules, *world->land, world->language);
	sim.adopt(std::move(campaign));
	try
	{
		// A day of the clock: the simulator caps its ticks, fights and answers.
		sim.runDay();
		sim.getCampaign().save(file);
	}
	catch (const Orvane::Exception &)
	{
	}
	return 0;
}
