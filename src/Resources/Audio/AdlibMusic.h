#pragma once
#include "Music.h"
#include <cstdint>
#include <vector>

namespace Orvane
{

/// A music track that is an Adlib song, rendered by the Adlib driver on the emulated chips.
/// The chips live while any such track exists.
class AdlibMusic : public Music
{
public:
	/// A track without a song, at the given loudness (1 = the driver's full volume of 127).
	/// Readies the driver's chips at the option audioSampleRate.
	explicit AdlibMusic(float volume);
	/// Stops all music (unless audio is muted) and lets go of the chips.
	~AdlibMusic() override;
	/// Keeps a copy of the song (none for an empty block: the track stays silent); throws
	/// Exception when its layout is broken.
	void loadMemory(const void *block, size_t length) override;
	/// Reads the song from a file; throws Exception with the path + " not found" when it
	/// does not open, or naming the file when its layout is broken.
	void loadFile(const std::string &path) override;
	/// Starts the song on the driver (the loop count is not used: the option
	/// musicAlwaysLoop decides). Nothing while audio is muted.
	void play(int loops) override;

private:
	float _volume;
	std::vector<uint8_t> _song;
};

}
