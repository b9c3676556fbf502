#pragma once
#include <algorithm>

namespace Orvane
{

/// A rectangle of pixels as begin and end on each axis (ends exclusive).
struct PixelRange
{
	int xBegin = 0, xEnd = 0, yBegin = 0, yEnd = 0;

	bool empty() const { return xBegin >= xEnd || yBegin >= yEnd; }

	/// The overlap of a and b; on an axis where they do not meet, the result is the
	/// empty range at b's begin.
	static PixelRange intersect(const PixelRange &a, const PixelRange &b)
	{
		PixelRange r;
		if (b.xBegin < a.xEnd && a.xBegin < b.xEnd)
		{
			r.xBegin = std::max(a.xBegin, b.xBegin);
			r.xEnd = std::min(a.xEnd, b.xEnd);
		}
		else
		{
			r.xBegin = r.xEnd = b.xBegin;
		}
		if (b.yBegin < a.yEnd && a.yBegin < b.yEnd)
		{
			r.yBegin = std::max(a.yBegin, b.yBegin);
			r.yEnd = std::min(a.yEnd, b.yEnd);
		}
		else
		{
			r.yBegin = r.yEnd = b.yBegin;
		}
		return r;
	}
};

}
