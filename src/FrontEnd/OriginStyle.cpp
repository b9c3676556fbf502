/*
 * Gives the save, load and question screens a look that follows the screen they were opened from:
 * battle style over a battle, menu style elsewhere. setPalette, pushError and addStatusText each
 * branch on the origin, while addQuestion builds the widgets, hands them to setUpQuestion for the
 * shared set-up and then adds what its layout asks for. Screens with blocking work show the status
 * line and count frames with workIsDue before they start.
 */
#include "OriginStyle.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{
namespace OriginStyle
{

void setPalette(State &state, ScreenOrigin origin, int backgroundBlock)
{
	if (origin == ScreenOrigin::Battle)
		state.setPalette("PAL_BATTLESCAPE");
	else
		state.setPalette("PAL_GEOSCAPE", backgroundBlock);
}

void pushError(ScreenOrigin origin, const std::wstring &message, const SDL_Color *palette)
{
	if (origin == ScreenOrigin::Battle)
		State::game->pushState(new ErrorMessageState(message, palette, 0, "TAC00.SCR", -1));
	else
		State::game->pushState(new ErrorMessageState(message, palette, 138, "BACK01.SCR", 6));
}

Text *addStatusText(State &state, ScreenOrigin origin, const SDL_Color *palette, const std::string &key)
{
	Text *text = new Text(320, 17, 0, 92);
	state.setPaletteColors(palette, 0, 256, true);
	state.add(text);
	state.centerAllSurfaces();
	text->setColor(133);
	text->setBig();
	text->setAlign(1);
	text->setText(State::game->getLanguage()->lookup(key));
	// Follows the common set-up, so that 15 replaces the 133 set above.
	if (origin == ScreenOrigin::Battle)
	{
		text->setColor(15);
		text->setHighContrast(true);
	}
	return text;
}

bool workIsDue(int &frameCount)
{
	// Ticked once more before the main loop deletes the screen, the work must not repeat.
	if (frameCount > 10)
		return false;
	// From a count of 0, ten calls return false and raise it to 10; the eleventh returns true and
	// leaves 11, where the count stops.
	return frameCount++ == 10;
}

void setUpQuestion(State &state, Uint8 color, Window *window, TextButton *yes, InputHandler onYes, TextButton *no,
	InputHandler onNo, std::initializer_list<Text *> texts)
{
	state.add(window);
	state.add(yes);
	state.add(no);
	for (Text *text : texts)
		state.add(text);
	state.centerAllSurfaces();

	const Language *language = State::game->getLanguage();
	ResourcePack *pack = State::game->getResourcePack();
	window->setColor(color);
	window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	yes->setColor(color);
	yes->setText(language->lookup("STR_YES"));
	yes->setClickHandler(onYes, SDL_BUTTON_LEFT);
	no->setColor(color);
	no->setText(language->lookup("STR_NO"));
	no->setClickHandler(onNo, SDL_BUTTON_LEFT);

	for (Text *text : texts)
	{
		text->setColor(color);
		text->setAlign(1);
		text->setWordWrap(true);
	}
}

Question addQuestion(State &state, ScreenOrigin origin, const QuestionLayout &layout, const std::string &key,
	InputHandler onYes, InputHandler onNo)
{
	Question q;
	q.window = new Window(&state, layout.window.w, layout.window.h, layout.window.x, layout.window.y, POPUP_BOTH);
	q.yes = new TextButton(layout.buttonWidth, layout.buttonHeight, layout.yesX, layout.buttonY);
	q.no = new TextButton(layout.buttonWidth, layout.buttonHeight, layout.noX, layout.buttonY);
	q.question = new Text(layout.question.w, layout.question.h, layout.question.x, layout.question.y);
	setUpQuestion(state, layout.color, q.window, q.yes, onYes, q.no, onNo, {q.question});

	q.yes->setKeyPressHandler(onYes, Options::keyOk);
	q.no->setKeyPressHandler(onNo, Options::keyCancel);
	q.question->setBig();
	// Must follow setUpQuestion, which turns wrapping on for each text; here the layout has the
	// last word.
	q.question->setWordWrap(layout.wordWrap);
	q.question->setText(State::game->getLanguage()->lookup(key));

	// Comes after all widgets are added and coloured, so that the theme can restyle them.
	if (origin == ScreenOrigin::Battle)
		state.applyBattlescapeTheme();
	return q;
}

}
}
