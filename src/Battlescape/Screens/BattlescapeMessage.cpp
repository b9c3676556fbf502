/*
 * Makes a window and a text behave as one surface: position, height and palette changes are passed
 * on to both, and blit draws them together.
 */
#include "BattlescapeMessage.h"
#include <algorithm>
#include "Widgets/Text.h"
#include "Widgets/Window.h"

namespace Orvane
{

BattlescapeMessage::BattlescapeMessage(int width, int height, int x, int y)
	: Surface(width, height, x, y), _window(new Window(nullptr, width, height, x, y, POPUP_NONE)),
	  _text(new Text(width, height, x, y))
{
	_window->setColor(255);
	_window->setHighContrast(true);
	_text->setColor(255);
	_text->setAlign(1);
	_text->setVerticalAlign(1);
	_text->setHighContrast(true);
}

BattlescapeMessage::~BattlescapeMessage()
{
	// Both parts are owned here, which is why copying is deleted: two copies would free them
	// twice.
	delete _window;
	delete _text;
}

void BattlescapeMessage::setText(const std::wstring &message)
{
	_text->setText(message);
}

void BattlescapeMessage::setBackground(Surface *background)
{
	_window->setBackground(background);
}

void BattlescapeMessage::fitTo(int visibleMapHeight)
{
	// A visible height of 300 gives a message 200 tall at y 50, and 144 gives 144 at y 0. The
	// lower bound keeps the height at 1 when no map is visible.
	const int height = std::max(1, std::min(visibleMapHeight, MAX_HEIGHT));
	// setHeight and setY are the overrides below, so the window and text follow.
	setHeight(height);
	setY((visibleMapHeight - height) / 2);
}

void BattlescapeMessage::blit(Surface *surface)
{
	Surface::blit(surface);
	_window->blit(surface);
	_text->blit(surface);
}

void BattlescapeMessage::setFonts(Font *big, Font *small, Language *lang)
{
	_text->setFonts(big, small, lang);
	_text->setBig();
}

void BattlescapeMessage::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	_window->setPalette(colors, firstcolor, ncolors);
	_text->setPalette(colors, firstcolor, ncolors);
}

void BattlescapeMessage::setX(int x)
{
	Surface::setX(x);
	_window->setX(x);
	_text->setX(x);
}

void BattlescapeMessage::setY(int y)
{
	Surface::setY(y);
	_window->setY(y);
	_text->setY(y);
}

void BattlescapeMessage::setHeight(int height)
{
	Surface::setHeight(height);
	_window->setHeight(height);
	_text->setHeight(height);
}

}
