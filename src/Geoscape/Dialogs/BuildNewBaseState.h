#pragma once
#include <memory>
#include "GlobePickControls.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class Timer;
class Window;

/// The first of the three screens that found a base: a bar over the world map asks for a
/// site, a radar circle follows the pointer over the globe and a click on land fixes the site.
/// A campaign's first base is already in the campaign and cannot be cancelled; any other is
/// a new base of this screen's until the cost is paid.
class BuildNewBaseState : public GlobePickControls
{
public:
	BuildNewBaseState(Base *base, Globe *globe, bool first);
	/// Puts the radar lines back as the player had them.
	~BuildNewBaseState() override;

	/// Also takes over the globe's click and hover and shows the new-base marker.
	void init() override;
	void tick() override;

	/// Remembers where the pointer is over the globe; the hover timer moves the marker.
	void onGlobeHover(InputEvent *action);
	void onGlobeClick(InputEvent *action);
	void onCancel(InputEvent *action);
	/// The hover timer's step: the marker and its radar circle go to the stored point.
	void hoverStep();

	Base *getBase() const { return _base; }
	bool isFirst() const { return _first; }
	Window *getWindow() const { return _window; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getPrompt() const { return _txtTitle; }
	Timer *getHoverTimer() const { return _hoverTimer.get(); }

private:
	Base *_base;
	bool _first;
	bool _oldRadarLines;
	std::unique_ptr<Timer> _hoverTimer;
	int _mouseX = 0, _mouseY = 0;
	double _oldLon = 0.0, _oldLat = 0.0;
	Window *_window;
	TextButton *_btnCancel;
	Text *_txtTitle;
};

}
