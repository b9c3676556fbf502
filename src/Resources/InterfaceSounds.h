#pragma once

namespace Orvane
{

class Sound;

/// The sounds that every button press and every window pop-up play, set by the resource
/// pack while it loads. The widgets take them from here; a missing sound plays nothing.
class InterfaceSounds
{
public:
	static void setButtonPress(Sound *sound) { _buttonPress = sound; }
	static Sound *getButtonPress() { return _buttonPress; }
	/// i from 0 to 2; other numbers are ignored.
	static void setWindowPopup(int i, Sound *sound);
	/// i from 0 to 2; none for other numbers.
	static Sound *getWindowPopup(int i);

private:
	static Sound *_buttonPress;
	static Sound *_windowPopup[3];
};

}
