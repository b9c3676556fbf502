#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// What a battle unit wears.
class RuleArmor
{
public:
	explicit RuleArmor(const std::string &type);
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }
	const std::string &getStoreItem() const { return _storeItem; }

private:
	std::string _type;
	std::string _storeItem;
};

}
