#pragma once
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Asks whether to abandon the campaign; yes goes back to the main menu, saving an ironman
/// campaign first.
class AbandonGameState : public State
{
public:
	explicit AbandonGameState(ScreenOrigin origin);
	~AbandonGameState() override;

	void onYes(InputEvent *action);
	void onNo(InputEvent *action);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }
	Window *getWindow() const { return _window; }
	Text *getQuestion() const { return _txtTitle; }

private:
	ScreenOrigin _origin;
	TextButton *_btnYes, *_btnNo;
	Window *_window;
	Text *_txtTitle;
};

}
