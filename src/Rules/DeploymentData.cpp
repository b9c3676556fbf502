/*
 * Reads an alien group from its rule entry and works out its size; a number missing from the entry
 * keeps its present value.
 */
#include "DeploymentData.h"
#include <algorithm>
#include <cstdint>
#include <limits>
#include "Engine/RNG.h"

namespace Orvane
{

int DeploymentData::getQuantity(int difficulty) const
{
	// 64 bits: the numbers come from rule files and must not overflow.
	int64_t count;
	// With lowQty 4, highQty 7 and dQty 2, difficulty 2 gives 4 + 3 / 2 = 5 before the draw, so 5
	// to 7 aliens.
	if (difficulty < 2)
		count = lowQty;
	else if (difficulty < 4)
		count = lowQty + (static_cast<int64_t>(highQty) - lowQty) / 2;
	else
		count = highQty;
	count += RNG::generate(0, dQty);
	return static_cast<int>(std::clamp<int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}

namespace YAML
{

bool convert<Orvane::DeploymentData>::decode(const Node &node, Orvane::DeploymentData &data)
{
	if (!node.IsMap())
		return false;
	data.alienRank = node["alienRank"].as<int>(data.alienRank);
	data.lowQty = node["lowQty"].as<int>(data.lowQty);
	data.highQty = node["highQty"].as<int>(data.highQty);
	data.dQty = node["dQty"].as<int>(data.dQty);
	data.percentageOutsideUfo = node["percentageOutsideUfo"].as<int>(data.percentageOutsideUfo);
	// A present key replaces the whole list.
	if (const Node sets = node["itemSets"])
		data.itemSets = sets.as<std::vector<Orvane::ItemSet>>();
	return true;
}

}
