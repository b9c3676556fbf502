#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Soldier;
class Text;
class TextButton;
class TextList;
class Window;

/// The soldiers of one base with their psionic values; a click puts a soldier into the base's
/// psi labs, while a place is free, or takes it out.
class AllocatePsiTrainingState : public State
{
public:
	explicit AllocatePsiTrainingState(Base *base);
	~AllocatePsiTrainingState() override;

	void onOk(InputEvent *action);
	void onSoldierClick(InputEvent *action);

	/// The soldier's row was clicked: into training when a place is free, else out of it.
	void toggle(size_t row);

	int getFreeCapacity() const { return _free; }
	TextList *getList() const { return _lstSoldiers; }
	Text *getRemainingText() const { return _txtRemaining; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Base *_base;
	std::vector<Soldier *> _soldiers;
	int _free = 0;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtRemaining, *_txtName, *_txtStrength, *_txtSkill, *_txtTraining;
	TextList *_lstSoldiers;

	void showRemaining();
};

}
