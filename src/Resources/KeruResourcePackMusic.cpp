#include "KeruResourcePack.h"
#include <memory>
#include "Audio/AdlibMusic.h"
#include "Audio/CatFile.h"
#include "Audio/GMCatFile.h"
#include "Audio/Music.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"

namespace Orvane
{

namespace
{

struct Track
{
	const char *name;
	int catEntry;
	float factor;
};

/// The tracks the game asks for by name, with their entry in both music archives and the
/// loudness of their Adlib form.
const Track tracks[] = {
	{"GMDEFEND", 3, 0.76f}, {"GMENBASE", 6, 0.83f}, {"GMGEO1", 0, 1.19f},   {"GMGEO2", 18, 1.0f},
	{"GMINTER", 2, 0.74f},  {"GMINTRO1", 19, 0.8f}, {"GMINTRO2", 20, 0.8f}, {"GMINTRO3", 21, 0.8f},
	{"GMLOSE", 10, 1.0f},   {"GMMARS", 9, 0.92f},   {"GMNEWMAR", 8, 0.81f}, {"GMSTORY", 12, 1.0f},
	{"GMTACTIC", 17, 1.14f}, {"GMWIN", 11, 0.84f}};

/// Tracks that only a player's own music files can supply.
const char *const extraTracks[] = {"GMGEO3",    "GMGEO4",    "GMGEO5",    "GMGEO6",    "GMGEO7",
								   "GMGEO8",    "GMGEO9",    "GMTACTIC2", "GMTACTIC3", "GMTACTIC4",
								   "GMTACTIC5", "GMTACTIC6", "GMTACTIC7", "GMTACTIC8", "GMTACTIC9"};

const int AdlibFormat = 6;
const int MidiFormat = 7;

/// The file extension of each music format.
const std::string &extension(int format)
{
	static const std::string extensions[] = {"", "flac", "ogg", "mp3", "mod", "wav", "", "mid"};
	return extensions[format];
}

/// The order in which the formats are tried: the preferred one first.
std::vector<int> formatOrder()
{
	return {Options::preferredMusic, 1, 2, 3, 4, 5, 6, 7};
}

std::unique_ptr<Music> loadMusicFile(const std::string &name, int format)
{
	const std::string path = PlatformFiles::locateDataFile("SOUND/" + name + "." + extension(format));
	if (!PlatformFiles::fileExists(path))
		return nullptr;
	auto track = std::make_unique<Music>();
	track->loadFile(path);
	return track;
}

}

std::unique_ptr<Music> KeruResourcePack::loadMusic(int format, const std::string &name, int catEntry, float factor, CatFile *adlibCat,
								   CatFile *aintroCat, GMCatFile *gmCat)
{
	// Numbers outside the table name no format.
	if (format < 0 || format > MidiFormat)
		return nullptr;
	try
	{
		if (format == AdlibFormat)
		{
			// An archive with no entries (empty, or too short for its table) gives the next
			// format its turn instead of a silent track.
			if (adlibCat == nullptr || adlibCat->getAmount() == 0 || Options::audioBitDepth != 16)
				return nullptr;
			auto track = std::make_unique<AdlibMusic>(factor);
			// The songs past the main archive's last are the film's, in the second archive.
			CatFile *cat = adlibCat;
			uint32_t entry = static_cast<uint32_t>(catEntry);
			if (entry >= adlibCat->getAmount())
			{
				if (aintroCat == nullptr)
					return track;
				cat = aintroCat;
				entry -= adlibCat->getAmount();
			}
			const auto block = cat->load(entry, true);
			// The table's size, as the song's own layout expects; never past the block read.
			size_t size = cat->getObjectSize(entry);
			if (!block)
				size = 0;
			else if (size > block->size())
				size = block->size();
			track->loadMemory(block ? block->data() : nullptr, size);
			return track;
		}
		if (format == MidiFormat)
		{
			if (gmCat != nullptr)
				return gmCat->loadMIDI(static_cast<uint32_t>(catEntry));
			return loadMusicFile(name, format);
		}
		return loadMusicFile(name, format);
	}
	catch (const std::exception &e)
	{
		Log(LOG_INFO) << e.what();
		return nullptr;
	}
}

void KeruResourcePack::loadMusicTracks()
{
	std::unique_ptr<CatFile> adlib, aintro;
	std::unique_ptr<GMCatFile> gm;
	const std::string adlibPath = PlatformFiles::locateDataFile("SOUND/ADLIB.CAT");
	if (PlatformFiles::fileExists(adlibPath))
		adlib = std::make_unique<CatFile>(adlibPath);
	const std::string aintroPath = PlatformFiles::locateDataFile("SOUND/AINTRO.CAT");
	if (PlatformFiles::fileExists(aintroPath))
		aintro = std::make_unique<CatFile>(aintroPath);
	const std::string gmPath = PlatformFiles::locateDataFile("SOUND/GM.CAT");
	if (PlatformFiles::fileExists(gmPath))
		gm = std::make_unique<GMCatFile>(gmPath);

	const std::vector<int> order = formatOrder();
	for (const Track &t : tracks)
	{
		std::unique_ptr<Music> track;
		for (int format : order)
		{
			track = loadMusic(format, t.name, t.catEntry, t.factor, adlib.get(), aintro.get(), gm.get());
			if (track != nullptr)
				break;
		}
		if (!track)
			throw Exception(std::string(t.name) + " not found");
		_musics[t.name] = std::move(track);
	}
	adlib.reset();
	aintro.reset();
	gm.reset();

	for (const char *name : extraTracks)
	{
		for (int format : order)
		{
			if (std::unique_ptr<Music> track = loadMusic(format, name, 0, 0.0f, nullptr, nullptr, nullptr))
			{
				_musics[name] = std::move(track);
				break;
			}
		}
	}
}

}
