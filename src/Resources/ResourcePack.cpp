#include "ResourcePack.h"
#include "Audio/Sound.h"
#include "Audio/SoundBank.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"

namespace Orvane
{

namespace
{

template <typename T>
T *find(const std::map<std::string, T *> &table, const std::string &name)
{
	auto i = table.find(name);
	return i == table.end() ? nullptr : i->second;
}

template <typename T>
void deleteAll(std::map<std::string, T *> &table)
{
	for (auto &entry : table)
		delete entry.second;
	table.clear();
}

bool endsWith(const std::string &text, const std::string &end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}

ResourcePack::ResourcePack() : _muteSound(new Sound())
{
}

ResourcePack::~ResourcePack()
{
	deleteAll(_palettes);
	deleteAll(_surfaces);
	deleteAll(_sets);
	deleteAll(_sounds);
	delete _muteSound;
}

Palette *ResourcePack::getPalette(const std::string &name) const
{
	return find(_palettes, name);
}

Surface *ResourcePack::getSurface(const std::string &name) const
{
	return find(_surfaces, name);
}

SpriteSet *ResourcePack::getSurfaceSet(const std::string &name) const
{
	return find(_sets, name);
}

SoundBank *ResourcePack::getSoundSet(const std::string &name) const
{
	return find(_sounds, name);
}

Sound *ResourcePack::getSound(const std::string &set, int index) const
{
	if (Options::audioMuted)
		return _muteSound;
	SoundBank *bank = getSoundSet(set);
	return bank == nullptr ? nullptr : bank->getSound(index);
}

void ResourcePack::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	for (auto &entry : _surfaces)
	{
		if (!endsWith(entry.first, "LBM"))
			entry.second->setPalette(colors, firstcolor, ncolors);
	}
	for (auto &entry : _sets)
		entry.second->setPalette(colors, firstcolor, ncolors);
}

}
