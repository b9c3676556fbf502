/*
 * Merges string entries into one map, where a later load overwrites an equal key. A map under
 * STR_A with a scalar form "one" gives STR_A_one; values that are neither scalar nor map are
 * skipped.
 */
#include "ExtraStrings.h"

namespace Orvane
{

ExtraStrings::ExtraStrings() = default;

ExtraStrings::~ExtraStrings() = default;

void ExtraStrings::load(const YAML::Node &node)
{
	const YAML::Node strings = node["strings"];
	if (!strings || !strings.IsMap())
		return;
	for (YAML::const_iterator i = strings.begin(); i != strings.end(); ++i)
	{
		const std::string key = i->first.as<std::string>();
		if (i->second.IsScalar())
		{
			_strings[key] = i->second.as<std::string>();
		}
		else if (i->second.IsMap())
		{
			for (YAML::const_iterator j = i->second.begin(); j != i->second.end(); ++j)
			{
				if (j->second.IsScalar())
					_strings[key + "_" + j->first.as<std::string>()] = j->second.as<std::string>();
			}
		}
	}
}

}
