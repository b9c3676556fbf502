/*
 * Puts a rendered SDL surface on the window surface, either through an OpenGL output or by scaling
 * in software. flipWithZoom picks the route and leaves room for the bands; zoomSurface does the
 * software scaling and asks chooseFilter whether a pixel-art filter fits, falling back to nearest
 * neighbour. That fallback walks the source with two step tables that are shared at file level and
 * refilled on each use, so two calls must not overlap.
 */
#include "ScreenZoom.h"
#include "Filters/HqxFilter.h"
#include "Filters/ScaleFilter.h"
#include "Logger.h"
#include "OpenGL.h"
#include "Options.h"
#include "Surface.h"
#include <cstring>
#include <new>
#include <vector>

namespace Orvane
{

namespace
{

/// Column and row steps of the nearest-neighbour path, grown as needed and kept between frames.
std::vector<int> columnSteps, rowSteps;
bool softwareScalingLogged = false;

/// 2, 3 or 4 when the destination is exactly that many times the source on both axes, else 0.
int exactFactor(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight)
{
	// From 320 x 200, a destination of 960 x 600 gives 3, while 960 x 400 gives 0 because the axes
	// disagree.
	for (int factor = 2; factor <= 4; ++factor)
	{
		if (destinationWidth == sourceWidth * factor && destinationHeight == sourceHeight * factor)
			return factor;
	}
	return 0;
}

// Tables only get longer, so a smaller destination later uses just the front part. False means the
// memory ran out.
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
	// The remainder carried in sum spreads the steps evenly without fractions. For source 3 and
	// destination 5 the counts are 0, 1, 0, 1, 1, so the entries read are 0, 0, 1, 1, 2. The
	// counts add up to the source size.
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

ScreenZoom::Filter ScreenZoom::chooseFilter(int sourceBytes, int destinationBytes, int sourceWidth,
	int sourceHeight, int destinationWidth, int destinationHeight)
{
	const int factor = exactFactor(sourceWidth, sourceHeight, destinationWidth, destinationHeight);
	if (factor == 0)
		return Filter::NearestNeighbour;
	// Hq is tested first and so wins when both options are on. The cast relies on the 2x, 3x and
	// 4x enumerators standing in a row: factor 3 gives Hq2x + 1, which is Hq3x.
	if (Options::useHQXFilter && sourceBytes == 4 && destinationBytes == 4)
		return static_cast<Filter>(static_cast<int>(Filter::Hq2x) + factor - 2);
	// The Scale rules copy whole pixels of the source's size into the destination.
	if (Options::useScaleFilter && (sourceBytes == 1 || sourceBytes == 2 || sourceBytes == 4) &&
		sourceBytes == destinationBytes && sourceWidth >= 2 && sourceHeight >= (factor == 4 ? 4 : 2))
		return static_cast<Filter>(static_cast<int>(Filter::Scale2x) + factor - 2);
	return Filter::NearestNeighbour;
}

int ScreenZoom::zoomSurface(SDL_Surface *src, SDL_Surface *dst)
{
	const int bytes = src->format->BytesPerPixel;
	const Filter filter = chooseFilter(bytes, dst->format->BytesPerPixel, src->w, src->h, dst->w, dst->h);
	if (filter != Filter::NearestNeighbour)
	{
		// SDL guarantees valid pixel pointers only while a surface is locked, so they are read
		// after both locks.
		SDL_LockSurface(src);
		SDL_LockSurface(dst);
		const auto *from = static_cast<const uint32_t *>(src->pixels);
		auto *to = static_cast<uint32_t *>(dst->pixels);
		switch (filter)
		{
		case Filter::Hq2x:
		case Filter::Hq3x:
		case Filter::Hq4x:
			HqxFilter::initYuvTable();
			if (filter == Filter::Hq2x)
				HqxFilter::hq2x(from, src->pitch, to, dst->pitch, src->w, src->h);
			else if (filter == Filter::Hq3x)
				HqxFilter::hq3x(from, src->pitch, to, dst->pitch, src->w, src->h);
			else
				HqxFilter::hq4x(from, src->pitch, to, dst->pitch, src->w, src->h);
			break;
		case Filter::Scale2x:
			ScaleFilter::scale2x(dst->pixels, dst->pitch, src->pixels, src->pitch, bytes, src->w, src->h);
			break;
		case Filter::Scale3x:
			ScaleFilter::scale3x(dst->pixels, dst->pitch, src->pixels, src->pitch, bytes, src->w, src->h);
			break;
		case Filter::Scale4x:
			ScaleFilter::scale4x(dst->pixels, dst->pitch, src->pixels, src->pitch, bytes, src->w, src->h);
			break;
		case Filter::NearestNeighbour:
			break;
		}
		SDL_UnlockSurface(dst);
		SDL_UnlockSurface(src);
		return 0;
	}

	// The flag keeps this message to one per run, although the path may be taken for each frame.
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
	// Steps are in bytes: a column step is a multiple of the pixel size, a row step a multiple of
	// the source pitch, which includes any row padding.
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
		// A step of 0 leaves sourceRow in place, so the same source row is drawn again when
		// enlarging.
		sourceRow += rowSteps[y];
		destinationRow += dst->pitch;
	}
	SDL_UnlockSurface(dst);
	SDL_UnlockSurface(src);
	return 0;
}

void ScreenZoom::flipWithZoom(OpenGL *glOutput, SDL_Surface *src, SDL_Surface *dst, int top, int bottom, int left,
	int right)
{
	if (glOutput != nullptr)
	{
		if (!glOutput->surface)
			return;
		// The OpenGL path draws from its own surface, so the frame must be copied there before
		// refresh and the buffer swap.
		SDL_BlitSurface(src, nullptr, glOutput->surface->getSurface(), nullptr);
		glOutput->refresh(glOutput->linear, glOutput->width, glOutput->height, unsigned(dst->w), unsigned(dst->h),
			unsigned(top), unsigned(bottom), unsigned(left), unsigned(right));
		SDL_GL_SwapBuffers();
		return;
	}
	if (top <= 0 && bottom <= 0 && left <= 0 && right <= 0)
	{
		zoomSurface(src, dst);
		return;
	}
	// For a 640 x 480 destination with top and bottom bands of 40, the picture gets 640 x 400.
	const int innerWidth = dst->w - left - right;
	const int innerHeight = dst->h - top - bottom;
	SDL_Rect target = {static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
	if (innerWidth == src->w && innerHeight == src->h)
	{
		SDL_BlitSurface(src, nullptr, dst, &target);
		return;
	}
	const SDL_PixelFormat *format = dst->format;
	// zoomSurface fills a whole destination, so the picture is scaled into a temporary surface of
	// the inner size and then placed between the bands. It takes the destination's format.
	SDL_Surface *inner = SDL_CreateRGBSurface(dst->flags, innerWidth, innerHeight, format->BitsPerPixel,
		format->Rmask, format->Gmask, format->Bmask, format->Amask);
	if (inner == nullptr)
		return;
	// Nearest neighbour copies palette indices, not colours. The temporary surface therefore needs
	// the source's palette before the final blit, which goes by the palettes.
	zoomSurface(src, inner);
	if (src->format->palette != nullptr)
		SDL_SetPalette(inner, SDL_LOGPAL | SDL_PHYSPAL, src->format->palette->colors, 0, src->format->palette->ncolors);
	SDL_BlitSurface(inner, nullptr, dst, &target);
	SDL_FreeSurface(inner);
}

}
