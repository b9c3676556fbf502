/*
 * Loads a world region from YAML, keeps its city zone in step with its cities and picks random
 * points in its mission zones. load reads the zones before the cities, because loadCities writes
 * into the fourth zone. Areas stay in degrees there, while cities answer in radians, so
 * comparisons and returned points are converted.
 */
#include "RuleRegion.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include "Engine/Exception.h"
#include "Engine/RNG.h"
#include "RuleCity.h"

namespace Orvane
{

RuleRegion::RuleRegion(const std::string &type) : _type(type), _cost(0), _regionWeight(0)
{
}

// The region owns its cities through raw pointers, which is also why copying is disabled.
RuleRegion::~RuleRegion()
{
	for (RuleCity *city : _cities)
		delete city;
}

void RuleRegion::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	_cost = node["cost"].as<int>(_cost);
	_areas.load(node["areas"], "Region " + _type);
	if (const YAML::Node zones = node["missionZones"])
	{
		if (zones.IsSequence())
			_missionZones = zones.as<std::vector<MissionZone>>();
	}
	if (const YAML::Node cities = node["cities"])
		loadCities(cities);
	_missionWeights.load(node["missionWeights"]);
	_regionWeight = node["regionWeight"].as<uint32_t>(_regionWeight);
	_missionRegion = node["missionRegion"].as<std::string>(_missionRegion);
}

void RuleRegion::loadCities(const YAML::Node &cities)
{
	// The index is 3, so at least four zones are needed.
	if (_missionZones.size() <= CITY_ZONE)
		throw Exception("Region " + _type + " lists cities but has only "
			+ std::to_string(_missionZones.size()) + " mission zones; the cities go in zone 3");
	if (!cities.IsSequence() && !cities.IsNull())
		throw Exception("Region " + _type + ": 'cities' is not a list");
	std::vector<MissionArea> &cityAreas = _missionZones[CITY_ZONE].areas;
	// A null node yields no entries, but the clean-up below still runs.
	for (const YAML::Node &entry : cities)
	{
		const double lon = entry["lon"].as<double>(0.0);
		const double lat = entry["lat"].as<double>(0.0);
		const MissionArea point(lon, lon, lat, lat);
		// A city already listed as a point in the zone does not get a second one.
		if (std::find(cityAreas.begin(), cityAreas.end(), point) == cityAreas.end())
			cityAreas.push_back(point);
		// Held by a unique_ptr while loading, so the city is freed if load throws.
		auto city = std::make_unique<RuleCity>();
		city->load(entry);
		_cities.push_back(city.release());
	}
	// The city zone keeps only the point areas that stand on a city.
	const auto onCity = [this](const MissionArea &area)
	{
		if (!area.isPoint())
			return false;
		// Looks through cities from earlier loads too, so their points survive when an entry adds
		// more.
		for (const RuleCity *city : _cities)
		{
			if (std::fabs(city->getLatitude() - toRadians(area.latMin)) <= DBL_EPSILON
				&& std::fabs(city->getLongitude() - toRadians(area.lonMin)) <= DBL_EPSILON)
				return true;
		}
		return false;
	};
	cityAreas.erase(std::remove_if(cityAreas.begin(), cityAreas.end(),
		[&onCity](const MissionArea &area) { return !onCity(area); }), cityAreas.end());
}

std::pair<double, double> RuleRegion::getRandomPoint(int zone) const
{
	if (zone < 0 || size_t(zone) >= _missionZones.size())
		return std::make_pair(0.0, 0.0);
	const std::vector<MissionArea> &areas = _missionZones[zone].areas;
	if (areas.empty())
		return std::make_pair(0.0, 0.0);
	// Each area is equally likely, whatever its size.
	const MissionArea &area = areas[RNG::generate(0, int(areas.size()) - 1)];
	// Sorted first, so an area written from 20 to 10 still draws between 10 and 20.
	const double lonLow = std::min(area.lonMin, area.lonMax);
	const double lonHigh = std::max(area.lonMin, area.lonMax);
	const double latLow = std::min(area.latMin, area.latMax);
	const double latHigh = std::max(area.latMin, area.latMax);
	const double lon = RNG::generateReal(lonLow, lonHigh);
	const double lat = RNG::generateReal(latLow, latHigh);
	return std::make_pair(toRadians(lon), toRadians(lat));
}

}
