#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Stands in for the world map, which a new campaign opens on: says that the campaign has
/// started and goes back to the main menu.
class CampaignStartedState : public State
{
public:
	CampaignStartedState();

	void onOkClick(InputEvent *action);

	Text *getMessage() const { return _txtMessage; }

private:
	Window *_window;
	Text *_txtMessage;
	TextButton *_btnOk;
};

}
