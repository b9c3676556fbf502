#pragma once
#include <string>
#include "Engine/State.h"

namespace Orvane
{

class Frame;
class InputEvent;
class Text;
class TextButton;

/// A message over the battle screen that stays until the player confirms it.
class InfoboxOKState : public State
{
public:
	/// The message comes translated and assembled.
	explicit InfoboxOKState(const std::wstring &message);
	~InfoboxOKState() override;

	/// Closes the box; the OK key and the cancel key do the same.
	void btnOkClick(InputEvent *action);

	TextButton *getOkButton() const { return _btnOk; }
	Text *getMessage() const { return _txtMessage; }

private:
	Frame *_frame;
	TextButton *_btnOk;
	Text *_txtMessage;
};

}
