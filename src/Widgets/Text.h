#pragma once
#include <string>
#include <vector>
#include "Engine/Surface.h"

namespace Orvane
{

class Font;
class Language;

/// A wide string shown in the bitmap fonts: laid out into lines (line breaks, a switch to
/// the small font, optional word wrap in the language's mode), aligned both ways, drawn
/// from the right edge for right-to-left languages, in two colours.
/// Inside a text, 0x0A breaks the line, 0x02 breaks it and sets the rest in the small font,
/// 0x01 toggles between the primary and the secondary colour.
class Text : public Surface
{
public:
	Text(int width, int height, int x = 0, int y = 0);
	~Text() override;

	/// Stores the fonts and the language, makes the small font current and lays out.
	void setFonts(Font *big, Font *small, Language *lang) override;
	void setBig();
	void setSmall();
	/// The font the text is laid out in; none before the fonts are set.
	Font *getFont() const { return _font; }
	/// Stores and lays out the text; a big-font text that does not fit turns small unless
	/// it ends with '.'.
	void setText(const std::wstring &text);
	std::wstring getText() const { return _text; }
	void setWordWrap(bool wrap, bool indent = false);
	void setInvert(bool invert);
	void setHighContrast(bool contrast);
	/// 0 left, 1 centre, 2 right.
	void setAlign(int align);
	/// 0 top, 1 middle, 2 bottom.
	void setVerticalAlign(int valign);
	/// Sets both the primary and the secondary colour.
	void setColor(Uint8 color);
	void setSecondaryColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	/// The widest laid-out line, or the given line (0 for a line that does not exist).
	int getTextWidth(int line = -1) const;
	/// All lines together, or the given line (0 for a line that does not exist).
	int getTextHeight(int line = -1) const;
	void draw() override;
	/// Draws the laid-out glyphs on the target with the text's top left at (left, top), as
	/// draw does but not cut to the text's own box.
	void drawGlyphs(Surface &target, int left, int top) const;

	/// The digits of value in groups of three split by no-break spaces, after the currency.
	static std::wstring formatNumber(int64_t value, const std::wstring &currency = L"");
	static std::wstring formatFunding(int64_t value);
	static std::wstring formatPercentage(int value);

private:
	Font *_big, *_small, *_font;
	Language *_lang;
	std::wstring _text, _wrappedText;
	std::vector<int> _lineWidth, _lineHeight;
	bool _wrap, _invert, _contrast, _indent;
	int _align, _valign;
	Uint8 _color, _color2;

	/// Splits the text into lines and measures them.
	void processText();
	/// Where the given line starts across the surface.
	int getLineX(int line) const;
};

}
