#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <SDL.h>

namespace Orvane
{

class OplEmulator;

/// The Adlib music driver: one set of program-wide state (the song, 16 track slots, 12 voices,
/// tempo, volume, fade) and the functions that work on it. Songs play on two emulated OPL2
/// chips, the left channel and a slightly detuned right one, rendered in the mixer's music
/// hook on the audio thread. The main thread changes the state only while the hook is
/// removed, or with the audio device locked (the functions below that say so lock it).
class AdlibPlayer
{
public:
	/// Bytes of 16-bit stereo output between two ticks (about 1/70 s) at a mixer rate.
	static int bytesPerTick(int rate);
	/// Checks a song's layout; throws Exception naming the file when it is truncated or
	/// names a track slot that does not exist.
	static void checkSong(const uint8_t *block, size_t length, const std::string &fileName);

	/// One more user of the chips: creates both at the mixer rate unless they exist at it.
	/// Registers the driver's stop with the music player. Throws Exception for a bad rate.
	static void acquireChips(int rate);
	/// One user fewer; the last one destroys both chips (audio locked).
	static void releaseChips();
	static bool hasChips();
	/// The chips, or none while no track uses them.
	static OplEmulator *leftChip();
	static OplEmulator *rightChip();

	/// Starts a song (the block stays the caller's and must outlive the playing). Call it
	/// with the music hook removed.
	static void playSong(const uint8_t *block, size_t length);
	/// Sets the master and current volume (0 to 127 and a little beyond) and re-levels every voice.
	static void setVolume(int volume);
	/// Fades the song out over one tick per volume step (audio locked).
	static void fadeOut();
	/// Frees every voice and silences the 12 channels of both chips (audio locked).
	static void stopAll();
	/// Sets the current song to none and the playing flag to false (audio locked).
	static void clearSong();
	static bool isPlaying();

	/// The music volume (0 to 128) and the always-loop option as the audio thread sees them.
	/// The music player copies the options in at every song start; the options screen sets
	/// them when the player changes them.
	static void setMusicVolume(int volume);
	static void setAlwaysLoop(bool loop);

	/// Writes a register to the left chip and its counterpart to the right one.
	static void writeRegister(int reg, int value);
	/// One driver tick: the fade step, then a song step when the tempo says so.
	static void tick();
	/// The mixer's music hook: fills the stream (16-bit stereo) from both chips, ticking
	/// the driver every bytesPerTick bytes.
	static void mixerHook(void *userData, Uint8 *stream, int length);
};

}
