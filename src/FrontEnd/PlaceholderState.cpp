/*
 * Draws a fixed picture into a surface once, in the constructor, after loading the palette entries
 * that its fills refer to.
 */
#include "PlaceholderState.h"
#include "Engine/Surface.h"

namespace Orvane
{

const SDL_Color PlaceholderState::COLORS[5] = {
	{16, 24, 48, 255}, {200, 200, 210, 255}, {220, 60, 40, 255}, {60, 180, 80, 255}, {50, 90, 220, 255}};

PlaceholderState::PlaceholderState() : State(true)
{
	// Entries 1 to 5 for the picture, 252 to 255 for the game's cursor.
	const SDL_Color cursor[4] = {{255, 255, 255, 255}, {200, 200, 200, 255}, {150, 150, 150, 255}, {100, 100, 100, 255}};
	setPaletteColors(COLORS, 1, 5);
	setPaletteColors(cursor, 252, 4);

	Surface *picture = new Surface(320, 200);
	SDL_Rect area = {0, 0, 320, 200};
	SDL_FillRect(picture->getSurface(), &area, 1);
	area = {8, 8, 304, 184};
	// Filling 304x184 and then 300x180 inside it leaves a frame 2 pixels wide.
	SDL_FillRect(picture->getSurface(), &area, 2);
	area = {10, 10, 300, 180};
	SDL_FillRect(picture->getSurface(), &area, 1);
	for (int i = 0; i < 3; ++i)
	{
		// The blocks start at 40, 130 and 220 and use entries 3, 4 and 5.
		area = {static_cast<Sint16>(40 + i * 90), 70, 60, 60};
		SDL_FillRect(picture->getSurface(), &area, static_cast<Uint32>(3 + i));
	}
	add(picture);
	centerAllSurfaces();
}

}
