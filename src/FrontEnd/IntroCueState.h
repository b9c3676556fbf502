#pragma once
#include <cstdint>

namespace Orvane
{

class Music;
class ResourcePack;
class Sound;

/// The introduction's cue table and where the film has got to in it: before each frame the
/// cues due by then start the intro music, change the frame delay or play sound effects.
class IntroCueState
{
public:
	/// One cue: before the frame after `frame` frames have been shown, run `command`.
	struct Cue
	{
		uint16_t frame;
		uint16_t command;
	};
	/// Where a sound cue finds its sound, and how loud it plays (0 to 128).
	struct SoundEntry
	{
		const char *bank;
		int index;
		int volume;
	};
	static constexpr int CueCount = 131;
	static constexpr int SoundCount = 26;
	static constexpr int SoundTables = 3;
	/// The cues in frame order, ended by the pair (65535, 0xFFFF).
	static const Cue CUES[CueCount + 1];
	/// A sound cue tries the first table, then the second, then the third.
	static const SoundEntry SOUNDS[SoundTables][SoundCount];

	explicit IntroCueState(ResourcePack *pack);

	/// Runs every cue not yet run whose frame is at most frameNumber, the frames shown so far.
	void run(int frameNumber);

	int getNextCue() const { return _next; }
	/// The music track started last, or none.
	Music *getMusic() const { return _music; }
	/// The sound played last, or none.
	Sound *getSound() const { return _sound; }

private:
	ResourcePack *_pack;
	Music *_music = nullptr;
	Sound *_sound = nullptr;
	int _next = 0;

	void runCue(int position, int command);
	void playSound(int position, int cue);
};

}
