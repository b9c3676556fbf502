#include "RuleRegion.h"
#include "RuleCity.h"

namespace Orvane
{

RuleRegion::RuleRegion(const std::string &type) : _type(type)
{
}

RuleRegion::~RuleRegion()
{
	for (RuleCity *city : _cities)
		delete city;
}

void RuleRegion::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
}

}
