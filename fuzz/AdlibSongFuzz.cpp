// Adlib songs: the layout check, then the driver playing whatever it accepted (and whatever
// it did not: the driver itself must stay inside the block either way).
#include "Engine/Exception.h"
#include "Resources/Audio/AdlibPlayer.h"
#include <cstdint>
#include <vector>

using namespace Orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	static const bool ready = [] {
		AdlibPlayer::acquireChips(8000);
		AdlibPlayer::setMusicVolume(128);
		return true;
	}();
	(void)ready;
	try
	{
		AdlibPlayer::checkSong(data, size, "fuzz.adl");
	}
	catch (const Exception &)
	{
	}
	AdlibPlayer::setAlwaysLoop(size > 0 && (data[size - 1] & 1));
	AdlibPlayer::playSong(data, size);
	AdlibPlayer::setVolume(size > 0 ? data[0] : 127);
	// A little output through the hook (which ticks the driver), then many bare ticks.
	std::vector<int16_t> stream(512);
	AdlibPlayer::mixerHook(nullptr, reinterpret_cast<Uint8 *>(stream.data()), 1024);
	for (int i = 0; i < 400; ++i)
		AdlibPlayer::tick();
	AdlibPlayer::fadeOut();
	for (int i = 0; i < 200; ++i)
		AdlibPlayer::tick();
	AdlibPlayer::clearSong();
	return 0;
}
