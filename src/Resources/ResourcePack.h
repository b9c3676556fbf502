#pragma once
#include <map>
#include <string>
#include <SDL.h>

namespace Orvane
{

class Palette;
class Sound;
class SoundBank;
class SpriteSet;
class Surface;

/// The game data by name: palettes, pictures, sprite sets and sound sets. The pack owns
/// everything in its tables; the loader of the data files fills them.
class ResourcePack
{
public:
	ResourcePack();
	virtual ~ResourcePack();
	ResourcePack(const ResourcePack &) = delete;
	ResourcePack &operator=(const ResourcePack &) = delete;

	/// None when there is no such palette, picture or set.
	Palette *getPalette(const std::string &name) const;
	Surface *getSurface(const std::string &name) const;
	SpriteSet *getSurfaceSet(const std::string &name) const;
	SoundBank *getSoundSet(const std::string &name) const;
	/// The sound of that index in the named set: none when either is missing, the silent
	/// sound while audio is off.
	Sound *getSound(const std::string &set, int index) const;
	/// Gives the colours to every picture (but the "LBM" ones, which keep their own) and
	/// every sprite set.
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256);

protected:
	std::map<std::string, Palette *> _palettes;
	std::map<std::string, Surface *> _surfaces;
	std::map<std::string, SpriteSet *> _sets;
	std::map<std::string, SoundBank *> _sounds;
	Sound *_muteSound;
};

}
