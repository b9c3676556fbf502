#pragma once
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class Window;

/// The bases that can train soldiers in psi labs; each button opens the training of its base.
class PsiTrainingState : public State
{
public:
	/// Buttons below the last one would run into the OK button.
	static constexpr size_t MAX_BASES = 8;

	PsiTrainingState();
	~PsiTrainingState() override;

	void onOk(InputEvent *action);
	void onBaseClick(InputEvent *action);

	const std::vector<Base *> &getBases() const { return _bases; }
	const std::vector<TextButton *> &getBaseButtons() const { return _buttons; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle;
	std::vector<Base *> _bases;
	std::vector<TextButton *> _buttons;
};

}
