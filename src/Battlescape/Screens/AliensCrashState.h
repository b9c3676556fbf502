#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Shown instead of the battle when no alien survived the crash: one message, and its OK
/// goes straight to the debriefing.
class AliensCrashState : public State
{
public:
	AliensCrashState();
	~AliensCrashState() override;

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtMessage;
};

}
