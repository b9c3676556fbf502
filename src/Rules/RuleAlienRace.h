#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// An alien race with the unit of each rank.
class RuleAlienRace
{
public:
	explicit RuleAlienRace(const std::string &id);
	void load(const YAML::Node &node);

	const std::string &getId() const { return _id; }
	/// The unit of that rank; empty, which names no unit, for a rank the race does not list.
	std::string getMember(int rank) const;
	bool canRetaliate() const { return _retaliation; }

private:
	std::string _id;
	std::vector<std::string> _members;
	bool _retaliation;
};

}
