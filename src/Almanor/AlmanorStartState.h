#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// The encyclopaedia's section menu: one button per section that is offered, and OK back to
/// the screen it was opened from. A pop-up: the screen below stays visible around it.
class AlmanorStartState : public State
{
public:
	AlmanorStartState();
	~AlmanorStartState() override;

	/// Opens the list of the section whose button sent the event.
	void onSectionClick(InputEvent *action);
	void onOkClick(InputEvent *action);

	Window *getWindow() const { return _window; }
	Text *getTitle() const { return _txtTitle; }
	TextButton *getSectionButton(int i) const { return _btnSections[i]; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Window *_window;
	Text *_txtTitle;
	TextButton *_btnSections[9];
	TextButton *_btnOk;
};

}
