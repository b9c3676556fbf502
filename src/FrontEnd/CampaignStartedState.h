#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Globe;
class Surface;
class Text;
class TextButton;

/// Stands in for the world map, which a campaign opens on: shows the campaign's globe, turned
/// and zoomed by the world map's keys, says that the campaign has started, answers the world
/// map's keys for the game menu, the quick save and the quick load, and goes back to the main
/// menu. A new ironman campaign is named in the save list first.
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
	void onRotateLeft(InputEvent *action);
	void onRotateRight(InputEvent *action);
	void onRotateUp(InputEvent *action);
	void onRotateDown(InputEvent *action);
	void onRotateLonStop(InputEvent *action);
	void onRotateLatStop(InputEvent *action);
	void onZoomIn(InputEvent *action);
	void onZoomOut(InputEvent *action);
	void onBasesKey(InputEvent *action);

	Text *getMessage() const { return _txtMessage; }
	Globe *getGlobe() const { return _globe; }

private:
	Globe *_globe;
	Surface *_panel;
	Text *_txtMessage;
	TextButton *_btnOk;
	bool _askedName = false;
};

}
