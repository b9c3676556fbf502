#pragma once
#include "Engine/Surface.h"

namespace Orvane
{

class Sound;
class State;
class Timer;

/// How a window opens: at once, or growing from its centre across, down or both ways.
enum WindowPopup
{
	POPUP_NONE,
	POPUP_HORIZONTAL,
	POPUP_VERTICAL,
	POPUP_BOTH
};

/// The background panel of a screen: five bevelled rings (or a thin button bevel) in shades
/// of one colour around a background picture. A pop-up window grows from its centre in 20
/// steps every 10 ms with a sound, while the rest of its screen waits hidden.
class Window : public Surface
{
public:
	/// Played as a window starts to open, one chosen by the clock; set by the resource pack,
	/// any may be none.
	static Sound *soundPopup[3];
	/// Sets sound i (0 to 2); other numbers are ignored.
	static void setSoundPopup(int i, Sound *sound);

	Window(State *state, int width, int height, int x = 0, int y = 0, WindowPopup popup = POPUP_NONE);
	~Window() override;

	void setColor(Uint8 color);
	Uint8 getColor() const { return _color; }
	/// The picture shown inside the border: the part under where the window was made.
	void setBackground(Surface *background);
	Surface *getBackground() const { return _bg; }
	void setHighContrast(bool contrast);
	bool getHighContrast() const { return _contrast; }
	/// Draws the button bevel instead of the rings.
	void setThinBorder();
	/// The fraction of the final size shown.
	double getPopupStep() const { return _popupStep; }

	/// While the window has not shown yet, hides every other surface of its screen; then
	/// advances the pop-up.
	void tick() override;
	void draw() override;

private:
	int _dx, _dy;
	Surface *_bg = nullptr;
	Uint8 _color = 0;
	WindowPopup _popup;
	double _popupStep;
	Timer *_timer;
	State *_state;
	bool _contrast = false;
	bool _fullScreen = false;
	bool _thinBorder = false;

	/// One growth step; the call after the last restores the screen.
	void popup();
};

}
