/*
 * Finds where a test can click to place a first base. The rules of a data folder make a new
 * campaign, its starting longitude, latitude and zoom set up a globe without a window, and the
 * globe's disc is searched for land. The starting view is remembered in file variables, which
 * startingView reads right after a successful search.
 */
#include "FirstBaseSite.h"
#include <cmath>
#include <memory>
#include <vector>
#include "Campaign/Campaign.h"
#include "Engine/Options.h"
#include "Geoscape/Globe.h"
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandMap.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

/// The view of the campaign last made by startingLandPixel.
double startLon = 0.0, startLat = 0.0;

/// Below the site chooser's bar.
const int FIRST_ROW = 28 + 2;

bool overLand(const GlobeView &view, const LandMap &land, int x, int y)
{
	// A pixel off the globe may have no finite position, so that is tested before the land
	// polygons are asked.
	double lon, lat;
	view.screenToLonLat(x, y, lon, lat);
	return std::isfinite(lon) && std::isfinite(lat) && land.isPointOverLand(lon, lat);
}

}

bool findLandPixel(const GlobeView &view, const LandMap &land, int &x, int &y)
{
	const int cx = view.getCenterX(), cy = view.getCenterY();
	const int r = static_cast<int>(view.getRadius());
	long best = -1;
	for (int py = std::max(FIRST_ROW, cy - r); py <= cy + r; ++py)
	{
		for (int px = cx - r; px <= cx + r; ++px)
		{
			const long distance = long(px - cx) * (px - cx) + long(py - cy) * (py - cy);
			// Only a strictly nearer pixel replaces the best, so the first of equals in row order
			// wins. Skipping here also saves nine land lookups.
			if (best >= 0 && distance >= best)
				continue;
			bool all = true;
			for (int dy = -1; dy <= 1 && all; ++dy)
				for (int dx = -1; dx <= 1 && all; ++dx)
					all = overLand(view, land, px + dx, py + dy);
			if (!all)
				continue;
			best = distance;
			x = px;
			y = py;
		}
	}
	// The outputs are written only when a pixel qualifies.
	return best >= 0;
}

bool startingLandPixel(const std::string &dataFolder, int &x, int &y, std::string &why, double *lon, double *lat)
{
	const std::string oldData = Options::dataFolder;
	const std::vector<std::string> oldSearch = Options::searchFolders;
	Options::declareOptions();
	// The rules are loaded under default options, whatever the caller had set.
	Options::resetDefault();
	Options::dataFolder = dataFolder;
	Options::searchFolders.clear();
	bool found = false;
	try
	{
		Ruleset rules;
		rules.loadRulesets(Options::rulesets);
		rules.sortLists();
		std::unique_ptr<Campaign> campaign(rules.newSave());
		// The world map's globe in the 320 x 200 layout: beside the 64-pixel panel.
		Globe globe(nullptr, (320 - 64) / 2, 200 / 2, 320 - 64, 200);
		globe.setZoomLevel(campaign->getGlobeZoom());
		globe.centerOn(campaign->getGlobeLongitude(), campaign->getGlobeLatitude());
		startLon = campaign->getGlobeLongitude();
		startLat = campaign->getGlobeLatitude();
		const LandMap land = LandMap::fromWorldFile(dataFolder + "GEODATA/WORLD.DAT");
		found = findLandPixel(globe.getView(), land, x, y);
		double pointLon, pointLat;
		globe.screenToLonLat(x, y, pointLon, pointLat);
		if (lon != nullptr)
			*lon = pointLon;
		if (lat != nullptr)
			*lat = pointLat;
		if (!found)
			why = "the starting view shows no land";
	}
	catch (const std::exception &e)
	{
		// The exception ends here as a reason, so the options below are restored on failure too.
		why = e.what();
	}
	Options::searchFolders = oldSearch;
	// Apart from the two folder settings, options are left at their defaults, not at the caller's
	// values.
	Options::resetDefault();
	Options::dataFolder = oldData;
	return found;
}

bool startingView(const std::string &dataFolder, double &lon, double &lat, std::string &why)
{
	int x, y;
	double pointLon, pointLat;
	if (!startingLandPixel(dataFolder, x, y, why, &pointLon, &pointLat))
		return false;
	// Valid only because the call above has just stored them.
	lon = startLon;
	lat = startLat;
	return true;
}

}
