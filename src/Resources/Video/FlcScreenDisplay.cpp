#include "FlcScreenDisplay.h"
#include "../../Engine/Options.h"
#include "../../Engine/Screen.h"
#include "../../Engine/Surface.h"
#include <algorithm>

namespace Orvane
{

FlcScreenDisplay::FlcScreenDisplay(Screen &screen, std::function<void()> onQuit)
	: FlcSurfaceDisplay(screen.getSurface()->getSurface()), _screen(screen), _onQuit(std::move(onQuit))
{
}

void FlcScreenDisplay::setPalette(const SDL_Color *colours, int first, int count)
{
	FlcSurfaceDisplay::setPalette(colours, first, count);
	// The display's own copy, which it pushes to the window at the next flip.
	_screen.setPalette(colours, first, count);
}

void FlcScreenDisplay::flip()
{
	// Fetching the render surface arms the push of the pending colours.
	_screen.getSurface();
	_screen.flip();
}

void FlcScreenDisplay::resize(int width, int height)
{
	if (!Options::allowResize)
		return;
	Options::displayWidth = Options::pendingDisplayWidth = std::max(width, 320);
	Options::displayHeight = Options::pendingDisplayHeight = std::max(height, 200);
	_screen.resetDisplay();
	setTarget(_screen.getSurface()->getSurface());
}

void FlcScreenDisplay::quit()
{
	if (_onQuit)
		_onQuit();
	else
		FlcDisplay::quit();
}

}
