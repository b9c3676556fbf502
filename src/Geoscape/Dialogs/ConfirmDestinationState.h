#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;
class Waypoint;

/// Asks whether the craft goes to the target; OK sends it off. A waypoint still numbered 0 is
/// new: it is this dialog's until OK hands it to the campaign, and is deleted otherwise.
class ConfirmDestinationState : public GeoscapeNoticeState
{
public:
	ConfirmDestinationState(Craft *craft, Target *target);
	/// Deletes a new waypoint that was never handed over.
	~ConfirmDestinationState() override;

	/// Launches the craft, then closes this dialog and the screen under it.
	void onOk(InputEvent *action);
	/// Closes this dialog only.
	void onCancel(InputEvent *action);

	Craft *getCraft() const { return _craft; }
	Target *getTarget() const { return _target; }
	bool isNewWaypoint() const { return _newWaypoint != nullptr; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getMessage() const { return _txtTarget; }

private:
	Craft *_craft;
	Target *_target;
	Waypoint *_newWaypoint;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTarget;
};

}
