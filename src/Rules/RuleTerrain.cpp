/*
 * Reads a battle terrain from YAML and draws random map blocks from it by weight. Loading resolves
 * tile set names through the rule set and limits the summed block weights to the int range,
 * because the draw adds weights up in an int. A pick can change the block it returns, so
 * successive draws may depend on each other.
 */
#include "RuleTerrain.h"
#include <climits>
#include <cstdint>
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "MapBlock.h"
#include "MapDataSet.h"
#include "Ruleset.h"

namespace Orvane
{

RuleTerrain::RuleTerrain(const std::string &name)
	: _name(name), _largeBlockLimit(0), _hemisphere(0), _minDepth(0), _maxDepth(0)
{
}

// Defined here because the header only declares MapBlock, and unique_ptr needs the complete type
// to delete one.
RuleTerrain::~RuleTerrain() = default;

void RuleTerrain::load(const YAML::Node &node, Ruleset *ruleset)
{
	if (const YAML::Node sets = node["mapDataSets"])
	{
		_mapDataSets.clear();
		for (const YAML::Node &set : sets)
			_mapDataSets.push_back(ruleset->getMapDataSet(set.as<std::string>()));
	}
	if (const YAML::Node blocks = node["mapBlocks"])
	{
		// The blocks are gathered in a local list and moved in at the end, so an entry that throws
		// leaves the earlier blocks in place.
		std::vector<std::unique_ptr<MapBlock>> read;
		int64_t weights = 0;
		for (const YAML::Node &entry : blocks)
		{
			const YAML::Node name = entry["name"];
			if (!name)
				throw Exception("Terrain " + _name + ": map block at line " + std::to_string(entry.Mark().line + 1)
					+ " has no name");
			auto block = std::make_unique<MapBlock>(name.as<std::string>(), 0, 0, 0);
			block->load(entry);
			// With a maxCount of -1 the block counts by its frequency, otherwise by maxCount. The
			// sum is 64-bit so that it cannot wrap before it is checked.
			weights += block->getMaxCount() == -1 ? block->getFrequency() : block->getMaxCount();
			read.push_back(std::move(block));
		}
		// One draw covers every weight at once.
		if (weights > INT_MAX)
			throw Exception("Terrain " + _name + ": the map block weights add up to more than "
				+ std::to_string(INT_MAX));
		_mapBlocks = std::move(read);
	}
	_name = node["name"].as<std::string>(_name);
	_largeBlockLimit = node["largeBlockLimit"].as<int>(_largeBlockLimit);
	_textures = node["textures"].as<std::vector<int>>(_textures);
	_hemisphere = node["hemisphere"].as<int>(_hemisphere);
	if (const YAML::Node odds = node["roadTypeOdds"])
	{
		const std::vector<int> read = odds.as<std::vector<int>>(_roadTypeOdds);
		// The map generator reads two of them.
		if (read.size() < 2)
			throw Exception("Terrain " + _name + ": roadTypeOdds needs two values");
		_roadTypeOdds = read;
	}
	if (const YAML::Node civilians = node["civilianTypes"])
	{
		_civilianTypes = civilians.as<std::vector<std::string>>(_civilianTypes);
	}
	else
	{
		_civilianTypes.push_back("MALE_CIVILIAN");
		_civilianTypes.push_back("FEMALE_CIVILIAN");
	}
	_minDepth = node["minDepth"].as<int>(_minDepth);
	_maxDepth = node["maxDepth"].as<int>(_maxDepth);
}

MapBlock *RuleTerrain::getRandomMapBlock(int maxSize, int type, bool force)
{
	const auto candidate = [&](const MapBlock &block)
	{
		const bool size = force ? block.getWidth() == maxSize : block.getWidth() <= maxSize;
		return size && (block.getType() == type || block.getSubType() == type);
	};
	// The blocks in order, each covering as many numbers of the draw as its weight.
	int total = 0;
	for (const auto &block : _mapBlocks)
	{
		if (candidate(*block))
			total += block->getPickWeight();
	}
	if (total <= 0)
		return nullptr;
	// With weights 3, 0 and 2 the roll is 0 to 4. Rolls 0 to 2 take the first block; 3 and 4
	// become 0 and 1 after the subtraction, pass the block of weight 0 and take the third.
	int roll = RNG::generate(0, total - 1);
	for (const auto &block : _mapBlocks)
	{
		if (!candidate(*block))
			continue;
		const int weight = block->getPickWeight();
		if (roll < weight)
		{
			if (type == 0)
				block->markUsed();
			return block.get();
		}
		roll -= weight;
	}
	return nullptr;
}

}
