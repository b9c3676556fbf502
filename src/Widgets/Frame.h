#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

/// A bevelled rectangle of a chosen thickness filled with one colour.
class Frame : public Surface
{
public:
	Frame(int width, int height, int x = 0, int y = 0);

	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	/// The fill inside the border.
	void setSecondaryColor(Uint8 color);
	Uint8 getSecondaryColor() const { return _bg; }
	void setThickness(int thickness);
	void setHighContrast(bool contrast);
	bool getHighContrast() const { return _contrast; }

	void draw() override;

private:
	Uint8 _color = 0, _bg = 0;
	int _thickness = 5;
	bool _contrast = false;
};

}
