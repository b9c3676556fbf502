#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Globe;
class Text;
class TextButton;
class TextEdit;
class Window;

/// The last of the screens that found a base: its name. There is no way back from here: the
/// base is in the campaign already. OK shows once a name is typed; Enter takes it as well.
class BaseNameState : public State
{
public:
	BaseNameState(Base *base, Globe *globe, bool first);
	~BaseNameState() override;

	/// Every key the edit receives: the name follows the text.
	void onChange(InputEvent *action);
	/// Closes the founding screens; a later base (or a first one laid out by hand) goes on
	/// to the placing of its access lift.
	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextEdit *getNameEdit() const { return _edtName; }
	Text *getTitle() const { return _txtTitle; }

private:
	Base *_base;
	Globe *_globe;
	bool _first;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle;
	TextEdit *_edtName;
};

}
