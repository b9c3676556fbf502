#include "ScreenZoom.h"
#include "Logger.h"
#include "Options.h"
#include <cstring>
#include <new>
#include <vector>

namespace Orvane
{

ScreenZoom::Filters ScreenZoom::filters;

namespace
{

/// Column and row steps of the nearest-neighbour path, grown as needed and kept between frames.
std::vector<int> columnSteps, rowSteps;
bool softwareScalingLogged = false;
bool hqTableReady = false;

/// 2, 3 or 4 when dst is exactly that many times src on both axes, else 0.
int exactFactor(const SDL_Surface *src, const SDL_Surface *dst)
{
	for (int factor = 2; factor <= 4; ++factor)
	{
		if (dst->w == src->w * factor && dst->h == src->h * factor)
			return factor;
	}
	return 0;
}

bool grow(std::vector<int> &table, size_t size)
{
	if (table.size() >= size)
		return true;
	try
	{
		table.resize(size);
	}
	catch (const std::bad_alloc &)
	{
		return false;
	}
	return true;
}

/// One step per destination entry: how many source entries to move on after it.
void fillSteps(std::vector<int> &table, int sourceSize, int destinationSize, int multiplier)
{
	int sum = 0;
	for (int i = 0; i < destinationSize; ++i)
	{
		sum += sourceSize;
		int count = 0;
		while (sum >= destinationSize)
		{
			sum -= destinationSize;
			++count;
		}
		table[i] = count * multiplier;
	}
}

}

int ScreenZoom::zoomSurface(SDL_Surface *src, SDL_Surface *dst)
{
	const int factor = exactFactor(src, dst);
	if (Options::useHQXFilter && src->format->BitsPerPixel == 32 && dst->format->BitsPerPixel == 32 && factor != 0 &&
		filters.hq[factor - 2] != nullptr)
	{
		if (!hqTableReady && filters.hqInit != nullptr)
		{
			filters.hqInit();
			hqTableReady = true;
		}
		SDL_LockSurface(src);
		SDL_LockSurface(dst);
		filters.hq[factor - 2](static_cast<const uint32_t *>(src->pixels), src->pitch,
			static_cast<uint32_t *>(dst->pixels), dst->pitch, src->w, src->h);
		SDL_UnlockSurface(dst);
		SDL_UnlockSurface(src);
		return 0;
	}
	const int bytes = src->format->BytesPerPixel;
	if (Options::useScaleFilter && factor != 0 && filters.scale[factor - 2] != nullptr &&
		(bytes == 1 || bytes == 2 || bytes == 4) && bytes == dst->format->BytesPerPixel && src->w >= 2 &&
		src->h >= (factor == 4 ? 4 : 2))
	{
		SDL_LockSurface(src);
		SDL_LockSurface(dst);
		filters.scale[factor - 2](dst->pixels, dst->pitch, src->pixels, src->pitch, bytes, src->w, src->h);
		SDL_UnlockSurface(dst);
		SDL_UnlockSurface(src);
		return 0;
	}

	if (!softwareScalingLogged)
	{
		softwareScalingLogged = true;
		Log(LOG_INFO) << "Using software scaling routine. For best results, try an OpenGL filter.";
	}
	// Pixels are copied as they are, so both sides must have the same size of pixel.
	if (bytes != dst->format->BytesPerPixel)
		return -1;
	if (!grow(columnSteps, static_cast<size_t>(dst->w) + 1) || !grow(rowSteps, static_cast<size_t>(dst->h) + 1))
		return -1;
	fillSteps(columnSteps, src->w, dst->w, bytes);
	fillSteps(rowSteps, src->h, dst->h, src->pitch);

	SDL_LockSurface(src);
	SDL_LockSurface(dst);
	const Uint8 *sourceRow = static_cast<const Uint8 *>(src->pixels);
	Uint8 *destinationRow = static_cast<Uint8 *>(dst->pixels);
	for (int y = 0; y < dst->h; ++y)
	{
		const Uint8 *from = sourceRow;
		Uint8 *to = destinationRow;
		for (int x = 0; x < dst->w; ++x)
		{
			std::memcpy(to, from, bytes);
			to += bytes;
			from += columnSteps[x];
		}
		sourceRow += rowSteps[y];
		destinationRow += dst->pitch;
	}
	SDL_UnlockSurface(dst);
	SDL_UnlockSurface(src);
	return 0;
}

void ScreenZoom::flipWithZoom(Screen::GlOutput *glOutput, SDL_Surface *src, SDL_Surface *dst, int top, int bottom,
	int left, int right)
{
	if (glOutput != nullptr)
	{
		SDL_Surface *work = glOutput->getWorkSurface();
		if (work == nullptr)
			return;
		SDL_BlitSurface(src, nullptr, work, nullptr);
		glOutput->refresh(dst->w, dst->h, top, bottom, left, right);
		SDL_GL_SwapBuffers();
		return;
	}
	if (top <= 0 && bottom <= 0 && left <= 0 && right <= 0)
	{
		zoomSurface(src, dst);
		return;
	}
	const int innerWidth = dst->w - left - right;
	const int innerHeight = dst->h - top - bottom;
	SDL_Rect target = {static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
	if (innerWidth == src->w && innerHeight == src->h)
	{
		SDL_BlitSurface(src, nullptr, dst, &target);
		return;
	}
	const SDL_PixelFormat *format = dst->format;
	SDL_Surface *inner = SDL_CreateRGBSurface(dst->flags, innerWidth, innerHeight, format->BitsPerPixel,
		format->Rmask, format->Gmask, format->Bmask, format->Amask);
	if (inner == nullptr)
		return;
	zoomSurface(src, inner);
	if (src->format->palette != nullptr)
		SDL_SetPalette(inner, SDL_LOGPAL | SDL_PHYSPAL, src->format->palette->colors, 0, src->format->palette->ncolors);
	SDL_BlitSurface(inner, nullptr, dst, &target);
	SDL_FreeSurface(inner);
}

}
