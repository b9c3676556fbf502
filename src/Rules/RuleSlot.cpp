/*
 * Lets yaml-cpp convert a node to a slot; on false, as() without a fallback throws BadConversion.
 */
#include "RuleSlot.h"

namespace YAML
{

bool convert<Orvane::RuleSlot>::decode(const Node &node, Orvane::RuleSlot &slot)
{
	if (!node.IsSequence() || node.size() != 2)
		return false;
	slot.x = node[0].as<int>();
	slot.y = node[1].as<int>();
	return true;
}

}
