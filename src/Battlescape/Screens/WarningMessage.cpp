/*
 * Shows a text on a coloured strip that hides itself: showMessage() starts the timer, tick()
 * drives it, and its handler fade() advances the step from which draw() picks the shade.
 */
#include "WarningMessage.h"
#include <algorithm>
#include "Engine/Timer.h"
#include "Widgets/Text.h"

namespace Orvane
{

WarningMessage::WarningMessage(int x, int y)
	: Surface(WIDTH, HEIGHT, x, y), _text(new Text(WIDTH, HEIGHT, 0, 0)), _timer(new Timer(FADE_INTERVAL)), _color(0),
	  _fade(0)
{
	_text->setHighContrast(true);
	_text->setAlign(1);
	_text->setVerticalAlign(1);
	_text->setWordWrap(true);
	_timer->onTimer(SurfaceHandler(&WarningMessage::fade));
	_visible = false;
}

WarningMessage::~WarningMessage()
{
	delete _timer;
	delete _text;
}

void WarningMessage::setColor(Uint8 color)
{
	_color = color;
	_redraw = true;
}

void WarningMessage::setTextColor(Uint8 color)
{
	_text->setColor(color);
	_redraw = true;
}

void WarningMessage::showMessage(const std::wstring &message)
{
	_text->setText(message);
	// A message that comes during a fade starts again from the first shade.
	_fade = 0;
	_redraw = true;
	_visible = true;
	_timer->start();
}

void WarningMessage::fade()
{
	++_fade;
	_redraw = true;
	// At 50 ms a step the strip goes after about 1200 ms, the second half in one steady colour.
	if (_fade >= FADE_STEPS)
	{
		_visible = false;
		_timer->stop();
	}
}

void WarningMessage::tick()
{
	_timer->tick(nullptr, this);
}

void WarningMessage::draw()
{
	Surface::draw();
	SDL_Rect all = {0, 0, static_cast<Uint16>(getWidth()), static_cast<Uint16>(getHeight())};
	// With base 32, step 5 paints 37 and steps from 12 on paint 44; a base above 243 would pass
	// index 255.
	SDL_FillRect(_surface, &all, static_cast<Uint32>(_color + std::min<int>(_fade, SHADES)));
	_text->blit(this);
}

void WarningMessage::setFonts(Font *big, Font *small, Language *lang)
{
	_text->setFonts(big, small, lang);
}

void WarningMessage::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_text->setPalette(colors, firstcolor, ncolors);
}

}
