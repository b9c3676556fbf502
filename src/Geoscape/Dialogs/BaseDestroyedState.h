#pragma once
#include "GeoscapeNoticeState.h"

namespace Orvane
{

class Base;

/// Aliens destroyed a base that had no defenders. Made, it takes the retaliation mission of
/// the base's region and its UFOs out of the campaign; its OK takes the base out.
class BaseDestroyedState : public GeoscapeNoticeState
{
public:
	BaseDestroyedState(Base *base, GeoscapeState *map);
	~BaseDestroyedState() override;

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	Base *_base;
	TextButton *_btnOk;
	Text *_txtMessage;
};

}
