#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "Battlescape/CombatUnit.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Engine/Exception.h"
#include "MapGenTestSupport.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleUfo.h"

namespace Orvane
{

/// A test of whole battle runs on the sample data: the generator with the fixture's pack,
/// rules of the test's own laid over the rule set, and the campaign objects a battle is
/// about, owned by the test.
struct GenerationTest : MapGenTest
{
	std::vector<std::unique_ptr<Ufo>> ufos;
	std::vector<std::unique_ptr<Craft>> crafts;
	std::vector<std::unique_ptr<Base>> bases;
	std::unique_ptr<BattleMapGenerator> generator;

	void TearDown() override
	{
		generator.reset();
		// The battle refers to the targets; it goes first.
		campaign().setBattle(nullptr);
		ufos.clear();
		crafts.clear();
		bases.clear();
		BattleMapGenerator::castExplosion = nullptr;
		BattleMapGenerator::makeAlienMind = nullptr;
		BattleMapGenerator::makeCivilianMind = nullptr;
		MapGenTest::TearDown();
	}

	/// Lays the YAML over the rule set, as a mod would.
	void addRules(const std::string &yaml)
	{
		static int count = 0;
		const std::string path = sampleFolder() + "generation-test-" + std::to_string(++count) + ".rul";
		std::ofstream(path) << yaml;
		rules().loadFile(path);
	}
	/// A new battle of the mission in the campaign and a generator for it.
	BattleMapGenerator &start(const std::string &mission)
	{
		generator.reset();
		auto *b = new Battlefield();
		campaign().setBattle(b);
		b->setMissionType(mission);
		generator = std::make_unique<BattleMapGenerator>(rules(), campaign(), &fixture->pack());
		generator->setRaceName("STR_MIXED");
		return *generator;
	}
	Ufo *ufo(const std::string &type, double latitude = 0.0)
	{
		ufos.push_back(std::make_unique<Ufo>(rules().getUfo(type)));
		ufos.back()->setLatitude(latitude);
		return ufos.back().get();
	}
	Craft *craft(const std::string &type = "STR_KESTREL")
	{
		crafts.push_back(std::make_unique<Craft>(rules().getCraft(type), nullptr, 1));
		return crafts.back().get();
	}
	/// A base with finished facilities of the rule set side by side.
	Base *base()
	{
		bases.push_back(std::make_unique<Base>(&rules()));
		Base *b = bases.back().get();
		const struct
		{
			const char *type;
			int x, y;
		} layout[] = {{"STR_ACCESS_LIFT", 2, 2}, {"STR_BARRACKS", 3, 2}, {"STR_SUPPLY_DEPOT", 2, 3},
			{"STR_AIRCRAFT_BAY", 3, 3}};
		for (const auto &f : layout)
		{
			auto *facility = new BaseFacility(rules().getBaseFacility(f.type), b);
			facility->setX(f.x);
			facility->setY(f.y);
			facility->setBuildTime(0);
			b->getFacilities()->push_back(facility);
		}
		return b;
	}
	/// Every cell's parts and discovery, and every node, as text.
	std::string snapshot()
	{
		std::ostringstream out;
		for (int i = 0; i < battle().getTileCount(); ++i)
		{
			const MapTile *t = battle().getTile(i);
			for (int part = 0; part < MapTile::PARTS; ++part)
				out << t->getDataId(part) << ':' << t->getDataSetIndex(part) << ' ';
			out << t->isDiscovered(2) << t->getItems().size() << ' ';
		}
		for (const RouteNode *n : battle().getNodes())
		{
			out << '\n' << n->getId() << n->getPosition() << n->getSegment() << ' ' << n->getRank();
			for (int link : n->getLinks())
				out << ' ' << link;
		}
		return out.str();
	}
	/// The message of the exception the call throws; "" when it throws none.
	template <typename F>
	static std::string failure(F call)
	{
		try
		{
			call();
		}
		catch (const Exception &e)
		{
			return e.what();
		}
		return "";
	}
};

}
