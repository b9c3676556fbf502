/*
 * Lays out and paints text in one of two fonts, with optional word wrap, alignment, colour
 * switching and right-to-left direction. Changes to the text, font or wrapping go through
 * processText, which measures each line and stores the widths and heights; changes to colour or
 * alignment only ask for a redraw. drawGlyphs then walks the same characters again and relies on
 * those measurements, so both must treat control characters alike. Nothing is laid out or drawn
 * until fonts and language are set. The static functions format numbers and use none of this
 * state.
 */
#include "Text.h"
#include <algorithm>
#include <numeric>
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Options.h"

namespace Orvane
{

namespace
{

const wchar_t lineBreak = L'\n';
// Ends a line like a normal break, and the text after it continues in the small font.
const wchar_t smallLineBreak = 2;
// Takes no width; it switches between the primary and the secondary colour while drawing.
const wchar_t colorToggle = 1;
const wchar_t noBreakSpace = 0xA0;

bool isBreakable(wchar_t c)
{
	return Font::isBlank(c) || c == L'-' || c == L'/';
}

/// n / 2 rounded up, also for negative n.
int halfUp(int n)
{
	// 5 gives 3 and -5 gives -2. Plain division truncates toward zero, which already rounds a
	// negative half up.
	return n >= 0 ? (n + 1) / 2 : -((-n) / 2);
}

}

Text::Text(int width, int height, int x, int y)
	: Surface(width, height, x, y), _big(nullptr), _small(nullptr), _font(nullptr), _lang(nullptr), _wrap(false),
	  _invert(false), _contrast(false), _indent(false), _align(0), _valign(0), _color(0), _color2(0)
{
}

Text::~Text() = default;

void Text::setFonts(Font *big, Font *small, Language *lang)
{
	_big = big;
	_small = small;
	_lang = lang;
	// Selects the small font again, so setBig has to come after this call.
	_font = _small;
	processText();
}

void Text::setBig()
{
	_font = _big;
	processText();
}

void Text::setSmall()
{
	_font = _small;
	processText();
}

void Text::setText(const std::wstring &text)
{
	_text = text;
	processText();
	// Big text that overflows falls back to the small font unless it ends in a full stop. The font
	// then stays small for later texts until setBig is called.
	if (_font != nullptr && _font == _big && !_text.empty() &&
		(getTextWidth() > getWidth() || getTextHeight() > getHeight()) && _text.back() != L'.')
	{
		setSmall();
	}
}

void Text::setWordWrap(bool wrap, bool indent)
{
	if (wrap == _wrap && indent == _indent)
		return;
	_wrap = wrap;
	_indent = indent;
	processText();
}

void Text::setInvert(bool invert)
{
	_invert = invert;
	_redraw = true;
}

void Text::setHighContrast(bool contrast)
{
	_contrast = contrast;
	_redraw = true;
}

void Text::setAlign(int align)
{
	_align = align;
	_redraw = true;
}

void Text::setVerticalAlign(int valign)
{
	_valign = valign;
	_redraw = true;
}

void Text::setColor(Uint8 color)
{
	_color = color;
	// Resets the secondary colour too, so setSecondaryColor has to follow this call to have an
	// effect.
	_color2 = color;
	_redraw = true;
}

void Text::setSecondaryColor(Uint8 color)
{
	_color2 = color;
	_redraw = true;
}

int Text::getTextWidth(int line) const
{
	// A negative line asks for the widest line; a line past the end has width 0.
	if (line < 0)
		return _lineWidth.empty() ? 0 : *std::max_element(_lineWidth.begin(), _lineWidth.end());
	return static_cast<size_t>(line) < _lineWidth.size() ? _lineWidth[line] : 0;
}

int Text::getTextHeight(int line) const
{
	if (line < 0)
		return std::accumulate(_lineHeight.begin(), _lineHeight.end(), 0);
	return static_cast<size_t>(line) < _lineHeight.size() ? _lineHeight[line] : 0;
}

// Fills one width and one height per line, and inserts line breaks when wrapping. Empty text still
// yields one line, of width 0.
void Text::processText()
{
	if (_font == nullptr || _lang == nullptr)
		return;
	std::wstring *str = &_text;
	if (_wrap)
	{
		// Breaks go into a copy, so the original text can be wrapped afresh after a change of font
		// or wrapping.
		_wrappedText = _text;
		str = &_wrappedText;
	}
	std::wstring &s = *str;

	_lineWidth.clear();
	_lineHeight.clear();
	// width: the line so far; word: the part of it after the last blank or separator.
	int width = 0, word = 0;
	size_t breakAt = 0;
	bool startOfLine = true;
	Font *font = _font;
	auto endLine = [&](int lineWidth)
	{
		_lineWidth.push_back(lineWidth);
		_lineHeight.push_back(font->glyphExtent(lineBreak).height);
	};

	// Runs one step past the last character so that the final line is closed as well.
	for (size_t c = 0; c <= s.size(); ++c)
	{
		if (c == s.size() || s[c] == lineBreak || s[c] == smallLineBreak)
		{
			endLine(width);
			width = 0;
			word = 0;
			startOfLine = true;
			if (c == s.size())
				break;
			// Switched after endLine, so the line just ended keeps the height of its own font;
			// drawGlyphs uses the same order.
			if (s[c] == smallLineBreak)
				font = _small;
		}
		else if (isBreakable(s[c]))
		{
			breakAt = c;
			width += font->glyphExtent(s[c]).width;
			word = 0;
			startOfLine = false;
		}
		else if (s[c] == colorToggle)
		{
		}
		else
		{
			// Replaced in the string itself, so that drawing later meets the same character that
			// was measured here.
			if (font->glyphSurface(s[c]) == nullptr)
				s[c] = L'?';
			const int w = font->glyphExtent(s[c]).width;
			width += w;
			word += w;
			// A line with no blank or separator yet has no place to break, so a word wider than
			// the surface runs over.
			if (!_wrap || width < getWidth() || startOfLine)
				continue;

			// Every character is measured once: what the break moves to the next line is
			// counted there, and the scan resumes after the characters it inserted.
			if (_lang->getWrapping() == 1)
			{
				s.insert(c, 1, lineBreak);
				++c;
				endLine(width - w);
				width = w;
				word = w;
			}
			else
			{
				// Takes the unfinished word off the line. With letters 6 wide, a blank of 4 and a
				// surface of 40, "abc def" reaches 40 at the f: 40 less 18 for the word and 4 for
				// the blank ends the first line at 18, and the next starts with 18.
				width -= word;
				size_t lineStart;
				if (Font::isBlank(s[breakAt]))
				{
					width -= font->glyphExtent(s[breakAt]).width;
					s[breakAt] = lineBreak;
					lineStart = breakAt + 1;
				}
				else
				{
					// A hyphen or slash stays at the end of its line and keeps its width there, so
					// the break is inserted after it instead of replacing it.
					s.insert(breakAt + 1, 1, lineBreak);
					++c;
					lineStart = breakAt + 2;
				}
				endLine(width);
				width = word;
				if (_indent)
				{
					s.insert(lineStart, std::wstring(L" ") + noBreakSpace);
					// The two characters went in before the scan position; without this step the
					// scan would measure part of the word twice.
					c += 2;
					width += font->glyphExtent(L' ').width + font->glyphExtent(noBreakSpace).width;
				}
			}
			// breakAt now belongs to the line just ended, and this keeps it from being used until
			// another blank or separator is met.
			startOfLine = true;
		}
	}
	_redraw = true;
}

// Gives the left edge of a line, or its right edge for right-to-left text, where drawGlyphs moves
// leftwards from it. Centring a line of 40 in a width of 100 with spacing 1 gives 31, or 69 from
// right to left. The language must be set.
int Text::getLineX(int line) const
{
	const int w = getWidth();
	const int l = getTextWidth(line);
	const int spacing = _font == nullptr ? 0 : _font->getSpacing();
	const int direction = _lang->getDirection();
	if (direction == 0)
	{
		switch (_align)
		{
		case 0:
			return 0;
		case 1:
			return halfUp(spacing + w - l);
		case 2:
			return w - l - 1;
		default:
			return 0;
		}
	}
	if (direction == 1)
	{
		switch (_align)
		{
		case 0:
			return w - 1;
		case 1:
			return w - halfUp(spacing + w - l);
		case 2:
			return l;
		default:
			return 0;
		}
	}
	return 0;
}

void Text::draw()
{
	Surface::draw();
	if (_text.empty() || _font == nullptr || _lang == nullptr)
		return;

	if (Options::debugUi)
	{
		SDL_Rect all = {0, 0, static_cast<Uint16>(getWidth()), static_cast<Uint16>(getHeight())};
		SDL_FillRect(_surface, &all, 5);
		// At a size of 1 the subtraction would go negative and wrap to a huge unsigned width or
		// height.
		if (getWidth() > 2 && getHeight() > 2)
		{
			SDL_Rect inner = {1, 1, static_cast<Uint16>(getWidth() - 2), static_cast<Uint16>(getHeight() - 2)};
			SDL_FillRect(_surface, &inner, 0);
		}
	}

	lock();
	drawGlyphs(*this, 0, 0);
	unlock();
}

// Repeats the walk of processText over the laid-out string, with the block shifted by left and
// top. A block 9 high, centred in a height of 20, starts 6 down.
void Text::drawGlyphs(Surface &target, int left, int top) const
{
	if (_text.empty() || _font == nullptr || _lang == nullptr)
		return;
	Uint8 color = _color;
	Font *font = _font;
	int line = 0;
	const int height = getTextHeight();
	int y = top;
	if (_valign == 1)
		y += halfUp(getHeight() - height);
	else if (_valign == 2)
		y += getHeight() - height;
	int x = left + getLineX(0);

	const std::wstring &s = _wrap ? _wrappedText : _text;
	const int multiplier = _contrast ? 3 : 1;
	const int middle = _invert ? 3 : 0;
	const int step = _lang->getDirection() == 1 ? -1 : 1;

	for (wchar_t c : s)
	{
		if (Font::isBlank(c))
		{
			x += step * font->glyphExtent(c).width;
		}
		else if (c == lineBreak || c == smallLineBreak)
		{
			++line;
			y += font->glyphExtent(c).height;
			x = left + getLineX(line);
			if (c == smallLineBreak)
				font = _small;
		}
		else if (c == colorToggle)
		{
			color = color == _color ? _color2 : _color;
		}
		else
		{
			const int w = font->glyphExtent(c).width;
			// Right to left, x is the glyph's right edge, so the width comes off before drawing;
			// left to right it is added afterwards.
			if (step < 0)
				x -= w;
			if (Surface *glyph = font->glyphSurface(c))
			{
				const SDL_Rect &r = *glyph->getCrop();
				glyph->lock();
				for (int gy = 0; gy < r.h; ++gy)
				{
					for (int gx = 0; gx < r.w; ++gx)
					{
						const int p = glyph->getPixel(r.x + gx, r.y + gy);
						if (p == 0)
							continue;
						// Inverting mirrors the glyph's shades around 3: with colour 16, pixel 1
						// becomes 21 instead of 17, and pixel 5 becomes 17 instead of 21. High
						// contrast triples the pixel's own step, so pixel 1 gives 19.
						const int value = color + p * multiplier + (middle != 0 ? 2 * (middle - p) : 0);
						// Wraps into the palette range: 259 becomes 3, and a negative sum such as
						// -4 becomes 252.
						target.setPixel(x + gx, y + gy, static_cast<Uint8>(((value % 256) + 256) % 256));
					}
				}
				glyph->unlock();
			}
			if (step > 0)
				x += w;
		}
	}
}

std::wstring Text::formatNumber(int64_t value, const std::wstring &currency)
{
	// Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
	// signed type.
	const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
	const std::wstring digits = std::to_wstring(magnitude);
	std::wstring out;
	for (size_t i = 0; i < digits.size(); ++i)
	{
		// A separator goes in wherever a multiple of three digits remains: 1234567 is split after
		// the 1 and after the 4.
		if (i != 0 && (digits.size() - i) % 3 == 0)
			out.push_back(noBreakSpace);
		out.push_back(digits[i]);
	}
	// The currency goes on before the sign, so -1500 with "$" starts with "-$1".
	out = currency + out;
	if (value < 0)
		out = L"-" + out;
	return out;
}

std::wstring Text::formatFunding(int64_t value)
{
	return formatNumber(value, L"$");
}

std::wstring Text::formatPercentage(int value)
{
	return std::to_wstring(value) + L"%";
}

}
