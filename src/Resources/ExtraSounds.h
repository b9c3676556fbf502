#pragma once
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One "extraSounds" entry of a rule file: sounds that a mod adds to or replaces in a sound set.
class ExtraSounds
{
public:
	ExtraSounds();
	virtual ~ExtraSounds();
	void load(const YAML::Node &node, int modOffset);

	const std::map<int, std::string> &getSounds() const { return _sounds; }
	int getModIndex() const { return _modIndex; }

private:
	std::map<int, std::string> _sounds;
	int _modIndex;
};

}
