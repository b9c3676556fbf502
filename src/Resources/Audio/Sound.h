#pragma once
#include <cstddef>
#include <string>
#include <SDL_mixer.h>

namespace Orvane
{

/// One sound effect held by the mixer. An empty sound is valid everywhere and plays nothing.
class Sound
{
public:
	Sound();
	~Sound();
	Sound(const Sound &) = delete;
	Sound &operator=(const Sound &) = delete;

	/// Decodes a sound file; throws Exception with the path, ":" and the mixer's error.
	void load(const std::string &path);
	/// Decodes a WAV image in memory; the sound keeps its own copy of the samples.
	void loadMemory(const void *block, size_t length);
	/// Plays the sound once on the channel (-1: any free one) and returns the channel used;
	/// 0 while audio is muted, for an empty sound or when the mixer refuses.
	int play(int channel = -1) const;

	bool empty() const { return _sound == nullptr; }
	Mix_Chunk *getChunk() const { return _sound; }

private:
	Mix_Chunk *_sound;

	void replace(Mix_Chunk *chunk);
};

}
