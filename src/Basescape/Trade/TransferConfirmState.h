#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TransferItemsState;
class Window;

/// The last step of a transfer: the fare, and OK to send everything on its way.
class TransferConfirmState : public State
{
public:
	/// The fare shown is the transfer list's as the pop-up opens.
	TransferConfirmState(Base *base, TransferItemsState *transfer);
	~TransferConfirmState() override;

	/// Carries the transfer out and goes back to the base screen.
	void onOkClick(InputEvent *action);
	void onCancelClick(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getTotalText() const { return _txtTotal; }

private:
	Base *_base;
	TransferItemsState *_state;
	Window *_window;
	TextButton *_btnCancel, *_btnOk;
	Text *_txtTitle, *_txtCost, *_txtTotal;
};

}
