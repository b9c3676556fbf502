/*
 * Turns a glyph picture into an 8-bit sheet of a few ink levels, then measures where each
 * character's ink lies on it. Both loaders follow the same order: makeSheet first, then the cell
 * size, then buildGlyphs, which needs both and pairs cell number i with charIndex[i]. Drawing and
 * text layout afterwards only look up the stored rectangles. Pixel value 0 means no ink
 * throughout, so entry 0 of a colour table must be the empty one.
 */
#include "Font.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <yaml-cpp/yaml.h>
#include "Exception.h"
#include "PlatformFiles.h"
#include "Surface.h"
#include "TerminalFontBitmap.h"

namespace Orvane
{

std::wstring Font::charIndex;

namespace
{

/// Glyph pixels are 0 (no ink) or an ink level: white is the strongest.
const SDL_Color inkRamp[] = {
	{0, 0, 0, 0},
	{255, 255, 255, 255},
	{207, 207, 207, 255},
	{159, 159, 159, 255},
	{111, 111, 111, 255},
	{63, 63, 63, 255},
};

const SDL_Color terminalColors[] = {
	{0, 0, 0, 0},
	{185, 185, 185, 255},
};

/// SDL rectangles hold 16-bit positions: larger sheets cannot be cut.
const int maxSheetSize = 32767;
const int maxSpacing = 255;

/// The raw value of a pixel of any depth.
Uint32 rawPixel(const SDL_Surface *surface, int x, int y)
{
	// Rows are stepped by pitch, not by width, because SDL may pad them. With a pitch of 100 and 4
	// bytes per pixel, x 3 and y 2 give offset 212.
	const Uint8 *p = static_cast<const Uint8 *>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
					 static_cast<size_t>(x) * surface->format->BytesPerPixel;
	switch (surface->format->BytesPerPixel)
	{
	case 1:
		return p[0];
	case 2:
		return *reinterpret_cast<const Uint16 *>(p);
	case 3:
		// No integer type is 3 bytes wide, so the value is put together in the machine's byte
		// order, which is what the format's masks expect: bytes 10 20 30 (hex) become 302010 on
		// little-endian.
		if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
			return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
		return static_cast<Uint32>(p[2]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[0]) << 16;
	default:
		return *reinterpret_cast<const Uint32 *>(p);
	}
}

/// The entry of colors nearest to the pixel as it would show over black (first on a tie).
Uint8 nearestEntry(const SDL_Surface *picture, Uint32 raw, const SDL_Color *colors, int ncolors)
{
	// The colour key is a raw pixel value, so it is compared before decoding. A keyed pixel is
	// empty whatever its colour.
	if ((picture->flags & SDL_SRCCOLORKEY) && raw == picture->format->colorkey)
		return 0;
	Uint8 r, g, b, a;
	SDL_GetRGBA(raw, picture->format, &r, &g, &b, &a);
	// Alpha counts only when the picture blends and really has an alpha channel; otherwise the
	// pixel is opaque.
	if (!(picture->flags & SDL_SRCALPHA) || picture->format->Amask == 0)
		a = 255;
	// White at alpha 128 becomes grey 128, which in inkRamp is 17 from entry 4 (111) and 31 from
	// entry 3 (159), so it gets entry 4.
	const int red = r * a / 255, green = g * a / 255, blue = b * a / 255;
	int best = 0;
	long bestDistance = -1;
	for (int i = 0; i < ncolors; ++i)
	{
		const long dr = red - colors[i].r, dg = green - colors[i].g, db = blue - colors[i].b;
		const long distance = dr * dr + dg * dg + db * db;
		if (bestDistance < 0 || distance < bestDistance)
		{
			best = i;
			bestDistance = distance;
		}
	}
	return static_cast<Uint8>(best);
}

std::string entryName(const YAML::Node &node)
{
	const YAML::Node id = node["id"];
	if (id && id.IsScalar())
		return "font " + id.Scalar();
	return "a font entry";
}

/// A value that does not convert keeps the current one.
template <typename T>
void readIfValid(const YAML::Node &node, const char *key, T &value)
{
	const YAML::Node item = node[key];
	if (item)
		value = item.as<T>(value);
}

}

Font::Font() : _sheet(nullptr), _width(0), _height(0), _spacing(0), _monospace(false)
{
}

Font::~Font()
{
	delete _sheet;
}

// Values are read into locals and checked before any member changes, so a rejected entry leaves
// the font as it was.
void Font::loadFromYaml(const YAML::Node &node, const std::string &source)
{
	if (!node.IsMap())
		throw Exception(source + ": a font entry is not a map");
	const std::string where = source + ": " + entryName(node);

	// A missing key keeps the font's present value. A new font starts at 0 x 0, so its entry has
	// to give both width and height.
	int width = _width, height = _height, spacing = _spacing;
	bool monospace = _monospace;
	try
	{
		readIfValid(node, "width", width);
		readIfValid(node, "height", height);
		readIfValid(node, "spacing", spacing);
		readIfValid(node, "monospace", monospace);
	}
	catch (const YAML::Exception &e)
	{
		throw Exception(where + ": " + e.what());
	}
	// Cells per row are the sheet width divided by the cell width.
	if (width <= 0 || height <= 0)
		throw Exception(where + ": the cell size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
	if (spacing < 0 || spacing > maxSpacing)
		throw Exception(where + ": the spacing " + std::to_string(spacing) + " is not between 0 and " + std::to_string(maxSpacing));

	const YAML::Node image = node["image"];
	if (!image || !image.IsScalar() || image.Scalar().empty())
		throw Exception(where + ": the image is missing or not a file name");
	const std::string name = image.Scalar();
	// The picture lies beside the definition file, never elsewhere.
	if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
		throw Exception(where + ": the image " + name + " is not a plain file name");

	const std::string path = PlatformFiles::findDataFile("Language/" + name);
	Surface picture(1, 1);
	picture.loadImage(path);
	const SDL_Surface *pixels = picture.getSurface();
	if (pixels->w > maxSheetSize || pixels->h > maxSheetSize)
		throw Exception(where + ": the image " + path + " is larger than " + std::to_string(maxSheetSize) + " pixels");
	// At least one whole cell must fit, or buildGlyphs would find no cells per row.
	if (width > pixels->w || height > pixels->h)
		throw Exception(where + ": the cell " + std::to_string(width) + " x " + std::to_string(height) + " is larger than the image " + path + " (" + std::to_string(pixels->w) + " x " + std::to_string(pixels->h) + ")");

	makeSheet(picture.getSurface(), inkRamp, 6);
	_width = width;
	_height = height;
	_spacing = spacing;
	_monospace = monospace;
	buildGlyphs();
}

void Font::loadBuiltIn()
{
	SDL_RWops *rw = SDL_RWFromConstMem(terminalFontBitmap, sizeof(terminalFontBitmap));
	// The 1 makes SDL close the stream itself, even when loading fails.
	SDL_Surface *bitmap = rw == nullptr ? nullptr : SDL_LoadBMP_RW(rw, 1);
	if (bitmap == nullptr)
		throw Exception(std::string("The built-in terminal font cannot be read: ") + SDL_GetError());
	std::unique_ptr<SDL_Surface, void (*)(SDL_Surface *)> held(bitmap, SDL_FreeSurface);

	makeSheet(held.get(), terminalColors, 2);
	_width = 9;
	_height = 16;
	_spacing = 0;
	_monospace = true;

	// This sheet's cells run from character 32 to 126, so the shared index is swapped for that
	// order while the glyphs are measured, then put back for the other fonts.
	const std::wstring saved = charIndex;
	charIndex.clear();
	for (wchar_t c = 32; c <= 126; ++c)
		charIndex.push_back(c);
	buildGlyphs();
	charIndex = saved;
}

// The palette array holds six entries, so ncolors must not exceed 6. The old sheet is deleted only
// once the new one is filled.
void Font::makeSheet(SDL_Surface *source, const SDL_Color *colors, int ncolors)
{
	auto sheet = std::make_unique<Surface>(source->w, source->h);
	SDL_Color palette[6];
	std::copy(colors, colors + ncolors, palette);
	sheet->setPalette(palette, 0, ncolors);
	SDL_LockSurface(source);
	for (int y = 0; y < source->h; ++y)
	{
		for (int x = 0; x < source->w; ++x)
			sheet->setPixel(x, y, nearestEntry(source, rawPixel(source, x, y), colors, ncolors));
	}
	SDL_UnlockSurface(source);
	delete _sheet;
	_sheet = sheet.release();
}

void Font::buildGlyphs()
{
	if (_sheet == nullptr || _width <= 0 || _height <= 0)
		return;
	const int sheetWidth = _sheet->getWidth(), sheetHeight = _sheet->getHeight();
	// Columns left over at the right are ignored: 100 pixels hold 11 cells of 9. The 64-bit type
	// keeps the row arithmetic below from overflowing.
	const int64_t perRow = sheetWidth / _width;
	if (perRow == 0)
		return;
	_sheet->lock();
	for (size_t i = 0; i < charIndex.size(); ++i)
	{
		// With 16 cells of 9 x 16 per row, index 33 falls in column 1, row 2, so its cell starts
		// at 9, 32.
		const int originX = static_cast<int>(static_cast<int64_t>(i) % perRow) * _width;
		// Cells below the sheet hold no ink; their position is kept on the sheet's edge.
		const int64_t row = static_cast<int64_t>(i) / perRow;
		const int originY = static_cast<int>(std::min<int64_t>(row * _height, sheetHeight));
		SDL_Rect rect;
		rect.y = static_cast<Sint16>(originY);
		rect.h = static_cast<Uint16>(_height);
		if (_monospace)
		{
			rect.x = static_cast<Sint16>(originX);
			rect.w = static_cast<Uint16>(_width);
		}
		else
		{
			// Only the rows need a bounds check, since perRow keeps every column inside the sheet.
			auto inked = [&](int x)
			{
				for (int y = originY; y < originY + _height && y < sheetHeight; ++y)
				{
					if (_sheet->getPixel(x, y) != 0)
						return true;
				}
				return false;
			};
			// The cell is narrowed to its inked columns: ink in columns 19 to 23 gives x 19 and
			// width 5. The height stays that of the cell.
			int left = -1, right = -1;
			for (int x = originX; x < originX + _width; ++x)
			{
				if (inked(x))
				{
					left = x;
					break;
				}
			}
			if (left != -1)
			{
				for (int x = originX + _width - 1; x >= left; --x)
				{
					if (inked(x))
					{
						right = x;
						break;
					}
				}
			}
			rect.x = static_cast<Sint16>(left);
			rect.w = static_cast<Uint16>(right - left + 1);
		}
		// A character listed twice ends up with its last cell.
		_glyphs[charIndex[i]] = rect;
	}
	_sheet->unlock();
}

// All glyphs share one sheet and one crop, so the result holds only until the next call. The font
// keeps ownership.
Surface *Font::glyphSurface(wchar_t c)
{
	auto i = _glyphs.find(c);
	if (i == _glyphs.end())
		return nullptr;
	*_sheet->getCrop() = i->second;
	return _sheet;
}

GlyphExtent Font::glyphExtent(wchar_t c) const
{
	GlyphExtent extent;
	// These characters get a width without a glyph lookup. In a proportional font 16 wide, the
	// no-break space takes 4 and the others 8, with no spacing added to the width.
	if (c == 1 || c == 2 || c == L'\n' || c == L' ' || c == 0xA0)
	{
		if (_monospace)
			extent.width = _width + _spacing;
		else
			extent.width = c == 0xA0 ? _width / 4 : _width / 2;
		extent.height = _height + _spacing;
		return extent;
	}
	auto i = _glyphs.find(c);
	if (i == _glyphs.end())
	{
		// A character the font lacks still advances by the spacing.
		extent.width = _spacing;
		extent.height = _spacing;
		return extent;
	}
	extent.width = i->second.w + _spacing;
	extent.height = i->second.h + _spacing;
	return extent;
}

bool Font::isBlank(wchar_t c)
{
	return c == L' ' || c == 0xA0;
}

// Only the colours change; pixel values and glyph rectangles stay valid.
void Font::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	if (_sheet != nullptr)
		_sheet->setPalette(colors, firstcolor, ncolors);
}

}
