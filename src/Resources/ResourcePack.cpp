/*
 * Answers look-ups in the maps that a subclass fills, and hands out bare pointers that stay owned
 * by this object, so they die with it. A missing name gives null through find. The audio look-ups
 * test Options::audioMuted first and then return one of the two silent objects made in the
 * constructor. playMusic builds on getMusic and getRandomMusic and remembers the name in
 * _currentMusic.
 */
#include "ResourcePack.h"
#include "Audio/Music.h"
#include "Audio/Sound.h"
#include "Audio/SoundBank.h"
#include "Engine/Font.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Geoscape/GlobePolyline.h"
#include "Geoscape/LandPolygon.h"
#include "Rules/MapDataSet.h"

namespace Orvane
{

int loadedSoundFormat = 0;

namespace
{

template <typename T>
T *find(const std::map<std::string, std::unique_ptr<T>> &map, const std::string &name)
{
	auto i = map.find(name);
	return i == map.end() ? nullptr : i->second.get();
}

bool endsWith(const std::string &text, const std::string &end)
{
	// The size test must come first: for a two-letter text and the end "LBM", 2 - 3 would wrap to
	// a huge position and compare would throw.
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}

ResourcePack::ResourcePack() : _muteMusic(std::make_unique<Music>()), _muteSound(std::make_unique<Sound>())
{
}

ResourcePack::~ResourcePack()
{
	// The terrain sets no longer have these voxel shapes to check against.
	MapDataSet::forgetVoxelShapes(_voxelData);
	_muteMusic.reset();
	_muteSound.reset();
	_fonts.clear();
	_surfaces.clear();
	_sets.clear();
	_polygons.clear();
	_polylines.clear();
	_palettes.clear();
	// Deleting a track stops whatever music plays.
	_musics.clear();
	_sounds.clear();
	_voxelData.clear();
}

Font *ResourcePack::getFont(const std::string &name) const
{
	return find(_fonts, name);
}

Surface *ResourcePack::getSurface(const std::string &name) const
{
	return find(_surfaces, name);
}

SpriteSet *ResourcePack::getSpriteSet(const std::string &name) const
{
	return find(_sets, name);
}

Palette *ResourcePack::getPalette(const std::string &name) const
{
	return find(_palettes, name);
}

SoundBank *ResourcePack::getSoundSet(const std::string &name) const
{
	return find(_sounds, name);
}

Music *ResourcePack::getMusic(const std::string &name) const
{
	if (Options::audioMuted)
		return _muteMusic.get();
	return find(_musics, name);
}

Music *ResourcePack::getRandomMusic(const std::string &name) const
{
	if (Options::audioMuted)
		return _muteMusic.get();
	std::vector<Music *> candidates;
	for (const auto &track : _musics)
	{
		if (track.first.find(name) != std::string::npos)
			candidates.push_back(track.second.get());
	}
	if (candidates.empty())
		return _muteMusic.get();
	// The map keeps the candidates in name order. With 5 of them and a clock of 1003 ms, 1003 % 5
	// picks index 3, the fourth name. The empty case has returned already, so this never divides
	// by zero.
	return candidates[SDL_GetTicks() % candidates.size()];
}

void ResourcePack::playMusic(const std::string &name, bool random)
{
	// A request made while muted leaves _currentMusic as it was, so it does not block a later
	// request for the same name once sound is back.
	if (Options::audioMuted || name == _currentMusic)
		return;
	// GMGEO1 stands for the world-map music as a whole, so that a later random pick of
	// the world-map tracks does not cut it off.
	_currentMusic = name == "GMGEO1" ? "GMGEO" : name;
	int loops = -1;
	if ((name == "GMSTORY" || name == "GMWIN" || name == "GMLOSE") && !Options::musicAlwaysLoop)
		loops = 0;
	// A random pick that matches nothing plays the silent track, while a missing exact name gives
	// null and starts nothing.
	Music *track = random ? getRandomMusic(name) : getMusic(name);
	if (track != nullptr)
		track->play(loops);
}

Sound *ResourcePack::getSound(const std::string &bank, int index) const
{
	if (Options::audioMuted)
		return _muteSound.get();
	SoundBank *sounds = getSoundSet(bank);
	return sounds == nullptr ? nullptr : sounds->getSound(index);
}

void ResourcePack::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	for (auto &font : _fonts)
		font.second->setPalette(colors, firstcolor, ncolors);
	for (auto &surface : _surfaces)
	{
		if (!endsWith(surface.first, "LBM"))
			surface.second->setPalette(colors, firstcolor, ncolors);
	}
	for (auto &set : _sets)
		set.second->setPalette(colors, firstcolor, ncolors);
}

}
