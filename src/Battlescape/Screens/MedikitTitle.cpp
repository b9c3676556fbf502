/*
 * Sets up a centred, high-contrast caption at a given height.
 */
#include "MedikitTitle.h"

namespace Orvane
{

MedikitTitle::MedikitTitle(int y, const std::wstring &title) : Text(73, 9, 186, y)
{
	setText(title);
	setHighContrast(true);
	setAlign(1);
}

}
