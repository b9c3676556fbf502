#pragma once
#include <string>
#include <vector>
#include <SDL.h>

namespace Orvane
{

class Surface;

/// A screen as an RGB picture: the display's 8-bit pixels through the palette in effect.
struct ScreenPicture
{
	std::string name;
	int width = 0, height = 0;
	std::vector<unsigned char> rgb;

	static ScreenPicture of(const std::string &name, const Surface &display, const SDL_Color *palette);
};

/// Writes the pictures as PNG files and their contact sheet: every picture at full size on a
/// grid, its name above it.
class ScreenPictures
{
public:
	/// Writes the picture as PNG; throws an Exception naming the file when it cannot.
	static void writePng(const ScreenPicture &picture, const std::string &file);
	/// The sheet of all the pictures, `columns` to a row.
	static ScreenPicture contactSheet(const std::vector<ScreenPicture> &pictures, int columns);
};

}
