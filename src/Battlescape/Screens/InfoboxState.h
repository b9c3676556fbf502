#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Frame;
class Text;
class Timer;

/// A message over the battle screen that closes by itself after two seconds of game time,
/// or at the first key or mouse-button press.
class InfoboxState : public State
{
public:
	static constexpr int CLOSE_INTERVAL = 2000;

	/// The message comes translated and assembled; the timer starts at once.
	explicit InfoboxState(const std::wstring &message);
	~InfoboxState() override;

	void handle(InputEvent *action) override;
	void tick() override;
	/// Pops the box; only the first call does.
	void close();

	Text *getMessage() const { return _txtMessage; }

private:
	Frame *_frame;
	Text *_txtMessage;
	Timer *_timer;
	bool _closed = false;
};

}
