#pragma once
#include <map>
#include <memory>
#include <string>
#include <SDL.h>

namespace Orvane
{

class Surface;

/// A numbered set of equal-size 8-bit frames, read from a PCK file with its TAB index or
/// from a DAT strip of raw frames. Numbers need not be contiguous.
class SpriteSet
{
public:
	SpriteSet(int width, int height);
	SpriteSet(const SpriteSet &other);
	SpriteSet &operator=(const SpriteSet &) = delete;
	~SpriteSet();

	/// Frames from a PCK file; tab names its index, or is empty for a one-frame set. The index
	/// gives the count, up to as many frames as the PCK can hold.
	void loadPck(const std::string &pck, const std::string &tab);
	/// Frames of width x height raw bytes one after another; a trailing part frame is ignored.
	void loadDat(const std::string &filename);
	/// The frame, or none when the set has no frame with that number.
	Surface *getFrame(int i) const;
	/// A new transparent frame under i, in place of any frame stored there.
	Surface *addFrame(int i);
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256);
	int getWidth() const { return _width; }
	int getHeight() const { return _height; }
	/// Every frame by number, in number order.
	const std::map<int, std::unique_ptr<Surface>> &getFrames() const { return _frames; }

private:
	int _width, _height;
	std::map<int, std::unique_ptr<Surface>> _frames;
};

}
