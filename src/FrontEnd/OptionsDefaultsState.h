/*
 * Declares the yes/no question that stands between the options screen and a full reset.
 */
#pragma once
#include "Engine/State.h"
#include "OptionsBaseState.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Asks before every option goes back to its default.
class OptionsDefaultsState : public State
{
public:
	OptionsDefaultsState(ScreenOrigin origin, OptionsBaseState *options);

	void onConfirm(InputEvent *action);
	void onCancel(InputEvent *action);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }

private:
	ScreenOrigin _origin;
	// Not owned. It must stay alive until the question is answered, since onConfirm calls it after
	// popping.
	OptionsBaseState *_options;
	Window *_window;
	TextButton *_btnYes, *_btnNo;
	Text *_txtTitle;
};

}
