#include "OptionsDefaultsState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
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

	if (_origin == ScreenOrigin::Battle)
		setPalette("PAL_BATTLESCAPE");
	else
		setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	add(_btnYes);
	add(_btnNo);
	add(_txtTitle);
	centerAllSurfaces();

	Language *lang = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(138);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnYes->setColor(138);
	_btnYes->setText(lang->lookup("STR_YES"));
	_btnYes->setClickHandler(&OptionsDefaultsState::onConfirm, SDL_BUTTON_LEFT);
	_btnYes->setKeyPressHandler(&OptionsDefaultsState::onConfirm, Options::keyOk);
	_btnNo->setColor(138);
	_btnNo->setText(lang->lookup("STR_NO"));
	_btnNo->setClickHandler(&OptionsDefaultsState::onCancel, SDL_BUTTON_LEFT);
	_btnNo->setKeyPressHandler(&OptionsDefaultsState::onCancel, Options::keyCancel);

	_txtTitle->setColor(138);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(lang->lookup("STR_RESTORE_DEFAULTS_QUESTION"));

	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();
}

void OptionsDefaultsState::onConfirm(InputEvent *action)
{
	// Mods that were on must be unloaded, which only a reload from the main menu does.
	if (_origin == ScreenOrigin::MainMenu && Options::rulesets.size() > 1)
		Options::reloadRequested = true;
	Options::resetDefault();
	game->chooseLanguage();
	game->popState();
	_options->onOk(action);
}

void OptionsDefaultsState::onCancel(InputEvent *)
{
	game->popState();
}

}
