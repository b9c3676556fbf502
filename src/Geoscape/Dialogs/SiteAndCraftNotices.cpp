/*
 * Fills the slots through which the world map turns a notice into a screen. Each notice type has
 * its own slot, holding a function that takes the map and the notice and returns a new screen, so
 * whoever raises a notice need not know the screen's class. The functions capture nothing: what a
 * screen needs comes from the notice at the moment of the call.
 */
#include "SiteAndCraftNotices.h"
#include "AlienBaseState.h"
#include "AlienTerrorState.h"
#include "BaseDestroyedState.h"
#include "ConfirmCydoniaState.h"
#include "ConfirmLandingState.h"
#include "CraftErrorState.h"
#include "Geoscape/Notices.h"
#include "LowFuelState.h"
#include "SelectDestinationState.h"
#include "UfoDetectedState.h"
#include "UfoLostState.h"

namespace Orvane
{

void setSiteAndCraftNoticeMakers()
{
	noticeMaker<AlienBaseNotice>() = [](GeoscapeState &map, const AlienBaseNotice &n) -> State * {
		return new AlienBaseState(n.alienBase, &map);
	};
	noticeMaker<AlienTerrorNotice>() = [](GeoscapeState &map, const AlienTerrorNotice &n) -> State * {
		return new AlienTerrorState(n.site, n.city, &map);
	};
	noticeMaker<BaseDestroyedNotice>() = [](GeoscapeState &map, const BaseDestroyedNotice &n) -> State * {
		return new BaseDestroyedState(n.base, &map);
	};
	noticeMaker<UfoDetectedNotice>() = [](GeoscapeState &map, const UfoDetectedNotice &n) -> State * {
		return new UfoDetectedState(n.ufo, &map, n.newlyDetected, n.hyperDetected);
	};
	// The map goes unused here and for the landing confirmation, whose screens are built from the
	// notice alone.
	noticeMaker<UfoLostNotice>() = [](GeoscapeState &, const UfoLostNotice &n) -> State * {
		return new UfoLostState(n.ufoName);
	};
	noticeMaker<CraftErrorNotice>() = [](GeoscapeState &map, const CraftErrorNotice &n) -> State * {
		return new CraftErrorState(&map, n.message);
	};
	noticeMaker<ConfirmLandingNotice>() = [](GeoscapeState &, const ConfirmLandingNotice &n) -> State * {
		return new ConfirmLandingState(n.craft, n.texture, n.shade);
	};
	// Not a notice but a hook of the destination screen, set here with the other craft screens.
	SelectDestinationState::openFinalMission = [](Craft *craft) -> State * { return new ConfirmCydoniaState(craft); };
	noticeMaker<LowFuelNotice>() = [](GeoscapeState &map, const LowFuelNotice &n) -> State * {
		return new LowFuelState(n.craft, &map);
	};
}

}
