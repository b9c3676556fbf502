/*
 * Defines the static start hook, which is empty until something assigns it.
 */
#include "BattleLaunch.h"

namespace Orvane
{

std::function<void(Game &, const BattleLaunch &)> BattleLaunch::start;

}
