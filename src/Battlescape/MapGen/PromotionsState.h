#pragma once
#include "Engine/State.h"

namespace Orvane
{

class TextButton;
class TextList;
class Window;

/// After a mission: every soldier of every base promoted by it, with the new rank and the
/// base. Listing a soldier clears the promotion flag.
class PromotionsState : public State
{
public:
	PromotionsState();
	~PromotionsState() override;

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextList *getList() const { return _lstSoldiers; }

private:
	Window *_window;
	TextButton *_btnOk;
	TextList *_lstSoldiers;
};

}
