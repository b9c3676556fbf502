#pragma once
#include <string>

namespace Orvane
{

class Surface;

/// What the medi-kit, the motion scanner and the mini-map share.
namespace InfoScreens
{
/// With the option to maximise them, the screen takes a 320 x 200 base resolution.
void maximize();
/// With the option to maximise them, the battle's own base resolution comes back.
void restore();
/// Whether the display leaves more than 50 base pixels above and below a 320 x 200 screen,
/// so that the battle stays visible around it.
bool leavesBattleVisible();
/// Draws the resource pack's picture onto the surface at its corner; nothing without one.
void drawPicture(const std::string &name, Surface *target);
}

}
