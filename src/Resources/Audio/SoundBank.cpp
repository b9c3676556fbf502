#include "SoundBank.h"
#include "CatFile.h"
#include "Sound.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"

namespace Orvane
{

namespace
{
	const size_t WAV_HEADER_SIZE = 44;
	const uint32_t SOURCE_RATE = 8000;
	const uint32_t TARGET_RATE = 11025;
	/// About 8000 / 11025 in 16.16 fixed point: the input advance per output sample.
	const uint64_t RESAMPLE_STEP = 47554;

	uint32_t get32(const std::vector<uint8_t> &v, size_t at)
	{
		return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
	}

	void put32(std::vector<uint8_t> &v, size_t at, uint32_t x)
	{
		for (int i = 0; i < 4; ++i)
			v[at + i] = static_cast<uint8_t>(x >> (8 * i));
	}

	void append32(std::vector<uint8_t> &v, uint32_t x)
	{
		for (int i = 0; i < 4; ++i)
			v.push_back(static_cast<uint8_t>(x >> (8 * i)));
	}

	void append16(std::vector<uint8_t> &v, uint16_t x)
	{
		v.push_back(static_cast<uint8_t>(x));
		v.push_back(static_cast<uint8_t>(x >> 8));
	}

	/// Nearest earlier sample, no filtering. The index is computed in 64 bits so that the loop
	/// ends for every input length.
	void resample(const uint8_t *in, size_t count, std::vector<uint8_t> &out)
	{
		for (uint64_t i = 0;; ++i)
		{
			const uint64_t source = (i * RESAMPLE_STEP) >> 16;
			if (source >= count)
				break;
			out.push_back(in[source]);
		}
	}

	void appendWavHeader(std::vector<uint8_t> &v, uint32_t dataLength)
	{
		v.insert(v.end(), {'R', 'I', 'F', 'F'});
		append32(v, dataLength + 36);
		v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
		append32(v, 16);
		append16(v, 1);
		append16(v, 1);
		append32(v, TARGET_RATE);
		append32(v, TARGET_RATE);
		append16(v, 1);
		append16(v, 8);
		v.insert(v.end(), {'d', 'a', 't', 'a'});
		append32(v, dataLength);
	}
}

SoundBank::SoundBank() = default;

SoundBank::~SoundBank() = default;

std::vector<uint8_t> SoundBank::convertEntry(std::vector<uint8_t> entry, bool wav)
{
	if (wav)
	{
		// Only a complete header is looked at; anything shorter goes to the decoder as it is.
		if (entry.size() < WAV_HEADER_SIZE || get32(entry, 24) != SOURCE_RATE)
			return entry;
		std::vector<uint8_t> out(entry.begin(), entry.begin() + WAV_HEADER_SIZE);
		put32(out, 24, TARGET_RATE);
		put32(out, 28, TARGET_RATE);
		resample(entry.data() + WAV_HEADER_SIZE, entry.size() - WAV_HEADER_SIZE, out);
		put32(out, 40, static_cast<uint32_t>(out.size() - WAV_HEADER_SIZE));
		return out;
	}
	// Raw entries: six-bit samples between a five-byte head and one trailing byte.
	if (entry.size() <= 6)
		return std::vector<uint8_t>();
	for (uint8_t &b : entry)
		b = static_cast<uint8_t>(b * 4);
	std::vector<uint8_t> samples;
	resample(entry.data() + 5, entry.size() - 6, samples);
	std::vector<uint8_t> out;
	out.reserve(WAV_HEADER_SIZE + samples.size());
	appendWavHeader(out, static_cast<uint32_t>(samples.size()));
	out.insert(out.end(), samples.begin(), samples.end());
	return out;
}

void SoundBank::loadCat(const std::string &path, bool wav)
{
	CatFile cat(path);
	if (cat.fail())
		throw Exception(path + " not found");
	for (uint32_t i = 0; i < cat.getAmount(); ++i)
	{
		Sound *sound = addSound(static_cast<int>(i));
		// A bad or empty entry leaves an empty sound under its number; the others still load.
		try
		{
			std::vector<uint8_t> data = convertEntry(*cat.load(i), wav);
			if (data.empty())
			{
				Log(LOG_WARNING) << path << ": sound " << i << " is empty";
				continue;
			}
			sound->loadMemory(data.data(), data.size());
		}
		catch (const Exception &e)
		{
			Log(LOG_WARNING) << path << ": sound " << i << " left empty: " << e.what();
		}
	}
}

Sound *SoundBank::getSound(int index) const
{
	auto it = _sounds.find(index);
	return it != _sounds.end() ? it->second.get() : nullptr;
}

Sound *SoundBank::addSound(int index)
{
	std::unique_ptr<Sound> &slot = _sounds[index];
	slot = std::make_unique<Sound>();
	return slot.get();
}

}
