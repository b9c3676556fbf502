#pragma once
#include <cstddef>
#include <string>
#include <SDL_mixer.h>

namespace Orvane
{

/// One music track played by the mixer's music player. A track that was never loaded is
/// silent: playing it stops other music and plays nothing. Kinds of music that render
/// themselves derive from it and replace its operations.
class Music
{
public:
	Music();
	/// Stops all music (unless audio is muted) and frees the track.
	virtual ~Music();
	/// Loads the track from a memory image; the caller may free the block afterwards.
	/// Throws Exception with the mixer's error.
	virtual void loadMemory(const void *block, size_t length);
	/// Loads the track from a file; throws Exception with the path, ":" and the mixer's error.
	virtual void loadFile(const std::string &path);
	/// Plays the track: -1 for ever, 0 once. Nothing while audio is muted.
	virtual void play(int loops);

	Music(const Music &) = delete;
	Music &operator=(const Music &) = delete;

	/// Stops whatever music plays: the driver of self-rendered music first (with the audio
	/// device locked, as its state is shared with the mixer thread), then the mixer's music
	/// hook and the mixer's own music.
	static void stopAll();
	/// The function that silences the self-rendering music driver; none until one registers.
	static void setDriverStop(void (*stop)());

private:
	Mix_Music *_music;

	void replace(Mix_Music *music);
};

}
