/*
 * Fills in the world map's hooks with functions that create the craft order screens. It has to run
 * before the map uses them.
 */
#include "CraftOrderOpeners.h"
#include "CraftPatrolState.h"
#include "Engine/Game.h"
#include "GeoscapeCraftState.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Notices.h"
#include "InterceptState.h"
#include "MultipleTargetsState.h"

namespace Orvane
{

void setCraftOrderOpeners()
{
	// The lambdas capture nothing and get the map as an argument, so they are not tied to one map
	// object.
	GeoscapeState::openers.intercept = [](GeoscapeState &map, Base *base, Target *target) {
		State::game->pushState(new InterceptState(map.getGlobe(), base, target));
	};
	GeoscapeState::openers.targets = [](GeoscapeState &map, const std::vector<Target *> &targets, Craft *craft) {
		State::game->pushState(new MultipleTargetsState(craft, &map, targets));
	};
	// Notice makers return the screen instead of pushing it, which leaves the moment of showing it
	// to the caller.
	noticeMaker<GeoscapeCraftNotice>() = [](GeoscapeState &map, const GeoscapeCraftNotice &n) -> State * {
		return new GeoscapeCraftState(n.craft, map.getGlobe(), n.waypoint);
	};
	noticeMaker<CraftPatrolNotice>() = [](GeoscapeState &map, const CraftPatrolNotice &n) -> State * {
		return new CraftPatrolState(n.craft, map.getGlobe());
	};
}

}
