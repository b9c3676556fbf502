#pragma once
#include <functional>
#include <string>

namespace Orvane
{

class FlcDisplay;

/// Plays an FLI or FLC animation at the file's own speed. One video plays at a time, and
/// playing blocks until the video ends, a key or mouse button is pressed, or stop is called.
/// Decoding happens in FlcDecoder; the pictures, colours, clock and input go through the
/// FlcDisplay given to init.
namespace FlcPlayer
{
	/// Opens and checks the video and hands its size to the display. Returns 0, or -1 after
	/// the log line "Flx file failed header check." when the file is missing or not a video.
	int init(const std::string &path, FlcDisplay &display);
	/// Where the video's top left corner goes on the display.
	void setOffset(int x, int y);
	/// Starts again from the first frame instead of ending.
	void setLoop(bool loop);
	/// Called before every frame; getFrameNumber then gives the frames already shown.
	void setFrameCallback(std::function<void()> callback);
	/// Milliseconds between frames that carry no delay of their own.
	void setFrameDelay(double ms);
	int getFrameNumber();
	/// Plays until the end, a key or mouse press, or stop. A malformed frame ends the video
	/// with an ERROR log line naming the file.
	void play();
	/// Ends playing after the current frame. Safe from another thread (the mixer's hook).
	void stop();
	/// Releases the video and whatever the display made for it.
	void deInit();
}

}
