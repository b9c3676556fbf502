#pragma once
#include <string>
#include "Engine/State.h"
#include "Widgets/Window.h"

namespace Orvane
{

class GeoscapeState;
class Target;
class Text;
class TextButton;

/// What every notice over the world map shares: the world-map palette with one background
/// block, a window on a picture of the pack, and the ways out that lead back to the world map
/// kept underneath.
class GeoscapeNoticeState : public State
{
public:
	~GeoscapeNoticeState() override;

	/// Back to the world map.
	void onClose(InputEvent *action);
	/// Back to the world map with its clock at 5-second steps.
	void onOkFiveSeconds(InputEvent *action);

	GeoscapeState *getMap() const { return _map; }
	Window *getWindow() const { return _window; }

protected:
	/// map: the world map underneath, none for a notice that never leads back to it.
	GeoscapeNoticeState(GeoscapeState *map, int backgroundBlock, bool fullScreen = false);

	/// Makes and adds the window.
	Window *addWindow(int width, int height, int x, int y, WindowPopup popup, Uint8 color,
		const std::string &background);
	/// Makes and adds a button in one colour with its translated label.
	TextButton *addButton(int width, int height, int x, int y, Uint8 color, const std::string &label);
	/// Makes and adds a text in one colour.
	Text *addText(int width, int height, int x, int y, Uint8 color);

	/// 5-second steps, the globe centred on the target, and back to the world map.
	void centreOn(const Target &target);
	/// 5-second steps, the globe centred on the target, and the interception list on top of
	/// this notice, which stays below it.
	void interceptOn(Target &target);

	GeoscapeState *_map;
	Window *_window = nullptr;
};

}
