#pragma once
#include <functional>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class TextButton;
class TextList;
class Text;
class Window;

/// The soldiers of one base with their rank and what each is doing. A row opens the
/// soldier's details; the buttons open the memorial of the dead and, where the base can
/// train them, the psionic training of the base.
class SoldiersState : public State
{
public:
	/// Screens of other subsystems that this one opens; the program sets them at start-up.
	struct Openers
	{
		/// The psionic training of a base. Without it there is no training button.
		std::function<State *(Base *base)> psiTraining;
	};
	static Openers openers;

	/// The layout, with or without the training button, is chosen here for good.
	explicit SoldiersState(Base *base);
	~SoldiersState() override;

	/// Lists the soldiers afresh, so that what was changed on the screens above shows.
	void init() override;

	void onOk(InputEvent *action);
	void onPsiTraining(InputEvent *action);
	void onMemorial(InputEvent *action);
	void onSoldierClick(InputEvent *action);

	bool offersPsiTraining() const { return _psi; }
	TextList *getList() const { return _lstSoldiers; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getPsiButton() const { return _btnPsi; }
	TextButton *getMemorialButton() const { return _btnMemorial; }

private:
	Base *_base;
	bool _psi;
	Window *_window;
	TextButton *_btnOk, *_btnPsi, *_btnMemorial;
	Text *_txtTitle, *_txtName, *_txtRank, *_txtCraft;
	TextList *_lstSoldiers;
};

}
