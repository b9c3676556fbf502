/*
 * Switches the display between the battle's resolution and 320 x 200, and draws full-screen
 * pictures. maximize and restore form a pair that tests the same option, so it must not change
 * between the two calls or the second no longer matches the first.
 */
#include "InfoScreens.h"
#include "Engine/Game.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"

namespace Orvane
{
namespace InfoScreens
{

void maximize()
{
	if (!Options::maximizeInfoScreens)
		return;
	Options::baseXResolution = 320;
	Options::baseYResolution = 200;
	if (State::game != nullptr && State::game->getScreen() != nullptr)
		State::game->getScreen()->resetDisplay(false);
}

void restore()
{
	if (!Options::maximizeInfoScreens)
		return;
	Screen::updateScale(Options::battlescapeScale, Options::battlescapeScale, Options::baseXBattlescape,
		Options::baseYBattlescape, true);
	if (State::game != nullptr && State::game->getScreen() != nullptr)
		State::game->getScreen()->resetDisplay(false);
}

bool leavesBattleVisible()
{
	// A base height of 300 leaves exactly 50 and fails, 302 leaves 51 and passes.
	return (Options::baseYResolution - 200) / 2 > 50;
}

void drawPicture(const std::string &name, Surface *target)
{
	ResourcePack *pack = State::game != nullptr ? State::game->getResourcePack() : nullptr;
	Surface *picture = pack != nullptr ? pack->getSurface(name) : nullptr;
	if (picture == nullptr)
		return;
	// The picture belongs to the resource pack, so the position set here stays on the shared
	// surface.
	picture->setX(0);
	picture->setY(0);
	picture->blit(target);
}

}
}
