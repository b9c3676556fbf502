#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "CatFile.h"

namespace Orvane
{

class Music;

/// The archive of General MIDI music: each entry is a compact stream of its own that is
/// turned into a Standard MIDI File in memory.
class GMCatFile : public CatFile
{
public:
	explicit GMCatFile(const std::string &path);
	~GMCatFile() override;

	/// A new track for the entry; silent past the last entry or when the entry cannot be
	/// converted (the reason is logged). A failure of the mixer to load the converted file
	/// throws its Exception.
	std::unique_ptr<Music> loadMIDI(uint32_t index);

	/// Converts one stream (without its name) to a Standard MIDI File. Throws Exception,
	/// prefixed with the name given, when the stream is malformed.
	static std::vector<uint8_t> convertToMidi(const uint8_t *data, size_t size, const std::string &name);
};

}
