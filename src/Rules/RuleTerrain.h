#pragma once
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class MapBlock;
class MapDataSet;
class Ruleset;

/// A battle terrain: the tile sets it draws on and the map blocks it is built from.
class RuleTerrain
{
public:
	explicit RuleTerrain(const std::string &name);
	~RuleTerrain();
	RuleTerrain(const RuleTerrain &) = delete;
	RuleTerrain &operator=(const RuleTerrain &) = delete;
	/// Reads one entry; the tile sets come from the rule set, shared with other terrains.
	/// Throws Exception naming the terrain for a block without a name, block weights
	/// that add up beyond a draw's range, or `roadTypeOdds` of fewer than two values.
	void load(const YAML::Node &node, Ruleset *ruleset);
	const std::string &getName() const { return _name; }
	/// The tile sets in order; a MAP tile value counts through all their records.
	const std::vector<MapDataSet *> &getMapDataSets() const { return _mapDataSets; }
	const std::vector<std::unique_ptr<MapBlock>> &getMapBlocks() const { return _mapBlocks; }
	int getLargeBlockLimit() const { return _largeBlockLimit; }
	const std::vector<int> &getTextures() const { return _textures; }
	int getHemisphere() const { return _hemisphere; }
	std::vector<int> getRoadTypeOdds() const { return _roadTypeOdds; }
	std::vector<std::string> getCivilianTypes() const { return _civilianTypes; }
	int getMinDepth() const { return _minDepth; }
	int getMaxDepth() const { return _maxDepth; }
	/// A block of that kind (type or subType) no wider than maxSize (exactly that wide when
	/// forced), drawn by weight; none when no block has weight. A pick for kind 0 counts
	/// against the block's maxCount.
	MapBlock *getRandomMapBlock(int maxSize, int type, bool force);

private:
	std::string _name;
	std::vector<MapDataSet *> _mapDataSets;
	std::vector<std::unique_ptr<MapBlock>> _mapBlocks;
	int _largeBlockLimit;
	std::vector<int> _textures;
	int _hemisphere;
	std::vector<int> _roadTypeOdds;
	std::vector<std::string> _civilianTypes;
	int _minDepth, _maxDepth;
};

}
