#pragma once
#include <cstddef>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Craft;
class Soldier;
class Text;
class TextButton;
class TextList;
class Window;

/// The squad of one craft: every soldier of the base, put on the craft or taken off by a
/// left click, opened by a right click, and moved up and down the base's list by the arrows
/// of its row. The base's order is the one every soldier list shows.
class CraftSoldiersState : public State
{
public:
	/// The row colours of the crew screens: on this craft, on another, on none.
	static constexpr Uint8 ON_THIS_CRAFT = 208, ON_OTHER_CRAFT = 246, ON_NO_CRAFT = 218;
	static Uint8 rowColor(const Soldier *soldier, const Craft *craft);

	CraftSoldiersState(Base *base, size_t craft);
	~CraftSoldiersState() override;

	/// Lists the soldiers afresh, keeping the list where it was scrolled to.
	void init() override;

	/// One place up, or to the top of the base's list. The pointer follows the soldier one
	/// row up (from the event's position), or the list scrolls when the row is the first shown.
	void moveSoldierUp(unsigned row, bool toTop, const InputEvent *action = nullptr);
	/// The mirror image of moveSoldierUp.
	void moveSoldierDown(unsigned row, bool toBottom, const InputEvent *action = nullptr);

	void onOk(InputEvent *action);
	/// Any button on a row outside the arrow column: left assigns or unassigns, right opens.
	void onSoldierClick(InputEvent *action);
	void onArrowUp(InputEvent *action);
	void onArrowDown(InputEvent *action);
	/// The wheel over the arrow column reorders when the option's step is not 0.
	void onListPress(InputEvent *action);

	/// The craft at the index, or none when the base no longer has it.
	Craft *getCraft() const;
	TextList *getList() const { return _lstSoldiers; }
	TextButton *getOkButton() const { return _btnOk; }
	Text *getSpaceAvailable() const { return _txtAvailable; }
	Text *getSpaceUsed() const { return _txtUsed; }

private:
	Base *_base;
	size_t _craftIndex;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtName, *_txtRank, *_txtCraft, *_txtAvailable, *_txtUsed;
	TextList *_lstSoldiers;

	void showSpace();
	/// The row whose arrow sent the event, or the count of rows.
	unsigned arrowRow(const InputEvent *action, bool up) const;
	/// Moves the pointer by that many list rows from where the event had it.
	void warpPointer(const InputEvent *action, int rows);
};

}
