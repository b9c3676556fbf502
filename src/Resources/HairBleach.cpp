/*
 * Shifts one band of palette indices to another, pixel by pixel, over a clipped rectangle of a
 * locked surface.
 */
#include "HairBleach.h"
#include "Engine/PixelRange.h"
#include "Engine/Surface.h"

namespace Orvane
{

Uint8 HairBleach::operator()(Uint8 pixel) const
{
	// With threshold 101, pixel 102 has the low bits 6 and becomes 144, and 111 becomes 153.
	if (pixel > _threshold && pixel <= 111)
		return static_cast<Uint8>((pixel & 15) + 138);
	return pixel;
}

void HairBleach::apply(Surface &surface, int x0, int y0, int x1, int y1) const
{
	PixelRange whole;
	whole.xEnd = surface.getWidth();
	whole.yEnd = surface.getHeight();
	PixelRange wanted;
	wanted.xBegin = x0;
	wanted.xEnd = x1;
	wanted.yBegin = y0;
	wanted.yEnd = y1;
	const PixelRange r = PixelRange::intersect(whole, wanted);
	if (r.empty())
		return;
	surface.lock();
	for (int y = r.yBegin; y < r.yEnd; ++y)
		for (int x = r.xBegin; x < r.xEnd; ++x)
			surface.setPixel(x, y, (*this)(surface.getPixel(x, y)));
	surface.unlock();
}

}
