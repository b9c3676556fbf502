#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Globe;

/// A waypoint, terror site or alien base: its name, the crafts heading for it, and the
/// interception list to send another.
class TargetInfoState : public GeoscapeNoticeState
{
public:
	TargetInfoState(Target *target, Globe *globe);
	~TargetInfoState() override;

	/// The interception list over this pop-up, which stays below it.
	void onIntercept(InputEvent *action);

	TextButton *getInterceptButton() const { return _btnIntercept; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getTitle() const { return _txtTitle; }
	Text *getFollowers() const { return _txtFollowers; }

private:
	Target *_target;
	Globe *_globe;
	TextButton *_btnIntercept, *_btnOk;
	Text *_txtTitle, *_txtFollowers;
};

}
