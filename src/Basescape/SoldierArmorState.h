#pragma once
#include <cstddef>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class RuleArmor;
class Text;
class TextButton;
class TextList;
class Window;

/// The choice of the armour a soldier wears: every armour the stores hold, and those that
/// need no item. Armour worn is held by the soldier: putting it on takes one from the
/// stores, taking it off puts one back.
class SoldierArmorState : public State
{
public:
	/// The index must be that of a soldier of the base.
	SoldierArmorState(Base *base, size_t index);
	~SoldierArmorState() override;

	void onCancel(InputEvent *action);
	void onArmorClick(InputEvent *action);

	/// The armours offered, one per row.
	const std::vector<const RuleArmor *> &getArmors() const { return _armors; }
	TextList *getList() const { return _lstArmor; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getTitle() const { return _txtTitle; }

private:
	Base *_base;
	size_t _index;
	std::vector<const RuleArmor *> _armors;
	Window *_window;
	TextButton *_btnCancel;
	Text *_txtTitle, *_txtType, *_txtQuantity;
	TextList *_lstArmor;
};

}
