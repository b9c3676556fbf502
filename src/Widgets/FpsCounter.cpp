/*
 * Counts frames through addFrame and turns the count into a rate whenever the timer, driven by
 * tick, calls update. The rate is kept in the number widget itself, which draw paints onto this
 * surface.
 */
#include "FpsCounter.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "NumberText.h"
#include <cmath>

namespace Orvane
{

FpsCounter::FpsCounter(int width, int height, int x, int y) : Surface(width, height, x, y)
{
	_visible = Options::fpsCounter;
	_timer = new Timer(1000);
	_timer->onTimer(SurfaceHandler(&FpsCounter::update));
	_timer->start();
	_text = new NumberText(15, 5, 0, 0);
	_text->setColor(252);
}

FpsCounter::~FpsCounter()
{
	delete _text;
	delete _timer;
}

void FpsCounter::addFrame()
{
	++_frames;
}

unsigned FpsCounter::getValue() const
{
	return _text->getValue();
}

void FpsCounter::setColor(Uint8 color)
{
	_text->setColor(color);
	_redraw = true;
}

Uint8 FpsCounter::getColor() const
{
	return _text->getColor();
}

void FpsCounter::update()
{
	const uint32_t elapsed = _timer->getTime();
	// 250 frames over 2000 ms show as 125. A reading of zero shows 0 and avoids the division.
	_text->setValue(elapsed == 0 ? 0 : static_cast<unsigned>(std::floor(_frames / static_cast<double>(elapsed) * 1000)));
	_frames = 0;
	_redraw = true;
}

void FpsCounter::tick()
{
	_timer->tick(nullptr, this);
}

void FpsCounter::draw()
{
	Surface::draw();
	_text->blit(this);
}

void FpsCounter::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	// The number is a surface of its own, so it needs the same colours.
	_text->setPalette(colors, firstcolor, ncolors);
}

}
