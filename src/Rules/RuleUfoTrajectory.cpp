#include "RuleUfoTrajectory.h"

namespace Orvane
{

RuleUfoTrajectory::RuleUfoTrajectory(const std::string &id) : _id(id)
{
}

void RuleUfoTrajectory::load(const YAML::Node &node)
{
	_id = node["id"].as<std::string>(_id);
}

}
