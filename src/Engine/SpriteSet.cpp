/*
 * Builds and owns a map of numbered frames, filled from run-coded PCK data or raw DAT bytes. Both
 * loaders create frames through addFrame, then write palette indices into the locked surfaces;
 * colours come separately through setPalette.
 */
#include "SpriteSet.h"
#include "ByteReader.h"
#include "Surface.h"
#include <algorithm>
#include <cstdint>

namespace Orvane
{

SpriteSet::SpriteSet(int width, int height) : _width(width), _height(height)
{
}

// A deep copy: each frame is cloned, so the two sets share no surfaces.
SpriteSet::SpriteSet(const SpriteSet &other) : _width(other._width), _height(other._height)
{
	for (const auto &frame : other._frames)
		_frames[frame.first] = std::make_unique<Surface>(*frame.second);
}

// Defined here because unique_ptr needs the complete Surface type to delete it, and the header
// only declares it.
SpriteSet::~SpriteSet() = default;

void SpriteSet::loadPck(const std::string &pck, const std::string &tab)
{
	size_t count = 1;
	if (!tab.empty())
		count = ByteReader::fromFile(tab).size() / 2;
	ByteReader in = ByteReader::fromFile(pck);
	// The TAB's size alone would decide how much is made: a frame takes at least its row byte
	// and its end mark (the last one may end with the file), so the PCK bounds the count.
	if (!tab.empty())
		count = std::min(count, (in.size() + 1) / 2);
	// All frames exist before decoding starts, so those the data does not reach stay transparent.
	for (size_t i = 0; i < count; ++i)
		addFrame(static_cast<int>(i));

	const uint64_t frameSize = static_cast<uint64_t>(_width > 0 ? _width : 0) * (_height > 0 ? _height : 0);
	for (size_t i = 0; i < count && !in.atEnd(); ++i)
	{
		Surface *frame = getFrame(static_cast<int>(i));
		frame->lock();
		// Frames are new and transparent, so a skip only moves the write position.
		uint64_t position = static_cast<uint64_t>(in.u8()) * (_width > 0 ? _width : 0);
		// Code 255 ends the frame, 254 skips as many pixels as the next byte says, and others are
		// colours. With width 32, a row byte of 2 starts at position 64; the bytes 254, 5, 7 then
		// put colour 7 at x 5, y 2.
		while (!in.atEnd())
		{
			Uint8 code = in.u8();
			if (code == 255)
				break;
			if (code == 254)
			{
				if (in.atEnd())
					break;
				position += in.u8();
				continue;
			}
			// Pixels past the frame are dropped but still read, which keeps the next frame
			// aligned. A zero width makes frameSize 0, so the division is not reached.
			if (position < frameSize)
				frame->setPixel(static_cast<int>(position % _width), static_cast<int>(position / _width), code);
			++position;
		}
		frame->unlock();
	}
}

void SpriteSet::loadDat(const std::string &filename)
{
	ByteReader in = ByteReader::fromFile(filename);
	if (_width <= 0 || _height <= 0)
		return;
	const size_t frameSize = static_cast<size_t>(_width) * static_cast<size_t>(_height);
	const size_t count = in.size() / frameSize;
	for (size_t i = 0; i < count; ++i)
	{
		Surface *frame = addFrame(static_cast<int>(i));
		frame->lock();
		SDL_Surface *surface = frame->getSurface();
		for (int y = 0; y < _height; ++y)
		{
			// Rows are copied one by one because the surface pitch may be wider than the frame.
			const uint8_t *row = in.take(static_cast<size_t>(_width));
			std::copy(row, row + _width, static_cast<Uint8 *>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
		}
		frame->unlock();
	}
}

Surface *SpriteSet::getFrame(int i) const
{
	// A lookup with find does not insert an empty entry for a missing number.
	auto found = _frames.find(i);
	return found == _frames.end() ? nullptr : found->second.get();
}

Surface *SpriteSet::addFrame(int i)
{
	auto frame = std::make_unique<Surface>(_width, _height, 0, 0);
	Surface *added = frame.get();
	// Replacing an entry deletes the old frame, so pointers to it from getFrame become invalid.
	_frames[i] = std::move(frame);
	return added;
}

void SpriteSet::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	for (auto &frame : _frames)
		frame.second->setPalette(colors, firstcolor, ncolors);
}

}
