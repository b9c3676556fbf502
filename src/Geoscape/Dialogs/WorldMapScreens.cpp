/*
 * Connects the world map and the base screens to the screens they open, by filling their static
 * hooks. Notice makers come from three helpers, apart from the base defence one, and the rest are
 * set directly. Nothing is created here: each function builds its screen when called.
 */
#include "WorldMapScreens.h"
#include "BaseScreenOpeners.h"
#include "BaseWorkNotices.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/PlaceLiftState.h"
#include "BuildNewBaseState.h"
#include "CraftOrderOpeners.h"
#include "Engine/Game.h"
#include "FundingState.h"
#include "Geoscape/BaseDefenseState.h"
#include "Geoscape/DogfightState.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Notices.h"
#include "GraphsState.h"
#include "MonthEndNotices.h"
#include "SiteAndCraftNotices.h"

namespace Orvane
{

void setWorldMapScreens()
{
	setSiteAndCraftNoticeMakers();
	setBaseWorkNoticeMakers();
	setMonthEndNoticeMakers();
	setCraftOrderOpeners();
	noticeMaker<BaseDefenseNotice>() = [](GeoscapeState &map, const BaseDefenseNotice &n) -> State * {
		return new BaseDefenseState(n.base, n.ufo, &map);
	};
	// These two push their screen themselves, while the base openers below return theirs for the
	// caller to show.
	GeoscapeState::openers.graphs = [](GeoscapeState &) { State::game->pushState(new GraphsState()); };
	GeoscapeState::openers.funding = [](GeoscapeState &) { State::game->pushState(new FundingState()); };
	// The interception window gets the map's globe, the craft and the UFO by address, so it works
	// on the campaign's own objects.
	GeoscapeState::makeInterception = [](GeoscapeState &map, Craft &craft, Ufo &ufo) -> InterceptionWindow * {
		return new DogfightState(map.getGlobe(), &craft, &ufo);
	};
	BasescapeState::openers.newBase = [](Base *base, Globe *globe) -> State * {
		return new BuildNewBaseState(base, globe, false);
	};
	BaseScreenOpeners::openBaseScreen = [](Base *base, Globe *globe) -> State * { return new BasescapeState(base, globe); };
	BaseScreenOpeners::openPlaceLift = &PlaceLiftState::open;
}

}
