#pragma once
#include <memory>
#include <string>
#include <SDL.h>

namespace Orvane
{

/// The colours of one palette, filled once from a DAT palette file or from an array.
/// Entry 0 has alpha 0, every other entry 255.
class Palette
{
public:
	Palette();
	~Palette();
	Palette(const Palette &) = delete;
	Palette &operator=(const Palette &) = delete;

	/// Reads ncolors colours of three VGA (0-63) bytes each from offset on; colours past
	/// the end of the file stay black.
	void loadDat(const std::string &filename, int ncolors, int offset = 0);
	/// Copies 256 colours.
	void setColors(const SDL_Color *colors);
	/// The colours from entry offset on; none when the palette has no such entry.
	SDL_Color *getColors(int offset = 0) const;
	int getColorCount() const { return _count; }

private:
	std::unique_ptr<SDL_Color[]> _colors;
	int _count;
};

}
