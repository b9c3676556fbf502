#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;
class Globe;

/// A craft has reached its waypoint and patrols there; it can be given new orders at once.
class CraftPatrolState : public GeoscapeNoticeState
{
public:
	/// Names the destination the craft still has while the notice is made.
	CraftPatrolState(Craft *craft, Globe *globe);
	~CraftPatrolState() override;

	/// The craft's orders in place of this notice.
	void onRedirect(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getRedirectButton() const { return _btnRedirect; }
	Text *getMessage() const { return _txtDestination; }

private:
	Craft *_craft;
	Globe *_globe;
	bool _closed = false;
	TextButton *_btnOk, *_btnRedirect;
	Text *_txtDestination;
};

}
