#include "RuleUfo.h"

namespace Orvane
{

RuleUfo::RuleUfo(const std::string &type) : _type(type)
{
}

void RuleUfo::load(const YAML::Node &node, Ruleset *ruleset)
{
	(void)ruleset;
	_type = node["type"].as<std::string>(_type);
}

}
