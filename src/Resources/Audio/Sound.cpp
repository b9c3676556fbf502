/*
 * Owns one decoded mixer chunk. Both loaders decode first and hand over through replace(), so a
 * failed load throws and leaves the old sound playable.
 */
#include "Sound.h"
#include <climits>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"

namespace Orvane
{

Sound::Sound() : _sound(nullptr)
{
}

Sound::~Sound()
{
	replace(nullptr);
}

void Sound::replace(Mix_Chunk *chunk)
{
	// SDL_mixer halts any channel still playing the chunk before freeing it.
	if (_sound != nullptr)
		Mix_FreeChunk(_sound);
	_sound = chunk;
}

void Sound::load(const std::string &path)
{
	// File names are UTF-8 on the platforms we build for: the path goes to SDL as it is.
	SDL_RWops *rw = SDL_RWFromFile(path.c_str(), "rb");
	// The 1 makes the mixer close rw, even when decoding fails.
	Mix_Chunk *chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
	if (chunk == nullptr)
		throw Exception(path + ":" + Mix_GetError());
	replace(chunk);
}

void Sound::loadMemory(const void *block, size_t length)
{
	// SDL takes the size as an int, so the cast below needs this bound.
	if (length > static_cast<size_t>(INT_MAX))
		throw Exception("sound data too large (" + std::to_string(length) + " bytes)");
	SDL_RWops *rw = SDL_RWFromConstMem(block, static_cast<int>(length));
	Mix_Chunk *chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
	if (chunk == nullptr)
		throw Exception(Mix_GetError());
	replace(chunk);
}

int Sound::play(int channel) const
{
	if (Options::audioMuted || _sound == nullptr)
		return 0;
	// Zero extra loops, and -1 for no time limit.
	const int used = Mix_PlayChannelTimed(channel, _sound, 0, -1);
	if (used == -1)
	{
		Log(LOG_WARNING) << Mix_GetError();
		return 0;
	}
	return used;
}

}
