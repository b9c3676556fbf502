#pragma once
#include <memory>
#include <string>
#include <SDL.h>

namespace Orvane
{

class InputEvent;
class OpenGL;
class Surface;

/// The display: opens the video mode from the display options, owns the render surface
/// that every screen draws into at the base resolution, and presents it once per frame,
/// scaled into the window inside black bands that keep the picture's aspect ratio.
class Screen
{
public:
	/// Where the picture lies in the window, and how mouse positions map back to it.
	struct Geometry
	{
		double scaleX = 1.0, scaleY = 1.0;
		int topBlackBand = 0, bottomBlackBand = 0, leftBlackBand = 0, rightBlackBand = 0;
		int cursorTopBlackBand = 0, cursorLeftBlackBand = 0;
	};

	/// The scales and bands of a base picture shown in a display of the given size, from the
	/// aspect, pixel-ratio and cursor options.
	static Geometry computeGeometry(int displayWidth, int displayHeight, int baseWidth, int baseHeight);
	/// Sets the scale option to mode and the base size options to that mode's base size;
	/// with change, the base resolution takes it too.
	static void updateScale(int &scaleOption, int mode, int &baseWidthOption, int &baseHeightOption, bool change);
	/// True when the hq filters apply: their option is on and the display is exactly
	/// 2, 3 or 4 times the base resolution on both axes.
	static bool hqFilterCondition();
	/// folder + "screenNNN.png" with the first number (at least three digits) not yet taken.
	static std::string nextScreenshotPath(const std::string &folder);

	Screen();
	~Screen();
	Screen(const Screen &) = delete;
	Screen &operator=(const Screen &) = delete;

	/// Applies the display options; a new video mode is set when resetVideo is true or the
	/// display's depth or its use of OpenGL no longer fits. Throws Exception when no mode can be set.
	void resetDisplay(bool resetVideo = true);
	/// The screen keys: debug slow-down, Alt+Enter full screen, screenshot.
	void handle(InputEvent *action);
	/// Fills the render surface and the whole display with colour 0.
	void clear();
	/// Presents the render surface; throws Exception when SDL cannot flip.
	void flip();
	void setPalette(const SDL_Color *colors, int firstcolor = 0, int ncolors = 256, bool immediately = false);
	/// The render surface; fetching it arms the push of the pending palette at the next flip.
	Surface *getSurface();
	/// Writes what the display shows as a PNG file.
	void screenshot(const std::string &filename) const;

	/// The size screens lay themselves out in: the base resolution.
	int getWidth() const { return _baseWidth; }
	int getHeight() const { return _baseHeight; }
	double getXScale() const { return _geometry.scaleX; }
	double getYScale() const { return _geometry.scaleY; }
	int getCursorTopBlackBand() const { return _geometry.cursorTopBlackBand; }
	int getCursorLeftBlackBand() const { return _geometry.cursorLeftBlackBand; }
	const Geometry &getGeometry() const { return _geometry; }
	const SDL_Color *getPalette() const { return _palette; }
	/// The palette range still to be pushed to an 8-bit display.
	int getPendingFirst() const { return _pendingFirst; }
	int getPendingCount() const { return _pendingCount; }
	SDL_Surface *getDisplay() const { return _display; }
	OpenGL *getGlOutput() const { return _glOutput.get(); }

private:
	SDL_Surface *_display = nullptr;
	int _bpp = 8;
	int _baseWidth = 320, _baseHeight = 200;
	Geometry _geometry;
	Uint32 _flags = 0;
	SDL_Color _palette[256];
	int _pendingCount = 0, _pendingFirst = 0;
	bool _pushPalette = false;
	std::unique_ptr<OpenGL> _glOutput;
	Surface *_surface = nullptr;
	SDL_Rect _clear;

	/// The video flags, depth and base size of the current options; sets the environment's
	/// window position.
	void prepareVideoMode();
	void setVideoMode(int width, int height);
	/// True when the current video mode is an OpenGL one.
	bool usingOpenGL() const;
	/// Sends a palette range to an 8-bit display.
	void pushColors(const SDL_Color *colors, int first, int count);
};

}
