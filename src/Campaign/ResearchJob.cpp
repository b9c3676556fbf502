/*
 * Holds one project's staffing and spending, moves them to and from a save, and words its progress
 * from the rule's cost, not from the job's own _cost.
 */
#include "ResearchJob.h"
#include "Rules/RuleResearch.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

ResearchJob::ResearchJob(const RuleResearch *rule) : _rule(rule), _assigned(0), _spent(0), _cost(0)
{
}

void ResearchJob::load(const SaveNode &node)
{
	readKeyNotNegative(node, "assigned", _assigned);
	readKeyNotNegative(node, "spent", _spent);
	readKeyNotNegative(node, "cost", _cost);
}

void ResearchJob::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "project", _rule->getName());
	writeKey(out, "assigned", _assigned);
	writeKey(out, "spent", _spent);
	writeKey(out, "cost", _cost);
	out << YAML::EndMap;
}

std::string ResearchJob::getProgressWord() const
{
	if (_assigned == 0)
		return "STR_NONE";
	// Single precision on purpose: the thresholds sit exactly on some costs (4 of 500).
	const float cost = float(_rule->getCost());
	// Until about a third of the rule's cost is spent, the staffing is not judged at all.
	if (float(_spent) / cost < 0.333f)
		return "STR_UNKNOWN";
	const float rate = float(_assigned) / cost;
	// 4 assigned on a cost of 500 equals 0.008f, not below it, so it gives STR_AVERAGE.
	if (rate < 0.008f)
		return "STR_POOR";
	if (rate < 0.14f)
		return "STR_AVERAGE";
	if (rate < 0.26f)
		return "STR_GOOD";
	return "STR_EXCELLENT";
}

}
