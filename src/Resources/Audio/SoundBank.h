#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{

class Sound;

/// A numbered set of sounds loaded from one archive: one sound per entry, an empty one for an
/// entry that cannot be decoded. Mods may add further numbers.
class SoundBank
{
public:
	SoundBank();
	~SoundBank();
	SoundBank(const SoundBank &) = delete;
	SoundBank &operator=(const SoundBank &) = delete;

	/// Loads every entry of the archive, as WAV files or as raw 8000 Hz samples.
	/// Throws Exception with the path followed by " not found" when it does not open.
	void loadCat(const std::string &path, bool wav);
	/// The sound under the index; none when the bank has no such index.
	Sound *getSound(int index) const;
	/// Stores a new empty sound under the index, in place of any sound there.
	Sound *addSound(int index);

	/// The WAV image decoded for one entry: an 8000 Hz WAV entry is resampled to 11025 Hz,
	/// other WAV entries pass unchanged; a raw entry becomes 11025 Hz 8-bit mono WAV data.
	/// Empty when there is nothing to decode.
	static std::vector<uint8_t> convertEntry(std::vector<uint8_t> entry, bool wav);

private:
	std::map<int, std::unique_ptr<Sound>> _sounds;
};

}
