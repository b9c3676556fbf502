/*
 * Decides where the aliens act and what they do by two weighted draws: a region first, then a
 * mission from that region's own table. removeMission strikes out missions, and a region with none
 * left loses its table and its chance to be drawn. When the region draw comes back empty, init
 * fills the tables from the rules. The tables are owned here through raw pointers.
 */
#include "AlienStrategy.h"
#include "YamlWrite.h"
#include <memory>
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

AlienStrategy::AlienStrategy()
{
}

AlienStrategy::~AlienStrategy()
{
	clear();
}

void AlienStrategy::clear()
{
	for (auto &entry : _regionMissions)
		delete entry.second;
	_regionMissions.clear();
	_regionChances = WeightedChoice();
}

void AlienStrategy::init(const Ruleset *rules)
{
	for (const std::string &name : rules->getRegionsList())
	{
		const RuleRegion *region = rules->getRegion(name);
		_regionChances.set(name, region->getRegionWeight());
		// A table that exists is kept, so missions already struck from it do not come back.
		if (_regionMissions.find(name) == _regionMissions.end())
			_regionMissions[name] = new WeightedChoice(region->getMissionWeights());
	}
}

std::string AlienStrategy::chooseRandomRegion(const Ruleset *rules)
{
	std::string region = _regionChances.pickRandom();
	if (region.empty())
	{
		init(rules);
		region = _regionChances.pickRandom();
	}
	return region;
}

std::string AlienStrategy::chooseRandomMission(const std::string &region) const
{
	auto found = _regionMissions.find(region);
	return found == _regionMissions.end() ? std::string() : found->second->pickRandom();
}

bool AlienStrategy::removeMission(const std::string &region, const std::string &mission)
{
	auto found = _regionMissions.find(region);
	if (found != _regionMissions.end())
	{
		found->second->set(mission, 0);
		// Table and chance go together, or a region could be drawn that has no mission to offer.
		if (found->second->getTotalWeight() == 0)
		{
			delete found->second;
			_regionMissions.erase(found);
			_regionChances.set(region, 0);
		}
	}
	// True once no region has a mission left.
	return _regionMissions.empty();
}

void AlienStrategy::load(const SaveNode &node)
{
	clear();
	_regionChances.load(node["regions"]);
	for (const SaveNode &entry : node["possibleMissions"])
	{
		auto missions = std::make_unique<WeightedChoice>();
		missions->load(entry["missions"]);
		// The reference reaches into the map: a new region starts at null, and a region listed
		// twice frees its first table.
		WeightedChoice *&slot = _regionMissions[entry["region"].as<std::string>()];
		delete slot;
		slot = missions.release();
	}
}

void AlienStrategy::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	beginKey(out, "regions");
	_regionChances.save(out);
	if (!_regionMissions.empty())
	{
		beginKey(out, "possibleMissions");
		out << YAML::BeginSeq;
		for (const auto &entry : _regionMissions)
		{
			out << YAML::BeginMap;
			writeKey(out, "region", entry.first);
			beginKey(out, "missions");
			entry.second->save(out);
			out << YAML::EndMap;
		}
		out << YAML::EndSeq;
	}
	out << YAML::EndMap;
}

}
