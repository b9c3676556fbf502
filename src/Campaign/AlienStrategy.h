#pragma once
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"
#include "WeightedChoice.h"

namespace Orvane
{

class Ruleset;

/// The aliens' plan: how likely each region is, and per region the missions still to come.
class AlienStrategy
{
public:
	AlienStrategy();
	~AlienStrategy();
	AlienStrategy(const AlienStrategy &) = delete;
	AlienStrategy &operator=(const AlienStrategy &) = delete;

	/// Takes every region's weight from the rules and its missions where it has none yet.
	void init(const Ruleset *rules);
	/// A region drawn by weight; when every region is used up the tables are filled
	/// again from the rules and drawn once more.
	std::string chooseRandomRegion(const Ruleset *rules);
	/// A mission type still to be run in that region, drawn by weight; empty for a
	/// region the strategy does not hold.
	std::string chooseRandomMission(const std::string &region) const;
	/// Strikes the mission type from the region, and the region once it has none left;
	/// true when no region is left.
	bool removeMission(const std::string &region, const std::string &mission);
	/// Replaces everything with the saved tables.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const WeightedChoice &getRegionChances() const { return _regionChances; }
	/// Region name to the missions still to be run there; owned.
	const std::map<std::string, WeightedChoice *> &getRegionMissions() const { return _regionMissions; }

private:
	WeightedChoice _regionChances;
	std::map<std::string, WeightedChoice *> _regionMissions;

	void clear();
};

}
