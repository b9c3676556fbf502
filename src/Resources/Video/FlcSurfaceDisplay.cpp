/*
 * Copies decoded 8-bit pictures onto an SDL surface that it never frees, clipping them to its
 * edges. When the target has another depth, pictures go into a private 8-bit surface that SDL
 * converts while blitting. open and setTarget both end in makeSeparate, which keeps that surface
 * in step with the target's depth and the video's size. close forgets the size, so a later
 * setTarget creates nothing until open is called.
 */
#include "FlcSurfaceDisplay.h"
#include "../../Engine/Exception.h"
#include <algorithm>
#include <cstring>

namespace Orvane
{

FlcSurfaceDisplay::FlcSurfaceDisplay(SDL_Surface *target) : _target(target)
{
}

FlcSurfaceDisplay::~FlcSurfaceDisplay()
{
	close();
}

void FlcSurfaceDisplay::setTarget(SDL_Surface *target)
{
	_target = target;
	makeSeparate();
}

void FlcSurfaceDisplay::open(int width, int height)
{
	_width = width;
	_height = height;
	makeSeparate();
}

void FlcSurfaceDisplay::close()
{
	if (_separate)
		SDL_FreeSurface(_separate);
	_separate = nullptr;
	_width = _height = 0;
}

void FlcSurfaceDisplay::makeSeparate()
{
	const bool needed = _target && _target->format->BitsPerPixel != 8 && _width > 0 && _height > 0;
	if (_separate && (!needed || _separate->w != _width || _separate->h != _height))
	{
		SDL_FreeSurface(_separate);
		_separate = nullptr;
	}
	if (needed && !_separate)
	{
		_separate = SDL_CreateRGBSurface(SDL_SWSURFACE, _width, _height, 8, 0, 0, 0, 0);
		if (!_separate)
			throw Exception("Failed to allocate surface");
		// A surface made in mid-video, after setTarget, needs the colours of earlier frames too,
		// since a frame may bring only a part of the palette.
		SDL_SetColors(_separate, _colours, 0, 256);
	}
}

void FlcSurfaceDisplay::setPalette(const SDL_Color *colours, int first, int count)
{
	std::copy(colours, colours + count, _colours + first);
	if (_separate)
		SDL_SetColors(_separate, const_cast<SDL_Color *>(colours), first, count);
	if (_target && _target->format->BitsPerPixel == 8)
		SDL_SetColors(_target, const_cast<SDL_Color *>(colours), first, count);
}

void FlcSurfaceDisplay::drawFrame(const uint8_t *pixels, int width, int height, int x, int y)
{
	SDL_Surface *dst = _separate ? _separate : _target;
	if (!dst)
		return;
	const int dx = _separate ? 0 : x;
	const int dy = _separate ? 0 : y;
	// A frame whose target cannot be locked is not drawn.
	if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0)
		return;
	// Clips in picture coordinates: a 320-wide picture at x -10 on a 200-wide surface has left 10
	// and right 210, so 200 bytes land from column 0.
	const int left = std::max(0, -dx), right = std::min(width, dst->w - dx);
	const int top = std::max(0, -dy), bottom = std::min(height, dst->h - dy);
	uint8_t *out = static_cast<uint8_t *>(dst->pixels);
	for (int row = top; row < bottom && left < right; ++row)
		std::memcpy(out + static_cast<size_t>(row + dy) * dst->pitch + (left + dx),
					pixels + static_cast<size_t>(row) * width + left, static_cast<size_t>(right - left));
	// SDL surfaces must not be blitted while locked.
	if (SDL_MUSTLOCK(dst))
		SDL_UnlockSurface(dst);
	if (_separate)
	{
		SDL_Rect place = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
		SDL_BlitSurface(_separate, nullptr, _target, &place);
	}
}

void FlcSurfaceDisplay::flip()
{
	if (_target && _target == SDL_GetVideoSurface())
		SDL_Flip(_target);
}

}
