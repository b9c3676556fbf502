/*
 * Reads an item set from a YAML sequence, replacing earlier names.
 */
#include "ItemSet.h"

namespace YAML
{

bool convert<Orvane::ItemSet>::decode(const Node &node, Orvane::ItemSet &set)
{
	if (!node.IsSequence())
		return false;
	set.items = node.as<std::vector<std::string>>();
	return true;
}

}
