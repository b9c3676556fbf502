/*
 * Loads missions and draws their races. The race choices sit in a map ordered by starting month,
 * and pickRace and getTopRace rely on that order.
 */
#include "RuleAlienMission.h"
#include "Engine/Exception.h"

namespace Orvane
{

RuleAlienMission::RuleAlienMission(const std::string &type) : _type(type), _points(0)
{
}

void RuleAlienMission::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_points = node["points"].as<int>(_points);
	if (const YAML::Node waves = node["waves"])
	{
		if (waves.IsSequence())
			_waves = waves.as<std::vector<MissionWave>>();
	}
	if (const YAML::Node weights = node["raceWeights"])
	{
		if (weights.IsMap())
		{
			for (YAML::const_iterator i = weights.begin(); i != weights.end(); ++i)
				_raceWeights[i->first.as<uint32_t>()].load(i->second);
		}
		// Months whose weights sum to 0 go away, so pickRace falls back to the month before.
		for (auto i = _raceWeights.begin(); i != _raceWeights.end();)
		{
			if (i->second.getTotalWeight() == 0)
				i = _raceWeights.erase(i);
			else
				++i;
		}
	}
}

const MissionWave &RuleAlienMission::getWave(size_t index) const
{
	if (index >= _waves.size())
		throw Exception("Alien mission " + _type + " has no wave " + std::to_string(index));
	return _waves[index];
}

std::string RuleAlienMission::pickRace(uint32_t month) const
{
	if (_raceWeights.empty())
		return "";
	// With months 0 and 4, month 3 finds 4 and steps back to 0; month 6 finds the end and steps
	// back to 4. A month before the first stays on the first.
	auto after = _raceWeights.upper_bound(month);
	if (after != _raceWeights.begin())
		--after;
	return after->second.pickRandom();
}

std::string RuleAlienMission::getTopRace() const
{
	if (_raceWeights.empty())
		return "";
	return _raceWeights.begin()->second.pickHeaviest();
}

}
