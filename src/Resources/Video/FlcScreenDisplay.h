#pragma once
#include "FlcSurfaceDisplay.h"
#include <functional>

namespace Orvane
{

class Screen;

/// Shows the video on the game's display: the pictures go into the display's render
/// surface, the colours to the display's palette, each frame is presented through the
/// display's own flip (with its scaling and bands), and a resized window resets the display.
class FlcScreenDisplay : public FlcSurfaceDisplay
{
public:
	/// onQuit answers a window close during the video; without one the program ends at once.
	explicit FlcScreenDisplay(Screen &screen, std::function<void()> onQuit = nullptr);

	Screen &getScreen() const { return _screen; }

	void setPalette(const SDL_Color *colours, int first, int count) override;
	void flip() override;
	/// Only while resizing is allowed: takes the new size (at least 320 x 200) as the display
	/// size, resets the display and draws into its new render surface.
	void resize(int width, int height) override;
	void quit() override;

private:
	Screen &_screen;
	std::function<void()> _onQuit;
};

}
