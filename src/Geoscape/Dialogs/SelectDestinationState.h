#pragma once
#include <functional>
#include "GlobePickControls.h"

namespace Orvane
{

class Craft;
class Text;
class TextButton;
class Window;

/// A bar over the world map asks where the craft goes; a click on the globe picks what lies
/// there, or a new waypoint where nothing does. A spacecraft can also be sent on the final
/// mission once its research is done.
class SelectDestinationState : public GlobePickControls
{
public:
	/// The final mission's confirmation for the craft; while empty the button does nothing.
	static std::function<State *(Craft *craft)> openFinalMission;

	SelectDestinationState(Craft *craft, Globe *globe);
	~SelectDestinationState() override;

	/// Also takes the globe's click back from a screen that had it in between.
	void init() override;

	void onGlobeClick(InputEvent *action);
	void onCancel(InputEvent *action);
	void onFinalMission(InputEvent *action);

	Craft *getCraft() const { return _craft; }
	Window *getWindow() const { return _window; }
	TextButton *getCancelButton() const { return _btnCancel; }
	TextButton *getFinalMissionButton() const { return _btnFinal; }
	Text *getPrompt() const { return _txtTitle; }

private:
	Craft *_craft;
	Window *_window;
	TextButton *_btnCancel, *_btnFinal;
	Text *_txtTitle;
};

}
