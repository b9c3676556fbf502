#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "GlobeAreas.h"

namespace Orvane
{

/// A funding country: its funding and the globe areas it covers (radians).
class RuleCountry
{
public:
	explicit RuleCountry(const std::string &type);
	/// Reads one entry; `areas` adds to the areas of earlier files.
	void load(const YAML::Node &node);
	const std::string &getType() const { return _type; }
	int getFundingBase() const { return _fundingBase; }
	int getFundingCap() const { return _fundingCap; }
	double getLabelLongitude() const { return _labelLon; }
	double getLabelLatitude() const { return _labelLat; }
	const std::vector<double> &getLonMin() const { return _areas.lonMin; }
	const std::vector<double> &getLonMax() const { return _areas.lonMax; }
	const std::vector<double> &getLatMin() const { return _areas.latMin; }
	const std::vector<double> &getLatMax() const { return _areas.latMax; }
	/// True when the point (radians) lies in one of the country's areas.
	bool containsPoint(double lon, double lat) const { return _areas.contains(lon, lat); }

private:
	std::string _type;
	int _fundingBase, _fundingCap;
	double _labelLon, _labelLat;
	GlobeAreas _areas;
};

}
