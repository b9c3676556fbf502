#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A city of a region; its position is kept in radians.
class RuleCity
{
public:
	RuleCity();
	/// Reads name, lon and lat; the angles are given in degrees.
	void load(const YAML::Node &node);
	const std::string &getName() const { return _name; }
	double getLongitude() const { return _lon; }
	double getLatitude() const { return _lat; }

private:
	std::string _name;
	double _lon, _lat;
};

}
