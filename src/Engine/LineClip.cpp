#include "LineClip.h"

namespace Orvane
{

LineClip::LineClip(double xMin, double xMax, double yMin, double yMax)
	: _xMin(xMin), _xMax(xMax), _yMin(yMin), _yMax(yMax)
{
}

int LineClip::outcode(double x, double y) const
{
	int code = 0;
	if (x < _xMin)
		code |= 1;
	else if (x > _xMax)
		code |= 2;
	if (y < _yMin)
		code |= 4;
	else if (y > _yMax)
		code |= 8;
	return code;
}

void LineClip::moveOnto(int code, double &x, double &y, double otherX, double otherY) const
{
	long double lx = x, ly = y;
	auto horizontal = [&](double e) {
		lx = lx + (otherX - lx) * (e - ly) / (otherY - ly);
		ly = e;
	};
	auto vertical = [&](double e) {
		ly = ly + (otherY - ly) * (e - lx) / (otherX - lx);
		lx = e;
	};
	if (code & 4)
		horizontal(_yMin);
	else if (code & 8)
		horizontal(_yMax);
	// A corner end may still lie beyond the other edge after the first move.
	if (lx < _xMin)
		vertical(_xMin);
	else if (lx > _xMax)
		vertical(_xMax);
	x = static_cast<double>(lx);
	y = static_cast<double>(ly);
}

int LineClip::clipLine(double &firstX, double &firstY, double &secondX, double &secondY)
{
	_x2 = firstX;
	_y2 = firstY;
	_x1 = secondX;
	_y1 = secondY;
	int first = outcode(_x2, _y2);
	int second = outcode(_x1, _y1);
	if (first & second)
		return 0;
	if (first)
	{
		moveOnto(first, _x2, _y2, _x1, _y1);
		// The moved end lies beyond an edge that the other end also lies beyond:
		// the segment passes outside a corner.
		if (outcode(_x2, _y2) != 0)
			return 0;
	}
	if (second)
	{
		moveOnto(second, _x1, _y1, _x2, _y2);
		if (outcode(_x1, _y1) != 0)
			return 0;
	}
	firstX = _x2;
	firstY = _y2;
	secondX = _x1;
	secondY = _y1;
	return 1;
}

}
