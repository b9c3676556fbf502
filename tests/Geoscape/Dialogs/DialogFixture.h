#pragma once
#include <cmath>
#include <cwctype>
#include <string>
#include "Geoscape/Dialogs/BaseScreenOpeners.h"
#include "Geoscape/GlobeView.h"
#include "Geoscape/LandMap.h"
#include "Geoscape/WorldMapFixture.h"
#include "Support/FirstBaseSite.h"

namespace Orvane
{
namespace Testing
{

/// The world-map dialogs on the front-end test game: dummy drivers, a 320 x 200 layout, the
/// sample data folder with the project's rule set and English, a new campaign of the rules
/// under the world map, and the clicks, keys and pointer moves that the dialogs hear.
struct DialogTest : WorldMapTest
{
	GeoscapeState *map = nullptr;

	void SetUp() override
	{
		WorldMapTest::SetUp();
		resetOpeners();
	}
	void TearDown() override
	{
		resetOpeners();
		WorldMapTest::TearDown();
	}
	static void resetOpeners()
	{
		BaseScreenOpeners::openBaseScreen = nullptr;
		BaseScreenOpeners::openPlaceLift = nullptr;
	}

	/// A campaign fresh from the rules under the world map: its first base is in the
	/// campaign, with its crafts, but has no site yet.
	GeoscapeState *newCampaign()
	{
		game->setCampaign(game->getRuleset()->newSave());
		map = new GeoscapeState();
		game->setState(map);
		map->init();
		return map;
	}
	Globe *globe() const { return map->getGlobe(); }

	/// Pushes the screen and runs its init, as the main loop does before the next frame.
	template <class T>
	T *push(T *screen)
	{
		game->pushState(screen);
		screen->init();
		return screen;
	}
	/// The init of the screen now on top, as the main loop runs it after pops.
	void settle() { top()->init(); }

	/// The pointer moving to a pixel.
	static void move(State &state, int x, int y)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		event.motion.x = static_cast<Uint16>(x);
		event.motion.y = static_cast<Uint16>(y);
		send(state, event);
	}
	/// A mouse button held down, or let go, at a pixel.
	static void button(State &state, int x, int y, bool down, Uint8 which = SDL_BUTTON_LEFT)
	{
		SDL_Event event = {};
		event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		event.button.type = event.type;
		event.button.button = which;
		event.button.x = static_cast<Uint16>(x);
		event.button.y = static_cast<Uint16>(y);
		send(state, event);
	}
	/// Typed characters, each a key press carrying its character.
	static void type(State &state, const std::wstring &text)
	{
		for (wchar_t c : text)
		{
			SDL_Event event = {};
			event.type = SDL_KEYDOWN;
			event.key.type = SDL_KEYDOWN;
			event.key.keysym.sym = static_cast<SDLKey>(std::towlower(c));
			event.key.keysym.unicode = static_cast<Uint16>(c);
			send(state, event);
		}
	}

	/// A pixel over land below the site bar, land all round it.
	void landPixel(int &x, int &y) const
	{
		ASSERT_TRUE(findLandPixel(globe()->getView(), globe()->getLandMap(), x, y)) << "no land in view";
	}
	/// A pixel on the disc over sea, below the site bar.
	void seaPixel(int &x, int &y) const
	{
		for (y = 40; y < 200; ++y)
			for (x = 0; x < globe()->getWidth(); ++x)
			{
				double lon, lat;
				globe()->screenToLonLat(x, y, lon, lat);
				if (std::isfinite(lon) && !globe()->isPointOverLand(lon, lat))
					return;
			}
		FAIL() << "no sea in view";
	}
};

}
}
