#pragma once
#include "PlaceFacilityState.h"

namespace Orvane
{

class SelectStartFacilityState;

/// The placement of one starting facility of a new campaign's first base: finished at once
/// and free, so cost and time say "none"; the list it came from learns of each placement.
class PlaceStartFacilityState : public PlaceFacilityState
{
public:
	PlaceStartFacilityState(Base *base, SelectStartFacilityState *list, const RuleBaseFacility *rule);
	~PlaceStartFacilityState() override;

	void onGridClick(InputEvent *action);

private:
	SelectStartFacilityState *_list;
};

}
