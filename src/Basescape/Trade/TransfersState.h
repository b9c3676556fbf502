#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// The pop-up of everything on its way to one base: one row per delivery with its quantity
/// and the hours until it arrives. Filled once, when it opens.
class TransfersState : public State
{
public:
	explicit TransfersState(Base *base);
	~TransfersState() override;

	void onOk(InputEvent *action);

	TextList *getList() const { return _lstTransfers; }
	TextButton *getOkButton() const { return _btnOk; }
	Window *getWindow() const { return _window; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtItem, *_txtQuantity, *_txtArrival;
	TextList *_lstTransfers;
};

}
