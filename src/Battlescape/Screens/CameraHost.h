#pragma once
#include <SDL.h>

namespace Orvane
{

/// What the camera needs of the map view it scrolls: the view's size and the mouse buttons
/// held on it, its redraw flag and draw, the last mouse position and the cell under it, and
/// the cursor kind. The map view implements it; tests use a stand-in.
class CameraHost
{
public:
	virtual ~CameraHost() = default;

	/// Flags the view for drawing again.
	virtual void invalidate() = 0;
	/// Draws the view when it is flagged.
	virtual void draw() = 0;
	/// The size of the view's surface.
	virtual int getViewWidth() const = 0;
	virtual int getViewHeight() const = 0;
	/// Whether the mouse button is held on the view.
	virtual bool isMouseButtonHeld(Uint8 button) const = 0;
	/// The last mouse position in base pixels.
	virtual int getMouseX() const = 0;
	virtual int getMouseY() const = 0;
	/// The cell under the mouse.
	virtual void setSelectorPosition(int x, int y) = 0;
	/// 0 when no cursor is shown.
	virtual int getCursorType() const = 0;
};

}
