#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

/// An unsigned number in built-in 3 by 5 pixel digits, optionally with a dark outline;
/// needs no font.
class NumberText : public Surface
{
public:
	NumberText(int width, int height, int x = 0, int y = 0);
	~NumberText() override;

	void setValue(unsigned value);
	unsigned getValue() const { return _value; }
	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	void setBordered(bool bordered);
	bool getBordered() const { return _bordered; }

	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void draw() override;

private:
	unsigned _value = 0;
	Surface *_chars[10];
	Surface *_borderedChars[10];
	bool _bordered = false;
	Uint8 _color = 0;
};

}
