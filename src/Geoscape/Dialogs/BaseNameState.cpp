/*
 * Asks for the name of a new base and then closes the screens that led here. Each change in the
 * edit goes to onChange, which writes the name straight into the base and shows OK only while the
 * text is not empty. Click, cancel key and Enter all end in onOk, which unwinds the state stack
 * and may push the placing of the access lift.
 */
#include "BaseNameState.h"
#include "BaseScreenOpeners.h"
#include "Campaign/Base.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133;
const int BACKGROUND_BLOCK = 0;

}

BaseNameState::BaseNameState(Base *base, Globe *globe, bool first)
	: State(false), _base(base), _globe(globe), _first(first)
{
	_window = new Window(this, 192, 80, 32, 60, POPUP_BOTH);
	_btnOk = new TextButton(162, 12, 47, 118);
	_txtTitle = new Text(182, 17, 37, 70);
	_edtName = new TextEdit(this, 127, 16, 59, 94);

	setPalette("PAL_GEOSCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_edtName);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&BaseNameState::onOk), SDL_BUTTON_LEFT);
	// Escape takes the name too: there is nothing to go back to.
	_btnOk->setKeyPressHandler(InputHandler(&BaseNameState::onOk), Options::keyCancel);
	// The edit starts without a name, so OK stays hidden until onChange sees some text.
	_btnOk->setVisible(false);

	_txtTitle->setColor(COLOR);
	_txtTitle->setAlign(1);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_BASE_NAME"));

	_edtName->setColor(COLOR);
	_edtName->setBig();
	_edtName->setEditing(true, false);
	_edtName->onChange(InputHandler(&BaseNameState::onChange));
}

BaseNameState::~BaseNameState() = default;

void BaseNameState::onChange(InputEvent *action)
{
	const std::wstring name = _edtName->getText();
	_base->setName(name);
	const SDL_Event *ev = action->getDetails();
	// Both the main Enter key and the one on the keypad count, and only on the key going down.
	const bool enter = ev->type == SDL_KEYDOWN && (ev->key.keysym.sym == SDLK_RETURN || ev->key.keysym.sym == SDLK_KP_ENTER);
	if (enter)
	{
		if (!name.empty())
			onOk(action);
		return;
	}
	// Deleting the last character hides the button again.
	_btnOk->setVisible(!name.empty());
}

void BaseNameState::onOk(InputEvent *)
{
	// Guards every way in, so no founding ends with an empty name.
	if (_edtName->getText().empty())
		return;
	// This dialog and the one under it: the cost, or for the first base the site chooser.
	game->popState();
	// The number of pops must match the stack. A first base has two screens, this one over the
	// site chooser; a later base has three, with the cost between them, hence the further pop
	// below. The members are still read after the pops, so popState must not destroy this object
	// at once.
	game->popState();
	if (_first)
	{
		// A first base gets the lift screen only when the player lays it out by hand and an opener
		// is set.
		if (Options::customInitialBase && BaseScreenOpeners::openPlaceLift)
			game->pushState(BaseScreenOpeners::openPlaceLift(_base, _globe, true));
		return;
	}
	game->popState();
	if (BaseScreenOpeners::openPlaceLift)
		game->pushState(BaseScreenOpeners::openPlaceLift(_base, _globe, false));
}

}
