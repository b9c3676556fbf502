#pragma once
#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include "Engine/State.h"

namespace Orvane
{

class Font;
class Language;
class Text;
class Timer;

/// How far the loading thread has come. The thread stores Failed or Successful last, after
/// everything it writes; the screen reads those results only once it has seen one of them.
enum class LoadingPhase
{
	Loading = 0,
	Failed = 1,
	Successful = 2,
	Done = 3
};

/// Written by the loading thread, polled by the start-up screen once per frame.
extern std::atomic<LoadingPhase> loadingPhase;
/// The message of the error that ended the loading thread (UTF-8).
extern std::string loadingError;

/// The first screen, and the one the game restarts through: a booting DOS console printed
/// tick by tick in the built-in terminal font while one worker thread builds the rule set,
/// the resource pack and the language. Then the main menu, or the error and a key to quit.
class StartState : public State
{
public:
	StartState();
	/// Waits for a loading thread that still runs: it writes into the game object.
	~StartState() override;

	/// Silences the audio, drops the resource pack and starts the loading thread.
	void init() override;
	/// Once the failure is shown, a key press ends the program.
	void handle(InputEvent *action) override;
	/// Acts on a finished loading thread.
	void tick() override;

	/// The timer's step: blinks the cursor and prints the boot lines due at this tick.
	void animate();
	/// Appends a newline and the line to the output, and moves the cursor behind it.
	void addLine(const std::wstring &line);
	/// The loading work, on the worker thread (or inline when none can be made).
	static int load(void *game);

	/// Everything printed so far.
	std::wstring getOutput() const { return _output.str(); }
	Text *getBootText() const { return _text; }
	Text *getCursorText() const { return _cursor; }

private:
	Text *_text;
	Text *_cursor;
	Font *_font;
	Timer *_timer;
	Language *_language;
	std::thread _thread;
	bool _loadingStarted = false;
	int _tickCount = 0;
	std::wostringstream _output;

	/// Ends a loading thread that still runs at its next rule file, and waits for it.
	void stopLoading();
	/// Reports the failure in six lines and waits for a key.
	void showFailure();
	/// Opens the introduction, or the main menu with the rule sets that failed listed over it.
	void openNextScreen();
};

}
