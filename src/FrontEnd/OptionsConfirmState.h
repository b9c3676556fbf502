#pragma once
#include <memory>
#include "Engine/State.h"
#include "OptionsBaseState.h"

namespace Orvane
{

class Text;
class TextButton;
class Timer;
class Window;

/// Asks whether to keep a changed display; the old one comes back by itself when the
/// countdown runs out.
class OptionsConfirmState : public State
{
public:
	explicit OptionsConfirmState(ScreenOrigin origin);
	~OptionsConfirmState() override;

	void tick() override;
	void countdownTick();
	void onKeep(InputEvent *action);
	void onRevert(InputEvent *action);

	int getCountdown() const { return _countdown; }
	TextButton *getYesButton() const { return _btnYes; }
	TextButton *getNoButton() const { return _btnNo; }
	Text *getQuestionText() const { return _txtTitle; }
	Text *getCountdownText() const { return _txtTimer; }

private:
	ScreenOrigin _origin;
	Window *_window;
	TextButton *_btnYes, *_btnNo;
	Text *_txtTitle, *_txtTimer;
	int _countdown = 15;
	std::unique_ptr<Timer> _timer;
};

}
