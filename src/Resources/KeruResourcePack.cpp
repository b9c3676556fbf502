/*
 * Fills the maps of a resource pack in one pass driven by the constructor, from data files on disk
 * to objects stored by name. Later steps find the results of earlier ones through those names, so
 * the order of the calls is part of the design. Two helpers store a surface or sprite set in its
 * map first and return a plain pointer for the loading, while the map keeps ownership. A required
 * file that is absent or malformed ends the construction with an exception; optional ones are
 * tested for first or skipped with a warning.
 */
#include "KeruResourcePack.h"
#include <algorithm>
#include <cctype>
#include <yaml-cpp/yaml.h>
#include "Audio/SoundBank.h"
#include "Engine/Exception.h"
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Geoscape/GlobePolyline.h"
#include "Geoscape/LandPolygon.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

// Files listed from disk are stored under the upper-case name, so a lookup such as "GEOBORD.SCR"
// works whatever case the disk uses. The lambda takes unsigned char because std::toupper is
// undefined for negative values.
std::string upper(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return text;
}

/// The colours that the battle palette takes in place of the last sixteen of its source.
const Uint8 battleGreys[16][3] = {
	{140, 152, 148}, {132, 136, 140}, {116, 124, 132}, {108, 116, 124}, {92, 104, 108}, {84, 92, 100},
	{76, 80, 92}, {56, 68, 84}, {48, 56, 68}, {40, 48, 56}, {32, 36, 48}, {24, 28, 32},
	{16, 20, 24}, {8, 12, 16}, {3, 4, 8}, {3, 3, 6}};

/// The lines drawn over the globe in its detail mode, as longitude, latitude pairs:
/// -10 opens a line, -20 ends the table.
const double polylineTable[] = {
	-10, 1.18901, -0.412334, 1.23918, -0.425424, 1.213, -0.471239, 1.22828, -0.490874, 1.23482, -0.482147,
	1.30245, -0.541052, 1.29373, -0.608684, 1.35918, -0.61741, 1.38099, -0.53887, 1.41154, -0.530144,
	1.39626, -0.503964, 1.53153, -0.460331, 1.54025, -0.488692, 1.55116, -0.490874, 1.55334, -0.466876,
	1.60352, -0.469057, 1.59916, -0.488692, 1.67552, -0.517054, 1.69515, -0.475602, 1.61661, -0.386154,
	1.61225, -0.436332, 1.56861, -0.440696, 1.56425, -0.460331, 1.54243, -0.462512, 1.53589, -0.449422,
	1.55552, -0.373064,
	-10, 6.13047, -0.726493, 6.17628, -0.726493, 6.1501, -0.645772,
	-10, 6.25264, -0.759218, 0.0109083, -0.73522, 0.0567232, -0.741765,
	-10, 0.128718, -0.7614, 0.122173, -0.80067, 0.102538, -0.807215, 0.1309, -0.829031, 0.14399, -0.85303,
	0.111265, -0.863938, 0.0719948, -0.870483, 0.0501782, -0.885755,
	-10, 0.122173, -0.80067, 0.148353, -0.811578, 0.159261, -0.80067, 0.211621, -0.820305, 0.239983, -0.811578,
	0.239983, -0.794125,
	-10, 0.111265, -0.863938, 0.102538, -0.907571, 0.11781, -0.90539, 0.122173, -0.938114,
	-10, 0.139626, -0.959931, 0.181078, -0.953386,
	-10, 0.248709, -0.942478, 0.261799, -0.887936, 0.213803, -0.877028, 0.242164, -0.85303, 0.229074, -0.829031,
	0.1309, -0.829031,
	-10, 0.0458149, -0.109083, 0.0479966, -0.148353, 0.0654498, -0.185441, 0.0698132, -0.237801, 0.0981748,
	-0.244346, 0.122173, -0.224711, 0.17017, -0.222529, 0.231256, -0.235619, 0.257436, -0.211621, 0.19635,
	-0.113446, 0.176715, -0.126536, 0.148353, -0.0763582,
	-10, 0.438514, -0.554142, 0.436332, -0.383972, 0.595594, -0.383972, 0.628319, -0.410152,
	-10, 0.59123, -0.547597, 0.619592, -0.493056,
	-10, 0.283616, 0.4996, 0.349066, 0.495237, 0.349066, 0.434151, 0.362156, 0.469057, 0.407971, 0.440696,
	0.447241, 0.449422, 0.510509, 0.386154, 0.545415, 0.390517, 0.558505, 0.469057, 0.575959, 0.464694,
	-10, 5.36252, 0.580322, 5.27962, 0.523599, 5.34071, 0.449422, 5.27089, 0.386154, 5.26653, 0.283616, 5.14436,
	0.174533, 5.05491, 0.194168, 4.996, 0.14399, 5.01564, 0.0872665, 5.06364, 0.0763582, 5.06582, -0.0305433,
	5.18145, -0.0370882, 5.15527, -0.0698132, 5.2229, -0.0938114, 5.2578, -0.019635, 5.35816, -0.0327249,
	5.38652, -0.0741765,
	-10, 4.10152, -0.85303, 4.45059, -0.85303, 4.62512, -0.855211, 4.71893, -0.837758,
	-10, 5.116, -0.776672, 5.08545, -0.824668, 5.03309, -0.785398, 4.97419, -0.785398, 4.95019, -0.770127,
	-10, 3.82227, -1.21519, 3.82227, -1.05374, 4.01426, -0.977384, 3.95972, -0.949023,
	-10, 4.23897, -0.569414, 4.42659, -0.554142, 4.48113, -0.503964, 4.51386, -0.519235, 4.55531, -0.460331,
	4.59022, -0.455967,
	-10, 4.82584, -0.728675, 4.84983, -0.750492,
	-10, 4.8062, -0.81376, 4.82802, -0.80067,
	-10, 0.545415, -1.21955, 0.549779, -1.09738, 0.490874, -1.05156,
	-10, 0.488692, -1.04283, 0.490874, -0.981748, 0.569414, -0.933751, 0.554142, -0.909753, 0.698132, -0.863938,
	0.665407, -0.818123,
	-10, 0.693768, -0.763582, 0.857393, -0.730857,
	-10, 0.861756, -0.805033, 0.831213, -0.87921, 1.0472, -0.885755, 1.0712, -0.944659, 1.2021, -0.966476,
	1.34172, -0.951204, 1.39626, -0.885755, 1.53589, -0.857393, 1.71042, -0.872665, 1.72569, -0.909753,
	1.91986, -0.859575, 2.03767, -0.870483, 2.08131, -0.872665, 2.09658, -0.922843, 2.19693, -0.925025,
	2.23184, -0.86612, 2.34747, -0.842121, 2.32129, -0.785398, 2.28638, -0.783217, 2.27984, -0.73522,
	2.16857, -0.698132,
	-10, 1.88277, -0.375246, 1.8435, -0.407971, 1.77587, -0.370882, 1.73006, -0.386154, 1.72569, -0.423242,
	1.7017, -0.418879, 1.72569, -0.477784, 1.69515, -0.475602,
	-10, 1.59916, -0.488692, 1.55116, -0.490874,
	-10, 1.54025, -0.488692, 1.41154, -0.530144,
	-10, 1.35918, -0.61741, 1.28064, -0.687223, 1.40499, -0.737402, 1.39626, -0.785398, 1.4399, -0.78758,
	1.44644, -0.824668, 1.49662, -0.822486, 1.50753, -0.857393, 1.53589, -0.857393, 1.5817, -0.789761,
	1.67988, -0.746128, 1.8326, -0.724312, 1.95477, -0.7614, 1.95695, -0.785398, 2.09221, -0.815941,
	2.02022, -0.833395, 2.03767, -0.870483,
	-20};

// Compares within 0.001 instead of testing a double for equality. No longitude or latitude of the
// table comes near -10.
bool isOpener(double v)
{
	return v > -10.001 && v < -9.999;
}

}

// The order matters. The interface sounds are looked up in GEO.CAT, so the banks come first. Mods'
// entries follow the built-in data, which lets them replace it.
KeruResourcePack::KeruResourcePack(const ExtraSpritesList &extraSprites, const ExtraSoundsList &extraSounds)
{
	loadPalettes();
	loadFonts();
	loadGeoscapePictures();
	loadGeoscapeSpriteSets();
	loadGlobe();
	if (!Options::audioMuted)
	{
		loadMusicTracks();
		loadSoundBanks();
	}
	setInterfaceSounds();
	loadBattlescapeResources();
	// UNIBORD.PCK arrives with the battlescape resources, so the repair has to follow them. It
	// runs before the mods' sprites, so that a mod's own picture is not altered by row copies
	// meant for the original.
	repairPictures();
	Log(LOG_INFO) << "Loading extra resources from ruleset...";
	loadExtraSprites(extraSprites);
	// Copies HANDOB.PCK after the mods' sprites are in, so that the second set holds their frames
	// too.
	copyHandObjects();
	loadExtraSounds(extraSounds);
}

KeruResourcePack::~KeruResourcePack()
{
	// The widgets keep the interface sounds in statics; they must not outlive this pack. A
	// pack loaded since may have set its own, which stay.
	if (TextButton::soundPress == _interfaceSounds[0])
		TextButton::setSoundPress(nullptr);
	for (int i = 0; i < 3; ++i)
		if (Window::soundPopup[i] == _interfaceSounds[i + 1])
			Window::setSoundPopup(i, nullptr);
}

// Takes the plain pointer before the move, since the unique_ptr is null afterwards. The map owns
// the surface; storing under a name in use destroys the former surface, and pointers to that one
// become invalid.
Surface *KeruResourcePack::addSurface(const std::string &name, int width, int height)
{
	auto surface = std::make_unique<Surface>(width, height);
	Surface *added = surface.get();
	_surfaces[name] = std::move(surface);
	return added;
}

// Works as addSurface does: the map owns the set, and a set stored earlier under the same name is
// destroyed.
SpriteSet *KeruResourcePack::addSpriteSet(const std::string &name, int width, int height)
{
	auto set = std::make_unique<SpriteSet>(width, height);
	SpriteSet *added = set.get();
	_sets[name] = std::move(set);
	return added;
}

void KeruResourcePack::loadPalettes()
{
	const char *const names[] = {"PAL_GEOSCAPE", "PAL_BASESCAPE", "PAL_GRAPHS", "PAL_ALMANOR", "PAL_BATTLEPEDIA"};
	const std::string palettes = PlatformFiles::findDataFile("GEODATA/PALETTES.DAT");
	// Each palette of the file is 256 three-byte colours and six bytes more.
	int offset = 0;
	for (const char *name : names)
	{
		auto palette = std::make_unique<Palette>();
		Palette *added = palette.get();
		_palettes[name] = std::move(palette);
		added->loadDat(palettes, 256, offset);
		// 256 * 3 + 6 = 774, so the palettes start at 0, 774, 1548, 2322 and 3096.
		offset += 774;
	}

	auto backs = std::make_unique<Palette>();
	Palette *addedBacks = backs.get();
	_palettes["BACKPALS.DAT"] = std::move(backs);
	addedBacks->loadDat(PlatformFiles::findDataFile("GEODATA/BACKPALS.DAT"), 128);

	auto battle = std::make_unique<Palette>();
	Palette *addedBattle = battle.get();
	_palettes["PAL_BATTLESCAPE"] = std::move(battle);
	// 3096 is 4 * 774: the battle palette starts from the same data as PAL_BATTLEPEDIA, then has
	// its colours 240 to 255 replaced below.
	addedBattle->loadDat(palettes, 256, 3096);
	SDL_Color *greys = addedBattle->getColors(240);
	for (int i = 0; i < 16; ++i)
	{
		greys[i].r = battleGreys[i][0];
		greys[i].g = battleGreys[i][1];
		greys[i].b = battleGreys[i][2];
		greys[i].unused = 255;
	}
}

void KeruResourcePack::loadFonts()
{
	const std::string path = PlatformFiles::findDataFile("Language/Font.dat");
	YAML::Node doc;
	// YAML::BadFile derives from YAML::Exception, so its handler has to stand first; otherwise a
	// missing file would be reported as a parse error.
	try
	{
		doc = YAML::LoadFile(path);
	}
	catch (const YAML::BadFile &)
	{
		throw Exception(path + " not found");
	}
	catch (const YAML::Exception &e)
	{
		throw Exception(path + ": " + e.what());
	}
	const YAML::Node chars = doc["chars"];
	const YAML::Node fonts = doc["fonts"];
	if (!chars || !chars.IsScalar())
		throw Exception(path + ": \"chars\" is missing or not a text");
	if (!fonts || !fonts.IsSequence())
		throw Exception(path + ": \"fonts\" is missing or not a list");
	// The character list is one static shared by the fonts, and it is set before the first of them
	// is read.
	Font::charIndex = Language::utf8ToWide(chars.Scalar());
	for (const YAML::Node &entry : fonts)
	{
		// Indexing a scalar node by name would throw a YAML exception. An entry that is no map
		// gives a null node instead, which fails the scalar test below and is reported with the
		// path.
		const YAML::Node id = entry.IsMap() ? entry["id"] : YAML::Node();
		if (!id || !id.IsScalar())
			throw Exception(path + ": a font has no \"id\"");
		auto font = std::make_unique<Font>();
		font->loadFromYaml(entry, path);
		// Stored only after it has loaded. If two entries share an id, the later one replaces the
		// earlier.
		_fonts[id.Scalar()] = std::move(font);
	}
}

void KeruResourcePack::loadGeoscapePictures()
{
	addSurface("INTERWIN.DAT", 160, 556)->loadScr(PlatformFiles::findDataFile("GEODATA/INTERWIN.DAT"));

	const std::string geograph = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder("GEOGRAPH/"));
	for (const std::string &file : PlatformFiles::listFolder(geograph, "SCR"))
		addSurface(upper(file), 320, 200)->loadScr(geograph + file);
	for (const std::string &file : PlatformFiles::listFolder(geograph, "BDY"))
		addSurface(upper(file), 320, 200)->loadBdy(geograph + file);

	// The world map's background: the border picture tiled three by three, mirrored so
	// that the tiles meet seamlessly.
	Surface *geobord = getSurface("GEOBORD.SCR");
	// The tiling below reads this picture's pixels, so the pack cannot go on without it.
	if (geobord == nullptr)
		throw Exception(geograph + "GEOBORD.SCR not found");
	Surface *alt = addSurface("ALTGEOBORD.SCR", 768, 600);
	alt->lock();
	// Uses the left 256 of the picture's 320 columns and its full 200 rows: three tiles each way
	// make 768 by 600.
	for (int x = 0; x < 256; ++x)
	{
		for (int y = 0; y < 200; ++y)
		{
			const Uint8 p = geobord->getPixel(x, y);
			// The middle tile is upright and its neighbours are mirrored. Source column 0 lands at
			// 255, 256 and 767, and column 255 at 0, 511 and 512, so equal columns meet at both
			// seams. Rows work likewise: row 0 lands at 199, 200 and 599.
			const int xs[] = {255 - x, x + 256, 767 - x};
			const int ys[] = {199 - y, y + 200, 599 - y};
			for (int xi : xs)
			{
				for (int yi : ys)
					alt->setPixel(xi, yi, p);
			}
		}
	}
	alt->unlock();

	// The base information picture with room for one more row of stores.
	Surface *back07 = addSurface("ALTBACK07.SCR", 320, 200);
	// Read again from the file, so that the plain BACK07.SCR stays unchanged under its own name.
	back07->loadScr(PlatformFiles::findDataFile("GEOGRAPH/BACK07.SCR"));
	struct Move
	{
		int from, to, by;
	};
	// Each band of rows from "from" up to "to" is moved down by "by" rows. The lowest band has to
	// go first: the second writes rows 143 to 156, which include 152 to 156 of the first band's
	// source, and the third writes 119 to 142, which include 134 to 142 of the second's.
	const Move moves[] = {{172, 152, 4}, {147, 134, 9}, {132, 109, 10}};
	back07->lock();
	for (const Move &m : moves)
	{
		// Runs from the bottom row upwards because source and target overlap. In the first band
		// row 172 goes to 176 before row 168 is written over it; the other direction would copy
		// rows that had already been replaced.
		for (int y = m.from; y >= m.to; --y)
		{
			for (int x = 5; x <= 314; ++x)
				back07->setPixel(x, y + m.by, back07->getPixel(x, y));
		}
	}
	back07->unlock();

	for (const std::string &file : PlatformFiles::listFolder(geograph, "SPK"))
		addSurface(upper(file), 320, 200)->loadSpk(geograph + file);

	const std::string intro = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder("UFOINTRO/"));
	for (const std::string &file : PlatformFiles::listFolder(intro, "LBM"))
		addSurface(upper(file), 320, 200)->loadImage(intro + file);
}

void KeruResourcePack::loadGeoscapeSpriteSets()
{
	const char *const names[] = {"BASEBITS.PCK", "INTICON.PCK", "TEXTURE.DAT"};
	for (const std::string name : names)
	{
		// A PCK file is read together with the TAB file of the same stem: BASEBITS.PCK needs
		// BASEBITS.TAB. The DAT file has no such companion.
		const std::string base = name.substr(0, name.rfind('.'));
		if (name.substr(name.rfind('.') + 1) == "PCK")
		{
			addSpriteSet(name, 32, 40)->loadPck(PlatformFiles::findDataFile("GEOGRAPH/" + name),
												PlatformFiles::findDataFile("GEOGRAPH/" + base + ".TAB"));
		}
		else
		{
			addSpriteSet(name, 32, 32)->loadDat(PlatformFiles::findDataFile("GEOGRAPH/" + name));
		}
	}
	addSpriteSet("SCANG.DAT", 4, 4)->loadDat(PlatformFiles::findDataFile("GEODATA/SCANG.DAT"));
}

// Reads the land polygons from the world file, then cuts the flat table of numbers into one
// GlobePolyline for each opener.
void KeruResourcePack::loadGlobe()
{
	LandPolygon::readWorldFile(PlatformFiles::findDataFile("GEODATA/WORLD.DAT"), _polygons);

	const size_t size = sizeof(polylineTable) / sizeof(polylineTable[0]);
	size_t i = 0;
	// The limit of -19.999 lets openers and coordinates through and stops at the closing -20; the
	// size test bounds the walk as well.
	while (i < size && polylineTable[i] > -19.999)
	{
		if (!isOpener(polylineTable[i]))
		{
			++i;
			continue;
		}
		size_t end = i + 1;
		// Coordinates lie above -9.999, so this stops at the next opener as well as at the closing
		// -20.
		while (end < size && polylineTable[end] > -9.999)
			++end;
		// The opener is not counted and two numbers make a point. For "-10, 4.82584, -0.728675,
		// 4.84983, -0.750492" end is i + 5, which gives (5 - 1) / 2 = 2 points.
		const int points = static_cast<int>((end - i - 1) / 2);
		auto line = std::make_unique<GlobePolyline>(points);
		for (int j = 0; j < points; ++j)
		{
			line->setLongitude(j, polylineTable[i + 1 + 2 * j]);
			line->setLatitude(j, polylineTable[i + 2 + 2 * j]);
		}
		_polylines.push_back(std::move(line));
		// Leaves i on the next opener or the closing value, which the outer loop has to see for
		// itself.
		i = end;
	}
}

void KeruResourcePack::loadSoundBanks()
{
	loadedSoundFormat = 0;
	// Both lists follow the order of the banks: index 0 is the file for GEO.CAT and index 1 the
	// one for BATTLE.CAT. SOUND2.CAT therefore stands before SOUND1.CAT.
	const std::vector<std::string> wav = {"SAMPLE.CAT", "SAMPLE2.CAT"};
	const std::vector<std::string> raw = {"SOUND2.CAT", "SOUND1.CAT"};
	const std::vector<std::string> none;
	// The lists are tried from left to right and the first file that exists is taken. Without a
	// preference the empty list is passed over and the wav list is tried before the raw one.
	const std::vector<std::string> *candidates[] = {&none, &wav, &raw};
	if (Options::preferredSound == 1)
		candidates[0] = &wav;
	else if (Options::preferredSound == 2)
		candidates[1] = &raw;
	const char *const banks[] = {"GEO.CAT", "BATTLE.CAT"};
	for (int i = 0; i < 2; ++i)
	{
		// Each bank searches the candidates afresh, so the two may come from different lists;
		// loadedSoundFormat then tells the format of the bank loaded last.
		std::unique_ptr<SoundBank> bank;
		for (const std::vector<std::string> *list : candidates)
		{
			if (list->empty())
				continue;
			const std::string path = PlatformFiles::locateDataFile("SOUND/" + (*list)[i]);
			if (!PlatformFiles::fileExists(path))
				continue;
			const bool isWav = list != &raw;
			bank = std::make_unique<SoundBank>();
			bank->loadCat(path, isWav);
			loadedSoundFormat = isWav ? 1 : 2;
			break;
		}
		// Both banks are required. The message names the wav file even when the raw one was looked
		// for too.
		if (!bank)
			throw Exception(wav[i] + " not found");
		_sounds[banks[i]] = std::move(bank);
	}

	// This bank and SAMPLE3.CAT are optional: a missing file leaves no bank under the name and
	// raises no error.
	const std::string intro = PlatformFiles::locateDataFile("SOUND/INTRO.CAT");
	if (PlatformFiles::fileExists(intro))
	{
		auto bank = std::make_unique<SoundBank>();
		SoundBank *added = bank.get();
		_sounds["INTRO.CAT"] = std::move(bank);
		added->loadCat(intro, false);
	}
	const std::string sample3 = PlatformFiles::locateDataFile("SOUND/SAMPLE3.CAT");
	if (PlatformFiles::fileExists(sample3))
	{
		auto bank = std::make_unique<SoundBank>();
		SoundBank *added = bank.get();
		_sounds["SAMPLE3.CAT"] = std::move(bank);
		added->loadCat(sample3, true);
	}
}

void KeruResourcePack::setInterfaceSounds()
{
	// Sound 0 goes to the buttons and sounds 1 to 3 to the pop-ups 0 to 2. The pointers are
	// remembered so that the destructor can tell this pack's sounds from those that another pack
	// has set.
	for (int i = 0; i < 4; ++i)
		_interfaceSounds[i] = getSound("GEO.CAT", i);
	TextButton::setSoundPress(_interfaceSounds[0]);
	for (int i = 0; i < 3; ++i)
		Window::setSoundPopup(i, _interfaceSounds[i + 1]);
}

// Works in place, so the order of the loops counts: several rows serve as a source before they are
// overwritten. A missing picture costs a warning and nothing more.
void KeruResourcePack::repairPictures()
{
	// Stray rows of two pictures, moved or painted over with rows that are known clean.
	if (Surface *back06 = getSurface("BACK06.SCR"))
	{
		back06->lock();
		// Rows 91, 103 and so on to 187 take the row two below. This has to precede the next loop,
		// which overwrites row 177, the source for row 175.
		for (int y = 91; y < 199; y += 12)
			for (int x = 0; x <= 148; ++x)
				back06->setPixel(x, y, back06->getPixel(x, y + 2));
		// Stops at row 188, so the source row 199 is never a target.
		for (int y = 89; y < 199; y += 11)
			for (int x = 0; x <= 148; ++x)
				back06->setPixel(x, y, back06->getPixel(x, 199));
		// Moves rows 73 to 79 up by one, from the top down so that each is read before it is
		// replaced. Row 79 then takes row 81, passing over row 80.
		for (int y = 72; y <= 79; ++y)
			for (int x = 0; x <= 319; ++x)
				back06->setPixel(x, y, back06->getPixel(x, y == 79 ? 81 : y + 1));
		back06->unlock();
	}
	else
	{
		Log(LOG_WARNING) << "BACK06.SCR not found: its repair is skipped";
	}

	if (Surface *unibord = getSurface("UNIBORD.PCK"))
	{
		unibord->lock();
		// Row 30 is the pattern for rows 39, 49 and so on to 189. It must be read here, since the
		// last loop overwrites it.
		for (int y = 39; y < 199; y += 10)
			for (int x = 0; x <= 168; ++x)
				unibord->setPixel(x, y, unibord->getPixel(x, 30));
		// Rows 190, 181 and so on down to 46 take row 199; the next step would be 37, which the
		// condition leaves out.
		for (int y = 190; y > 37; y -= 9)
			for (int x = 0; x <= 168; ++x)
				unibord->setPixel(x, y, unibord->getPixel(x, 199));
		// Moves rows 22 to 29 down by eight, to 30 to 37, and fills the rows they leave with
		// colour 0. The two ranges do not overlap.
		for (int y = 37; y >= 30; --y)
		{
			for (int x = 0; x <= 319; ++x)
			{
				unibord->setPixel(x, y, unibord->getPixel(x, y - 8));
				unibord->setPixel(x, y - 8, 0);
			}
		}
		unibord->unlock();
	}
	else
	{
		Log(LOG_WARNING) << "UFOGRAPH/UNIBORD.PCK not found: its repair is skipped";
	}
}

}
