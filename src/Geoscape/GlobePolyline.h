#pragma once
#include <vector>

namespace Orvane
{

/// One line drawn over the globe in its detail mode: points in radians.
class GlobePolyline
{
public:
	explicit GlobePolyline(int points);
	~GlobePolyline();

	double getLatitude(int i) const { return _lat[i]; }
	void setLatitude(int i, double lat) { _lat[i] = lat; }
	double getLongitude(int i) const { return _lon[i]; }
	void setLongitude(int i, double lon) { _lon[i] = lon; }
	int getPoints() const { return static_cast<int>(_lat.size()); }

private:
	std::vector<double> _lat, _lon;
};

}
