#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class BaseView;
class Globe;
class RuleBaseFacility;
class Text;

/// The first step of every new base: the player puts its access lift on the empty grid. The
/// base screen then opens on the new base; for a campaign's first base laid out by hand the
/// list of starting facilities opens over it.
class PlaceLiftState : public State
{
public:
	/// The globe is only passed on. Throws when the rules have no access lift.
	PlaceLiftState(Base *base, Globe *globe, bool firstBase);
	/// The lift placement of the new base; when the rules have no access lift, the error
	/// that says so instead, over the screen on top (the world map), and the campaign goes
	/// on with the base as it is.
	static State *open(Base *base, Globe *globe, bool firstBase);
	~PlaceLiftState() override;

	/// Builds the lift, finished and free, where the whole of it fits on free cells;
	/// elsewhere the click does nothing.
	void onGridClick(InputEvent *action);

	BaseView *getGrid() const { return _view; }
	Text *getPrompt() const { return _txtTitle; }

private:
	Base *_base;
	Globe *_globe;
	bool _first;
	const RuleBaseFacility *_lift;
	BaseView *_view;
	Text *_txtTitle;

	/// Whether every cell of the lift at the hovered cell lies in the grid and is free.
	bool fits() const;
};

}
