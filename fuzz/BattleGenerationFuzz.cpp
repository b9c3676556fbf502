// The first byte picks the battle: its low three bits the mission (a terror site, a crashed
// and a landed UFO, a base defence, an alien base, the two stages of the final mission, or a
// deployment "STR_FUZZ" that the input may define), the next four the globe texture, the
// last whether the first stage was aborted. The rest is a rule file laid over Keru1Ruleset
// on the sample data: deployment sizes, terrains, shades and next stages, block sizes,
// types, weights, road odds, large blocks, facility map names and the like, and the
// deployments' aliens (ranks, quantities, the share outside, item sets, item levels,
// civilians, living weapons). The rule file's own key "fuzz" loads the craft and sets the
// campaign: {difficulty, months, race, items: {name: count}, vehicles: [[item, ammo]],
// soldiers: count, layout: [[item, section, x, y, ammo, fuse]]}, the layout for every
// soldier; a base defence takes the items into the base's stores. The battle is generated
// and its next stage run; each must end, or throw Exception. Nothing may crash, read out of
// bounds or hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Campaign/Ufo.h"
#include "Campaign/Vehicle.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "FuzzFile.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUfo.h"
#include "Rules/Ruleset.h"
#include "fixtures/BattleFixture.h"
#include "fixtures/SampleData.h"

namespace
{

using namespace Orvane;

struct Shared
{
	std::string folder;
	/// The voxel shapes and a campaign to hold the battles.
	std::unique_ptr<Fixtures::BattleFixture> fixture;
};

Shared &shared()
{
	static Shared s;
	if (!s.fixture)
	{
		Logger::logThreshold = LOG_FATAL;
		s.folder = makeFuzzFolder();
		Fixtures::writeSampleData(s.folder);
		s.fixture = std::make_unique<Fixtures::BattleFixture>(s.folder);
	}
	return s;
}

struct Mission
{
	const char *type, *ufo;
	bool craft, base;
};
const Mission MISSIONS[8] = {{"STR_TERROR_MISSION", nullptr, true, false},
	{"STR_UFO_CRASH_RECOVERY", "STR_SKIFF", true, false}, {"STR_UFO_GROUND_ASSAULT", "STR_TERROR_SHIP", true, false},
	{"STR_BASE_DEFENSE", nullptr, false, true}, {"STR_ALIEN_BASE_ASSAULT", nullptr, true, false},
	{"STR_MARS_CYDONIA_LANDING", nullptr, true, false}, {"STR_MARS_THE_FINAL_ASSAULT", nullptr, true, false},
	{"STR_FUZZ", nullptr, true, false}};

/// A base of the rule set's facilities side by side, those the rules still have.
void addFacilities(Ruleset &rules, Base &base)
{
	const struct
	{
		const char *type;
		int x, y;
	} layout[] = {{"STR_ACCESS_LIFT", 2, 2}, {"STR_BARRACKS", 3, 2}, {"STR_SUPPLY_DEPOT", 2, 3},
		{"STR_AIRCRAFT_BAY", 3, 3}, {"STR_RESEARCH_LAB", 1, 2}};
	for (const auto &f : layout)
	{
		RuleBaseFacility *rule = rules.getBaseFacility(f.type);
		if (rule == nullptr)
			continue;
		auto *facility = new BaseFacility(rule, &base);
		facility->setX(f.x);
		facility->setY(f.y);
		facility->setBuildTime(0);
		base.getFacilities()->push_back(facility);
	}
}

/// The "fuzz" key of the input's rule file, read as the header says; what does not read
/// is left out. Counts are kept small: the run is about what the rules do with them.
struct Load
{
	int difficulty = 0, months = -1, soldiers = 0;
	std::string race = "STR_PALID";
	std::vector<std::pair<std::string, int>> items, vehicles;
	std::vector<YAML::Node> layout;
};

Load readLoad(const uint8_t *data, size_t size)
{
	Load load;
	try
	{
		const YAML::Node top = YAML::Load(std::string(reinterpret_cast<const char *>(data), size));
		const YAML::Node f = top.IsMap() ? top["fuzz"] : YAML::Node();
		if (!f.IsMap())
			return load;
		load.difficulty = std::clamp(f["difficulty"].as<int>(0), 0, 4);
		load.months = std::clamp(f["months"].as<int>(-1), -1, 100);
		load.soldiers = std::clamp(f["soldiers"].as<int>(0), 0, 20);
		load.race = f["race"].as<std::string>(load.race);
		if (f["items"].IsMap())
		{
			for (const auto &i : f["items"])
				load.items.emplace_back(i.first.as<std::string>(""), std::clamp(i.second.as<int>(1), 1, 30));
		}
		for (const YAML::Node &v : f["vehicles"])
		{
			if (v.IsSequence() && v.size() == 2 && load.vehicles.size() < 4)
				load.vehicles.emplace_back(v[0].as<std::string>(""), v[1].as<int>(-1));
		}
		for (const YAML::Node &e : f["layout"])
		{
			if (e.IsSequence() && e.size() == 6 && load.layout.size() < 20)
				load.layout.push_back(e);
		}
	}
	catch (const YAML::Exception &)
	{
	}
	return load;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	Shared &s = shared();
	const Mission &mission = MISSIONS[data[0] & 7];
	const int texture = (data[0] >> 3) & 15;
	const bool aborted = data[0] & 128;
	{
		std::ofstream out(s.folder + "Ruleset/Fuzz.rul", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(data + 1), static_cast<std::streamsize>(size - 1));
	}

	auto rules = std::make_unique<Ruleset>();
	// A rule file that does not load is left out, as a failing mod is.
	rules->loadRulesets({"Keru1Ruleset", "Fuzz"});
	rules->sortLists();

	Campaign &campaign = s.fixture->campaign();
	const Load load = readLoad(data + 1, size - 1);
	campaign.setDifficulty(load.difficulty);
	campaign.setMonthsPassed(load.months);
	std::unique_ptr<Ufo> ufo;
	if (mission.ufo != nullptr && rules->getUfo(mission.ufo) != nullptr)
		ufo = std::make_unique<Ufo>(rules->getUfo(mission.ufo));
	// The base owns the craft and the soldiers.
	auto base = std::make_unique<Base>(rules.get());
	Craft *craft = nullptr;
	if (mission.craft && rules->getCraft("STR_KESTREL") != nullptr)
	{
		craft = new Craft(rules->getCraft("STR_KESTREL"), base.get(), 1);
		base->getCrafts()->push_back(craft);
	}
	if (mission.base)
		addFacilities(*rules, *base);
	ItemStock *stock = craft != nullptr ? craft->getItems() : base->getItems();
	for (const auto &item : load.items)
		stock->addItem(item.first, item.second);
	for (const auto &vehicle : load.vehicles)
	{
		if (craft != nullptr && rules->getItem(vehicle.first) != nullptr)
			craft->getVehicles()->push_back(new Vehicle(rules->getItem(vehicle.first), vehicle.second, 4));
	}
	for (int i = 0; i < load.soldiers; ++i)
	{
		Soldier *soldier = nullptr;
		try
		{
			soldier = rules->genSoldier(&campaign);
		}
		catch (const Exception &)
		{
		}
		if (soldier == nullptr)
			break;
		soldier->setCraft(craft);
		for (const YAML::Node &e : load.layout)
		{
			try
			{
				soldier->getEquipmentLayout()->push_back(new LayoutEntry(e[0].as<std::string>(), e[1].as<std::string>(),
					e[2].as<int>(), e[3].as<int>(), e[4].as<std::string>(), e[5].as<int>()));
			}
			catch (const YAML::Exception &)
			{
			}
		}
		base->getSoldiers()->push_back(soldier);
	}

	auto *battle = new Battlefield();
	campaign.setBattle(battle);
	battle->setMissionType(mission.type);
	try
	{
		BattleMapGenerator generator(*rules, campaign, &s.fixture->pack());
		generator.setUfo(ufo.get());
		generator.setCraft(craft);
		generator.setTargetBase(mission.base ? base.get() : nullptr);
		generator.setRaceName(load.race);
		generator.setGlobeTexture(texture);
		generator.setGlobeShade(texture);
		generator.generateBattle();
		if (!battle->inside(Position(battle->getWidth() - 1, battle->getLength() - 1, battle->getHeight() - 1)))
			__builtin_trap();

		const std::string deployment = ufo != nullptr ? ufo->getRules()->getType() : mission.type;
		const RuleAlienDeployment *rule = rules->getAlienDeployment(deployment);
		const std::string next = rule != nullptr && !rule->getNextStage().empty() ? rule->getNextStage() : deployment;
		battle->setMissionType(next);
		battle->setAborted(aborted);
		BattleMapGenerator stage(*rules, campaign, &s.fixture->pack());
		stage.setRaceName("STR_MIXED");
		stage.runFollowUpStage();
		if (battle->getTurn() != 1 || battle->getSide() != Battlefield::SIDE_PLAYER)
			__builtin_trap();
	}
	catch (const Exception &)
	{
	}
	// The battle goes before the rules whose tile sets it unloads.
	campaign.setBattle(nullptr);
	return 0;
}
