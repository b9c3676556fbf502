#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class Language;
class Ufo;

/// Anything with a place on the globe (radians; latitude grows southwards), and the
/// moving objects heading for it.
class Target
{
public:
	/// 2^-52: two positions this close are the same place.
	static const double POSITION_EPSILON;

	Target();
	/// Sends every craft among the followers back to its base.
	virtual ~Target();
	Target(const Target &) = delete;
	Target &operator=(const Target &) = delete;
	/// Writes the position as a map; each kind adds its `type` and `id`.
	virtual void saveId(YAML::Emitter &out) const;
	virtual std::wstring getName(const Language *language) const = 0;
	/// This target as a UFO, or none: the clock asks it of every craft's destination each
	/// step, where a cast would cost more than the rest of the check.
	virtual Ufo *asUfo() { return nullptr; }

	/// Reads `lon` and `lat` as they stand; an absent key keeps its value.
	void load(const SaveNode &node);

	double getLongitude() const { return _lon; }
	/// Wraps into [0, 2pi).
	void setLongitude(double lon);
	double getLatitude() const { return _lat; }
	/// Past a pole the point comes out on the far side of the globe.
	void setLatitude(double lat);
	/// Bumped by every change of place (the setters, a load, a step from a motion table), so
	/// that one word tells whether a copy of the place still holds.
	uint32_t getPlaceChanges() const { return _placeChanges; }
	/// The moving objects heading here, in the order they chose it; not owned.
	std::vector<Target *> *getFollowers() { return &_followers; }
	const std::vector<Target *> *getFollowers() const { return &_followers; }

	/// Great-circle angle between two points (radians).
	static double greatCircleAngle(double lon1, double lat1, double lon2, double lat2);
	/// Great-circle angle from here to the other target.
	double getDistance(const Target *other) const;

protected:
	/// Writes `lon` and `lat` into the map being written.
	void saveKeys(YAML::Emitter &out) const;

	double _lon, _lat;
	std::vector<Target *> _followers;
	uint32_t _placeChanges = 0;

private:
	friend class MotionTable;
	/// The rows of the clock's motion tables whose steps were worked out from this place: its
	/// own as a mover, and those of the movers heading here. Setting the place gives them up.
	uint32_t _rowsHere = 0;
	/// A change of place other than a step the table worked out.
	void placeSet()
	{
		++_placeChanges;
		if (_rowsHere != 0)
			giveUpRows();
	}
	void giveUpRows();
};

}
