#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "ResourcePack.h"

namespace Orvane
{

class CatFile;
class ExtraSounds;
class ExtraSprites;
class GMCatFile;

/// The resource pack filled from the DOS-era data below the data folder: palettes, fonts,
/// pictures, sprite sets, the globe, music, sound banks and the battle data, then the
/// mods' extra sprites and sounds. Throws Exception when a required file cannot be read.
class KeruResourcePack : public ResourcePack
{
public:
	using ExtraSpritesList = std::vector<std::pair<std::string, ExtraSprites *>>;
	using ExtraSoundsList = std::vector<std::pair<std::string, ExtraSounds *>>;

	KeruResourcePack(const ExtraSpritesList &extraSprites, const ExtraSoundsList &extraSounds);
	~KeruResourcePack() override;

	/// One track of the given format (numbered as the option preferredMusic numbers them),
	/// or none when that format has no such track here. Never throws: a track that fails
	/// to load is logged and none is returned. The archives may be none.
	static std::unique_ptr<Music> loadMusic(int format, const std::string &name, int catEntry, float factor,
							CatFile *adlibCat, CatFile *aintroCat, GMCatFile *gmCat);
	/// A listed file that the picture loader reads, judged by its last four characters.
	static bool isImageFile(const std::string &name);
	/// Throws Exception naming the entry when a mod's file or folder path could leave the
	/// data folder: an absolute path or one with a ".." component.
	static void checkModPath(const std::string &path, const std::string &entry);

private:
	void loadPalettes();
	void loadFonts();
	void loadGeoscapePictures();
	void loadGeoscapeSpriteSets();
	void loadGlobe();
	void loadMusicTracks();
	void loadSoundBanks();
	void setInterfaceSounds();
	/// The sounds handed to the buttons and windows, taken back when the pack goes.
	Sound *_interfaceSounds[4] = {nullptr, nullptr, nullptr, nullptr};
	void loadBattlescapeResources();
	void repairPictures();
	void loadExtraSprites(const ExtraSpritesList &extraSprites);
	void copyHandObjects();
	void loadExtraSounds(const ExtraSoundsList &extraSounds);

	/// Stores a new surface under the name, in place of any stored before, and returns it.
	Surface *addSurface(const std::string &name, int width, int height);
	SpriteSet *addSpriteSet(const std::string &name, int width, int height);
};

}
