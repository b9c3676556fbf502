#pragma once
#include <string>

namespace Orvane
{

class GlobeView;
class LandMap;

/// A pixel of the globe surface over land, below the site bar, with land all round it so
/// that a pixel's rounding does not matter: the one nearest the disc's middle. False when
/// the view shows no such land.
bool findLandPixel(const GlobeView &view, const LandMap &land, int &x, int &y);

/// The land pixel that a new campaign's world map shows at its start in the 320 x 200
/// layout, from the rules and the land polygons of the data folder (ending in '/'); with the
/// point under it where asked for.
bool startingLandPixel(const std::string &dataFolder, int &x, int &y, std::string &why, double *lon = nullptr,
	double *lat = nullptr);

/// The centre of a new campaign's globe, from the rules of the data folder.
bool startingView(const std::string &dataFolder, double &lon, double &lat, std::string &why);

}
