#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// A small window over the screen that opened it, with one already translated message and
/// an OK button that closes it.
class ErrorMessageState : public State
{
public:
	/// palette: the 256 colours of the screen (usually those of the screen below); color:
	/// frame, button and text; background: a picture of the resource pack shown in the window;
	/// backgroundBlock: the block of "BACKPALS.DAT" put in colours 224 to 239, or -1 for none.
	ErrorMessageState(const std::wstring &message, const SDL_Color *palette, Uint8 color,
		const std::string &background, int backgroundBlock);

	void onOkClick(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	TextButton *_btnOk;
	Window *_window;
	Text *_txtMessage;
};

}
