/*
 * Applies the mods' sprite and sound entries to the sets already in the pack, entry by entry, so
 * that a later one can replace what an earlier one brought. Paths are checked before they are
 * used. A number that exists in the set is replaced in place, and a new one is in general shifted
 * by the entry's mod index to keep mods apart. A folder path feeds its files to consecutive
 * numbers, and a sprite sheet is cut into consecutive frames. The hand object set is also
 * duplicated here.
 */
#include "KeruResourcePack.h"
#include <algorithm>
#include <cctype>
#include "Audio/Sound.h"
#include "Audio/SoundBank.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "ExtraSounds.h"
#include "ExtraSprites.h"

namespace Orvane
{

namespace
{

// A trailing slash alone marks a folder; the disk is not asked. The test for empty comes first
// because back() on an empty string is undefined.
bool isFolder(const std::string &path)
{
	return !path.empty() && path.back() == '/';
}

/// The largest picture or frame side a mod may ask for.
const int MaxSide = 8192;

void loadFrameImage(Surface *frame, const std::string &path)
{
	frame->loadImage(path);
}

}

bool KeruResourcePack::isImageFile(const std::string &name)
{
	if (name.size() < 4)
		return false;
	std::string end = name.substr(name.size() - 4);
	std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	// "TIFF" has no dot because just four characters are compared: "a.tiff" ends in "TIFF".
	static const char *const kinds[] = {".BMP", ".LBM", ".IFF", ".PCX", ".GIF", ".PNG", ".TGA", ".TIF", "TIFF"};
	for (const char *kind : kinds)
	{
		if (end == kind)
			return true;
	}
	return false;
}

void KeruResourcePack::checkModPath(const std::string &path, const std::string &entry)
{
	// A mod names files relative to the data folder: it must not reach anything else.
	std::string p = path;
	// Backslashes count as separators too, so "a\..\b" is split in the same way as "a/../b".
	std::replace(p.begin(), p.end(), '\\', '/');
	bool escapes = !p.empty() && p[0] == '/';
	// A colon in second place marks a drive, as in "C:/x".
	if (p.size() >= 2 && p[1] == ':')
		escapes = true;
	size_t start = 0;
	while (!escapes && start <= p.size())
	{
		size_t end = p.find('/', start);
		if (end == std::string::npos)
			end = p.size();
		// The whole component has to be "..": "a/../b" is refused, while "a/b..c" passes because
		// its component is longer.
		if (p.compare(start, end - start, "..") == 0 && end - start == 2)
			escapes = true;
		start = end + 1;
	}
	if (escapes)
		throw Exception(entry + ": the path " + path + " leaves the data folder");
}

void KeruResourcePack::loadExtraSprites(const ExtraSpritesList &extraSprites)
{
	for (const auto &pair : extraSprites)
	{
		const std::string &name = pair.first;
		const ExtraSprites &entry = *pair.second;
		const std::string where = "extraSprites " + name;
		// Checks each path of the entry before any of its files is opened, so a bad path leaves
		// this entry wholly unapplied.
		for (const auto &file : entry.getSprites())
			checkModPath(file.second, where);
		// A zero subX or subY is allowed and means no subdivision. The upper bound keeps the frame
		// count within int: 8192 * 8192 is 67108864.
		const int width = entry.getWidth(), height = entry.getHeight();
		const int subX = entry.getSubX(), subY = entry.getSubY();
		if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide || subX < 0 || subY < 0 ||
			subX > MaxSide || subY > MaxSide)
			throw Exception(where + ": width, height, subX or subY out of range");

		if (entry.getSingleImage())
		{
			if (_surfaces.count(name) != 0)
			{
				Log(LOG_DEBUG) << "Adding/Replacing single image: " << name;
				_surfaces.erase(name);
			}
			else
			{
				Log(LOG_DEBUG) << "Creating new single image: " << name;
			}
			// A single image takes just the file numbered 0; other numbers of the entry are
			// ignored.
			auto file = entry.getSprites().find(0);
			const std::string path = file == entry.getSprites().end() ? "" : PlatformFiles::findDataFile(file->second);
			addSurface(name, width, height)->loadImage(path);
			continue;
		}

		// Both sides are needed to cut a sheet. With one of them zero, each file is a frame of its
		// own.
		const bool subdivide = subX != 0 && subY != 0;
		const int offset = entry.getModIndex();
		SpriteSet *set = getSpriteSet(name);
		// Tells the folder and sheet cases how to number new frames: as given in a set made by
		// this entry, but shifted in one that was there before. With an offset of 1000, a new
		// frame 3 becomes 1003, while an existing frame 3 is replaced under its own number.
		bool made = false;
		if (set == nullptr)
		{
			Log(LOG_DEBUG) << "Creating new surface set: " << name;
			set = subdivide ? addSpriteSet(name, subX, subY) : addSpriteSet(name, width, height);
			made = true;
		}
		else
		{
			Log(LOG_DEBUG) << "Adding/Replacing items in surface set: " << name;
		}
		if (subdivide)
		{
			Log(LOG_DEBUG) << "Subdividing into " << (height / subY) * (width / subX) << " frames.";
		}

		for (const auto &file : entry.getSprites())
		{
			const int start = file.first;
			const std::string &path = file.second;
			if (isFolder(path))
			{
				Log(LOG_DEBUG) << "Loading surface set from folder: " << path << " starting at frame: " << start;
				const std::string folder = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder(path));
				int n = start;
				for (const std::string &listed : PlatformFiles::listFolder(folder, ""))
				{
					// Other files take no number, so they leave no gap in the sequence.
					if (!isImageFile(listed))
						continue;
					// A picture that fails to load is logged and the folder goes on. The counter
					// moves after a successful load, so the next picture gets the same number.
					try
					{
						if (Surface *frame = set->getFrame(n))
						{
							Log(LOG_DEBUG) << "Replacing frame: " << n;
							loadFrameImage(frame, folder + listed);
						}
						else if (made)
						{
							loadFrameImage(set->addFrame(n), folder + listed);
						}
						else
						{
							Log(LOG_DEBUG) << "Adding frame: " << n + offset;
							loadFrameImage(set->addFrame(n + offset), folder + listed);
						}
						++n;
					}
					catch (const Exception &e)
					{
						Log(LOG_WARNING) << e.what();
					}
				}
			}
			else if (!subdivide)
			{
				const std::string found = PlatformFiles::findDataFile(path);
				if (Surface *frame = set->getFrame(start))
				{
					Log(LOG_DEBUG) << "Replacing frame: " << start;
					loadFrameImage(frame, found);
				}
				else
				{
					Log(LOG_DEBUG) << "Adding frame: " << start << ", using index: " << start + offset;
					loadFrameImage(set->addFrame(start + offset), found);
				}
			}
			else
			{
				Surface sheet(width, height);
				sheet.loadImage(PlatformFiles::findDataFile(path));
				// Cells are numbered from left to right, then downwards. A 64 by 80 sheet with 32
				// by 40 cells gives four frames, and the cell in row 1, column 0 is start + 2. A
				// remainder too small for a whole cell is dropped.
				int n = start;
				for (int r = 0; r < height / subY; ++r)
				{
					for (int c = 0; c < width / subX; ++c)
					{
						Surface *frame = set->getFrame(n);
						if (frame != nullptr)
						{
							Log(LOG_DEBUG) << "Replacing frame: " << n;
							// Clears the old picture, so that nothing of it remains where the blit
							// writes no pixel.
							SDL_FillRect(frame->getSurface(), nullptr, 0);
						}
						else if (made)
						{
							frame = set->addFrame(n);
						}
						else
						{
							Log(LOG_DEBUG) << "Adding frame: " << n + offset;
							frame = set->addFrame(n + offset);
						}
						// The negative offset slides the sheet until the cell's corner lies on the
						// frame's corner: row 1, column 0 of that sheet is drawn at (0, -40).
						sheet.blitShaded(frame, -c * subX, -r * subY, 0);
						++n;
					}
				}
			}
		}
	}
}

// Makes a second set with the same frame numbers and its own pixels, so that changing one set
// leaves the other as it is.
void KeruResourcePack::copyHandObjects()
{
	SpriteSet *source = getSpriteSet("HANDOB.PCK");
	if (source == nullptr)
	{
		Log(LOG_WARNING) << "UNITS/HANDOB.PCK not found: HANDOB2.PCK is not made";
		return;
	}
	SpriteSet *copy = addSpriteSet("HANDOB2.PCK", source->getWidth(), source->getHeight());
	for (const auto &frame : source->getFrames())
	{
		Surface *target = copy->addFrame(frame.first);
		// The palette goes over before the pixels, because an SDL blit between different palettes
		// would remap the colour numbers.
		if (const SDL_Palette *colors = frame.second->getSurface()->format->palette)
			target->setPalette(colors->colors, 0, std::min(colors->ncolors, 256));
		frame.second->blit(target);
	}
}

void KeruResourcePack::loadExtraSounds(const ExtraSoundsList &extraSounds)
{
	for (const auto &pair : extraSounds)
	{
		// Stands before the test for a muted game, so a bad path is reported whether or not sounds
		// are loaded.
		for (const auto &file : pair.second->getSounds())
			checkModPath(file.second, "extraSounds " + pair.first);
	}
	// Sounds cannot be decoded without an audio device; a muted game keeps no sounds.
	if (Options::audioMuted)
		return;
	for (const auto &pair : extraSounds)
	{
		const std::string &name = pair.first;
		const ExtraSounds &entry = *pair.second;
		const int offset = entry.getModIndex();
		SoundBank *bank = getSoundSet(name);
		if (bank == nullptr)
		{
			Log(LOG_DEBUG) << "Creating new sound set: " << name << ", this will likely have no in-game use.";
			auto created = std::make_unique<SoundBank>();
			bank = created.get();
			_sounds[name] = std::move(created);
		}
		else
		{
			Log(LOG_DEBUG) << "Adding/Replacing items in sound set: " << name;
		}
		for (const auto &file : entry.getSounds())
		{
			const int start = file.first;
			const std::string &path = file.second;
			if (isFolder(path))
			{
				Log(LOG_DEBUG) << "Loading sound set from folder: " << path << " starting at index: " << start;
				const std::string folder = PlatformFiles::withTrailingSeparator(PlatformFiles::findDataFolder(path));
				int i = start;
				for (const std::string &listed : PlatformFiles::listFolder(folder, ""))
				{
					// As with sprites, a file that fails is logged and leaves its number to the
					// next one. There is no filter by file ending here.
					try
					{
						// Looked up without the offset and added with it. A replacement is loaded
						// into the existing Sound object, so pointers handed out earlier, such as
						// those of the buttons, remain valid.
						if (Sound *sound = bank->getSound(i))
							sound->load(folder + listed);
						else
							bank->addSound(i + offset)->load(folder + listed);
						++i;
					}
					catch (const Exception &e)
					{
						Log(LOG_WARNING) << e.what();
					}
				}
			}
			else
			{
				const std::string found = PlatformFiles::findDataFile(path);
				if (Sound *sound = bank->getSound(start))
				{
					Log(LOG_DEBUG) << "Replacing index: " << start;
					sound->load(found);
				}
				else
				{
					Log(LOG_DEBUG) << "Adding index: " << start;
					bank->addSound(start + offset)->load(found);
				}
			}
		}
	}
}

}
