/*
 * Lists the bases with free psi labs and opens the training screen of the one clicked. The
 * constructor fills _bases and _buttons side by side, and onBaseClick relies on equal indexes to
 * get from a button to its base.
 */
#include "PsiTrainingState.h"
#include "AllocatePsiTrainingState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 TITLE_COLOR = 218, BASE_COLOR = 246;

}

PsiTrainingState::PsiTrainingState() : State(true)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(160, 14, 80, 174);
	_txtTitle = new Text(300, 17, 10, 16);

	setPalette("PAL_BASESCAPE", 7);
	add(_window);
	add(_btnOk);
	add(_txtTitle);

	const Language &lang = *game->getLanguage();
	for (Base *base : *game->getCampaign()->getBases())
	{
		// Counts the bases listed, not those looked at, so bases without labs do not use up
		// places.
		if (_bases.size() == MAX_BASES)
			break;
		if (base->getAvailablePsiLabs() <= 0)
			continue;
		// Placed by the number of buttons so far, which leaves no gap for a skipped base. The
		// eighth button starts at 40 + 16 * 7 = 152 and ends at 166, above OK at 174; a ninth
		// would start at 168 and overlap it.
		auto *button = new TextButton(160, 14, 80, 40 + 16 * static_cast<int>(_buttons.size()));
		add(button);
		button->setColor(BASE_COLOR);
		button->setText(base->getName());
		button->setClickHandler(InputHandler(&PsiTrainingState::onBaseClick), SDL_BUTTON_LEFT);
		_bases.push_back(base);
		_buttons.push_back(button);
	}
	centerAllSurfaces();

	_window->setColor(BASE_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_btnOk->setColor(TITLE_COLOR);
	_btnOk->setText(lang.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&PsiTrainingState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&PsiTrainingState::onOk), Options::keyCancel);

	_txtTitle->setColor(TITLE_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(lang.lookup("STR_PSIONIC_TRAINING"));
}

PsiTrainingState::~PsiTrainingState() = default;

void PsiTrainingState::onOk(InputEvent *)
{
	game->popState();
}

void PsiTrainingState::onBaseClick(InputEvent *action)
{
	for (size_t i = 0; i < _buttons.size(); ++i)
	{
		if (action->getSender() == _buttons[i])
		{
			// Pushed without a pop, so this list stays on the stack beneath the training screen.
			game->pushState(new AllocatePsiTrainingState(_bases[i]));
			return;
		}
	}
}

}
