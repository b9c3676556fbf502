#pragma once
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/Waypoint.h"
#include "DialogFixture.h"
#include "Geoscape/Dialogs/CraftOrderOpeners.h"
#include "Geoscape/Dialogs/InterceptState.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// A waypoint that counts its deletions.
struct CountedWaypoint : Waypoint
{
	explicit CountedWaypoint(int *deleted) : deleted(deleted) {}
	~CountedWaypoint() override { ++*deleted; }
	int *deleted;
};

/// The screens that send crafts on the world map of a new campaign whose first base stands
/// at the first city over land: a Kestrel and two Talons, all ready.
struct CraftOrdersTest : DialogTest
{
	void SetUp() override
	{
		DialogTest::SetUp();
		setCraftOrderOpeners();
		map = openWorldMap();
	}

	Craft *craft(size_t i) const { return firstBase()->getCrafts()->at(i); }
	Craft *kestrel() const { return craft(0); }
	Craft *talon() const { return craft(1); }

	/// A click in the middle of the widget.
	static void press(State &state, const Surface *widget)
	{
		click(state, widget->getX() + widget->getWidth() / 2, widget->getY() + widget->getHeight() / 2);
	}
	/// A click on a row of the interception list.
	static void clickRow(InterceptState &list, unsigned row, Uint8 button = SDL_BUTTON_LEFT)
	{
		const TextList *rows = list.getCraftList();
		click(list, rows->getX() + 20, rows->getY() + rows->getRowY(row) + 3, button);
	}
	/// The craft away from its base, out toward nothing in particular.
	static void sendOut(Craft &craft, double lon, double lat)
	{
		craft.setLongitude(lon);
		craft.setLatitude(lat);
		craft.setStatus(Craft::OUT);
		craft.setDestination(nullptr);
	}
};

}
}
