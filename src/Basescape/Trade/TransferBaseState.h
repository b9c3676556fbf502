#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// The first step of a transfer: the player picks which of the other bases receives it.
class TransferBaseState : public State
{
public:
	/// The bases listed are the campaign's others, in its order.
	explicit TransferBaseState(Base *base);
	~TransferBaseState() override;

	/// A left click on a row opens the transfer list toward that row's base.
	void onBaseClick(InputEvent *action);
	void onCancel(InputEvent *action);

	const std::vector<Base *> &getDestinations() const { return _bases; }
	TextList *getList() const { return _lstBases; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getFundsText() const { return _txtFunds; }

private:
	Base *_base;
	std::vector<Base *> _bases;
	Window *_window;
	TextButton *_btnCancel;
	Text *_txtTitle, *_txtFunds, *_txtName, *_txtArea;
	TextList *_lstBases;
};

}
