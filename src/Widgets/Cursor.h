#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

class InputEvent;

/// The mouse pointer: an arrow in four shades from its colour on, moved with the mouse.
class Cursor : public Surface
{
public:
	Cursor(int width, int height, int x = 0, int y = 0);

	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	/// Follows a mouse motion, in base pixels; other events leave the cursor where it is.
	void handle(InputEvent *action);
	void draw() override;

private:
	Uint8 _color = 0;
};

}
