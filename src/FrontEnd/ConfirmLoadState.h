#pragma once
#include <string>
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Asks before loading a save made with rule sets that are not active now.
class ConfirmLoadState : public State
{
public:
	ConfirmLoadState(ScreenOrigin origin, const std::string &fileName);
	~ConfirmLoadState() override;

	void onYes(InputEvent *action);
	void onNo(InputEvent *action);

	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }
	Text *getQuestion() const { return _txtText; }

private:
	ScreenOrigin _origin;
	std::string _fileName;
	TextButton *_btnYes, *_btnNo;
	Window *_window;
	Text *_txtText;
};

}
