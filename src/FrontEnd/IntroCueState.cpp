/*
 * Steps through a fixed table of timed commands as the film advances. The caller passes the frame
 * count to run, which hands each due cue to runCue; there the command's number range decides
 * between a music track, a new frame delay and a sound effect. Sound cues go on to playSound,
 * which looks through three tables for a sound that the pack has. The index of the next cue only
 * moves forward, so one object serves one showing of the film.
 */
#include "IntroCueState.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Resources/Audio/Music.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Resources/Video/FlcPlayer.h"
#include <SDL_mixer.h>
#include <string>

namespace Orvane
{

namespace
{

// Commands share one number space: below SoundCount is a sound, M1 to M3 a track, and from
// DelayBase up a frame delay.
enum : uint16_t
{
	M1 = 0x200,
	M2 = 0x201,
	M3 = 0x202,
	DelayBase = 0x400
};

constexpr uint16_t D(int n)
{
	return static_cast<uint16_t>(DelayBase + n);
}

const char *const Intro = "INTRO.CAT";
const char *const Sample3 = "SAMPLE3.CAT";

}

// The frames must not decrease, because run stops at the first cue that is not due. Cues with the
// same frame run in table order. The closing pair lies at index CueCount, which run does not
// reach.
const IntroCueState::Cue IntroCueState::CUES[CueCount + 1] = {
	{0, M1}, {149, 17}, {173, 12}, {183, 14}, {205, 21}, {211, M2}, {211, D(7)}, {223, 7}, {250, 1}, {253, 1},
	{255, 1}, {257, 1}, {260, 1}, {261, 3}, {262, 1}, {264, 1}, {268, 1}, {270, 1}, {272, 5}, {272, 1},
	{274, 1}, {278, 1}, {280, 1}, {282, 8}, {282, 1}, {284, 1}, {286, 1}, {288, 1}, {290, 1}, {292, 6},
	{292, 1}, {296, 1}, {298, 1}, {300, 1}, {302, 1}, {304, 1}, {306, 1}, {308, 1}, {310, 1}, {312, 1},
	{378, M3}, {378, 9}, {386, 9}, {393, 9}, {399, 23}, {433, 23}, {463, 18}, {477, 18}, {487, 19}, {495, 22},
	{501, 22}, {512, 13}, {514, 13}, {522, 11}, {523, 13}, {525, 13}, {534, 24}, {535, D(5)}, {560, D(7)}, {577, 20},
	{582, D(5)}, {582, 25}, {613, D(7)}, {615, 16}, {635, 20}, {638, 20}, {639, 20}, {644, 2}, {646, 2}, {648, 2},
	{650, 2}, {652, 2}, {654, 2}, {656, 2}, {658, 2}, {660, 2}, {662, 2}, {664, 2}, {666, 2}, {668, D(1)},
	{681, D(6)}, {687, D(2)}, {689, D(7)}, {694, 10}, {711, D(7)}, {711, 0}, {714, 0}, {716, 4}, {717, 0}, {720, 0},
	{723, 0}, {726, 5}, {726, 0}, {729, 0}, {732, 0}, {735, 0}, {738, 0}, {741, 0}, {742, 6}, {744, 0},
	{747, 0}, {750, 0}, {753, 0}, {756, 0}, {759, 0}, {762, 0}, {765, 0}, {768, 0}, {771, 0}, {774, 0},
	{777, 0}, {780, 0}, {783, 0}, {786, 0}, {790, 21}, {790, 21}, {807, 2}, {810, 2}, {812, 2}, {814, 2},
	{816, 0}, {819, 0}, {822, 0}, {824, D(10)}, {824, 5}, {827, 6}, {835, 15}, {841, 15}, {845, 15}, {855, D(7)},
	{879, 12},
	{65535, 0xFFFF}};

// The column is the cue's number and the row the order of trying. Cue 3 asks for INTRO.CAT 3 in
// the first two rows and for SAMPLE3.CAT 6 in the last. Cues 11 and 13 name INTRO.CAT in all
// three, so without that bank they stay silent.
const IntroCueState::SoundEntry IntroCueState::SOUNDS[SoundTables][SoundCount] = {
	{{Sample3, 24, 32}, {Sample3, 5, 32}, {Sample3, 23, 32}, {Intro, 3, 32}, {Intro, 4, 64}, {Intro, 5, 64},
	 {Intro, 6, 64}, {Intro, 7, 32}, {Sample3, 8, 32}, {Sample3, 11, 32}, {Sample3, 4, 32}, {Intro, 11, 32},
	 {Sample3, 19, 48}, {Intro, 13, 32}, {Intro, 14, 32}, {Sample3, 30, 32}, {Sample3, 21, 32}, {Intro, 17, 64},
	 {Sample3, 13, 32}, {Sample3, 14, 32}, {Sample3, 19, 64}, {Intro, 21, 32}, {Sample3, 15, 128}, {Sample3, 12, 32},
	 {Sample3, 18, 32}, {Sample3, 20, 32}},
	{{Intro, 0, 32}, {Intro, 1, 32}, {Intro, 2, 32}, {Intro, 3, 32}, {Intro, 4, 32}, {Intro, 5, 32},
	 {Intro, 6, 32}, {Intro, 7, 32}, {Intro, 8, 32}, {Intro, 9, 32}, {Intro, 10, 32}, {Intro, 11, 32},
	 {Intro, 12, 32}, {Intro, 13, 32}, {Intro, 14, 32}, {Intro, 15, 32}, {Intro, 16, 32}, {Intro, 17, 32},
	 {Intro, 18, 32}, {Intro, 19, 32}, {Intro, 20, 32}, {Intro, 21, 32}, {Intro, 22, 32}, {Intro, 23, 32},
	 {Intro, 24, 32}, {Intro, 24, 32}},
	{{Sample3, 24, 32}, {Sample3, 5, 32}, {Sample3, 23, 32}, {Sample3, 6, 32}, {Sample3, 9, 64}, {Sample3, 7, 64},
	 {Sample3, 27, 64}, {Sample3, 4, 32}, {Sample3, 8, 32}, {Sample3, 11, 32}, {Sample3, 4, 32}, {Intro, 11, 32},
	 {Sample3, 19, 48}, {Intro, 13, 32}, {Sample3, 2, 32}, {Sample3, 30, 32}, {Sample3, 21, 32}, {Sample3, 0, 64},
	 {Sample3, 13, 32}, {Sample3, 14, 32}, {Sample3, 19, 64}, {Sample3, 3, 32}, {Sample3, 15, 128}, {Sample3, 12, 32},
	 {Sample3, 18, 32}, {Sample3, 20, 32}}};

IntroCueState::IntroCueState(ResourcePack *pack) : _pack(pack)
{
}

void IntroCueState::run(int frameNumber)
{
	// Catches up on everything due: if the next cue is the one at 205 and the count is 211, that
	// cue and both at 211 run now. The index moves on before the cue runs, so a cue whose sound or
	// track is missing is not tried again.
	while (_next < CueCount && frameNumber >= CUES[_next].frame)
	{
		const int position = _next++;
		runCue(position, CUES[position].command);
	}
}

void IntroCueState::runCue(int position, int command)
{
	if (command >= M1 && command <= M3)
	{
		// Command 0x201 gives 2, and so the track GMINTRO2.
		const int k = command - M1 + 1;
		Log(LOG_DEBUG) << "Playing gmintro" << k;
		Music *music = _pack != nullptr ? _pack->getMusic("GMINTRO" + std::to_string(k)) : nullptr;
		if (music != nullptr)
		{
			_music = music;
			music->play(1);
		}
		// The film ends with its last track.
		if (command == M3)
			Mix_HookMusicFinished(FlcPlayer::stop);
	}
	else if (command >= DelayBase && command < DelayBase + 0x100)
	{
		// The delay is n seventieths of 1000: D(7) gives 100 and D(5) about 71.4, with the
		// fraction kept.
		const double delay = (command - DelayBase) * 1000.0 / 70.0;
		FlcPlayer::setFrameDelay(delay);
		Log(LOG_DEBUG) << "Frame delay now: " << delay;
	}
	else if (command < SoundCount)
	{
		playSound(position, command);
	}
}

void IntroCueState::playSound(int position, int cue)
{
	// The channel follows the place in the cue table, not the sound. The two cues at frame 272 are
	// entries 18 and 19 and get channels 2 and 3, so neither cuts the other off.
	const int channel = position % 4;
	for (const auto &table : SOUNDS)
	{
		const SoundEntry &entry = table[cue];
		Log(LOG_DEBUG) << "playing: " << entry.bank << ":" << entry.index << " for index " << cue;
		Sound *sound = _pack != nullptr ? _pack->getSound(entry.bank, entry.index) : nullptr;
		if (sound != nullptr)
		{
			_sound = sound;
			sound->play(channel);
			// The volume belongs to the channel, so each cue sets it anew, or the previous cue's
			// level would remain. An entry of 64 with a sound volume of 100 gives 50.
			if (!Options::audioMuted)
				Mix_Volume(channel, entry.volume * Options::soundVolume / 128);
			// The first table with a usable sound wins; the later ones are only fallbacks.
			return;
		}
		Log(LOG_DEBUG) << "Couldn't play " << entry.bank << ":" << entry.index;
	}
}

}
