#pragma once

namespace Orvane
{

/// Clips a segment to a closed axis-aligned rectangle (Cohen-Sutherland).
class LineClip
{
public:
	LineClip(double xMin, double xMax, double yMin, double yMax);
	/// Returns 1 with the ends replaced by the clipped ends when part of the segment lies
	/// in the rectangle; 0 with the values untouched when none does.
	int clipLine(double &firstX, double &firstY, double &secondX, double &secondY);

private:
	double _x1 = 0, _y1 = 0, _x2 = 0, _y2 = 0;
	double _xMin, _xMax, _yMin, _yMax;

	int outcode(double x, double y) const;
	/// Moves the end (x, y) along the segment onto the edges its outcode lies beyond.
	void moveOnto(int code, double &x, double &y, double otherX, double otherY) const;
};

}
