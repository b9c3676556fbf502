#pragma once
#include <SDL.h>
#include <cstdint>

namespace Orvane
{

/// What the video player needs of the world outside it: where the pictures and colours go,
/// the clock and the input. The game plugs its display in here; tests plug in a recorder.
/// The clock and input default to SDL's.
class FlcDisplay
{
public:
	virtual ~FlcDisplay();
	/// A video of this size is about to play.
	virtual void open(int width, int height);
	/// The video is over; release whatever open made.
	virtual void close();
	/// Colours first .. first + count - 1 changed; they count from the next flip.
	virtual void setPalette(const SDL_Color *colours, int first, int count) = 0;
	/// Draws the picture (width x height indices, rows width apart) with its top left at (x, y).
	virtual void drawFrame(const uint8_t *pixels, int width, int height, int x, int y) = 0;
	/// Shows what was drawn.
	virtual void flip() = 0;
	/// The window was resized to width x height while the video played.
	virtual void resize(int width, int height);
	/// The window was closed while the video played: ends the program with exit code 0.
	virtual void quit();
	virtual uint32_t getTicks();
	virtual void delay(uint32_t ms);
	virtual bool pollEvent(SDL_Event &event);
};

}
