#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Craft;

/// A craft in flight is low on fuel and returning to its base.
class LowFuelState : public GeoscapeNoticeState
{
public:
	LowFuelState(Craft *craft, GeoscapeState *map);
	~LowFuelState() override;

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getOkFiveSecondsButton() const { return _btnOk5Secs; }
	Text *getCraftName() const { return _txtTitle; }
	Text *getMessage() const { return _txtMessage; }

private:
	Craft *_craft;
	TextButton *_btnOk, *_btnOk5Secs;
	Text *_txtTitle, *_txtMessage;
};

}
