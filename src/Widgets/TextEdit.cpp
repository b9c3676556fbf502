/*
 * Edits a one-line string kept in _value and shows it through two owned Text children, one for the
 * value and one for the caret. Key presses change _value and _caretPos, and draw copies the value
 * into the text child. setEditing ties key focus, key repeat, the blink timer and the modal state
 * together, so editing starts and ends through it. The caret phase changes only while tick is
 * being called.
 */
#include "TextEdit.h"
#include "Engine/Font.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Engine/Timer.h"
#include "Text.h"

namespace Orvane
{

namespace
{

// Both are milliseconds for SDL_EnableKeyRepeat, where a delay of 0 turns repeating off.
const int repeatDelay = 500;
const int repeatInterval = 30;

// The values equal SDL's key symbols, so a keysym's sym can be compared directly; KEY_ENTER is the
// one on the keypad.
enum Key
{
	KEY_BACKSPACE = 8,
	KEY_RETURN = 13,
	KEY_DELETE = 127,
	KEY_ENTER = 271,
	KEY_UP = 273,
	KEY_DOWN = 274,
	KEY_RIGHT = 275,
	KEY_LEFT = 276,
	KEY_HOME = 278,
	KEY_END = 279
};

}

TextEdit::TextEdit(State *state, int width, int height, int x, int y)
	: InteractiveSurface(width, height, x, y), _text(new Text(width, height, 0, 0)), _caret(new Text(16, 17, 0, 0)),
	  _timer(new Timer(100)), _state(state)
{
	setFocus(false);
	_caret->setText(L"|");
	_timer->onTimer(SurfaceHandler(&TextEdit::blink));
}

TextEdit::~TextEdit()
{
	delete _text;
	delete _caret;
	delete _timer;
	SDL_EnableKeyRepeat(0, repeatInterval);
	if (_state != nullptr)
		_state->setModal(nullptr);
}

void TextEdit::setText(const std::wstring &text)
{
	// The text is stored as given: neither accepts nor tooWide is applied, and the change handler
	// is not called.
	_value = text;
	_caretPos = static_cast<unsigned>(_value.size());
	_redraw = true;
}

void TextEdit::setEditing(bool focus, bool modal)
{
	_modal = modal;
	if (focus == isFocused())
		return;
	// The focus changes first because draw and isEditing read it as the editing state.
	setFocus(focus);
	_redraw = true;
	if (focus)
	{
		SDL_EnableKeyRepeat(repeatDelay, repeatInterval);
		_caretPos = static_cast<unsigned>(_value.size());
		_blink = true;
		_timer->start();
		if (_modal && _state != nullptr)
			_state->setModal(this);
	}
	else
	{
		_blink = false;
		_timer->stop();
		SDL_EnableKeyRepeat(0, repeatInterval);
		if (_modal && _state != nullptr)
			_state->setModal(nullptr);
	}
}

void TextEdit::setColor(Uint8 color)
{
	_text->setColor(color);
	_caret->setColor(color);
	_redraw = true;
}

void TextEdit::setHighContrast(bool contrast)
{
	_text->setHighContrast(contrast);
	_caret->setHighContrast(contrast);
	_redraw = true;
}

void TextEdit::setBig()
{
	_text->setBig();
	_caret->setBig();
	_redraw = true;
}

void TextEdit::setSmall()
{
	_text->setSmall();
	_caret->setSmall();
	_redraw = true;
}

void TextEdit::setAlign(int align)
{
	_align = align;
	_text->setAlign(align);
	_redraw = true;
}

void TextEdit::setFonts(Font *big, Font *small, Language *lang)
{
	_text->setFonts(big, small, lang);
	_caret->setFonts(big, small, lang);
	_redraw = true;
}

void TextEdit::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_text->setPalette(colors, firstcolor, ncolors);
	_caret->setPalette(colors, firstcolor, ncolors);
}

void TextEdit::tick()
{
	_timer->tick(nullptr, this);
}

void TextEdit::blink()
{
	_blink = !_blink;
	_redraw = true;
}

// Gives 0 before the fonts are set, so until then tooWide refuses nothing.
int TextEdit::charWidth(wchar_t c) const
{
	const Font *font = _text->getFont();
	return font == nullptr ? 0 : font->glyphExtent(c).width;
}

// A value exactly as wide as the edit still fits: at width 50, five characters of 8 leave room for
// one of 10 but not for one of 11.
bool TextEdit::tooWide(wchar_t c) const
{
	int width = charWidth(c);
	for (wchar_t v : _value)
		width += charWidth(v);
	return width > getWidth();
}

bool TextEdit::accepts(wchar_t c) const
{
	if (_numerical)
		return c >= L'0' && c <= L'9';
	// Codes 127 to 159 are control characters, not letters.
	return (c >= 32 && c <= 126) || c >= 160;
}

void TextEdit::draw()
{
	Surface::draw();
	const bool editing = isFocused();
	// In mode 0 the pending character itself blinks after the value: "AB" with C pending
	// alternates between "ABC" and "AB".
	if (Options::keyboardMode == 0 && editing && _blink)
		_text->setText(_value + _pending);
	else
		_text->setText(_value);
	Surface::draw();
	_text->blit(this);

	if (Options::keyboardMode != 0 && editing && _blink)
	{
		// The caret starts at the aligned left edge of the text. Centred in 100 pixels, a text 40
		// wide starts at 30, so a caret after two characters of 8 is at 46.
		const int width = _text->getWidth(), widest = _text->getTextWidth();
		int x = 0;
		if (_align == 1)
			x = (width - widest) / 2;
		else if (_align == 2)
			x = width - widest;
		for (unsigned i = 0; i < _caretPos && i < _value.size(); ++i)
			x += charWidth(_value[i]);
		_caret->setX(x);
		_caret->blit(this);
	}
}

void TextEdit::handle(InputEvent *action, State *state)
{
	InteractiveSurface::handle(action, state);
	const SDL_Event *ev = action->getDetails();
	if (!isFocused() || !_modal || ev->type != SDL_MOUSEBUTTONDOWN)
		return;
	// Window coordinates become screen coordinates before the comparison: at 350 with a band of 30
	// and a scale of 2, the result is 160.
	const double mx = (ev->button.x - action->getLeftBlackBand()) / action->getXScale();
	const double my = (ev->button.y - action->getTopBlackBand()) / action->getYScale();
	if (mx < getX() || mx >= getX() + getWidth() || my < getY() || my >= getY() + getHeight())
		setEditing(false);
}

void TextEdit::onMousePress(InputEvent *action, State *state)
{
	if (action->getDetails()->button.button == SDL_BUTTON_LEFT)
	{
		if (!isFocused())
		{
			// The first press only starts editing, which puts the caret at the end; a later press
			// places it.
			setEditing(true);
		}
		else
		{
			// The caret goes before the character whose middle lies right of the pointer.
			const double mx = action->getRelativeMouseX();
			const double scale = action->getXScale();
			// The pointer offset is in scaled pixels, so the widths are scaled too. With
			// characters 8 wide, scale 2 and the pointer at 20, the middles lie at 8 and 24, so
			// the caret goes after the first character.
			double total = 0.0;
			unsigned count = 0;
			for (wchar_t c : _value)
			{
				if (total >= mx)
					break;
				const double half = charWidth(c) / 2.0 * scale;
				total += half;
				if (total >= mx)
					break;
				++count;
				total += half;
			}
			_caretPos = count;
			_redraw = true;
		}
	}
	InteractiveSurface::onMousePress(action, state);
}

void TextEdit::onKeyPress(InputEvent *action, State *state)
{
	const SDL_keysym &key = action->getDetails()->key.keysym;
	if (Options::keyboardMode == 0)
	{
		switch (static_cast<int>(key.sym))
		{
		case KEY_UP:
			// The pending character cycles through codes 32 to 126: up from '~' gives a space, and
			// down from a space gives '~'.
			_pending = _pending + 1 > 126 ? L' ' : static_cast<wchar_t>(_pending + 1);
			break;
		case KEY_DOWN:
			_pending = _pending - 1 < 32 ? L'~' : static_cast<wchar_t>(_pending - 1);
			break;
		case KEY_RIGHT:
			if (!tooWide(_pending))
				_value += _pending;
			break;
		case KEY_LEFT:
			if (!_value.empty())
				_value.pop_back();
			break;
		default:
			break;
		}
		_caretPos = static_cast<unsigned>(_value.size());
	}
	else
	{
		switch (static_cast<int>(key.sym))
		{
		case KEY_BACKSPACE:
			if (_caretPos > 0)
			{
				_value.erase(_caretPos - 1, 1);
				--_caretPos;
			}
			break;
		case KEY_DELETE:
			if (_caretPos < _value.size())
				_value.erase(_caretPos, 1);
			break;
		case KEY_RETURN:
		case KEY_ENTER:
			// An empty value cannot be confirmed; the key then leaves the edit editing.
			if (!_value.empty())
			{
				_modal = true;
				if (isFocused())
					setEditing(false);
			}
			break;
		case KEY_RIGHT:
			if (_caretPos < _value.size())
				++_caretPos;
			break;
		case KEY_LEFT:
			if (_caretPos > 0)
				--_caretPos;
			break;
		case KEY_HOME:
			_caretPos = 0;
			break;
		case KEY_END:
			_caretPos = static_cast<unsigned>(_value.size());
			break;
		default:
		{
			// Keys that produce no character carry 0 here, which accepts turns down.
			const wchar_t c = static_cast<wchar_t>(key.unicode);
			if (accepts(c) && !tooWide(c))
			{
				_value.insert(_caretPos, 1, c);
				++_caretPos;
			}
			break;
		}
		}
	}
	_redraw = true;
	// The handler runs after the edit, even if the key changed nothing. After a confirming Return,
	// editing has already ended, so isEditing tells the handler about it.
	if (_change && state != nullptr)
		_change(*state, action);
	InteractiveSurface::onKeyPress(action, state);
}

}
