#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Craft;
class Text;
class TextButton;
class Window;

/// The screen between the generation of a battle and the battle: the mission, its target,
/// the craft or base that fights it and the briefing text, over a picture whose palette and
/// music depend on the mission. Its OK opens the battle screen at the battle's display size,
/// with the turn and inventory screens over it, or the notice that no alien survived.
class BriefingState : public State
{
public:
	/// The craft bringing the squad (a landing), or the base defended; neither for the next
	/// stage of a mission, which shows only the title and the text.
	BriefingState(Craft *craft, Base *base);
	~BriefingState() override;

	void onOk(InputEvent *action);

	Window *getWindow() const { return _window; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getTitle() const { return _txtTitle; }
	Text *getTarget() const { return _txtTarget; }
	Text *getCraftOrBase() const { return _txtCraft; }
	Text *getBriefing() const { return _txtBriefing; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtTarget, *_txtCraft, *_txtBriefing;
};

}
