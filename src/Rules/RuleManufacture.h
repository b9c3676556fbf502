#pragma once
#include <map>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A manufacturing project: what it needs and what one unit of work makes.
class RuleManufacture
{
public:
	/// A new project makes one item named like itself.
	explicit RuleManufacture(const std::string &name);
	/// Reads the keys the entry gives; listOrder is taken when the rule has none of its own.
	void load(const YAML::Node &node, int listOrder);

	const std::string &getName() const { return _name; }
	const std::string &getCategory() const { return _category; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	int getRequiredSpace() const { return _space; }
	int getManufactureTime() const { return _time; }
	int getManufactureCost() const { return _cost; }
	const std::map<std::string, int> &getRequiredItems() const { return _requiredItems; }
	const std::map<std::string, int> &getProducedItems() const { return _producedItems; }
	int getListOrder() const { return _listOrder; }

private:
	std::string _name, _category;
	std::vector<std::string> _requires;
	int _space, _time, _cost;
	std::map<std::string, int> _requiredItems, _producedItems;
	int _listOrder;
};

}
