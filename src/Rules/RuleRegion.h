#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleCity;

/// A world region with its cities.
class RuleRegion
{
public:
	explicit RuleRegion(const std::string &type);
	~RuleRegion();
	RuleRegion(const RuleRegion &) = delete;
	RuleRegion &operator=(const RuleRegion &) = delete;
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }
	/// The region's cities, owned by the region, in list order.
	const std::vector<RuleCity *> &getCities() const { return _cities; }

private:
	std::string _type;
	std::vector<RuleCity *> _cities;
};

}
