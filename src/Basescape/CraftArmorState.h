#pragma once
#include <cstddef>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Craft;
class Text;
class TextButton;
class TextList;
class Window;

/// The armour of every soldier of the base, seen from one craft: a row opens the soldier's
/// armour choice, except for a soldier whose craft is out.
class CraftArmorState : public State
{
public:
	CraftArmorState(Base *base, size_t craft);
	~CraftArmorState() override;

	/// Shows every soldier's armour again, as the armour choice may have changed it.
	void init() override;

	void onOk(InputEvent *action);
	void onSoldierClick(InputEvent *action);

	/// The craft at the index, or none when the base no longer has it.
	Craft *getCraft() const;
	TextList *getList() const { return _lstSoldiers; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	size_t _craftIndex;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtName, *_txtCraft, *_txtArmor;
	TextList *_lstSoldiers;
};

}
