#pragma once
#include <vector>
#include <yaml-cpp/yaml.h>
#include "ItemSet.h"

namespace Orvane
{

/// One group of aliens of a deployment: their rank, how many by difficulty, how many
/// stand outside the UFO and the equipment they may carry.
struct DeploymentData
{
	int alienRank = 0;
	int lowQty = 0;
	int highQty = 0;
	int dQty = 0;
	int percentageOutsideUfo = 0;
	std::vector<ItemSet> itemSets;

	/// How many aliens the group has at that difficulty (0 to 4), with one draw of the
	/// random extra of 0 to dQty.
	int getQuantity(int difficulty) const;
};

}

namespace YAML
{

/// A map of the five numbers and the item sets.
template <>
struct convert<Orvane::DeploymentData>
{
	static bool decode(const Node &node, Orvane::DeploymentData &data);
};

}
