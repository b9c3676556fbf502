#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A base facility kind.
class RuleBaseFacility
{
public:
	explicit RuleBaseFacility(const std::string &type);
	void load(const YAML::Node &node, int modOffset, int listOrder);
	const std::string &getType() const { return _type; }
	int getListOrder() const { return _listOrder; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	int getPsiLabs() const { return _psiLabs; }

private:
	std::string _type;
	int _listOrder;
	std::vector<std::string> _requires;
	int _psiLabs;
};

}
