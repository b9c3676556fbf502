/*
 * Sets up a big-enough centred number field in one colour.
 */
#include "MedikitTxt.h"

namespace Orvane
{

MedikitTxt::MedikitTxt(int y) : Text(33, 17, 220, y)
{
	setColor(16);
	setSecondaryColor(16);
	setHighContrast(true);
	setAlign(1);
}

}
