/*
 * Defines the shared openers, which stay empty until the program assigns them.
 */
#include "BaseScreenOpeners.h"

namespace Orvane
{

std::function<State *(Base *, Globe *)> BaseScreenOpeners::openBaseScreen;
std::function<State *(Base *, Globe *, bool)> BaseScreenOpeners::openPlaceLift;

}
