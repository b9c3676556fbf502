/*
 * Asks before resetting the options and, on yes, finishes by running the options screen's own OK
 * handler, so the defaults are applied the same way as changes made by hand. On no, it just leaves
 * the stack and the options stay as they were.
 */
#include "OptionsDefaultsState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

OptionsDefaultsState::OptionsDefaultsState(ScreenOrigin origin, OptionsBaseState *options)
	: State(false), _origin(origin), _options(options)
{
	_window = new Window(this, 256, 100, 32, 50, POPUP_BOTH);
	_btnYes = new TextButton(60, 18, 60, 122);
	_btnNo = new TextButton(60, 18, 200, 122);
	_txtTitle = new Text(246, 32, 37, 70);

	OptionsBaseState::buildQuestion(this, _origin, 138, _window, _btnYes, &OptionsDefaultsState::onConfirm, _btnNo,
		&OptionsDefaultsState::onCancel, {_txtTitle});
	_btnYes->setKeyPressHandler(&OptionsDefaultsState::onConfirm, Options::keyOk);
	_btnNo->setKeyPressHandler(&OptionsDefaultsState::onCancel, Options::keyCancel);

	Language *lang = game->getLanguage();
	_txtTitle->setBig();
	_txtTitle->setText(lang->lookup("STR_RESTORE_DEFAULTS_QUESTION"));

	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();
}

void OptionsDefaultsState::onConfirm(InputEvent *action)
{
	// Mods that were on must be unloaded, which only a reload from the main menu does.
	if (_origin == ScreenOrigin::MainMenu && Options::rulesets.size() > 1)
		Options::reloadRequested = true;
	// Comes after the rule set test above, which has to see the list as it was before the reset.
	// The language is chosen afterwards so that it follows the restored options.
	Options::resetDefault();
	game->chooseLanguage();
	game->popState();
	// The question is popped first so that onOk works on the stack without it.
	_options->onOk(action);
}

void OptionsDefaultsState::onCancel(InputEvent *)
{
	game->popState();
}

}
