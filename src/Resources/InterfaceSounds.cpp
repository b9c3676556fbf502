/*
 * Keeps plain sound pointers in statics, null until set, and checks the pop-up index before it
 * touches the array.
 */
#include "InterfaceSounds.h"

namespace Orvane
{

Sound *InterfaceSounds::_buttonPress = nullptr;
Sound *InterfaceSounds::_windowPopup[3] = {nullptr, nullptr, nullptr};

void InterfaceSounds::setWindowPopup(int i, Sound *sound)
{
	if (i >= 0 && i < 3)
		_windowPopup[i] = sound;
}

Sound *InterfaceSounds::getWindowPopup(int i)
{
	return i >= 0 && i < 3 ? _windowPopup[i] : nullptr;
}

}
