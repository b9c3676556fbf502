#include "ResearchJob.h"
#include "Rules/RuleResearch.h"
#include "YamlRead.h"

namespace Orvane
{

ResearchJob::ResearchJob(const RuleResearch *rule) : _rule(rule), _assigned(0), _spent(0), _cost(0)
{
}

void ResearchJob::load(const YAML::Node &node)
{
	readKey(node, "assigned", _assigned);
	readKey(node, "spent", _spent);
	readKey(node, "cost", _cost);
}

YAML::Node ResearchJob::save() const
{
	YAML::Node node;
	node["project"] = _rule->getName();
	node["assigned"] = _assigned;
	node["spent"] = _spent;
	node["cost"] = _cost;
	return node;
}

}
