#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/WeightedChoice.h"
#include "MissionWave.h"

namespace Orvane
{

/// A kind of alien mission: its UFO waves, its score and the races that carry it out,
/// by the month of the campaign.
class RuleAlienMission
{
public:
	explicit RuleAlienMission(const std::string &type);
	/// Reads one entry: `waves` replaces, `raceWeights` merges month by month.
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }
	int getPoints() const { return _points; }
	size_t getWaveCount() const { return _waves.size(); }
	/// Throws Exception naming the mission for an index beyond the waves.
	const MissionWave &getWave(size_t index) const;
	/// The race choices by starting month, ascending; none has a total weight of 0.
	const std::map<uint32_t, WeightedChoice> &getRaceWeights() const { return _raceWeights; }
	/// A race drawn by the weights of the latest month that has begun (the earliest
	/// month's before it); empty without race weights.
	std::string pickRace(uint32_t month) const;
	/// The heaviest race of the earliest month (the last name among equals); empty
	/// without race weights.
	std::string getTopRace() const;

private:
	std::string _type;
	std::map<uint32_t, WeightedChoice> _raceWeights;
	std::vector<MissionWave> _waves;
	int _points;
};

}
