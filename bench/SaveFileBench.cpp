#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Rules/Ruleset.h"

using namespace Orvane;

namespace
{

const char *const RULES =
	"facilities:\n"
	"  - {type: LIFT, lift: true, buildTime: 1}\n"
	"  - {type: QUARTERS, personnel: 50, buildTime: 2}\n"
	"  - {type: STORES, storage: 50, buildTime: 2}\n"
	"  - {type: HANGAR, size: 2, crafts: 1, buildTime: 3}\n"
	"  - {type: LAB, labs: 50, workshops: 50, buildTime: 4}\n"
	"crafts: [{type: TRANSPORT, soldiers: 14, weapons: 2}]\n"
	"craftWeapons: [{type: CANNON, ammoMax: 200, clip: ROUNDS}]\n"
	"items: [{type: ROUNDS, size: 0.1, clipSize: 50}, {type: CRATE, size: 1}]\n"
	"manufacture: [{name: GADGET, category: STR_EQUIPMENT, time: 10, space: 2}]\n"
	"research: [{name: THEORY}, {name: PRACTICE}]\n"
	"armors: [{type: STR_NONE_UC}]\n"
	"soldiers: [{type: KERU}]\n"
	"ufos: [{type: STR_SCOUT}]\n"
	"alienMissions: [{type: STR_ALIEN_RESEARCH, points: 5}]\n";

/// A block of every soldier statistic.
std::string stats(int value)
{
	std::string block;
	for (const char *key : {"tu", "stamina", "health", "bravery", "reactions", "firing", "throwing", "strength",
			 "psiStrength", "psiSkill", "melee", "nightvision"})
		block += (block.empty() ? "{" : ", ") + std::string(key) + ": " + std::to_string(value);
	return block + "}";
}

const char *const SPEEDS = "speedLon: 0, speedLat: 0, speedRadian: 0, speed: 0";

std::string soldier(int id, const std::string &extra)
{
	return "{id: " + std::to_string(id) + ", name: Soldier " + std::to_string(id) +
		", initialStats: " + stats(55) + ", currentStats: " + stats(60) + ", rank: 1, gender: 1, look: 2, missions: 3, "
		"kills: 4, armor: STR_NONE_UC, improvement: 0, psiStrImprovement: 0" + extra + "}";
}

/// 8 bases with 5 crafts and about 31 soldiers each, 50 UFOs of one alien mission.
std::string largeSave()
{
	std::ostringstream s;
	s << "name: Large\ntime: {hour: 10, day: 3, month: 4, year: 2000}\n---\ndifficulty: 2\nmonthsPassed: 3\n";
	s << "graphRegionToggles: \"\"\ngraphCountryToggles: \"\"\ngraphFinanceToggles: \"\"\nrng: 7\nfunds: [1, 2, 3]\n";
	s << "maintenance: [0]\nresearchScores: [0]\nincomes: [0]\nexpenditures: [0]\nwarned: false\n";
	s << "globeLon: 0.3\nglobeLat: -0.7\nglobeZoom: 0\nids: {}\n";
	s << "alienMissions: [{type: STR_ALIEN_RESEARCH, region: STR_NORTH, race: STR_GREY, nextWave: 0, nextUfoCounter: 0, "
		 "spawnCountdown: 0, liveUfos: 0, uniqueID: 1}]\nufos:\n";
	for (int u = 1; u <= 50; ++u)
		s << "  - {type: STR_SCOUT, id: " << u << ", lon: " << u * 0.1 << ", lat: " << -u * 0.01 << ", " << SPEEDS
		  << ", damage: 0, altitude: STR_HIGH_UC, direction: STR_NORTH, status: 0, mission: 1}\n";
	s << "bases:\n";
	int soldierId = 1;
	for (int b = 0; b < 8; ++b)
	{
		s << "  - lon: " << b * 0.7 << "\n    lat: 0.1\n    name: Base " << b << "\n    facilities: [{type: LIFT, x: 0, y: 0}";
		for (int h = 0; h < 5; ++h)
			s << ", {type: HANGAR, x: " << (h % 2) * 2 + 1 << ", y: " << (h / 2) * 2 << "}";
		s << ", {type: QUARTERS, x: 5, y: 0}, {type: STORES, x: 5, y: 1}, {type: LAB, x: 5, y: 2}]\n    crafts:\n";
		for (int c = 1; c <= 5; ++c)
			s << "      - {type: TRANSPORT, id: " << b * 5 + c << ", lon: 0.5, lat: 0.5, " << SPEEDS
			  << ", fuel: 100, damage: 0, items: {CRATE: 2}, status: STR_READY}\n";
		s << "    soldiers:\n";
		const int count = b < 2 ? 32 : 31;
		for (int i = 0; i < count; ++i, ++soldierId)
			s << "      - " << soldier(soldierId, i < 10 ? ", craft: {type: TRANSPORT, id: " + std::to_string(b * 5 + 1) + "}" : "") << "\n";
		s << "    items: {ROUNDS: 400, CRATE: 20}\n    scientists: 10\n    engineers: 10\n";
		s << "    inBattlescape: false\n    retaliationTarget: false\n";
		s << "    research: [{project: THEORY, assigned: 5, spent: 3, cost: 100}]\n";
		s << "    productions: [{item: GADGET, assigned: 5, spent: 0, amount: 10, infinite: false}]\n";
		s << "    transfers: [{hours: 5, itemId: CRATE, itemQty: 3}, {hours: 8, scientists: 2}]\n";
	}
	s << "discovered: [PRACTICE]\nalienStrategy: {regions: {}}\n";
	return s.str();
}

struct Setup
{
	std::string root;
	std::unique_ptr<Ruleset> rules;
	Setup()
	{
		Logger::logThreshold = -1;
		root = (std::filesystem::temp_directory_path() / ("orvane-bench-save-" + std::to_string(getpid()))).string() + "/";
		std::filesystem::create_directories(root + "SoldierName");
		std::ofstream(root + "base.rul") << RULES;
		std::ofstream(root + "large.sav") << largeSave();
		Options::dataFolder = root;
		Options::userFolder = root;
		Options::searchFolders.clear();
		Options::newSeedOnLoad = false;
		rules = std::make_unique<Ruleset>();
		rules->loadFile(root + "base.rul");
	}
	~Setup()
	{
		rules.reset();
		std::error_code ignored;
		std::filesystem::remove_all(root, ignored);
	}
};

Setup &setup()
{
	static Setup instance;
	return instance;
}

void BM_SaveLargeCampaign(benchmark::State &state)
{
	Campaign campaign;
	campaign.load("large.sav", setup().rules.get());
	for (auto _ : state)
		campaign.save("out.sav");
	size_t soldiers = 0, crafts = 0;
	for (const Base *base : *campaign.getBases())
	{
		soldiers += base->getSoldiers()->size();
		crafts += base->getCrafts()->size();
	}
	state.counters["bases"] = static_cast<double>(campaign.getBases()->size());
	state.counters["soldiers"] = static_cast<double>(soldiers);
	state.counters["crafts"] = static_cast<double>(crafts);
	state.counters["ufos"] = static_cast<double>(campaign.getUfos()->size());
}
BENCHMARK(BM_SaveLargeCampaign)->Unit(benchmark::kMillisecond);

void BM_LoadLargeCampaign(benchmark::State &state)
{
	{
		Campaign campaign;
		campaign.load("large.sav", setup().rules.get());
		campaign.save("in.sav");
	}
	for (auto _ : state)
	{
		Campaign campaign;
		campaign.load("in.sav", setup().rules.get());
		benchmark::DoNotOptimize(campaign.getBases());
	}
}
BENCHMARK(BM_LoadLargeCampaign)->Unit(benchmark::kMillisecond);

}
