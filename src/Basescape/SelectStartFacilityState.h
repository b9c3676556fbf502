#pragma once
#include "BuildFacilitiesState.h"

namespace Orvane
{

class Globe;

/// The starting facilities of a new campaign's first base still to be placed, one row per
/// facility (a kind named twice has two rows). Each placement drops its row; the last one
/// ends the set-up on the world map. Reset clears the base and starts again from the lift;
/// there is no other way out.
class SelectStartFacilityState : public BuildFacilitiesState
{
public:
	SelectStartFacilityState(Base *base, BasescapeState *baseScreen, Globe *globe);
	~SelectStartFacilityState() override;

	/// Opens the placement of the facility of the clicked row.
	void onListClick(InputEvent *action) override;
	/// Fills the rows afresh, one per facility still to place.
	virtual void populateStartList();
	/// Drops the row that was clicked; after the last one, back to the world map.
	void onFacilityPlaced();
	/// Removes every facility, the lift too, and reopens the lift placement.
	void onReset(InputEvent *action);

private:
	Globe *_globe;
};

}
