#pragma once
#include "Engine/State.h"

namespace Orvane
{

class BattleScreen;
class Battlefield;
class Text;
class TextButton;
class Window;

/// The question before the player leaves a battle: how many of the squad stand where they
/// can leave and how many would stay behind. OK marks the battle aborted and ends it.
class AbortMissionState : public State
{
public:
	/// Counts the squad at once; the screen is the one that ends the battle.
	AbortMissionState(Battlefield *battle, BattleScreen *screen);
	~AbortMissionState() override;

	void onOk(InputEvent *action);
	void onCancel(InputEvent *action);

	/// The squad's conscious units on the floors they leave by, and the others.
	int getExitCount() const { return _exitCount; }
	int getOutsideCount() const { return _outsideCount; }
	Text *getExitText() const { return _txtInExit; }
	Text *getOutsideText() const { return _txtOutsideExit; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }

private:
	Battlefield *_battle;
	BattleScreen *_screen;
	int _exitCount = 0, _outsideCount = 0;
	Window *_window;
	Text *_txtInExit, *_txtOutsideExit, *_txtAbort;
	TextButton *_btnOk, *_btnCancel;
};

}
