/*
 * Holds a picture in an SDL surface and loads, recolours, resizes and blits it. Pixels normally
 * live in an aligned buffer that the object owns beside the SDL surface; after loadImage SDL owns
 * them and the buffer pointer is null, a difference that copying and freeing depend on. The file
 * decoders write through a small cursor that ends in setPixel, under a scoped lock. Size changes
 * only mark the picture for redrawing, and the next visible blit calls draw. Index 0 is treated as
 * transparent throughout.
 */
#include "Surface.h"
#include "ByteReader.h"
#include "Exception.h"
#include "PixelRange.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <SDL_image.h>

namespace Orvane
{

namespace
{

/// Bytes per row: rows start on 16-byte boundaries.
size_t pitchFor(int width, int bpp)
{
	// A 33-pixel row at 8 bits takes 33 bytes and is rounded up to 48.
	size_t row = static_cast<size_t>(width) * static_cast<size_t>((bpp + 7) / 8);
	return (row + 15) / 16 * 16;
}

/// A zeroed, 16-byte aligned buffer of height rows of pitch bytes.
void *newBuffer(int width, int height, int bpp, size_t &pitch)
{
	// SDL 1.2 keeps the pitch in 16 bits.
	if (width < 0 || height < 0 || bpp <= 0 || bpp > 32 || pitchFor(width, bpp) > 0xFFFF)
		throw Exception("Failed to allocate surface");
	pitch = pitchFor(width, bpp);
	// The minimum of 16 gives an empty surface a real buffer. The size stays a multiple of 16, as
	// aligned_alloc requires, because the pitch is one.
	size_t size = std::max<size_t>(pitch * static_cast<size_t>(height), 16);
	void *buffer = std::aligned_alloc(16, size);
	if (buffer == nullptr)
		throw Exception("Failed to allocate surface");
	std::memset(buffer, 0, size);
	return buffer;
}

/// An SDL surface over buffer with colour 0 as its colour key; frees buffer on failure.
SDL_Surface *newSdlSurface(void *buffer, int width, int height, int bpp, size_t pitch)
{
	// SDL does not take ownership of a buffer passed in this way, so whoever holds the surface
	// must free both.
	SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(buffer, width, height, bpp, static_cast<int>(pitch), 0, 0, 0, 0);
	if (surface == nullptr)
	{
		std::free(buffer);
		throw Exception(SDL_GetError());
	}
	SDL_SetColorKey(surface, SDL_SRCCOLORKEY, 0);
	return surface;
}

/// Copies palette entries 0 to 254 (entry 255 is left as it is).
void copyPalette(SDL_Surface *from, SDL_Surface *to)
{
	if (from->format->palette != nullptr && to->format->palette != nullptr)
		SDL_SetColors(to, from->format->palette->colors, 0, std::min(255, from->format->palette->ncolors));
}

/// The write position of the picture decoders: writes outside the surface are dropped and
/// advancing wraps at the surface's width.
class Cursor
{
public:
	explicit Cursor(Surface &surface) : _surface(surface), _width(surface.getWidth()), _height(surface.getHeight()) {}

	void write(Uint8 pixel)
	{
		// The row is compared in 64 bits before it is narrowed to int; the column is checked by
		// setPixel.
		if (_y < _height)
			_surface.setPixel(_x, static_cast<int>(_y), pixel);
	}
	void advance()
	{
		if (++_x >= _width)
		{
			_x = 0;
			++_y;
		}
	}
	void advance(uint64_t count)
	{
		if (_width <= 0)
		{
			_y += static_cast<int64_t>(count);
			return;
		}
		uint64_t column = static_cast<uint64_t>(_x) + count;
		_x = static_cast<int>(column % static_cast<uint64_t>(_width));
		_y += static_cast<int64_t>(column / static_cast<uint64_t>(_width));
	}
	/// Below the last row: nothing more can be written.
	bool beyond() const { return _y >= _height; }
	int64_t row() const { return _y; }

private:
	Surface &_surface;
	int _width, _height;
	int _x = 0;
	int64_t _y = 0;
};

/// Locks a surface for the lifetime of the object.
class SurfaceLock
{
public:
	explicit SurfaceLock(Surface &surface) : _surface(surface) { _surface.lock(); }
	// The unlock also runs when an exception leaves a loader halfway.
	~SurfaceLock() { _surface.unlock(); }

private:
	Surface &_surface;
};

}

Surface::Surface(int width, int height, int x, int y, int bpp)
	: _x(x), _y(y), _crop(), _clear(), _visible(true), _hidden(false), _redraw(false)
{
	size_t pitch = 0;
	_alignedBuffer = newBuffer(width, height, bpp, pitch);
	// A throw here skips the destructor, which is why newSdlSurface frees the buffer itself on
	// failure.
	_surface = newSdlSurface(_alignedBuffer, width, height, bpp, pitch);
	_clear.w = static_cast<Uint16>(width);
	_clear.h = static_cast<Uint16>(height);
}

Surface::Surface(const Surface &other)
	: _x(other._x), _y(other._y), _crop(other._crop), _clear(other._clear), _visible(other._visible),
	  _hidden(other._hidden), _redraw(other._redraw), _alignedBuffer(nullptr)
{
	SDL_Surface *source = other._surface;
	// The same width and depth give the same pitch, so the pixels can be copied as one block. The
	// palette is copied apart from entry 255.
	if (other._alignedBuffer != nullptr)
	{
		int bpp = source->format->BitsPerPixel;
		size_t pitch = 0;
		_alignedBuffer = newBuffer(source->w, source->h, bpp, pitch);
		_surface = newSdlSurface(_alignedBuffer, source->w, source->h, bpp, pitch);
		copyPalette(source, _surface);
		std::memcpy(_alignedBuffer, other._alignedBuffer, pitch * static_cast<size_t>(source->h));
	}
	else
	{
		// Without a buffer of its own the source came from loadImage, so SDL makes the duplicate
		// and owns its pixels.
		_surface = SDL_ConvertSurface(source, source->format, source->flags);
		if (_surface == nullptr)
			throw Exception(SDL_GetError());
	}
}

Surface::~Surface()
{
	// SDL leaves a buffer it was given alone, so it is freed separately. For a loaded image the
	// pointer is null and free does nothing.
	SDL_FreeSurface(_surface);
	std::free(_alignedBuffer);
}

void Surface::tick()
{
}

// Clears the picture to index 0 and drops the pending redraw.
void Surface::draw()
{
	_redraw = false;
	SDL_Rect area = _clear; // SDL clips the rectangle in place
	SDL_FillRect(_surface, &area, 0);
}

void Surface::blit(Surface *surface)
{
	// A surface that is not shown returns before the redraw, so its request stays pending until it
	// is visible again.
	if (!_visible || _hidden)
		return;
	if (_redraw)
		draw();
	SDL_Rect crop = _crop;
	SDL_Rect target = {static_cast<Sint16>(_x), static_cast<Sint16>(_y), 0, 0};
	// A crop with zero width and height means the whole surface. SDL writes the clipped result
	// back into target, which is a local for that reason of no further use.
	SDL_BlitSurface(_surface, (_crop.w == 0 && _crop.h == 0) ? nullptr : &crop, surface->getSurface(), &target);
}

// State::add offers fonts to each widget it adopts; a plain surface has no text and ignores them.
void Surface::setFonts(Font *, Font *, Language *)
{
}

void Surface::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	// Only 8-bit surfaces have a palette to set; for other depths the call does nothing.
	if (_surface->format->BitsPerPixel == 8)
		SDL_SetColors(_surface, colors, firstcolor, ncolors);
}

void Surface::setX(int x)
{
	_x = x;
}

void Surface::setY(int y)
{
	_y = y;
}

void Surface::setWidth(int width)
{
	// resize keeps the old pixels that still fit; the flag makes the next visible blit draw the
	// picture anew.
	resize(width, getHeight());
	_redraw = true;
}

void Surface::setHeight(int height)
{
	resize(getWidth(), height);
	_redraw = true;
}

// Reads one raw byte per pixel, row after row. A short file leaves the remaining pixels as they
// were, and surplus bytes are not read.
void Surface::loadScr(const std::string &filename)
{
	ByteReader in = ByteReader::fromFile(filename);
	SurfaceLock lock(*this);
	Cursor cursor(*this);
	while (!in.atEnd() && !cursor.beyond())
	{
		cursor.write(in.u8());
		cursor.advance();
	}
}

// Decodes 16-bit codes, where 0xFFFF starts a transparent run and 0xFFFE a run of literal bytes.
// Each is followed by a word that counts pairs of pixels, so 160 stands for 320 pixels. Runs may
// continue across row ends.
void Surface::loadSpk(const std::string &filename)
{
	ByteReader in = ByteReader::fromFile(filename);
	SurfaceLock lock(*this);
	Cursor cursor(*this);
	while (in.remaining() >= 2 && !cursor.beyond())
	{
		Uint16 code = in.u16();
		if (code == 0xFFFF)
		{
			if (in.remaining() < 2)
				break;
			unsigned count = 2u * in.u16();
			for (unsigned i = 0; i < count && !cursor.beyond(); ++i)
			{
				// Zeros are written, not skipped, because the surface may already hold another
				// picture.
				cursor.write(0);
				cursor.advance();
			}
		}
		else if (code == 0xFFFE)
		{
			if (in.remaining() < 2)
				break;
			unsigned count = 2u * in.u16();
			for (unsigned i = 0; i < count && !in.atEnd(); ++i)
			{
				cursor.write(in.u8());
				cursor.advance();
			}
		}
		// Any other word is skipped.
	}
}

// Decodes byte runs: a code up to 128 is followed by code + 1 literal pixels, a higher one by a
// single pixel repeated 257 - code times. Code 3 thus copies 4 pixels and code 250 repeats one 7
// times.
void Surface::loadBdy(const std::string &filename)
{
	ByteReader in = ByteReader::fromFile(filename);
	SurfaceLock lock(*this);
	Cursor cursor(*this);
	while (!in.atEnd() && !cursor.beyond())
	{
		Uint8 code = in.u8();
		// A run belongs to the row it starts in. Once advancing wraps to the next row, the rest of
		// the run is discarded.
		int64_t row = cursor.row();
		if (code <= 128)
		{
			for (int i = 0; i < code + 1 && !in.atEnd(); ++i)
			{
				// The byte is read even when its pixel is discarded, so that the next code is
				// found at the right place.
				Uint8 pixel = in.u8();
				if (cursor.row() == row)
				{
					cursor.write(pixel);
					cursor.advance();
				}
			}
		}
		else
		{
			if (in.atEnd())
				break;
			Uint8 pixel = in.u8();
			for (int i = 0; i < 257 - code && cursor.row() == row; ++i)
			{
				cursor.write(pixel);
				cursor.advance();
			}
		}
	}
}

void Surface::loadImage(const std::string &filename)
{
	// Load first, so that a file SDL_image cannot read leaves the old picture in place.
	SDL_Surface *picture = IMG_Load(filename.c_str());
	if (picture == nullptr)
		throw Exception(filename + ":" + IMG_GetError());
	SDL_FreeSurface(_surface);
	std::free(_alignedBuffer);
	// Null records that SDL now owns the pixels; the copy constructor and the destructor go by it.
	// Size and depth are now those of the file.
	_alignedBuffer = nullptr;
	_surface = picture;
}

// Shifts the colour indices and leaves transparent pixels alone. A min of -1 means no lower limit;
// with off -10 and min 16, index 20 becomes 16 instead of 10.
void Surface::offset(int off, int min)
{
	SurfaceLock lock(*this);
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	for (int y = 0; y < _surface->h; ++y)
	{
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		for (int x = 0; x < _surface->w; ++x)
		{
			if (row[x] == 0)
				continue;
			int value = row[x] + off;
			if (min != -1 && value < min)
				value = min;
			row[x] = static_cast<Uint8>(value);
		}
	}
}

// Mirrors the indices around mid, leaving 0 alone: with mid 8, index 5 becomes 11 and 8 stays 8.
void Surface::invert(Uint8 mid)
{
	SurfaceLock lock(*this);
	Uint8 *pixels = static_cast<Uint8 *>(_surface->pixels);
	for (int y = 0; y < _surface->h; ++y)
	{
		Uint8 *row = pixels + static_cast<size_t>(y) * _surface->pitch;
		for (int x = 0; x < _surface->w; ++x)
		{
			if (row[x] != 0)
				row[x] = static_cast<Uint8>(2 * mid - row[x]);
		}
	}
}

void Surface::copy(Surface *surface)
{
	// Both positions are in the same coordinates, so this takes the part of the other surface that
	// lies under this one. At 100, 50 over a surface at 20, 10, reading starts at 80, 40.
	SDL_Rect from = {static_cast<Sint16>(_x - surface->getX()), static_cast<Sint16>(_y - surface->getY()),
					 static_cast<Uint16>(getWidth()), static_cast<Uint16>(getHeight())};
	SDL_Rect to = {0, 0, 0, 0};
	SDL_BlitSurface(surface->getSurface(), &from, _surface, &to);
}

// Draws 8-bit pixels with their shade moved, clipped to the target. With half set only the right
// half is drawn, and a newColor other than 0 replaces the colour group.
void Surface::blitShaded(Surface *surface, int x, int y, int shade, bool half, int newColor) const
{
	const int width = getWidth(), height = getHeight();
	PixelRange source = {x + (half ? width / 2 : 0), x + width, y, y + height};
	PixelRange target = {surface->getX(), surface->getX() + surface->getWidth(), surface->getY(),
						 surface->getY() + surface->getHeight()};
	// After the intersection the area lies inside both surfaces, so the offsets below cannot be
	// negative and the loops need no bounds checks.
	PixelRange area = PixelRange::intersect(source, target);
	if (area.empty())
		return;

	SDL_Surface *dst = surface->getSurface();
	SDL_LockSurface(_surface);
	SDL_LockSurface(dst);
	const Uint8 *srcPixels = static_cast<const Uint8 *>(_surface->pixels);
	Uint8 *dstPixels = static_cast<Uint8 *>(dst->pixels);
	// A shade that takes the index below 0 stops at the group's first entry.
	auto shaded = [shade](Uint8 p) { return std::max(0, (p & 15) + shade); };
	const int columns = area.xEnd - area.xBegin;
	const size_t srcColumn = static_cast<size_t>(area.xBegin - x);
	const size_t dstColumn = static_cast<size_t>(area.xBegin - surface->getX());
	if (newColor == 0)
	{
		for (int fy = area.yBegin; fy < area.yEnd; ++fy)
		{
			const Uint8 *from = srcPixels + static_cast<size_t>(fy - y) * _surface->pitch + srcColumn;
			Uint8 *to = dstPixels + static_cast<size_t>(fy - surface->getY()) * dst->pitch + dstColumn;
			for (int i = 0; i < columns; ++i)
			{
				Uint8 p = from[i];
				if (p == 0)
					continue;
				int s = shaded(p);
				// Index 0x35 with shade 4 becomes 0x39. With shade 12 the sum is 17, past the
				// group's end, and the pixel becomes index 15 whatever its group was.
				to[i] = s > 15 ? 15 : static_cast<Uint8>((p & 0xF0) | s);
			}
		}
	}
	else
	{
		// Groups are counted from 1 here, since 0 means keeping the colour. A newColor of 3 gives
		// base 32, so 0x35 with shade 4 becomes 41.
		const Uint8 group = static_cast<Uint8>((newColor - 1) * 16);
		for (int fy = area.yBegin; fy < area.yEnd; ++fy)
		{
			const Uint8 *from = srcPixels + static_cast<size_t>(fy - y) * _surface->pitch + srcColumn;
			Uint8 *to = dstPixels + static_cast<size_t>(fy - surface->getY()) * dst->pitch + dstColumn;
			for (int i = 0; i < columns; ++i)
			{
				Uint8 p = from[i];
				if (p == 0)
					continue;
				int s = shaded(p);
				to[i] = s > 15 ? 15 : static_cast<Uint8>(group | s);
			}
		}
	}
	SDL_UnlockSurface(dst);
	SDL_UnlockSurface(_surface);
}

void Surface::resize(int width, int height)
{
	SDL_Surface *old = _surface;
	int bpp = old->format->BitsPerPixel;
	size_t pitch = 0;
	// The replacement is built completely before the old surface is touched, so a failed
	// allocation leaves this object unchanged.
	void *buffer = newBuffer(width, height, bpp, pitch);
	SDL_Surface *surface = newSdlSurface(buffer, width, height, bpp, pitch);
	copyPalette(old, surface);

	// Same pixel layout: copy the rows, so 8-bit indices survive although palette entry 255
	// of the new surface differs (an SDL blit would remap indices between unequal palettes).
	// The new buffer is all zero, so this equals a blit that skips colour 0.
	const SDL_PixelFormat *a = old->format, *b = surface->format;
	if (a->BytesPerPixel == b->BytesPerPixel &&
		(bpp == 8 || (a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask)))
	{
		SDL_LockSurface(old);
		// Only the overlap of the old and new sizes is copied; added columns and rows stay 0.
		size_t bytes = static_cast<size_t>(std::min(width, old->w)) * a->BytesPerPixel;
		for (int y = 0; y < std::min(height, old->h); ++y)
			std::memcpy(static_cast<Uint8 *>(buffer) + y * pitch,
						static_cast<const Uint8 *>(old->pixels) + static_cast<size_t>(y) * old->pitch, bytes);
		SDL_UnlockSurface(old);
	}
	else
	{
		SDL_Rect to = {0, 0, 0, 0};
		SDL_BlitSurface(old, nullptr, surface, &to);
	}

	// The old surface and buffer are released only now, because the copy above still reads from
	// them.
	SDL_FreeSurface(old);
	std::free(_alignedBuffer);
	_surface = surface;
	_alignedBuffer = buffer;
	// draw clears this rectangle, so it has to follow the new size.
	_clear.x = 0;
	_clear.y = 0;
	_clear.w = static_cast<Uint16>(width);
	_clear.h = static_cast<Uint16>(height);
}

void Surface::setPixel(int x, int y, Uint8 pixel)
{
	// Positions outside are ignored, which lets the decoders pass coordinates without checking
	// them all. The address counts one byte per pixel, and the caller does the locking.
	if (x < 0 || x >= _surface->w || y < 0 || y >= _surface->h)
		return;
	static_cast<Uint8 *>(_surface->pixels)[static_cast<size_t>(y) * _surface->pitch + x] = pixel;
}

Uint8 Surface::getPixel(int x, int y) const
{
	// Outside the surface the result is 0, the same as a transparent pixel.
	if (x < 0 || x >= _surface->w || y < 0 || y >= _surface->h)
		return 0;
	return static_cast<const Uint8 *>(_surface->pixels)[static_cast<size_t>(y) * _surface->pitch + x];
}

}
