#include "Music.h"
#include <atomic>
#include <climits>
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_LEAK_CHECKS 1
#endif
#endif
#ifdef ORVANE_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace Orvane
{

namespace
{
	std::atomic<void (*)()> driverStop{nullptr};

	/// The mixer's MIDI loader keeps a copy of every file it is given and never frees it;
	/// sanitizer builds ignore that block so that our own leaks stay visible.
	template <typename Load>
	Mix_Music *loadTrack(Load load)
	{
#ifdef ORVANE_LEAK_CHECKS
		__lsan_disable();
		Mix_Music *music = load();
		__lsan_enable();
		return music;
#else
		return load();
#endif
	}
}

Music::Music() : _music(nullptr)
{
}

Music::~Music()
{
	if (!Options::audioMuted)
		stopAll();
	replace(nullptr);
}

void Music::replace(Mix_Music *music)
{
	if (_music != nullptr)
		Mix_FreeMusic(_music);
	_music = music;
}

void Music::setDriverStop(void (*stop)())
{
	driverStop = stop;
}

void Music::stopAll()
{
	if (void (*stop)() = driverStop.load())
	{
		SDL_LockAudio();
		stop();
		SDL_UnlockAudio();
	}
	Mix_HookMusic(nullptr, nullptr);
	Mix_HaltMusic();
}

void Music::loadFile(const std::string &path)
{
	// File names are UTF-8 on the platforms we build for: the path goes to SDL as it is.
	Mix_Music *music = loadTrack([&] { return Mix_LoadMUS(path.c_str()); });
	if (music == nullptr)
		throw Exception(path + ":" + Mix_GetError());
	replace(music);
}

void Music::loadMemory(const void *block, size_t length)
{
	if (length > static_cast<size_t>(INT_MAX))
		throw Exception("music data too large (" + std::to_string(length) + " bytes)");
	SDL_RWops *rw = SDL_RWFromConstMem(block, static_cast<int>(length));
	if (rw == nullptr)
		throw Exception(Mix_GetError());
	Mix_Music *music = loadTrack([&] { return Mix_LoadMUS_RW(rw); });
	SDL_FreeRW(rw);
	if (music == nullptr)
		throw Exception(Mix_GetError());
	replace(music);
}

void Music::play(int loops)
{
	if (Options::audioMuted)
		return;
	stopAll();
	if (_music != nullptr && Mix_PlayMusic(_music, loops) == -1)
	{
		Log(LOG_WARNING) << Mix_GetError();
	}
}

}
