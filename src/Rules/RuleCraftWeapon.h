#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A weapon mounted on crafts.
class RuleCraftWeapon
{
public:
	explicit RuleCraftWeapon(const std::string &type);
	void load(const YAML::Node &node, int modOffset);
	const std::string &getType() const { return _type; }
	const std::string &getLauncherItem() const { return _launcher; }

private:
	std::string _type;
	std::string _launcher;
};

}
