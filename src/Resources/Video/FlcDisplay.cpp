/*
 * Leaves the window hooks empty, so a display overrides just those it needs.
 */
#include "FlcDisplay.h"
#include <cstdlib>

namespace Orvane
{

FlcDisplay::~FlcDisplay() = default;

void FlcDisplay::open(int, int)
{
}

void FlcDisplay::close()
{
}

void FlcDisplay::resize(int, int)
{
}

void FlcDisplay::quit()
{
	// std::exit unwinds no stack, so SDL is shut down first.
	SDL_Quit();
	std::exit(0);
}

uint32_t FlcDisplay::getTicks()
{
	return SDL_GetTicks();
}

void FlcDisplay::delay(uint32_t ms)
{
	SDL_Delay(ms);
}

bool FlcDisplay::pollEvent(SDL_Event &event)
{
	return SDL_PollEvent(&event) != 0;
}

}
