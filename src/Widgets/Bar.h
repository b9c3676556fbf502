#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

/// A horizontal gauge of one or two values against a maximum, with a one-pixel outline.
class Bar : public Surface
{
public:
	Bar(int width, int height, int x = 0, int y = 0);

	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	void setSecondaryColor(Uint8 color);
	Uint8 getSecondaryColor() const { return _color2; }
	/// Pixels per unit.
	void setScale(double scale);
	double getScale() const { return _scale; }
	void setMax(double max);
	double getMax() const { return _max; }
	/// Negative values draw as 0.
	void setValue(double value);
	double getValue() const { return _value; }
	/// Drawn over the first value.
	void setValue2(double value);
	double getValue2() const { return _value2; }
	/// Swaps the shades of the outline and the value.
	void setInvert(bool invert);

	void draw() override;

private:
	Uint8 _color = 0, _color2 = 0;
	double _scale = 0, _max = 0, _value = 0, _value2 = 0;
	bool _invert = false;
};

}
