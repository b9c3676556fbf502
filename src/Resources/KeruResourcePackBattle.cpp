/*
 * Loads what the battle screens need into the pack: sprite sets, unit frames, voxel data, palettes
 * and pictures, each stored by name. Several steps may write the same name, and the later one
 * wins, so their order decides which file is used. Required files go through findDataFile, while
 * optional ones are located and tested first. The soldiers' hair is recoloured at the end, once
 * their frames have been loaded.
 */
#include "KeruResourcePack.h"
#include <algorithm>
#include <cctype>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "HairBleach.h"
#include "Rules/MapDataSet.h"

namespace Orvane
{

namespace
{

// Gives the upper-case names that lookups and the comparisons below expect, whatever case the
// listed file has.
std::string upper(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return text;
}

struct FixedSet
{
	const char *folder, *name;
	int width, height;
};

const FixedSet battleSets[] = {
	{"UFOGRAPH/", "SPICONS.DAT", 32, 24}, {"UFOGRAPH/", "CURSOR.PCK", 32, 40}, {"UFOGRAPH/", "SMOKE.PCK", 32, 40},
	{"UFOGRAPH/", "HIT.PCK", 32, 40},     {"UFOGRAPH/", "X1.PCK", 128, 64},    {"UFOGRAPH/", "MEDIBITS.DAT", 52, 58},
	{"UFOGRAPH/", "DETBLOB.DAT", 16, 16}, {"TERRAIN/", "BLANKS.PCK", 32, 40}};

}

void KeruResourcePack::loadBattlescapeResources()
{
	for (const FixedSet &fixed : battleSets)
	{
		const std::string name = fixed.name;
		const std::string folder = fixed.folder;
		// The battle screen draws blank launch and psi buttons without them.
		if (name == "SPICONS.DAT" && PlatformFiles::locateDataFile(folder + name).empty())
			continue;
		const std::string path = PlatformFiles::findDataFile(folder + name);
		SpriteSet *set = addSpriteSet(name, fixed.width, fixed.height);
		// The ending decides the loader. Cutting three characters keeps the dot, so "CURSOR.PCK"
		// gives "CURSOR." and then "CURSOR.TAB".
		if (name.substr(name.size() - 3) == "PCK")
			set->loadPck(path, PlatformFiles::findDataFile(folder + name.substr(0, name.size() - 3) + "TAB"));
		else
			set->loadDat(path);
	}

	const std::string units = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder("UNITS/"));
	for (const std::string &file : PlatformFiles::listFolder(units, "PCK"))
	{
		const std::string name = upper(file);
		// BIGOBS.PCK has frames 48 pixels high; the other sets of this folder use 40.
		SpriteSet *set = addSpriteSet(name, 32, name == "BIGOBS.PCK" ? 48 : 40);
		// Cut from the name as listed, not from the upper-case one, so the TAB file is asked for
		// in the same case as its PCK file.
		const std::string stem = file.substr(0, file.size() - 3);
		set->loadPck(units + file, PlatformFiles::findDataFile("UNITS/" + stem + "TAB"));
	}

	// The first release of the data lacks frames that the battle needs.
	if (SpriteSet *gnash = getSpriteSet("GNASH.PCK"))
	{
		if (gnash->getFrame(225) == nullptr)
		{
			Log(LOG_FATAL) << "Version 1.0 data detected";
			throw Exception("Invalid GNASH.PCK, please patch your KERU data to the latest version");
		}
	}

	MapDataSet::loadLOFTEMPS(PlatformFiles::findDataFile("GEODATA/LOFTEMPS.DAT"), _voxelData);

	addSurface("TAC00.SCR", 320, 200)->loadScr(PlatformFiles::findDataFile("UFOGRAPH/TAC00.SCR"));

	// D2.LBM stands twice, so the third and fourth palettes are equal. Where D0.LBM exists, its
	// colours replace the PAL_BATTLESCAPE made by loadPalettes; without it that palette stays.
	const char *const lbms[] = {"D0.LBM", "D1.LBM", "D2.LBM", "D2.LBM"};
	const char *const palettes[] = {"PAL_BATTLESCAPE", "PAL_BATTLESCAPE_1", "PAL_BATTLESCAPE_2", "PAL_BATTLESCAPE_3"};
	for (int i = 0; i < 4; ++i)
	{
		const std::string path = PlatformFiles::locateDataFile(std::string("UFOGRAPH/") + lbms[i]);
		if (!PlatformFiles::fileExists(path))
			continue;
		Surface picture(1, 1);
		picture.loadImage(path);
		const SDL_Palette *colors = picture.getSurface()->format->palette;
		if (colors == nullptr)
			throw Exception(path + ": not a picture of palette colours");
		// Starts zeroed, so a picture with fewer than 256 colours leaves the remaining entries at
		// zero.
		SDL_Color all[256] = {};
		for (int c = 0; c < 256 && c < colors->ncolors; ++c)
			all[c] = colors->colors[c];
		auto palette = std::make_unique<Palette>();
		palette->setColors(all);
		_palettes[palettes[i]] = std::move(palette);
	}

	const char *const optional[] = {"TAC01.SCR",   "DETBORD.PCK",  "DETBORD2.PCK", "ICONS.PCK",
									"MEDIBORD.PCK", "SCANBORD.PCK", "UNIBORD.PCK"};
	for (const std::string name : optional)
	{
		const std::string path = PlatformFiles::locateDataFile("UFOGRAPH/" + name);
		if (PlatformFiles::fileExists(path))
			addSurface(name, 320, 200)->loadSpk(path);
	}

	const std::string ufograph = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder("UFOGRAPH/"));
	for (const std::string &file : PlatformFiles::listFolder(ufograph, "BDY"))
	{
		// Stores each BDY picture under the name of its counterpart: MAN_0.BDY becomes MAN_0.SPK,
		// TAC01.BDY becomes TAC01.SCR and DETBORD.BDY becomes DETBORD.PCK. It so replaces an
		// optional picture of that name loaded above.
		std::string name = upper(file);
		const std::string stem = name.substr(0, name.size() - 3);
		if (name.compare(0, 3, "MAN") == 0)
			name = stem + "SPK";
		else if (name == "TAC01.BDY")
			name = stem + "SCR";
		else
			name = stem + "PCK";
		addSurface(name, 320, 200)->loadBdy(ufograph + file);
	}
	// Comes after the BDY files, so an SPK file takes precedence over a MAN picture of the same
	// name.
	for (const std::string &file : PlatformFiles::listFolder(ufograph, "SPK"))
		addSurface(upper(file), 320, 200)->loadSpk(ufograph + file);

	SpriteSet *soldiers = getSpriteSet("KERU_1.PCK");
	if (Options::battleHairBleach && soldiers != nullptr)
	{
		// The ranges are half-open: rows 6 to 8 change colours from 102 up, while in row 9 colour
		// 102 stays and 103 is the first to change. The mods' sprites load later, so their frames
		// are not recoloured.
		const HairBleach above101(101), above102(102);
		for (int i = 32; i <= 47; ++i)
		{
			if (Surface *frame = soldiers->getFrame(i))
			{
				above101.apply(*frame, 0, 6, frame->getWidth(), 9);
				above102.apply(*frame, 0, 9, frame->getWidth(), 10);
			}
		}
		for (int i = 264; i <= 266; ++i)
		{
			if (Surface *frame = soldiers->getFrame(i))
				above102.apply(*frame, 11, 0, 20, 24);
		}
	}
}

}
