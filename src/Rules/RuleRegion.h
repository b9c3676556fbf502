#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Campaign/WeightedChoice.h"
#include "GlobeAreas.h"
#include "MissionZone.h"

namespace Orvane
{

class RuleCity;

/// A world region: its areas (radians), its cities, the mission zones (degrees) and the
/// weights the alien strategy chooses missions and regions by.
class RuleRegion
{
public:
	/// Index of the zone that holds one point area per city.
	static const size_t CITY_ZONE = 3;

	explicit RuleRegion(const std::string &type);
	~RuleRegion();
	RuleRegion(const RuleRegion &) = delete;
	RuleRegion &operator=(const RuleRegion &) = delete;
	/// Reads one entry: `areas` and `cities` add, `missionZones` replaces, `missionWeights`
	/// merges. Throws Exception naming the region for cities without a city zone.
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }
	int getCost() const { return _cost; }
	const std::vector<double> &getLonMin() const { return _areas.lonMin; }
	const std::vector<double> &getLonMax() const { return _areas.lonMax; }
	const std::vector<double> &getLatMin() const { return _areas.latMin; }
	const std::vector<double> &getLatMax() const { return _areas.latMax; }
	/// The region's cities, owned by the region, in list order.
	const std::vector<RuleCity *> &getCities() const { return _cities; }
	const WeightedChoice &getMissionWeights() const { return _missionWeights; }
	uint32_t getRegionWeight() const { return _regionWeight; }
	const std::vector<MissionZone> &getMissionZones() const { return _missionZones; }
	const std::string &getMissionRegion() const { return _missionRegion; }
	/// True when the point (radians) lies in one of the region's areas.
	bool containsPoint(double lon, double lat) const { return _areas.contains(lon, lat); }
	/// A random point (radians) in one area of the zone; (0, 0) without a draw when the
	/// zone does not exist or has no area.
	std::pair<double, double> getRandomPoint(int zone) const;

private:
	std::string _type;
	int _cost;
	GlobeAreas _areas;
	std::vector<RuleCity *> _cities;
	WeightedChoice _missionWeights;
	uint32_t _regionWeight;
	std::vector<MissionZone> _missionZones;
	std::string _missionRegion;

	void loadCities(const YAML::Node &cities);
};

}
