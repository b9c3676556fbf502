#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A research topic: its cost, score and the topics it depends on and opens.
class RuleResearch
{
public:
	explicit RuleResearch(const std::string &name);
	/// Reads the keys the entry gives; listOrder is taken when the rule has none of its own.
	void load(const YAML::Node &node, int listOrder);

	const std::string &getName() const { return _name; }
	const std::string &getLookup() const { return _lookup; }
	int getCost() const { return _cost; }
	int getPoints() const { return _points; }
	const std::vector<std::string> &getDependencies() const { return _dependencies; }
	const std::vector<std::string> &getUnlocked() const { return _unlocks; }
	const std::vector<std::string> &getGetOneFree() const { return _getOneFree; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	bool needItem() const { return _needItem; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _name, _lookup;
	int _cost, _points;
	std::vector<std::string> _dependencies, _unlocks, _getOneFree, _requires;
	bool _needItem;
	int _listOrder;
};

}
