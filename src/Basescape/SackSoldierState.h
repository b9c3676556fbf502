#pragma once
#include <cstddef>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class Window;

/// Asks before a soldier of a base is dismissed; the armour the soldier wears goes back
/// into the stores.
class SackSoldierState : public State
{
public:
	/// The index must be that of a soldier of the base.
	SackSoldierState(Base *base, size_t index);
	~SackSoldierState() override;

	void onOk(InputEvent *action);
	void onCancel(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getSoldierText() const { return _txtSoldier; }

private:
	Base *_base;
	size_t _index;
	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtSoldier;
};

}
