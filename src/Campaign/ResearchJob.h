#pragma once
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleResearch;

/// One research project under way in a base.
class ResearchJob
{
public:
	explicit ResearchJob(const RuleResearch *rule);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const RuleResearch *getRules() const { return _rule; }
	int getAssigned() const { return _assigned; }
	void setAssigned(int assigned) { _assigned = assigned; }
	int getSpent() const { return _spent; }
	void setSpent(int spent) { _spent = spent; }
	int getCost() const { return _cost; }
	void setCost(int cost) { _cost = cost; }

	/// Language key for the research list: how the project is going, judged against the
	/// rule's cost.
	std::string getProgressWord() const;

private:
	const RuleResearch *_rule;
	int _assigned, _spent, _cost;
};

}
