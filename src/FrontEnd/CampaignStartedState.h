#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// Stands in for the world map, which a campaign opens on: says that the campaign has started,
/// answers the world map's keys for the game menu, the quick save and the quick load, and goes
/// back to the main menu. A new ironman campaign is named in the save list first.
class CampaignStartedState : public State
{
public:
	CampaignStartedState();

	void init() override;
	void onOkClick(InputEvent *action);
	void onMenuKey(InputEvent *action);
	void onQuickSaveKey(InputEvent *action);
	void onQuickLoadKey(InputEvent *action);
	void onAlmanorKey(InputEvent *action);
	void onBasesKey(InputEvent *action);

	Text *getMessage() const { return _txtMessage; }

private:
	Window *_window;
	Text *_txtMessage;
	TextButton *_btnOk;
	bool _askedName = false;
};

}
