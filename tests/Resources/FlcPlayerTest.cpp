#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <deque>
#include "Engine/Logger.h"
#include "Resources/Video/FlcDisplay.h"
#include "Resources/Video/FlcPlayer.h"
#include "Support/TempDir.h"
#include "fixtures/FlcWriter.h"

using namespace Orvane;
using namespace Orvane::Fixtures;

namespace
{

typedef std::vector<uint8_t> Picture;

/// Records what the player shows, on a clock that moves only when the player waits.
struct FakeDisplay : FlcDisplay
{
	/// Clears what was recorded; the clock goes on.
	void forget()
	{
		const uint32_t time = now;
		*this = FakeDisplay();
		now = time;
	}

	uint32_t now = 1000;
	std::vector<uint32_t> flips;
	std::vector<Picture> pictures;
	std::vector<std::pair<int, int>> places;
	std::vector<std::pair<int, int>> palettes; // first, count
	std::vector<std::pair<int, int>> resizes;
	std::pair<int, int> opened{0, 0};
	int closes = 0, quits = 0;
	/// Events, each handed out once this many frames have been shown.
	std::deque<std::pair<size_t, SDL_Event>> events;

	void open(int width, int height) override { opened = {width, height}; }
	void close() override { ++closes; }
	void setPalette(const SDL_Color *, int first, int count) override { palettes.push_back({first, count}); }
	void drawFrame(const uint8_t *pixels, int width, int height, int x, int y) override
	{
		pictures.push_back(Picture(pixels, pixels + static_cast<size_t>(width) * height));
		places.push_back({x, y});
	}
	void flip() override { flips.push_back(now); }
	void resize(int width, int height) override { resizes.push_back({width, height}); }
	void quit() override { ++quits; }
	uint32_t getTicks() override { return now; }
	void delay(uint32_t ms) override { now += ms; }
	bool pollEvent(SDL_Event &event) override
	{
		if (events.empty() || flips.size() < events.front().first)
			return false;
		event = events.front().second;
		events.pop_front();
		return true;
	}
	void push(size_t afterFrames, uint8_t type)
	{
		SDL_Event e;
		std::memset(&e, 0, sizeof(e));
		e.type = type;
		if (type == SDL_VIDEORESIZE)
		{
			e.resize.w = 640;
			e.resize.h = 400;
		}
		events.push_back({afterFrames, e});
	}
};

Picture filled(uint8_t value)
{
	return Picture(16, value);
}

struct FlcPlayerTest : ::testing::Test
{
	TempDir dir;
	FakeDisplay display;
	/// The display's time once the player's frame clock is level with it.
	uint32_t start = 0;
	std::string oldPath;
	int oldThreshold = 0;
	void SetUp() override
	{
		oldPath = Logger::logFilePath();
		oldThreshold = Logger::logThreshold;
		Logger::logFilePath() = dir.path() + "orvane.log";
		Logger::logThreshold = LOG_INFO;
		level();
	}
	void TearDown() override
	{
		FlcPlayer::deInit();
		Logger::logFilePath() = oldPath;
		Logger::logThreshold = oldThreshold;
	}
	std::string log() const { return dir.read("orvane.log"); }
	/// Writes the video and opens it.
	std::string open(const FlcWriter &writer, const std::string &name = "video.flc")
	{
		const std::string path = dir.write(name, writer.str());
		EXPECT_EQ(FlcPlayer::init(path, display), 0);
		return path;
	}
	/// The frame clock runs on from whatever video played last in this process. One-frame
	/// videos whose frame waits 65535 ms bring it level with the display's clock (once a
	/// frame has waited, the two agree); then the display forgets them.
	void level()
	{
		FlcWriter w(4, 4, 10);
		w.picture(filled(0), {}, 65535);
		const std::string path = dir.write("level.flc", w.str());
		for (bool waited = false; !waited;)
		{
			display.forget();
			ASSERT_EQ(FlcPlayer::init(path, display), 0);
			const uint32_t before = display.now;
			display.push(1, SDL_KEYDOWN);
			FlcPlayer::play();
			FlcPlayer::deInit();
			ASSERT_EQ(display.flips.size(), 1u);
			waited = display.flips[0] > before;
		}
		display.forget();
		start = display.now;
	}
};

/// A 4x4 video of count frames, frame i filled with colour i + 1.
FlcWriter frames(int count, uint16_t speed = 10, bool fli = false)
{
	FlcWriter w(4, 4, speed, fli);
	for (int i = 0; i < count; ++i)
		w.picture(filled(static_cast<uint8_t>(i + 1)), i == 0 ? std::vector<FlcColour>(4, {1, 2, 3}) : std::vector<FlcColour>());
	return w;
}

}

TEST_F(FlcPlayerTest, RefusedFilesPlayNothing)
{
	const std::string foreign = dir.write("foreign.flc", FlcWriter(4, 4, 5).type(0x1234).str());
	EXPECT_EQ(FlcPlayer::init(foreign, display), -1);
	EXPECT_NE(log().find("[ERROR]\t" + foreign + ": not an FLI or FLC file (type 4660)\n"), std::string::npos) << log();
	EXPECT_NE(log().find("[ERROR]\tFlx file failed header check.\n"), std::string::npos);
	FlcPlayer::play();
	EXPECT_TRUE(display.flips.empty());
	EXPECT_EQ(display.now, start);

	const std::string missing = dir.path() + "none.flc";
	EXPECT_EQ(FlcPlayer::init(missing, display), -1);
	EXPECT_NE(log().find("[ERROR]\tCould not open flx file: " + missing + "\n"), std::string::npos) << log();
	EXPECT_EQ(display.opened, std::make_pair(0, 0));
}

TEST_F(FlcPlayerTest, FramesFollowTheFileSpeedOrTheirOwnDelay)
{
	// FLC speed 5: 5 ms apart; a prefix frame costs no time and shows nothing; a frame
	// with its own delay of 100 comes 100 ms after the one before.
	FlcWriter flc(4, 4, 5);
	flc.picture(filled(1), {{1, 2, 3}});
	flc.frame({flcBlackChunk()}, 0, FlcWriter::PrefixType);
	flc.picture(filled(2)).picture(filled(3), {}, 100).picture(filled(4));
	const std::string path = open(flc);
	EXPECT_NE(log().find("[INFO]\tPlaying flx, 4x4, 5 frames\n"), std::string::npos) << log();
	EXPECT_EQ(display.opened, std::make_pair(4, 4));
	FlcPlayer::setOffset(160, 100);
	FlcPlayer::play();
	EXPECT_EQ(display.flips, (std::vector<uint32_t>{start + 5, start + 10, start + 110, start + 115}));
	ASSERT_EQ(display.pictures.size(), 4u);
	EXPECT_EQ(display.pictures[0], filled(1));
	EXPECT_EQ(display.pictures[1], filled(2));
	EXPECT_EQ(display.pictures[3], filled(4));
	EXPECT_EQ(display.places[2], std::make_pair(160, 100));
	EXPECT_EQ(display.palettes, (std::vector<std::pair<int, int>>{{0, 1}}));
	// The last picture stays up for 10 s.
	EXPECT_GE(display.now - display.flips.back(), 10000u);
	EXPECT_LE(display.now - display.flips.back(), 10050u);

	// FLI speed 5: 5/70 s apart.
	level();
	open(frames(3, 5, true), "video.fli");
	FlcPlayer::play();
	ASSERT_EQ(display.flips.size(), 3u);
	for (size_t i = 0; i < 3; ++i)
		EXPECT_EQ(display.flips[i], start + static_cast<uint32_t>(std::ceil((i + 1) * 5000.0 / 70.0))) << i;
}

TEST_F(FlcPlayerTest, CallbackRunsBeforeEachFrameAndCanChangeTheDelay)
{
	open(frames(3));
	std::vector<int> seen;
	FlcPlayer::setFrameCallback([&seen] {
		seen.push_back(FlcPlayer::getFrameNumber());
		if (FlcPlayer::getFrameNumber() == 1)
			FlcPlayer::setFrameDelay(40);
	});
	FlcPlayer::play();
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
	EXPECT_EQ(display.flips, (std::vector<uint32_t>{start + 10, start + 50, start + 90}));
}

TEST_F(FlcPlayerTest, KeyOrButtonEndsThePlayAtOnce)
{
	struct Case
	{
		uint8_t type;
		size_t after;
		int frames;
	};
	// The last case presses during the last picture's hold.
	for (const Case &c : {Case{SDL_KEYDOWN, 2, 5}, Case{SDL_MOUSEBUTTONDOWN, 2, 5}, Case{SDL_KEYDOWN, 3, 3}})
	{
		SCOPED_TRACE(c.type);
		level();
		display.push(c.after, SDL_KEYUP);
		display.push(c.after, c.type);
		open(frames(c.frames));
		FlcPlayer::play();
		EXPECT_EQ(display.flips.size(), c.after);
		EXPECT_EQ(display.now, display.flips.back());
	}
}

TEST_F(FlcPlayerTest, StopEndsAfterTheCurrentFrame)
{
	open(frames(5));
	FlcPlayer::setFrameCallback([] {
		if (FlcPlayer::getFrameNumber() == 1)
			FlcPlayer::stop();
	});
	FlcPlayer::play();
	EXPECT_EQ(display.flips.size(), 2u);
	EXPECT_EQ(display.now, display.flips.back());
}

TEST_F(FlcPlayerTest, LoopStartsAgainFromTheFirstFrame)
{
	open(frames(2));
	FlcPlayer::setLoop(true);
	std::vector<int> seen;
	FlcPlayer::setFrameCallback([this, &seen] {
		seen.push_back(FlcPlayer::getFrameNumber());
		if (display.flips.size() == 3)
			FlcPlayer::stop();
	});
	FlcPlayer::play();
	ASSERT_EQ(display.pictures.size(), 4u);
	EXPECT_EQ(display.pictures[2], filled(1));
	EXPECT_EQ(display.pictures[3], filled(2));
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
	EXPECT_EQ(display.now, display.flips.back());
}

TEST_F(FlcPlayerTest, TheFileEnding)
{
	struct Case
	{
		const char *name;
		FlcWriter video;
		size_t flips;
		uint32_t waitAfter;
		const char *logLine;
	};
	FlcWriter corrupt = frames(3);
	corrupt.frame({}, 0, 0x1234).picture(filled(9));
	FlcWriter brokenChunk = frames(1);
	brokenChunk.frame({flcChunk(15, std::string(1, '\x01'))}).picture(filled(9));
	const Case cases[] = {
		// A header that is no frame before the counted frames are done.
		{"corrupt frame", corrupt.frameCount(5), 3, 0, "[ERROR]\tFrame failure -- corrupt file?\n"},
		// More frames than counted: the end of the file is waited out for a second.
		{"uncounted frames", frames(2).frameCount(1), 1, 10000, nullptr},
		{"past the count", frames(2).frameCount(0), 2, 1000, nullptr},
		{"malformed chunk", brokenChunk, 1, 0, ": frame 2, chunk type 15: unexpected end of file at byte 1\n"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.name);
		level();
		const std::string path = open(c.video, std::string(c.name) + ".flc");
		FlcPlayer::play();
		EXPECT_EQ(display.flips.size(), c.flips);
		EXPECT_EQ(display.now - display.flips.back(), c.waitAfter);
		if (c.logLine)
		{
			EXPECT_NE(log().find(c.logLine), std::string::npos) << log();
		}
	}
	EXPECT_NE(log().find("[ERROR]\t" + dir.path() + "malformed chunk.flc: frame 2"), std::string::npos);
}

TEST_F(FlcPlayerTest, WindowCloseAndResizeGoToTheDisplay)
{
	display.push(1, SDL_VIDEORESIZE);
	display.push(1, SDL_QUIT);
	open(frames(4));
	FlcPlayer::play();
	EXPECT_EQ(display.resizes, (std::vector<std::pair<int, int>>{{640, 400}}));
	EXPECT_EQ(display.quits, 1);
	EXPECT_EQ(display.flips.size(), 1u);
	FlcPlayer::deInit();
	EXPECT_EQ(display.closes, 1);
}

TEST_F(FlcPlayerTest, TheFrameClockRunsOnFromTheVideoBefore)
{
	// The first video's frame is due 10 ms in; a key ends its hold at once.
	display.push(1, SDL_KEYDOWN);
	open(frames(1));
	FlcPlayer::play();
	EXPECT_EQ(display.flips, (std::vector<uint32_t>{start + 10}));
	// The next starts 25 ms later, on the same clock: its frames were due 10 and 20 ms
	// after that frame, so they come at once, and the third 30 ms after it.
	display.now += 25;
	display.flips.clear();
	open(frames(3));
	FlcPlayer::play();
	EXPECT_EQ(display.flips, (std::vector<uint32_t>{start + 35, start + 35, start + 40}));
}
