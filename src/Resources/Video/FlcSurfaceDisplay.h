#pragma once
#include "FlcDisplay.h"

namespace Orvane
{

/// Shows the video on an SDL surface, normally the display's render surface. An 8-bit
/// surface takes the pictures directly; any other depth gets them through an 8-bit surface
/// of the video's size, blitted at the video's place.
class FlcSurfaceDisplay : public FlcDisplay
{
public:
	explicit FlcSurfaceDisplay(SDL_Surface *target);
	~FlcSurfaceDisplay() override;
	FlcSurfaceDisplay(const FlcSurfaceDisplay &) = delete;
	FlcSurfaceDisplay &operator=(const FlcSurfaceDisplay &) = delete;

	/// A new target, for instance the render surface made by a display reset.
	void setTarget(SDL_Surface *target);
	SDL_Surface *getTarget() const { return _target; }
	/// The 8-bit surface used when the target is not 8-bit; null otherwise.
	SDL_Surface *getSeparate() const { return _separate; }

	void open(int width, int height) override;
	void close() override;
	void setPalette(const SDL_Color *colours, int first, int count) override;
	void drawFrame(const uint8_t *pixels, int width, int height, int x, int y) override;
	/// Flips the target when it is the video surface; a game display overrides this.
	void flip() override;

private:
	SDL_Surface *_target;
	SDL_Surface *_separate = nullptr;
	SDL_Color _colours[256] = {};
	int _width = 0, _height = 0;

	void makeSeparate();
};

}
