#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/MotionTable.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Geoscape/GeoscapeUpdates.h"
#include "Geoscape/InterceptionHost.h"
#include "Geoscape/LandMap.h"
#include "Geoscape/LandPolygon.h"
#include "Geoscape/NoticeSink.h"
#include "Geoscape/QuietWorldMap.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

const char *const RULES =
	"crafts:\n"
	"  - {type: INTERCEPTOR, speedMax: 2100, fuelMax: 1000, damageMax: 800}\n"
	"  - {type: TRANSPORT, soldiers: 14, speedMax: 760, fuelMax: 1500, damageMax: 200}\n"
	"ufos: [{type: SCOUT, size: STR_SMALL, damageMax: 50, speedMax: 1000}]\n"
	"ufoTrajectories: [{id: P_AIR, waypoints: [[0, 3, 70], [1, 3, 100]]}]\n"
	"armors: [{type: STR_NONE_UC}]\n"
	"soldiers: [{type: KERU}]\n";

/// 8 bases with 5 crafts each, 16 of them out, and 50 UFOs, 35 of them flying. Every flight
/// is long: a mover starts again from its first place before it can arrive.
struct World
{
	std::string root;
	std::unique_ptr<Ruleset> owned;
	Ruleset *rules = nullptr;
	Campaign campaign;
	std::vector<std::unique_ptr<LandPolygon>> polygons;
	LandMap land{polygons};
	Language language;
	QuietWorldMap quiet;
	std::unique_ptr<GeoscapeUpdates> updates;
	struct Start
	{
		MovingTarget *mover;
		double lon, lat;
	};
	std::vector<Start> starts;

	World()
	{
		Logger::logThreshold = -1;
		root = (std::filesystem::temp_directory_path() / ("orvane-bench-clock-" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(root + "SoldierName");
		std::ofstream(root + "bench.rul") << RULES;
		Options::dataFolder = root;
		Options::searchFolders.clear();
		owned = std::make_unique<Ruleset>();
		rules = owned.get();
		rules->loadFile(root + "bench.rul");
		for (int b = 0; b < 8; ++b)
		{
			auto *base = new Base(rules);
			base->load(YAML::Load("{lon: " + std::to_string(0.7 * b) + ", lat: 0.1, crafts: [{type: INTERCEPTOR, id: " +
				std::to_string(b * 5 + 1) + "}, {type: INTERCEPTOR, id: " + std::to_string(b * 5 + 2) +
				"}, {type: TRANSPORT, id: " + std::to_string(b * 5 + 3) + "}, {type: TRANSPORT, id: " +
				std::to_string(b * 5 + 4) + "}, {type: TRANSPORT, id: " + std::to_string(b * 5 + 5) + "}]}"),
				&campaign, false);
			campaign.getBases()->push_back(base);
		}
		for (int u = 0; u < 50; ++u)
		{
			auto *ufo = new Ufo(rules->getUfo("SCOUT"));
			ufo->setId(u + 1);
			ufo->setTrajectory(rules->getUfoTrajectory("P_AIR"));
			ufo->setLongitude(0.1 * u);
			ufo->setLatitude(-0.6 + 0.024 * u);
			ufo->setDetected(true);
			if (u < 35)
			{
				auto *w = new Waypoint();
				w->setLongitude(0.1 * u + 2.5);
				w->setLatitude(0.5 - 0.02 * u);
				ufo->setDestination(w);
				ufo->setSpeed(1000);
				starts.push_back({ufo, ufo->getLongitude(), ufo->getLatitude()});
			}
			else
			{
				ufo->setStatus(Ufo::LANDED);
				ufo->setSecondsRemaining(4000000000u);
			}
			campaign.getUfos()->push_back(ufo);
		}
		// Two crafts of each base out: one after a flying UFO, one to a waypoint of its own.
		for (int b = 0; b < 8; ++b)
		{
			Base *base = campaign.getBases()->at(static_cast<size_t>(b));
			Craft *chaser = base->getCrafts()->at(0), *patrol = base->getCrafts()->at(2);
			chaser->setLongitude(base->getLongitude() + 1.0);
			chaser->setLatitude(-0.3);
			chaser->setStatus(Craft::OUT);
			chaser->setDestination(campaign.getUfos()->at(static_cast<size_t>(b * 4)));
			chaser->setSpeed(300);
			auto *w = new Waypoint();
			w->setLongitude(base->getLongitude() + 3.0);
			w->setLatitude(0.6);
			campaign.getWaypoints()->push_back(w);
			patrol->setLongitude(base->getLongitude() + 0.2);
			patrol->setLatitude(0.2);
			patrol->setStatus(Craft::OUT);
			patrol->setDestination(w);
			for (Craft *craft : {chaser, patrol})
			{
				craft->setTakeoff(0);
				starts.push_back({craft, craft->getLongitude(), craft->getLatitude()});
			}
		}
		updates = std::make_unique<GeoscapeUpdates>(campaign, *rules, land, language, quiet, quiet);
	}

	~World()
	{
		updates.reset();
		std::error_code ignored;
		std::filesystem::remove_all(root, ignored);
	}

	void restart()
	{
		for (const Start &s : starts)
		{
			s.mover->setLongitude(s.lon);
			s.mover->setLatitude(s.lat);
		}
	}
};

World &world()
{
	static World w;
	return w;
}

/// One 5-second step of the whole world.
void BM_FiveSecondStep(benchmark::State &state)
{
	World &w = world();
	w.restart();
	int steps = 0;
	for (auto _ : state)
	{
		w.updates->runFiveSecondUpdate();
		if (++steps == 2000)
		{
			state.PauseTiming();
			w.restart();
			steps = 0;
			state.ResumeTiming();
		}
	}
	state.counters["movers"] = static_cast<double>(w.starts.size());
}
BENCHMARK(BM_FiveSecondStep);

/// A day at the fastest speed: 17280 steps.
void BM_OneDayTick(benchmark::State &state)
{
	World &w = world();
	for (auto _ : state)
	{
		state.PauseTiming();
		w.restart();
		state.ResumeTiming();
		for (int i = 0; i < 17280; ++i)
		{
			w.updates->runFiveSecondUpdate();
			if (i % 2000 == 1999)
				w.restart();
		}
	}
}
BENCHMARK(BM_OneDayTick)->Unit(benchmark::kMillisecond);

/// The movement step alone of every mover as the five-second update moves them, through the
/// tables it keeps from step to step: the UFOs' steps worked out and each UFO moved, then the
/// crafts', which chase UFOs that have just moved.
void BM_MoveStep(benchmark::State &state)
{
	World &w = world();
	w.restart();
	std::vector<MovingTarget *> ufos, crafts;
	for (const World::Start &s : w.starts)
		(dynamic_cast<Ufo *>(s.mover) != nullptr ? ufos : crafts).push_back(s.mover);
	MotionTable ufoSteps, craftSteps;
	int steps = 0;
	for (auto _ : state)
	{
		for (auto [table, movers] : {std::make_pair(&ufoSteps, &ufos), std::make_pair(&craftSteps, &crafts)})
		{
			table->workOut();
			for (MovingTarget *mover : *movers)
				table->moveStep(*mover);
		}
		if (++steps == 2000)
		{
			state.PauseTiming();
			w.restart();
			steps = 0;
			state.ResumeTiming();
		}
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.starts.size()));
}
BENCHMARK(BM_MoveStep);

/// The movement step of every mover in turn, each one working its step out alone, as a
/// mover moved outside the clock's update does.
void BM_MoveStepAlone(benchmark::State &state)
{
	World &w = world();
	w.restart();
	int steps = 0;
	for (auto _ : state)
	{
		for (const World::Start &s : w.starts)
			s.mover->moveStep();
		if (++steps == 2000)
		{
			state.PauseTiming();
			w.restart();
			steps = 0;
			state.ResumeTiming();
		}
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.starts.size()));
}
BENCHMARK(BM_MoveStepAlone);

}
