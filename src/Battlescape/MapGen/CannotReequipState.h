#pragma once
#include <vector>
#include "Engine/State.h"
#include "MissingItem.h"

namespace Orvane
{

class TextButton;
class TextList;
class Window;

/// After a mission: the equipment the crafts lack because the stores hold too little of it.
class CannotReequipState : public State
{
public:
	explicit CannotReequipState(std::vector<MissingItem> missing);
	~CannotReequipState() override;

	void onOk(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextList *getList() const { return _lstItems; }

private:
	Window *_window;
	TextButton *_btnOk;
	TextList *_lstItems;
};

}
