#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Campaign/GlobeQueries.h"
#include "GlobeView.h"
#include "LandPolygon.h"

namespace Orvane
{

/// The land test over the globe's land polygons, with no window: the globe widget, the
/// alien missions and the headless campaign ask it. A point is over land when a polygon,
/// seen from straight above the point on a globe of radius 1, holds it; the polygons are
/// tried in list order.
/// Each polygon keeps a bounding cap on the sphere, so that only the few near the point
/// are projected, with the same answers as projecting them all.
class LandMap : public GlobeQueries
{
public:
	/// Copies what it needs of the polygons: the list may go away afterwards.
	explicit LandMap(const std::vector<std::unique_ptr<LandPolygon>> &polygons);
	/// The polygons of a land polygon file read alone; throws Exception as the reader does.
	static LandMap fromWorldFile(const std::string &path);

	bool isPointOverLand(double lon, double lat) const override;
	/// Texture number of the first polygon holding the point; -1 over water.
	int getTextureAt(double lon, double lat) const;
	/// Position in the list of the first polygon holding the point; -1 over water.
	int findPolygon(double lon, double lat) const;
	size_t size() const { return _polygons.size(); }
	const LandPolygon &getPolygon(size_t i) const { return _polygons[i]; }
	/// The vertices of a polygon as unit vectors, in its order.
	const GlobeVector *getVertices(size_t i) const { return _vertices.data() + _firstVertex[i]; }

private:
	std::vector<LandPolygon> _polygons;
	std::vector<GlobeVector> _vertices;
	std::vector<size_t> _firstVertex;
	/// Per polygon: the unit vector of its cap's centre and the least cosine between that
	/// centre and a vertex; -2 for a polygon too large to skip.
	std::vector<double> _capX, _capY, _capZ, _capCos;
};

}
