/*
 * Adapts the ordinary placement screen to free, finished facilities by replacing its figures and
 * its click handler, which leaves out the funds and queue steps.
 */
#include "PlaceStartFacilityState.h"
#include "BaseView.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "SelectStartFacilityState.h"
#include "Widgets/Text.h"

namespace Orvane
{

PlaceStartFacilityState::PlaceStartFacilityState(Base *base, SelectStartFacilityState *list, const RuleBaseFacility *rule)
	: PlaceFacilityState(base, rule), _list(list)
{
	const std::wstring none = game->getLanguage()->lookup("STR_NONE");
	_txtCost->setText(none);
	_txtTime->setText(none);
	_view->setClickHandler(InputHandler(&PlaceStartFacilityState::onGridClick), SDL_BUTTON_LEFT);
}

PlaceStartFacilityState::~PlaceStartFacilityState() = default;

void PlaceStartFacilityState::onGridClick(InputEvent *)
{
	if (!_view->canPlace(_rule))
	{
		refuse("STR_CANNOT_BUILD_HERE");
		return;
	}
	build(0);
	// This screen is popped before the list is told, because after the last placement the list
	// pops two more states.
	game->popState();
	_list->onFacilityPlaced();
}

}
