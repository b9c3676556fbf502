#pragma once
#include <map>
#include <string>
#include <SDL.h>

namespace YAML
{
class Node;
}

namespace Orvane
{

class Surface;

/// The width and height that a character takes in a font, spacing included.
struct GlyphExtent
{
	int width = 0;
	int height = 0;
};

/// A bitmap font: one 8-bit sheet cut into equal cells, one cell per character of the
/// shared character index, and the rectangle each character's glyph takes on the sheet.
class Font
{
public:
	/// Every character the fonts hold, in cell order; set before any font is loaded.
	static std::wstring charIndex;

	Font();
	~Font();
	Font(const Font &) = delete;
	Font &operator=(const Font &) = delete;

	/// Reads one entry of the font definition file and builds the glyphs. source names that
	/// file in errors. Throws Exception for a malformed entry or a picture that cannot be
	/// used; the font then keeps no new sheet.
	void loadFromYaml(const YAML::Node &node, const std::string &source = "Language/Font.dat");
	/// Makes this the program's own 9 x 16 terminal font of the printable ASCII characters.
	void loadBuiltIn();
	/// Recomputes the rectangle of every character of the shared index.
	void buildGlyphs();

	/// The sheet cropped to the character's glyph, or none when the font lacks it.
	Surface *glyphSurface(wchar_t c);
	GlyphExtent glyphExtent(wchar_t c) const;
	/// The space and the no-break space.
	static bool isBlank(wchar_t c);
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256);

	int getWidth() const { return _width; }
	int getHeight() const { return _height; }
	int getSpacing() const { return _spacing; }
	bool getMonospace() const { return _monospace; }
	/// The glyph sheet; none before the font is loaded.
	Surface *getSheet() const { return _sheet; }

private:
	Surface *_sheet;
	int _width, _height, _spacing;
	std::map<wchar_t, SDL_Rect> _glyphs;
	bool _monospace;

	/// Replaces the sheet by an 8-bit copy of the picture whose pixels are the nearest
	/// of the given palette entries.
	void makeSheet(SDL_Surface *picture, const SDL_Color *colors, int ncolors);
};

}
