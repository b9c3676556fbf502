/*
 * Sizes both coordinate lists alike; _lat must stay declared before _lon.
 */
#include "GlobePolyline.h"

namespace Orvane
{

GlobePolyline::GlobePolyline(int points) : _lat(points > 0 ? points : 0), _lon(_lat.size())
{
}

GlobePolyline::~GlobePolyline() = default;

}
