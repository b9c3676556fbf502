#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Base;
class TextList;

/// The layout that the new-research and new-manufacture notices share: a title over a
/// centred list of names, OK and a button that opens the allocation screen of the base.
class NewPossibilityNoticeState : public GeoscapeNoticeState
{
public:
	~NewPossibilityNoticeState() override;

	/// Closes and opens the allocation screen.
	void onAllocate(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getAllocateButton() const { return _btnAllocate; }
	Text *getTitle() const { return _txtTitle; }
	TextList *getList() const { return _lstPossibilities; }
	Base *getBase() const { return _base; }

protected:
	NewPossibilityNoticeState(Base *base, int backgroundBlock, const std::string &background,
		const std::string &allocateLabel);

	/// The allocation screen of the base; none while it cannot be opened from here.
	virtual State *makeAllocation() = 0;

	Base *_base;
	TextButton *_btnOk, *_btnAllocate;
	Text *_txtTitle;
	TextList *_lstPossibilities;
};

}
