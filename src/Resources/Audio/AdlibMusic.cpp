/*
 * Keeps the checked bytes of one Adlib song and plays them through the shared AdlibPlayer driver,
 * which reads them by a pointer into _song while the mixer calls its hook.
 */
#include "AdlibMusic.h"
#include "AdlibPlayer.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"

namespace Orvane
{

AdlibMusic::AdlibMusic(float volume) : _volume(volume)
{
	AdlibPlayer::acquireChips(Options::audioSampleRate);
}

AdlibMusic::~AdlibMusic()
{
	if (!Options::audioMuted)
		Music::stopAll();
	// The driver must forget its pointer before _song is freed with this object.
	AdlibPlayer::clearSong();
	AdlibPlayer::releaseChips();
}

void AdlibMusic::loadMemory(const void *block, size_t length)
{
	const uint8_t *bytes = static_cast<const uint8_t *>(block);
	if (bytes == nullptr || length == 0)
	{
		// No entry for the track: it stays without a song, and plays silence.
		_song.clear();
		return;
	}
	AdlibPlayer::checkSong(bytes, length, "Adlib song");
	_song.assign(bytes, bytes + length);
}

void AdlibMusic::loadFile(const std::string &path)
{
	const std::string data = PlatformFiles::readFile(path);
	const uint8_t *bytes = reinterpret_cast<const uint8_t *>(data.data());
	// Checked before the copy: when this throws, the song held so far is kept.
	AdlibPlayer::checkSong(bytes, data.size(), path);
	_song.assign(bytes, bytes + data.size());
}

void AdlibMusic::play(int)
{
	if (Options::audioMuted)
		return;
	Music::stopAll();
	AdlibPlayer::setMusicVolume(Options::musicVolume);
	AdlibPlayer::setAlwaysLoop(Options::musicAlwaysLoop);
	AdlibPlayer::playSong(_song.empty() ? nullptr : _song.data(), _song.size());
	// The fraction is cut off: a _volume of 0.5 gives 63.
	AdlibPlayer::setVolume(static_cast<int>(_volume * 127));
	Mix_HookMusic(AdlibPlayer::mixerHook, this);
}

}
