#pragma once

namespace Orvane
{

/// Where a front-end screen was opened from; it picks the palette, the battle restyling and
/// the way back, and is passed on to every screen opened from there.
enum class ScreenOrigin
{
	MainMenu = 0,
	WorldMap = 1,
	Battle = 2
};

}
