/*
 * Runs one animation from start to finish on the calling thread, with its state in variables of
 * the unnamed namespace. init reads the file into a decoder and opens the display; play then
 * repeats a cycle of callback, decode, draw, wait, flip and input check until something ends it.
 * init resets the offset, loop flag and callback and takes the frame delay from the file, so the
 * setters count for a video only when called after its init.
 */
#include "FlcPlayer.h"
#include "FlcDecoder.h"
#include "FlcDisplay.h"
#include "../../Engine/Exception.h"
#include "../../Engine/Logger.h"
#include "../../Engine/PlatformFiles.h"
#include <atomic>
#include <memory>

namespace Orvane
{

namespace FlcPlayer
{

namespace
{

std::unique_ptr<FlcDecoder> decoder;
// Borrowed from the caller of init: it must stay alive until deInit, which still calls close on
// it.
FlcDisplay *display = nullptr;
int offsetX = 0, offsetY = 0;
bool looping = false;
std::function<void()> frameCallback;
double speed = 0;
int frameNumber = 0;
double frameClock = 0;
std::atomic<bool> stopRequested(false);

const uint32_t HoldMs = 10000;
const uint32_t HoldStepMs = 50;
const uint32_t EndWaitMs = 1000;

/// Waits until the frame is due: d after the previous one, d being the frame's own delay
/// or the file's speed.
void waitForNextFrame(uint16_t delay)
{
	const double d = delay != 0 ? delay : speed;
	if (frameClock == 0)
		frameClock = display->getTicks();
	// Due times add up instead of restarting from the current tick, so a late frame shortens the
	// next wait. With the clock at 1000 and d at 70, frames are due at 1070 and 1140; if the first
	// is ready only at 1100, the second is still due at 1140.
	frameClock += d;
	while (display->getTicks() < frameClock)
		display->delay(1);
}

/// True when the input asks to end the video.
bool handleInput()
{
	SDL_Event event;
	while (display->pollEvent(event))
	{
		switch (event.type)
		{
		case SDL_KEYDOWN:
		case SDL_MOUSEBUTTONDOWN:
			return true;
		case SDL_QUIT:
			display->quit();
			return true;
		case SDL_VIDEORESIZE:
			display->resize(event.resize.w, event.resize.h);
			break;
		default:
			break;
		}
	}
	return false;
}

void restart()
{
	decoder->rewind();
	frameNumber = 0;
}

}

int init(const std::string &path, FlcDisplay &target)
{
	deInit();
	offsetX = offsetY = 0;
	looping = false;
	frameCallback = nullptr;
	frameNumber = 0;
	// The frame clock runs on from the last video: it is 0 only until the first frame ever.
	std::string data;
	try
	{
		data = PlatformFiles::readFile(path);
	}
	catch (const Exception &)
	{
		Log(LOG_ERROR) << "Could not open flx file: " << path;
		Log(LOG_ERROR) << "Flx file failed header check.";
		return -1;
	}
	try
	{
		decoder = std::make_unique<FlcDecoder>(std::move(data), path);
	}
	catch (const Exception &e)
	{
		Log(LOG_ERROR) << e.what();
		Log(LOG_ERROR) << "Flx file failed header check.";
		// The decoder is still null here, so a later play returns at once.
		return -1;
	}
	speed = decoder->getSpeed();
	Log(LOG_INFO) << "Playing flx, " << decoder->getWidth() << "x" << decoder->getHeight() << ", " << decoder->getFrames()
				  << " frames";
	display = &target;
	display->open(decoder->getWidth(), decoder->getHeight());
	return 0;
}

void setOffset(int x, int y)
{
	offsetX = x;
	offsetY = y;
}

void setLoop(bool loop)
{
	looping = loop;
}

void setFrameCallback(std::function<void()> callback)
{
	frameCallback = std::move(callback);
}

void setFrameDelay(double ms)
{
	speed = ms;
}

int getFrameNumber()
{
	return frameNumber;
}

void play()
{
	if (!decoder || !display)
		return;
	// A finished run leaves the flag true, so it is cleared before the first frame.
	stopRequested = false;
	restart();
	for (;;)
	{
		if (frameCallback)
			frameCallback();
		++frameNumber;
		const FlcFrameHeader header = decoder->getHeader();
		if (!decoder->hasFrame())
		{
			// frameNumber already counts the frame about to be read. In a file of 10 frames, data
			// missing at count 10 is a failure, while count 11 means that all 10 were read.
			if (frameNumber <= decoder->getFrames())
			{
				Log(LOG_ERROR) << "Frame failure -- corrupt file?";
				return;
			}
			if (!looping)
			{
				display->delay(EndWaitMs);
				stopRequested = true;
				return;
			}
			restart();
			// A file with no frame at all would otherwise loop here for ever.
			if (!decoder->hasFrame())
				return;
			continue;
		}
		try
		{
			decoder->readFrame();
		}
		catch (const Exception &e)
		{
			Log(LOG_ERROR) << e.what();
			return;
		}
		if (header.type == FlcDecoder::FrameType)
		{
			// Colours go first, so that a display that converts the picture while drawing uses
			// this frame's palette.
			if (decoder->getPaletteCount() > 0)
				display->setPalette(decoder->getPalette() + decoder->getPaletteFirst(), decoder->getPaletteFirst(),
									decoder->getPaletteCount());
			display->drawFrame(decoder->getPixels().data(), decoder->getWidth(), decoder->getHeight(), offsetX, offsetY);
			waitForNextFrame(header.delay);
			display->flip();
		}
		if (!looping && frameNumber == decoder->getFrames())
		{
			// The last picture stays up a while unless the user moves on.
			const uint32_t start = display->getTicks();
			while (display->getTicks() - start < HoldMs)
			{
				if (handleInput())
					return;
				display->delay(HoldStepMs);
			}
			stopRequested = true;
			return;
		}
		if (handleInput() || stopRequested)
			return;
	}
}

void stop()
{
	stopRequested = true;
}

void deInit()
{
	if (display)
		display->close();
	display = nullptr;
	decoder.reset();
}

}

}
