#pragma once

namespace Orvane
{

/// Gives the world map every screen it opens that other parts of the game make: the screen
/// of each kind of notice, those of the panel's buttons, the interception windows, and the
/// base screens its dialogs lead to. The program calls it once, at start-up.
void setWorldMapScreens();

}
