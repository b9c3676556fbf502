#pragma once
#include <string>
#include <SDL.h>

namespace Orvane
{

class Font;
class Language;

/// Base of everything drawable: an SDL surface over our own 16-byte aligned pixel buffer
/// (8 bits per pixel with a palette, or 32), with a position, crop and clear rectangles,
/// the visible, hidden and redraw flags and a tooltip key. Colour 0 is transparent.
class Surface
{
public:
	Surface(int width, int height, int x = 0, int y = 0, int bpp = 8);
	Surface(const Surface &other);
	Surface &operator=(const Surface &) = delete;
	virtual ~Surface();

	/// Per-frame update; nothing in the base.
	virtual void tick();
	/// Drops the redraw flag and fills the clear rectangle with colour 0.
	virtual void draw();
	/// Draws the crop rectangle (the whole surface when it is empty) onto the target at (x, y),
	/// redrawing first when flagged; nothing while invisible or hidden.
	virtual void blit(Surface *surface);
	virtual void setFonts(Font *big, Font *small, Language *lang);
	/// Sets palette entries; only 8-bit surfaces have a palette.
	virtual void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256);
	virtual void setX(int x);
	virtual void setY(int y);
	virtual void setWidth(int width);
	virtual void setHeight(int height);

	/// Raw screen: one byte per pixel, no header.
	void loadScr(const std::string &filename);
	/// Word-coded runs of transparent and literal pixel pairs.
	void loadSpk(const std::string &filename);
	/// Byte-coded literal and repeat runs that stop at the end of a row.
	void loadBdy(const std::string &filename);
	/// Replaces the picture with any file SDL_image reads; the old picture stays on failure.
	void loadImage(const std::string &filename);

	/// Adds off to every non-zero pixel, raising results below min (unless min is -1) to min.
	void offset(int off, int min = -1);
	/// Mirrors every non-zero pixel around mid (modulo 256).
	void invert(Uint8 mid);
	/// Copies in the part of surface that lies under this one, by position.
	void copy(Surface *surface);
	/// Draws palette-shaded pixels onto surface with the source's top-left at (x, y):
	/// shade is added to the low four bits, newColor (when not 0) picks the group newColor - 1,
	/// half draws only the right half of the source.
	void blitShaded(Surface *surface, int x, int y, int shade, bool half = false, int newColor = 0) const;
	/// Remakes the buffer at a new size, keeping the old picture from the top-left.
	void resize(int width, int height);

	void setPixel(int x, int y, Uint8 pixel);
	Uint8 getPixel(int x, int y) const;

	int getX() const { return _x; }
	int getY() const { return _y; }
	int getWidth() const { return _surface->w; }
	int getHeight() const { return _surface->h; }
	bool getVisible() const { return _visible; }
	void setVisible(bool visible) { _visible = visible; }
	bool getHidden() const { return _hidden; }
	void setHidden(bool hidden) { _hidden = hidden; }
	bool getRedraw() const { return _redraw; }
	SDL_Rect *getCrop() { return &_crop; }
	const SDL_Rect &getClear() const { return _clear; }
	SDL_Surface *getSurface() const { return _surface; }
	std::string getTooltip() const { return _tooltip; }
	void setTooltip(const std::string &tooltip) { _tooltip = tooltip; }
	void lock() { SDL_LockSurface(_surface); }
	void unlock() { SDL_UnlockSurface(_surface); }

protected:
	SDL_Surface *_surface;
	int _x, _y;
	SDL_Rect _crop, _clear;
	bool _visible, _hidden, _redraw;
	void *_alignedBuffer;
	std::string _tooltip;
};

}
