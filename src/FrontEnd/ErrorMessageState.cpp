/*
 * Builds a message window that uses the caller's palette and closes on OK. The constructor also
 * copes with a null game or resource pack, leaving out the label or the picture, but the click
 * handler needs the game.
 */
#include "ErrorMessageState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

ErrorMessageState::ErrorMessageState(const std::wstring &message, const SDL_Color *palette, Uint8 color,
	const std::string &background, int backgroundBlock)
	: State(false)
{
	_window = new Window(this, 256, 160, 32, 20, POPUP_BOTH);
	_btnOk = new TextButton(120, 18, 100, 154);
	_txtMessage = new Text(246, 80, 37, 50);

	// The whole palette goes in first, because the background block below replaces 16 of its
	// colours.
	setPaletteColors(palette, 0, 256, true);
	ResourcePack *pack = game != nullptr ? game->getResourcePack() : nullptr;
	if (backgroundBlock != -1 && pack != nullptr)
	{
		// The block number is taken in 8 bits, as a colour index is.
		const int first = static_cast<Uint8>(backgroundBlock * 16);
		Palette *backgrounds = pack->getPalette("BACKPALS.DAT");
		// All 16 colours must exist in the palette, or the copy would read past its end.
		if (backgrounds != nullptr && backgrounds->getColorCount() >= first + 16)
			setPaletteColors(backgrounds->getColors(first), 224, 16, true);
	}

	add(_window);
	add(_btnOk);
	add(_txtMessage);
	centerAllSurfaces();

	_window->setColor(color);
	_window->setBackground(pack != nullptr ? pack->getSurface(background) : nullptr);

	_btnOk->setColor(color);
	if (game != nullptr)
		_btnOk->setText(game->getLanguage()->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ErrorMessageState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ErrorMessageState::onOkClick), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&ErrorMessageState::onOkClick), Options::keyCancel);

	_txtMessage->setColor(color);
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setBig();
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(message);
}

void ErrorMessageState::onOkClick(InputEvent *)
{
	game->popState();
}

}
