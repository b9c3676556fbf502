#pragma once
#include <functional>
#include <string>
#include "Engine/State.h"
#include "Notices.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Stands in over the world map for a screen that is not there yet: says what happened and
/// does, on OK, what that screen does when the player takes its usual way out.
class NoticeStandInState : public State
{
public:
	/// text: translated. onOk runs once the pop-up has closed.
	explicit NoticeStandInState(const std::wstring &text, std::function<void()> onOk = nullptr);
	~NoticeStandInState() override;

	/// The stand-in of a notice that has no screen of its own.
	static State *forNotice(const Notice &notice);

	void onOkClick(InputEvent *action);

	Text *getMessage() const { return _txtMessage; }
	TextButton *getOkButton() const { return _btnOk; }

private:
	Window *_window;
	Text *_txtMessage;
	TextButton *_btnOk;
	std::function<void()> _onOk;
};

}
