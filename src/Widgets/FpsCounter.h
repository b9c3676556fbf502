#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

class NumberText;
class Timer;

/// The frames-per-second read-out that the game object draws above every screen.
class FpsCounter : public Surface
{
public:
	FpsCounter(int width = 15, int height = 5, int x = 0, int y = 0);
	~FpsCounter() override;

	/// Counts one drawn frame.
	void addFrame();
	/// Shows the frames drawn since the last update, per second of game time.
	void update();
	int getFrames() const { return _frames; }
	unsigned getValue() const;
	/// The colour of the number.
	void setColor(Uint8 color);
	Uint8 getColor() const;

	void tick() override;
	void draw() override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;

private:
	NumberText *_text;
	Timer *_timer;
	int _frames = 0;
};

}
