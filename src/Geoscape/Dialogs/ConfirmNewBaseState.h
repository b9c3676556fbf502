#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Globe;
class Text;
class TextButton;
class Window;

/// What a base at the chosen site costs and the area it lies in. OK pays and hands the base
/// to the campaign; Cancel goes back to the site, which stays chosen until the next click.
class ConfirmNewBaseState : public State
{
public:
	/// The cost and the area are those of the first region holding the site; none: 0 and no name.
	ConfirmNewBaseState(Base *base, Globe *globe);
	~ConfirmNewBaseState() override;

	void onOk(InputEvent *action);
	void onCancel(InputEvent *action);

	int getCost() const { return _cost; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getCostText() const { return _txtCost; }
	Text *getAreaText() const { return _txtArea; }

private:
	Base *_base;
	Globe *_globe;
	int _cost = 0;
	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtCost, *_txtArea;
};

}
