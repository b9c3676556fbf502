#pragma once
#include "Engine/State.h"

namespace Orvane
{

/// The first screen until the start-up screen exists: a still picture drawn by code, so
/// that the window, the loop and the display can be seen working.
class PlaceholderState : public State
{
public:
	PlaceholderState();

	/// Palette entries of the picture: background, frame and the three blocks.
	static const SDL_Color COLORS[5];
};

}
