#include "RuleAlienRace.h"

namespace Orvane
{

RuleAlienRace::RuleAlienRace(const std::string &id) : _id(id)
{
}

void RuleAlienRace::load(const YAML::Node &node)
{
	_id = node["id"].as<std::string>(_id);
}

}
