#include <benchmark/benchmark.h>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "BenchAllocations.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Geoscape/InterceptionHost.h"
#include "Geoscape/LandMap.h"
#include "Geoscape/NoticeSink.h"
#include "Geoscape/QuietWorldMap.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleCraft.h"
#include "Rules/Ruleset.h"
#include "fixtures/SampleGlobe.h"
#include "fixtures/WorldDatWriter.h"

// The longest clock tick of a busy campaign of the base rule set: a day at the fastest speed.

using namespace Orvane;

namespace
{

/// Counts the notices by kind and never pauses the clock, so the whole tick runs.
struct Recorder : QuietWorldMap
{
	std::array<long, std::variant_size_v<Notice>> kinds{};
	void queueNotice(const Notice &notice) override { ++kinds[notice.index()]; }
};

struct Rules
{
	std::string root;
	// Made once the data folder is set: a rule set reads its name pools when made.
	std::unique_ptr<Ruleset> owned;
	Ruleset &rules;
	std::unique_ptr<LandMap> land;
	Language language;

	Rules() : owned(prepare()), rules(*owned)
	{
		if (!rules.loadRulesets({"Keru1Ruleset"}).empty())
			std::abort();
		rules.sortLists();
		Fixtures::writeWorldDat(root + "WORLD.DAT", Fixtures::sampleWorld());
		land = std::make_unique<LandMap>(LandMap::fromWorldFile(root + "WORLD.DAT"));
	}
	Ruleset *prepare()
	{
		Logger::logThreshold = -1;
		root = (std::filesystem::temp_directory_path() / ("orvane-bench-campaign-" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(root);
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		Options::searchFolders.clear();
		Options::userFolder = root;
		return new Ruleset();
	}
	~Rules()
	{
		std::error_code ignored;
		std::filesystem::remove_all(root, ignored);
	}
};

Rules &rules()
{
	static Rules r;
	return r;
}

/// 8 bases with 5 crafts each, 16 of them out; 50 UFOs: 35 flying to far points, 10 landed
/// and 5 crashed, for days; 6 missions under way.
struct World
{
	Campaign campaign;
	Recorder recorder;
	std::unique_ptr<GeoscapeUpdates> updates;

	World()
	{
		Rules &r = rules();
		RNG::setSeed(7);
		const double degree = 3.141592653589793 / 180;
		for (int b = 0; b < 8; ++b)
		{
			auto *base = new Base(&r.rules);
			std::string crafts;
			for (int c = 0; c < 5; ++c)
				crafts += std::string(c ? ", " : "") + "{type: " + (c < 3 ? "STR_KESTREL" : "STR_ARGOSY") +
						  ", id: " + std::to_string(b * 5 + c + 1) + "}";
			base->load(YAML::Load("{lon: " + std::to_string((10 + 40 * b) * degree) + ", lat: " +
								  std::to_string((b % 2 ? -40 : 20) * degree) + ", crafts: [" + crafts + "]}"),
				&campaign, false);
			campaign.getBases()->push_back(base);
		}
		const char *const types[] = {"STR_SKIFF", "STR_CORVETTE", "STR_GLEANER", "STR_SUPPLY_SHIP", "STR_WISP"};
		for (int u = 0; u < 50; ++u)
		{
			auto *ufo = new Ufo(r.rules.getUfo(types[u % 5]));
			ufo->setId(u + 1);
			ufo->setTrajectory(r.rules.getUfoTrajectory("RECON_FLYBY"));
			ufo->setLongitude((7.2 * u) * degree);
			ufo->setLatitude((-60 + 2.4 * u) * degree);
			ufo->setDetected(u % 2 == 0);
			if (u < 35)
			{
				// Farther than a day's flight: the UFO is still on its way when the tick ends.
				auto *w = new Waypoint();
				w->setLongitude(ufo->getLongitude() + 3.0);
				w->setLatitude(-ufo->getLatitude());
				ufo->setDestination(w);
				ufo->setSpeed(200);
			}
			else
			{
				ufo->setStatus(u < 45 ? Ufo::LANDED : Ufo::CRASHED);
				ufo->setSecondsRemaining(10 * 24 * 3600);
			}
			campaign.getUfos()->push_back(ufo);
		}
		// Two crafts of each base out: one after a flying UFO, one to a waypoint of its own.
		for (int b = 0; b < 8; ++b)
		{
			Base *base = campaign.getBases()->at(static_cast<size_t>(b));
			Craft *chaser = base->getCrafts()->at(0), *patrol = base->getCrafts()->at(3);
			chaser->setStatus(Craft::OUT);
			chaser->setDestination(campaign.getUfos()->at(static_cast<size_t>(b * 4)));
			auto *w = new Waypoint();
			w->setLongitude(base->getLongitude() + 2.0);
			w->setLatitude(-base->getLatitude());
			campaign.getWaypoints()->push_back(w);
			patrol->setStatus(Craft::OUT);
			patrol->setDestination(w);
			for (Craft *craft : {chaser, patrol})
			{
				craft->setSpeed(craft->getRules()->getSpeedMax() / 4);
				craft->setTakeoff(0);
			}
		}
		const char *const missions[] = {"STR_ALIEN_RECON", "STR_ALIEN_ABDUCTION", "STR_ALIEN_HARVEST",
			"STR_ALIEN_RESEARCH", "STR_ALIEN_SUPPLY", "STR_ALIEN_INFILTRATION"};
		const char *const regions[] = {"STR_EUROPE", "STR_NORTH_AMERICA", "STR_SOUTH_ASIA", "STR_OCEANIA",
			"STR_SOUTH_AMERICA", "STR_EAST_ASIA"};
		for (int m = 0; m < 6; ++m)
			if (const RuleAlienMission *rule = r.rules.getAlienMission(missions[m]))
				AlienMission::start(campaign, r.rules, *rule, regions[m], "STR_PALID", 60 * (m + 1));
		updates = std::make_unique<GeoscapeUpdates>(campaign, r.rules, *r.land, r.language, recorder, recorder);
	}

	~World() { updates.reset(); }
};

/// A day at the fastest speed: 17280 five-second steps.
void BM_LongestTick(benchmark::State &state)
{
	long allocated = 0, notices = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		auto world = std::make_unique<World>();
		const long before = allocations.load();
		state.ResumeTiming();
		// A step at a time: a notice pauses the clock, and the recorder lets it run on.
		for (int step = 0; step < 17280; ++step)
			world->updates->advanceClockTick(1);
		state.PauseTiming();
		allocated += allocations.load() - before;
		for (long n : world->recorder.kinds)
			notices += n;
		world.reset();
		state.ResumeTiming();
	}
	const double ticks = static_cast<double>(state.iterations());
	// What the tick's events allocate (new UFOs, notices, missions); a step itself allocates nothing.
	state.counters["allocationsPerTick"] = static_cast<double>(allocated) / ticks;
	state.counters["allocationsPerStep"] = static_cast<double>(allocated) / ticks / 17280;
	state.counters["noticesPerTick"] = static_cast<double>(notices) / ticks;
}
BENCHMARK(BM_LongestTick)->Unit(benchmark::kMillisecond);

}
