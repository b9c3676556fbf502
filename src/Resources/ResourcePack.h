#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>

namespace Orvane
{

class Font;
class GlobePolyline;
class LandPolygon;
class Music;
class Palette;
class Sound;
class SoundBank;
class SpriteSet;
class Surface;

/// Which kind of sound archive the last load used: 0 before the sound banks load,
/// 1 the WAV archives, 2 the raw DOS archives.
extern int loadedSoundFormat;

/// The one store of loaded game data, everything found by name. Loading is the work of the
/// subclasses; this class answers look-ups, plays music by name and spreads a palette over
/// everything drawable. While audio is muted it hands out silent music and sounds.
class ResourcePack
{
public:
	ResourcePack();
	virtual ~ResourcePack();
	ResourcePack(const ResourcePack &) = delete;
	ResourcePack &operator=(const ResourcePack &) = delete;

	/// Each gives the object stored under the name, or none.
	Font *getFont(const std::string &name) const;
	Surface *getSurface(const std::string &name) const;
	SpriteSet *getSpriteSet(const std::string &name) const;
	Palette *getPalette(const std::string &name) const;
	SoundBank *getSoundSet(const std::string &name) const;

	std::vector<std::unique_ptr<LandPolygon>> &getPolygons() { return _polygons; }
	std::vector<std::unique_ptr<GlobePolyline>> &getPolylines() { return _polylines; }
	std::vector<uint16_t> &getVoxelData() { return _voxelData; }

	/// The track stored under the name, or none; the silent track while audio is muted.
	Music *getMusic(const std::string &name) const;
	/// One of the tracks whose name contains the text, chosen by the clock; the silent track
	/// when none does or while audio is muted.
	Music *getRandomMusic(const std::string &name) const;
	/// Starts a track by name, unless it is the one started last. GMSTORY, GMWIN and GMLOSE
	/// play once (unless the options say always loop); everything else loops.
	void playMusic(const std::string &name, bool random = false);
	/// The name remembered by the last playMusic that started a track.
	const std::string &getCurrentMusic() const { return _currentMusic; }
	/// The sound under the index of the named bank, or none; the silent sound while muted.
	Sound *getSound(const std::string &bank, int index) const;
	/// Gives the colours to every font, every picture but those whose names end in "LBM"
	/// (which keep their own palettes) and every sprite set.
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256);

	const std::map<std::string, std::unique_ptr<Surface>> &getSurfaces() const { return _surfaces; }
	const std::map<std::string, std::unique_ptr<SpriteSet>> &getSpriteSets() const { return _sets; }
	const std::map<std::string, std::unique_ptr<Palette>> &getPalettes() const { return _palettes; }
	const std::map<std::string, std::unique_ptr<Font>> &getFonts() const { return _fonts; }
	const std::map<std::string, std::unique_ptr<SoundBank>> &getSoundSets() const { return _sounds; }
	const std::map<std::string, std::unique_ptr<Music>> &getMusicTracks() const { return _musics; }

protected:
	std::unique_ptr<Music> _muteMusic;
	std::unique_ptr<Sound> _muteSound;
	std::string _currentMusic;
	std::map<std::string, std::unique_ptr<Palette>> _palettes;
	std::map<std::string, std::unique_ptr<Font>> _fonts;
	std::map<std::string, std::unique_ptr<Surface>> _surfaces;
	std::map<std::string, std::unique_ptr<SpriteSet>> _sets;
	std::map<std::string, std::unique_ptr<SoundBank>> _sounds;
	std::vector<std::unique_ptr<LandPolygon>> _polygons;
	std::vector<std::unique_ptr<GlobePolyline>> _polylines;
	std::map<std::string, std::unique_ptr<Music>> _musics;
	std::vector<uint16_t> _voxelData;
};

}
