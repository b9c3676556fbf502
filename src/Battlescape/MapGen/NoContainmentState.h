#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// After a mission: a captured alien died because the base has no alien containment.
class NoContainmentState : public State
{
public:
	NoContainmentState();
	~NoContainmentState() override;

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getTitle() const { return _txtTitle; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle;
};

}
