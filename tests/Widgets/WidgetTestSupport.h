#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include "Engine/Options.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Resources/Audio/Sound.h"
#include "Widgets/ScrollableList.h"
#include "fixtures/SoundWriter.h"

namespace Orvane
{
namespace Testing
{

using Pixels = std::vector<int>;

inline Pixels rowOf(const Surface &s, int y)
{
	Pixels out;
	for (int x = 0; x < s.getWidth(); ++x)
		out.push_back(s.getPixel(x, y));
	return out;
}

inline Pixels columnOf(const Surface &s, int x)
{
	Pixels out;
	for (int y = 0; y < s.getHeight(); ++y)
		out.push_back(s.getPixel(x, y));
	return out;
}

inline std::vector<Pixels> picture(const Surface &s)
{
	std::vector<Pixels> out;
	for (int y = 0; y < s.getHeight(); ++y)
		out.push_back(rowOf(s, y));
	return out;
}

/// Every pixel mirrored around mid, as an inverted surface shows it (0 stays transparent).
inline std::vector<Pixels> inverted(std::vector<Pixels> rows, int mid)
{
	for (Pixels &row : rows)
		for (int &p : row)
			if (p != 0)
				p = (2 * mid - p) & 0xFF;
	return rows;
}

/// The game clock in the test's hands; the real one again afterwards.
class ManualClock
{
public:
	ManualClock() { Timer::setTickSource([this] { return now; }); }
	~ManualClock() { Timer::setTickSource(nullptr); }
	uint32_t now = 1000;
};

/// A list of lines of which some fit, scrolled as the arrow buttons ask, with a log of the asks.
class FakeList : public ScrollableList
{
public:
	int lines = 30, visible = 10, scroll = 0;
	std::vector<std::string> log;

	void scrollUp(bool toTop, bool byWheel) override
	{
		log.push_back(std::string("up") + (toTop ? " top" : "") + (byWheel ? " wheel" : ""));
		if (lines <= visible || scroll == 0)
			return;
		scroll = toTop ? 0 : std::max(0, scroll - (byWheel ? Options::mousewheelSpeed : 1));
	}
	void scrollDown(bool toBottom, bool byWheel) override
	{
		log.push_back(std::string("down") + (toBottom ? " bottom" : "") + (byWheel ? " wheel" : ""));
		if (lines <= visible || scroll >= lines - visible)
			return;
		scroll = toBottom ? lines - visible : std::min(lines - visible, scroll + (byWheel ? Options::mousewheelSpeed : 1));
	}
};

/// The mixer open on the dummy driver with the game's channel layout (channels 1 and 2 in
/// group 0) and a second-long sound, so that a played interface sound is still playing when
/// the test looks.
class MixerTest : public ::testing::Test
{
protected:
	std::unique_ptr<Sound> sound = std::make_unique<Sound>();

	void SetUp() override
	{
		ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
		ASSERT_EQ(Mix_OpenAudio(11025, AUDIO_U8, 1, 1024), 0) << Mix_GetError();
		Mix_AllocateChannels(16);
		Mix_GroupChannels(1, 2, 0);
		Options::audioMuted = false;
		const std::string wav = Fixtures::writeWav(11025, std::vector<uint8_t>(11025 * 2, 200));
		sound->loadMemory(wav.data(), wav.size());
	}
	void TearDown() override
	{
		Mix_HaltChannel(-1);
		sound.reset();
		Mix_CloseAudio();
		SDL_Quit();
		Options::audioMuted = false;
	}
	static int playing() { return Mix_Playing(-1); }
	static void silence() { Mix_HaltChannel(-1); }
};

}
}
