/*
 * Turns the display options into an SDL video mode and shows the 8-bit or 32-bit render surface on
 * it. A reset runs in a fixed order: flags, depth and base size from the options, then the render
 * surface, the mode, the geometry, and last the OpenGL output or the palette. Per frame, callers
 * draw into the fetched surface and flip copies or zooms it to the display. Palette changes wait
 * as a pending range until a flip that follows a surface fetch. The size SDL really gave is
 * written back to the options, so later calculations use it.
 */
#include "Screen.h"
#include "Exception.h"
#include "InputEvent.h"
#include "Logger.h"
#include "OpenGL.h"
#include "Options.h"
#include "PlatformFiles.h"
#include "ScreenZoom.h"
#include "Surface.h"
#include "Timer.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <GL/gl.h>
#include <lodepng.h>

namespace Orvane
{

Screen::Geometry Screen::computeGeometry(int displayWidth, int displayHeight, int baseWidth, int baseHeight)
{
	// Without a kept aspect ratio these plain quotients are the answer: the picture fills the
	// window and every band stays 0.
	Geometry g;
	g.scaleX = displayWidth / static_cast<double>(baseWidth);
	g.scaleY = displayHeight / static_cast<double>(baseHeight);
	if (!Options::keepAspectRatio)
		return g;

	// A resizable window has no fixed shape to stretch into.
	const double pixelRatio = (Options::nonSquarePixelRatio && !Options::allowResize) ? 1.2 : 1.0;
	// Full screen takes precedence over borderless. When the flag ends up false, both scales keep
	// spanning the whole window, so mouse positions across the full window map onto the picture
	// and the cursor bands stay 0.
	bool cursorInBands;
	if (Options::fullscreen)
		cursorInBands = Options::cursorInBlackBandsInFullscreen;
	else if (Options::borderless)
		cursorInBands = Options::cursorInBlackBandsInBorderlessWindow;
	else
		cursorInBands = Options::cursorInBlackBandsInWindow;

	if (g.scaleX > g.scaleY)
	{
		// The window is too wide, so height sets the size. A 320x200 base in 800x400 has scales
		// 2.5 and 2: the picture is 640 wide with 80 pixels on each side. The right band takes the
		// remainder, so an odd pixel goes there and the three widths add up to the window.
		const int pictureWidth = static_cast<int>(std::floor(baseWidth * g.scaleY));
		g.leftBlackBand = std::max(0, (displayWidth - pictureWidth) / 2);
		g.rightBlackBand = displayWidth - g.leftBlackBand - pictureWidth;
		if (cursorInBands)
		{
			g.scaleX = g.scaleY;
			g.cursorLeftBlackBand = g.leftBlackBand;
		}
	}
	else if (g.scaleY > g.scaleX)
	{
		// The window is too tall, so width sets the size. A 320x200 base in 640x500 with ratio 1.2
		// gives 200 * 2 * 1.2 = 480 rows and bands of 10. The ratio can make the picture taller
		// than the window; both bands are then held at 0 instead of going negative.
		const int pictureHeight = static_cast<int>(std::floor(baseHeight * g.scaleX * pixelRatio));
		g.topBlackBand = std::max(0, (displayHeight - pictureHeight) / 2);
		g.bottomBlackBand = std::max(0, displayHeight - g.topBlackBand - pictureHeight);
		if (cursorInBands)
		{
			// The picture's rows are pixelRatio times as tall as its columns are wide, so the
			// mouse must be divided by that height to land on the row it points at.
			g.scaleY = g.scaleX * pixelRatio;
			g.cursorTopBlackBand = g.topBlackBand;
		}
	}
	return g;
}

void Screen::updateScale(int &scaleOption, int mode, int &baseWidthOption, int &baseHeightOption, bool change)
{
	// Dividing the display height by this ratio leaves fewer base rows, since each is shown
	// taller. At 1920x1080 with 1.2, mode 3 gives 640x300 and mode 4 gives 960x450.
	const double pixelRatio = Options::nonSquarePixelRatio ? 1.2 : 1.0;
	scaleOption = mode;
	int width, height;
	switch (mode)
	{
	case 1:
		width = 480;
		height = 300;
		break;
	case 2:
		width = 640;
		height = 400;
		break;
	case 3:
		width = Options::displayWidth / 3;
		height = static_cast<int>(Options::displayHeight / pixelRatio / 3);
		break;
	case 4:
		width = Options::displayWidth / 2;
		height = static_cast<int>(Options::displayHeight / pixelRatio * 0.5);
		break;
	case 5:
		width = Options::displayWidth;
		height = static_cast<int>(Options::displayHeight / pixelRatio);
		break;
	// An unknown mode gets the smallest base size, but its number has already been stored in
	// scaleOption unchanged.
	default:
		width = 320;
		height = 200;
		break;
	}
	// Fractions of a small display are raised to 320x200: mode 3 on 640x480 would otherwise give a
	// width of 213.
	baseWidthOption = std::max(width, 320);
	baseHeightOption = std::max(height, 200);
	if (change)
	{
		Options::baseXResolution = baseWidthOption;
		Options::baseYResolution = baseHeightOption;
	}
}

bool Screen::hqFilterCondition()
{
	if (!Options::useHQXFilter)
		return false;
	// Both axes must match the same factor: a 320x200 base passes at 960x600 but not at 960x800.
	for (int factor = 2; factor <= 4; ++factor)
	{
		if (Options::displayWidth == Options::baseXResolution * factor &&
			Options::displayHeight == Options::baseYResolution * factor)
			return true;
	}
	return false;
}

std::string Screen::nextScreenshotPath(const std::string &folder)
{
	for (unsigned n = 0;; ++n)
	{
		char number[16];
		std::snprintf(number, sizeof(number), "%03u", n);
		// The folder is joined as it stands, so it must already end with a separator. The search
		// restarts at 0 each time, so a deleted screenshot's number is used again.
		const std::string path = folder + "screen" + number + ".png";
		if (!PlatformFiles::fileExists(path))
			return path;
	}
}

// The OpenGL output must exist before the reset even in software mode, because setVideoMode clears
// its texture name in both cases.
Screen::Screen() : _glOutput(std::make_unique<OpenGL>())
{
	std::memset(_palette, 0, sizeof(_palette));
	_clear = {0, 0, 0, 0};
	resetDisplay(true);
}

Screen::~Screen()
{
	// The render surface is owned here through a raw pointer. The display surface is not freed, as
	// SDL owns what SDL_SetVideoMode returns.
	delete _surface;
	_glOutput.reset();
}

void Screen::prepareVideoMode()
{
	_flags = SDL_HWSURFACE | SDL_HWPALETTE | SDL_DOUBLEBUF;
	if (Options::asyncBlit)
		_flags |= SDL_ASYNCBLIT;
	if (Options::useOpenGL)
	{
		// This replaces the software flags rather than adding to them. The attributes only affect
		// a mode set afterwards, so they must come before SDL_SetVideoMode.
		_flags = SDL_OPENGL;
		SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
		SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
		SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
		SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
		SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	}
	if (Options::allowResize)
		_flags |= SDL_RESIZABLE;
	if (Options::fullscreen)
		_flags |= SDL_FULLSCREEN;
	if (Options::borderless)
		_flags |= SDL_NOFRAME;

	// setenv copies its text (putenv would keep a pointer to ours); an empty value means
	// "not set", which only unsetting says on every platform.
	if (Options::windowedModePositionX == -1 && Options::windowedModePositionY == -1)
		unsetenv("SDL_VIDEO_WINDOW_POS");
	else
		setenv("SDL_VIDEO_WINDOW_POS",
			(std::to_string(Options::windowedModePositionX) + "," + std::to_string(Options::windowedModePositionY)).c_str(), 1);
	if (Options::borderless)
		setenv("SDL_VIDEO_CENTERED", "center", 1);
	else
		unsetenv("SDL_VIDEO_CENTERED");

	// The hq filters and OpenGL need a 32-bit display; everything else runs on an 8-bit one with a
	// palette.
	_bpp = (hqFilterCondition() || Options::useOpenGL) ? 32 : 8;
	_baseWidth = Options::baseXResolution;
	_baseHeight = Options::baseYResolution;
}

void Screen::setVideoMode(int width, int height)
{
	Log(LOG_INFO) << "Attempting to set display to " << width << "x" << height << "x" << _bpp << "...";
	_display = SDL_SetVideoMode(width, height, _bpp, _flags);
	if (_display == nullptr)
	{
		Log(LOG_ERROR) << SDL_GetError();
		Log(LOG_INFO) << "Attempting to set display to default resolution...";
		// The fallback keeps the same depth and flags and changes only the size, so callers must
		// read the real size from _display.
		_display = SDL_SetVideoMode(640, 400, _bpp, _flags);
		if (_display == nullptr)
			throw Exception(SDL_GetError());
	}
	// A new mode brings a new GL context, or none: the old texture's name means nothing there.
	_glOutput->texture = 0;
	Log(LOG_INFO) << "Display set to " << _display->w << "x" << _display->h << "x"
				  << static_cast<int>(_display->format->BitsPerPixel) << ".";
}

void Screen::resetDisplay(bool resetVideo)
{
	const int width = Options::displayWidth;
	const int height = Options::displayHeight;
	prepareVideoMode();
	// A base size the options file got wrong must not reach the surface or the divisions below.
	_baseWidth = std::max(_baseWidth, 1);
	_baseHeight = std::max(_baseHeight, 1);

	// Replacing the surface invalidates pointers handed out earlier by getSurface, so callers
	// should fetch it again after a reset.
	if (_surface == nullptr || _surface->getSurface()->format->BitsPerPixel != _bpp ||
		_surface->getWidth() != _baseWidth || _surface->getHeight() != _baseHeight)
	{
		delete _surface;
		// Cleared before the allocation so that a throwing constructor does not leave a dangling
		// pointer to be deleted a second time.
		_surface = nullptr;
		_surface = new Surface(_baseWidth, _baseHeight, 0, 0, hqFilterCondition() ? 32 : 8);
		if (_surface->getSurface()->format->BitsPerPixel == 8)
			_surface->setPalette(_palette);
	}
	// Colour 0 is black on the display, not transparent.
	SDL_SetColorKey(_surface->getSurface(), 0, 0);

	// Switching OpenGL on or off needs a new mode even at the same depth: the GL output
	// needs a context, and the software path needs pixels.
	if (resetVideo || _display == nullptr || _display->format->BitsPerPixel != _bpp ||
		usingOpenGL() != ((_flags & SDL_OPENGL) != 0))
		setVideoMode(width, height);
	else
		clear();

	// SDL may have fallen back to another size; the options and the geometry must follow the mode
	// that was really set.
	Options::displayWidth = _display->w;
	Options::displayHeight = _display->h;
	_clear = {0, 0, static_cast<Uint16>(_display->w), static_cast<Uint16>(_display->h)};
	_geometry = computeGeometry(_display->w, _display->h, _baseWidth, _baseHeight);

	if (usingOpenGL())
	{
		_glOutput->init(_baseWidth, _baseHeight);
		_glOutput->linear = Options::useOpenGLSmoothing;
		// A shader that no data folder has leaves the plain quad, as a faulty one does.
		const std::string &shader = Options::useOpenGLShader;
		const std::string path = shader.empty() ? "" : PlatformFiles::locateDataFile(shader);
		if (!shader.empty() && path.empty())
		{
			Log(LOG_WARNING) << shader << ": not found in the data folders; drawing without a shader";
		}
		_glOutput->setShader(path);
		_glOutput->setVSync();
		OpenGL::checkErrors = Options::checkOpenGLErrors;
	}
	// Marks all 256 colours as pending for the display. They are not sent here but at the first
	// flip after getSurface.
	if (_display->format->BitsPerPixel == 8)
		setPalette(_palette, 0, 256, false);
}

bool Screen::usingOpenGL() const
{
	// Asks the mode in force, not the option. During a reset the two can differ, and that
	// difference is what forces a new mode.
	return _display != nullptr && (_display->flags & SDL_OPENGL) != 0;
}

void Screen::pushColors(const SDL_Color *colors, int first, int count)
{
	// SDL returns 0 when it could not set every colour exactly as asked; the picture is still
	// usable, so this is only logged.
	if (SDL_SetColors(_display, const_cast<SDL_Color *>(colors), first, count) == 0)
	{
		Log(LOG_DEBUG) << "Display palette doesn't match requested palette";
	}
}

void Screen::setPalette(const SDL_Color *colors, int firstcolor, int ncolors, bool immediately)
{
	firstcolor = std::clamp(firstcolor, 0, 256);
	// The range is cut to the end of the palette: 10 colours from index 250 become 6.
	ncolors = std::clamp(ncolors, 0, 256 - firstcolor);
	if (_pendingCount > 0 && (_pendingFirst != firstcolor || _pendingCount != ncolors))
	{
		// Only one pending range is kept, so a second, different one widens it to the whole
		// palette. With 0-15 waiting and 16-31 arriving, all 256 are sent, which is correct
		// because _palette holds every current colour.
		_pendingFirst = 0;
		_pendingCount = 256;
	}
	else
	{
		_pendingFirst = firstcolor;
		_pendingCount = ncolors;
	}
	// memmove: the caller may pass our own palette.
	std::memmove(_palette + firstcolor, colors, sizeof(SDL_Color) * static_cast<size_t>(ncolors));
	_surface->setPalette(_palette + firstcolor, firstcolor, ncolors);
	if (immediately && _display->format->BitsPerPixel == 8)
		pushColors(_palette + firstcolor, firstcolor, ncolors);
}

Surface *Screen::getSurface()
{
	_pushPalette = true;
	return _surface;
}

void Screen::clear()
{
	SDL_Rect area = _surface->getClear();
	SDL_FillRect(_surface->getSurface(), &area, 0);
	// An OpenGL display has no pixels of its own to fill; each refresh draws it whole.
	if (!usingOpenGL())
	{
		// A copy is passed because SDL may clip the rectangle in place, which would shrink _clear
		// for later calls.
		area = _clear;
		SDL_FillRect(_display, &area, 0);
	}
}

void Screen::flip()
{
	// The plain copy below does no scaling, so it serves only a software display of exactly the
	// base size.
	if (_display->w != _baseWidth || _display->h != _baseHeight || usingOpenGL())
	{
		ScreenZoom::flipWithZoom(usingOpenGL() ? _glOutput.get() : nullptr, _surface->getSurface(), _display,
			_geometry.topBlackBand, _geometry.bottomBlackBand, _geometry.leftBlackBand, _geometry.rightBlackBand);
	}
	else
	{
		SDL_BlitSurface(_surface->getSurface(), nullptr, _display, nullptr);
	}
	// Colours go out after the new picture is copied and just before it is shown. If no one
	// fetched the surface since the last push, the range stays pending.
	if (_pushPalette && _pendingCount > 0 && _display->format->BitsPerPixel == 8)
	{
		pushColors(_palette + _pendingFirst, _pendingFirst, _pendingCount);
		_pendingCount = 0;
		_pushPalette = false;
	}
	if (SDL_Flip(_display) == -1)
		throw Exception(SDL_GetError());
}

void Screen::handle(InputEvent *action)
{
	const SDL_Event *event = action->getDetails();
	if (event->type != SDL_KEYDOWN)
		return;
	const SDLKey key = event->key.keysym.sym;
	if (Options::debug && key == SDLK_F8)
	{
		// Cycles 1, 5, 15 and back to 1.
		Timer::slowDownFactor = Timer::slowDownFactor == 1 ? 5 : Timer::slowDownFactor == 5 ? 15 : 1;
	}
	else if (key == SDLK_RETURN && (event->key.keysym.mod & KMOD_ALT) != 0)
	{
		Options::fullscreen = !Options::fullscreen;
		resetDisplay(true);
		// Returns so that the same key press cannot also count as the screenshot key.
		return;
	}
	if (key == Options::keyScreenshot)
		screenshot(nextScreenshotPath(Options::getUserFolder()));
}

void Screen::screenshot(const std::string &filename) const
{
	// The width is cut to a multiple of 4, so 1366 columns are saved as 1364, losing the two on
	// the right.
	const int width = _display->w - _display->w % 4;
	const int height = _display->h;
	if (width <= 0 || height <= 0)
		return;
	// Bytes in memory in the order red, green, blue.
	SDL_Surface *shot = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
	if (shot == nullptr)
	{
		Log(LOG_ERROR) << "Saving to PNG failed: " << SDL_GetError();
		return;
	}
	if (usingOpenGL())
	{
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		for (int row = 0; row < height; ++row)
		{
			// OpenGL counts rows from the bottom and the image from the top, so image row 0 reads
			// the last line, height - 1.
			glReadPixels(0, height - 1 - row, width, 1, GL_RGB, GL_UNSIGNED_BYTE,
				static_cast<Uint8 *>(shot->pixels) + static_cast<size_t>(row) * shot->pitch);
		}
		// Static, so errors are reported for one screenshot at most per program run.
		static bool complained = false;
		if (OpenGL::checkErrors && !complained)
		{
			complained = true;
			// Bounded: a lost context may report an error on every call.
			for (int i = 0; i < 32; ++i)
			{
				const GLenum error = glGetError();
				if (error == GL_NO_ERROR)
					break;
				Log(LOG_WARNING) << "Engine\\Screen" << ":" << 517 << ": glGetError() complaint: "
								 << OpenGL::glErrorString(error);
			}
		}
	}
	else
	{
		// The blit converts the display's own format, including an 8-bit palette, to 24-bit
		// colour.
		SDL_BlitSurface(_display, nullptr, shot, nullptr);
	}

	std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
	SDL_LockSurface(shot);
	for (int row = 0; row < height; ++row)
	{
		// Surface rows may carry padding up to the pitch, while the encoder expects width * 3
		// bytes per row with no gaps, so rows are copied one by one.
		std::memcpy(pixels.data() + static_cast<size_t>(row) * width * 3,
			static_cast<const Uint8 *>(shot->pixels) + static_cast<size_t>(row) * shot->pitch,
			static_cast<size_t>(width) * 3);
	}
	SDL_UnlockSurface(shot);
	SDL_FreeSurface(shot);
	const unsigned error = lodepng::encode(filename, pixels, width, height, LCT_RGB, 8);
	if (error != 0)
	{
		Log(LOG_ERROR) << "Saving to PNG failed: " << lodepng_error_text(error);
	}
}

}
