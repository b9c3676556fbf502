// The first byte picks the battle: its low three bits the mission (a terror site, a crashed
// and a landed UFO, a base defence, an alien base, the two stages of the final mission, or a
// deployment "STR_FUZZ" that the input may define), the next four the globe texture, the
// last whether the first stage was aborted. The rest is a rule file laid over Keru1Ruleset
// on the sample data: deployment sizes, terrains, shades and next stages, block sizes,
// types, weights, road odds, large blocks, facility map names and the like. The battle is
// generated and its next stage run; each must end, or throw Exception. Nothing may crash,
// read out of bounds or hang.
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
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "FuzzFile.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleBaseFacility.h"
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
	std::unique_ptr<Ufo> ufo;
	if (mission.ufo != nullptr && rules->getUfo(mission.ufo) != nullptr)
		ufo = std::make_unique<Ufo>(rules->getUfo(mission.ufo));
	std::unique_ptr<Craft> craft;
	if (mission.craft && rules->getCraft("STR_KESTREL") != nullptr)
		craft = std::make_unique<Craft>(rules->getCraft("STR_KESTREL"), nullptr, 1);
	std::unique_ptr<Base> base;
	if (mission.base)
	{
		base = std::make_unique<Base>(rules.get());
		addFacilities(*rules, *base);
	}

	auto *battle = new Battlefield();
	campaign.setBattle(battle);
	battle->setMissionType(mission.type);
	try
	{
		BattleMapGenerator generator(*rules, campaign, &s.fixture->pack());
		generator.setUfo(ufo.get());
		generator.setCraft(craft.get());
		generator.setTargetBase(base.get());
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
