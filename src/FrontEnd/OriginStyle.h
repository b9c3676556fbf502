#pragma once
#include <initializer_list>
#include <string>
#include <SDL.h>
#include "Engine/InteractiveSurface.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class State;
class Text;
class TextButton;
class Window;

/// What the save, load and question screens share: the look that follows the screen they were
/// opened from.
namespace OriginStyle
{
	/// The battle's palette over a battle, else the world map's with the background block
	/// (-1 for none).
	void setPalette(State &state, ScreenOrigin origin, int backgroundBlock);

	/// Pushes the error pop-up with an already translated message, in the battle's style over
	/// a battle and in the menus' style elsewhere.
	void pushError(ScreenOrigin origin, const std::wstring &message, const SDL_Color *palette);

	/// The status line of the saving and loading screens: the opener's palette, a big centred
	/// line across the middle of the screen with the translated text.
	Text *addStatusText(State &state, ScreenOrigin origin, const SDL_Color *palette, const std::string &key);
	/// Counts the frames the status line has stood on screen: true once, on the eleventh, when
	/// the blocking work is due.
	bool workIsDue(int &frameCount);

	/// Where the parts of a yes/no question go, in the 320 x 200 layout.
	struct QuestionLayout
	{
		SDL_Rect window;
		int buttonWidth, buttonHeight, yesX, noX, buttonY;
		SDL_Rect question;
		Uint8 color;
		bool wordWrap;
	};
	/// The widgets of a question, made by addQuestion and owned by its screen.
	struct Question
	{
		Window *window;
		TextButton *yes, *no;
		Text *question;
	};
	/// Adds the widgets of a yes/no question in the order window, yes, no, texts, centres
	/// them and gives them one colour: the window on the menus' background, the buttons their
	/// labels and left-click handlers, the texts centred and wrapped.
	void setUpQuestion(State &state, Uint8 color, Window *window, TextButton *yes, InputHandler onYes, TextButton *no,
		InputHandler onNo, std::initializer_list<Text *> texts);
	/// Adds a question's window, yes and no buttons (which also answer the OK and cancel
	/// keys) and big centred question text, and centres the screen.
	Question addQuestion(State &state, ScreenOrigin origin, const QuestionLayout &layout, const std::string &key,
		InputHandler onYes, InputHandler onNo);
}

}
