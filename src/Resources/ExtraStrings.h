#pragma once
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// The strings that mods add to one language, merged over all rule files.
class ExtraStrings
{
public:
	ExtraStrings();
	virtual ~ExtraStrings();
	/// Adds the entry's "strings"; a plural map gives KEY_form keys. Escapes stay as read.
	void load(const YAML::Node &node);
	const std::map<std::string, std::string> &getStrings() const { return _strings; }

private:
	std::map<std::string, std::string> _strings;
};

}
