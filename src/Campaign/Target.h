#pragma once
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Language;

/// Anything with a place on the globe (radians), and the objects heading for it.
class Target
{
public:
	Target();
	virtual ~Target();
	virtual YAML::Node save() const;
	/// The position; each kind adds its `type` and `id`.
	virtual YAML::Node saveId() const;
	virtual std::wstring getName(const Language *language) const = 0;

	/// Reads `lon` and `lat`; an absent key keeps its value.
	void load(const YAML::Node &node);

	double getLongitude() const { return _lon; }
	void setLongitude(double lon) { _lon = lon; }
	double getLatitude() const { return _lat; }
	void setLatitude(double lat) { _lat = lat; }
	/// The moving objects heading here; not owned.
	std::vector<Target *> *getFollowers() { return &_followers; }

protected:
	double _lon, _lat;
	std::vector<Target *> _followers;
};

}
