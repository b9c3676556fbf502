/*
 * Fills a palette once, from a file or from an array, and hands out pointers into its own storage.
 * Both loaders throw when colours are already present, so a pointer from getColors stays valid for
 * the palette's lifetime.
 */
#include "Palette.h"
#include "ByteReader.h"
#include "Exception.h"

namespace Orvane
{

Palette::Palette() : _count(0)
{
}

Palette::~Palette() = default;

void Palette::loadDat(const std::string &filename, int ncolors, int offset)
{
	if (_colors)
		throw Exception("loadDat can be run only once");
	if (ncolors < 0 || offset < 0)
		throw Exception(filename + ": negative colour count or offset");
	ByteReader in = ByteReader::fromFile(filename);
	// Filled locally and stored at the end: an exception while reading leaves the palette empty,
	// and a later load may still run. A top level of 63 becomes 252.
	auto colors = std::make_unique<SDL_Color[]>(static_cast<size_t>(ncolors));
	if (static_cast<size_t>(offset) < in.size())
	{
		in.seek(static_cast<size_t>(offset));
		for (int i = 0; i < ncolors && in.remaining() >= 3; ++i)
		{
			// VGA levels run 0-63; four times that fills the eight bits.
			colors[i].r = static_cast<Uint8>(in.u8() * 4);
			colors[i].g = static_cast<Uint8>(in.u8() * 4);
			colors[i].b = static_cast<Uint8>(in.u8() * 4);
			colors[i].unused = 255;
		}
	}
	if (ncolors > 0)
		colors[0].unused = 0;
	_colors = std::move(colors);
	_count = ncolors;
}

void Palette::setColors(const SDL_Color *colors)
{
	if (_colors)
		throw Exception("setColors can be run only once");
	_count = 256;
	_colors = std::make_unique<SDL_Color[]>(256);
	for (int i = 0; i < 256; ++i)
	{
		_colors[i].r = colors[i].r;
		_colors[i].g = colors[i].g;
		_colors[i].b = colors[i].b;
		_colors[i].unused = 255;
	}
	_colors[0].unused = 0;
}

SDL_Color *Palette::getColors(int offset) const
{
	if (!_colors || offset < 0 || offset >= _count)
		return nullptr;
	return _colors.get() + offset;
}

}
