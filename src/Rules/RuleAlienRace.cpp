/*
 * Loads a race, whose members are indexed by rank; a later list replaces the earlier one whole.
 */
#include "RuleAlienRace.h"

namespace Orvane
{

RuleAlienRace::RuleAlienRace(const std::string &id) : _id(id), _retaliation(true)
{
}

void RuleAlienRace::load(const YAML::Node &node)
{
	_id = node["id"].as<std::string>(_id);
	if (const YAML::Node list = node["members"]; list && list.IsSequence())
		_members = list.as<std::vector<std::string>>();
	_retaliation = node["retaliation"].as<bool>(_retaliation);
}

std::string RuleAlienRace::getMember(int rank) const
{
	// The negative test comes first, since the cast would turn -1 into a huge index.
	if (rank < 0 || static_cast<size_t>(rank) >= _members.size())
		return std::string();
	return _members[static_cast<size_t>(rank)];
}

}
