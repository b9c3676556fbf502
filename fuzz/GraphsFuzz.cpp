// Reads the input as a saved game against the project's rule set, then computes every graph
// with its lines hidden, shown and half shown, the month rows and the funding table's rows.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FuzzFile.h"
#include "Geoscape/Dialogs/GraphData.h"
#include "Rules/Ruleset.h"

namespace
{

// The rules come from the project's own data, but the user folder is a fresh one, because the
// saved games are written and looked up there.
Orvane::Ruleset *prepare()
{
	Orvane::Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	Orvane::Options::searchFolders.clear();
	Orvane::Options::userFolder = Orvane::makeFuzzFolder();
	auto *rules = new Orvane::Ruleset();
	rules->loadRulesets({"Keru1Ruleset"});
	rules->sortLists();
	return rules;
}

void drawAll(Orvane::Campaign &campaign)
{
	using Orvane::GraphData;
	// One more than the longer list, so the same patterns do for region and country graphs: 12
	// regions and 16 countries give 17.
	const size_t entries = std::max(campaign.getRegions()->size(), campaign.getCountries()->size()) + 1;
	const std::vector<bool> patterns[] = {
		std::vector<bool>(entries, false), std::vector<bool>(entries, true), GraphData::readToggles("1010101", entries)};
	for (int mode = 0; mode < GraphData::MODES; ++mode)
		for (const std::vector<bool> &pushed : patterns)
		{
			const GraphData::Graph graph = GraphData::compute(campaign, static_cast<GraphData::Mode>(mode), pushed);
			// Every point must fit in 16 signed bits, whatever sums were in the save; a value such
			// as 40000 stops the fuzzer.
			for (const GraphData::Points &line : graph.lines)
				for (int y : line)
					if (y < -32768 || y > 32767)
						__builtin_trap();
		}
	// The toggle text comes from the input, so it may have any length or characters; it is parsed
	// to the fixed count and written again.
	GraphData::writeToggles(GraphData::readToggles(campaign.getGraphRegionToggles(), entries));
	const Orvane::GameClock *clock = campaign.getTime();
	GraphData::months(clock->getMonth(), clock->getYear());
	int64_t total = 0;
	GraphData::fundingRows(campaign, total);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Orvane::Logger::logThreshold = -1;
	static Orvane::Ruleset *rules = prepare();
	const std::string file = "fuzz-" + std::to_string(getpid()) + ".sav";
	{
		// The inner block closes the stream, so all bytes are in the file before the campaign
		// opens it by name.
		std::ofstream out(Orvane::Options::getUserFolder() + file, std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
	}
	auto campaign = std::make_unique<Orvane::Campaign>();
	try
	{
		campaign->load(file, rules);
	}
	catch (const Orvane::Exception &)
	{
		// A refused save ends here, so the graphs are computed only for a campaign whose load
		// finished.
		return 0;
	}
	catch (const YAML::Exception &)
	{
		return 0;
	}
	drawAll(*campaign);
	return 0;
}
