#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// The crafts of one base with their status, armament, crew and tanks; a row opens the craft
/// unless it is out. The rows are read afresh whenever the screen comes back on top.
class CraftsState : public State
{
public:
	explicit CraftsState(Base *base);
	~CraftsState() override;

	void init() override;

	/// Closes the list; in a real campaign, stores over their limits lead on to the sale.
	void onOk(InputEvent *action);
	void onSelectCraft(InputEvent *action);

	TextList *getList() const { return _lstCrafts; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtBase, *_txtName, *_txtStatus, *_txtWeapons, *_txtCrew, *_txtTanks;
	TextList *_lstCrafts;
};

}
