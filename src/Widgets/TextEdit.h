#pragma once
#include <string>
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Text;
class Timer;

/// A one-line text entry. Keyboard mode 1 edits at a blinking caret with the typed
/// characters; mode 0 builds the text from a pending character chosen with up and down.
/// The edit edits exactly while it has the key focus; a modal edit is then its screen's
/// modal widget.
class TextEdit : public InteractiveSurface
{
public:
	TextEdit(State *state, int width, int height, int x = 0, int y = 0);
	/// Turns key repeat off and leaves the screen without a modal widget.
	~TextEdit() override;

	/// Sets the value with the caret after it.
	void setText(const std::wstring &text);
	std::wstring getText() const { return _value; }
	/// The text widget that shows the value.
	const Text *getTextWidget() const { return _text; }
	/// Starts or ends editing: key repeat, caret, blinking and (when modal) the screen's
	/// modal widget.
	void setEditing(bool focus, bool modal = true);
	bool isEditing() const { return isFocused(); }
	void setColor(Uint8 color);
	void setHighContrast(bool contrast);
	void setBig();
	void setSmall();
	/// 0 left, 1 centre, 2 right.
	void setAlign(int align);
	/// Accepts only the digits 0 to 9.
	void setNumerical(bool numerical) { _numerical = numerical; }
	/// Called after every key press that reaches the edit.
	void onChange(InputHandler handler) { _change = handler; }
	unsigned getCaretPosition() const { return _caretPos; }
	wchar_t getPendingCharacter() const { return _pending; }

	void setFonts(Font *big, Font *small, Language *lang) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void tick() override;
	void draw() override;
	/// A press outside a modal edit that is editing ends the editing.
	void handle(InputEvent *action, State *state) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onKeyPress(InputEvent *action, State *state) override;

private:
	Text *_text, *_caret;
	std::wstring _value;
	bool _blink = true;
	bool _modal = true;
	Timer *_timer;
	wchar_t _pending = L'A';
	unsigned _caretPos = 0;
	bool _numerical = false;
	InputHandler _change;
	State *_state;
	int _align = 0;

	/// Flips the caret phase; called by the timer every 100 ms while editing.
	void blink();
	/// Width of a character in the text's current font.
	int charWidth(wchar_t c) const;
	/// Whether the value with c added would be wider than the edit.
	bool tooWide(wchar_t c) const;
	/// Whether mode 1 accepts the typed character.
	bool accepts(wchar_t c) const;
};

}
