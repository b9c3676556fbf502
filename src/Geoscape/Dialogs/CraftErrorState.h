#pragma once
#include <string>
#include "GeoscapeNoticeState.h"

namespace Orvane
{

/// A craft at its base cannot refuel or rearm: the message is made by the world map, ready
/// to show.
class CraftErrorState : public GeoscapeNoticeState
{
public:
	/// message: translated.
	CraftErrorState(GeoscapeState *map, const std::wstring &message);
	~CraftErrorState() override;

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getOkFiveSecondsButton() const { return _btnOk5Secs; }
	Text *getMessage() const { return _txtMessage; }

private:
	TextButton *_btnOk, *_btnOk5Secs;
	Text *_txtMessage;
};

}
