/*
 * Turns an 8-bit surface into RGB bytes through a palette, stores such a picture as PNG, and tiles
 * many of them onto one labelled sheet. Pixels lie row by row, three bytes each and without
 * padding, which is the layout the encoder expects for LCT_RGB and the one the sheet reads back.
 * The sheet is itself a picture, so the same writer stores it.
 */
#include "ScreenPictures.h"
#include <algorithm>
#include <lodepng.h>
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Surface.h"

namespace Orvane
{

ScreenPicture ScreenPicture::of(const std::string &name, const Surface &display, const SDL_Color *palette)
{
	ScreenPicture picture;
	picture.name = name;
	picture.width = display.getWidth();
	picture.height = display.getHeight();
	picture.rgb.reserve(static_cast<size_t>(picture.width * picture.height * 3));
	for (int y = 0; y < picture.height; ++y)
		for (int x = 0; x < picture.width; ++x)
		{
			// The pixel value is the index, so the palette needs an entry for each value on the
			// display.
			const SDL_Color &c = palette[display.getPixel(x, y)];
			picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
		}
	return picture;
}

void ScreenPictures::writePng(const ScreenPicture &picture, const std::string &file)
{
	const unsigned error = lodepng::encode(file, picture.rgb, static_cast<unsigned>(picture.width),
		static_cast<unsigned>(picture.height), LCT_RGB);
	if (error != 0)
		throw Exception(file + ": " + lodepng_error_text(error));
}

ScreenPicture ScreenPictures::contactSheet(const std::vector<ScreenPicture> &pictures, int columns)
{
	// The labels in the program's own terminal font, which needs no data.
	Font font;
	font.loadBuiltIn();
	const int gap = 8, label = font.getHeight() + 4;
	// Tiles of the layout's size; a larger picture (the start-up's console) is shrunk to fit.
	const int tileW = 320, tileH = 200;
	const int count = static_cast<int>(pictures.size());
	// Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. The division needs columns to
	// be at least 1.
	const int rows = (count + columns - 1) / columns;
	ScreenPicture sheet;
	sheet.name = "contact-sheet";
	// Fewer pictures than columns make a narrower sheet; none at all still give one column, 8 +
	// 328 = 336 wide.
	sheet.width = gap + std::min(columns, std::max(count, 1)) * (tileW + gap);
	sheet.height = gap + rows * (label + tileH + gap);
	sheet.rgb.assign(static_cast<size_t>(sheet.width * sheet.height * 3), 48);
	// Drops pixels outside the sheet, because a long name in the last column can run past the
	// right edge.
	auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
		if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height)
			return;
		unsigned char *px = &sheet.rgb[static_cast<size_t>((y * sheet.width + x) * 3)];
		px[0] = r;
		px[1] = g;
		px[2] = b;
	};
	for (int i = 0; i < count; ++i)
	{
		const ScreenPicture &p = pictures[static_cast<size_t>(i)];
		const int left = gap + (i % columns) * (tileW + gap), top = gap + (i / columns) * (label + tileH + gap);
		int x = left;
		for (char c : p.name)
		{
			const wchar_t w = static_cast<unsigned char>(c);
			if (Surface *glyph = font.glyphSurface(w))
			{
				const SDL_Rect &r = *glyph->getCrop();
				for (int gy = 0; gy < r.h; ++gy)
					for (int gx = 0; gx < r.w; ++gx)
						if (glyph->getPixel(r.x + gx, r.y + gy) != 0)
							put(x + gx, top + 2 + gy, 255, 255, 255);
			}
			x += font.glyphExtent(w).width;
		}
		// The smallest whole step at which both sides fit the tile: 640 x 480 needs 2 across and 3
		// down, so 3 is taken and the tile shows 213 x 160. Smaller pictures keep step 1 and are
		// not enlarged.
		const int step = std::max({1, (p.width + tileW - 1) / tileW, (p.height + tileH - 1) / tileH});
		for (int y = 0; y < p.height / step; ++y)
			for (int px = 0; px < p.width / step; ++px)
			{
				const unsigned char *c = &p.rgb[static_cast<size_t>((y * step * p.width + px * step) * 3)];
				put(left + px, top + label + y, c[0], c[1], c[2]);
			}
	}
	return sheet;
}

}
