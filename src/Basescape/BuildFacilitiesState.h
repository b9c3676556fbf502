#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class BasescapeState;
class RuleBaseFacility;
class Text;
class TextButton;
class TextList;
class Window;

/// The facility kinds a base may build now, one row each; a row opens the placement of one.
/// The base screen below is refreshed whenever the list comes back on top, so it shows what
/// was just placed.
class BuildFacilitiesState : public State
{
public:
	/// The base screen may be none; then nothing below is refreshed.
	BuildFacilitiesState(Base *base, BasescapeState *baseScreen);
	~BuildFacilitiesState() override;

	/// The base screen's refresh first, then this screen's palette.
	void init() override;
	/// Appends every kind that may be built now to the rows; the rows are not cleared first.
	virtual void populateBuildList();
	/// Opens the placement of the kind of the clicked row.
	virtual void onListClick(InputEvent *action);
	void onOk(InputEvent *action);

	const std::vector<const RuleBaseFacility *> &getFacilities() const { return _facilities; }
	TextList *getList() const { return _lstFacilities; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getTitle() const { return _txtTitle; }
	Window *getWindow() const { return _window; }

protected:
	Base *_base;
	BasescapeState *_baseScreen;
	/// The rule of each row, in row order.
	std::vector<const RuleBaseFacility *> _facilities;
	Window *_window;
	TextButton *_btnOk;
	TextList *_lstFacilities;
	Text *_txtTitle;

	/// The rule of the row last clicked, or none.
	const RuleBaseFacility *clickedRule() const;
};

}
