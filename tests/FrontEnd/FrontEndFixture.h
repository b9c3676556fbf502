#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <SDL.h>
#include "Campaign/Campaign.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/SpriteSet.h"
#include "Engine/State.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Resources/ResourcePack.h"
#include "Support/TempDir.h"

namespace Orvane
{
namespace Testing
{

/// Colour i of the pack's palettes: distinct per palette, so a copied block can be traced.
inline SDL_Color paletteColor(int palette, int i)
{
	return {static_cast<Uint8>(i), static_cast<Uint8>(palette), static_cast<Uint8>(255 - i), 255};
}

/// The least resource pack the menus draw with: two palettes, the window backgrounds and the
/// terminal font as both game fonts.
class MenuPack : public ResourcePack
{
public:
	MenuPack()
	{
		addPalette("PAL_GEOSCAPE", 1);
		addPalette("PAL_BASESCAPE", 2);
		addPalette("BACKPALS.DAT", 3);
		addPalette("PAL_BATTLESCAPE", 4);
		for (const char *name : {"BACK01.SCR", "BACK04.SCR", "TAC00.SCR"})
			_surfaces[name] = std::make_unique<Surface>(320, 200);
		// One 4 x 4 frame of colour 7 for the test screen to draw.
		auto bits = std::make_unique<SpriteSet>(4, 4);
		Surface *frame = bits->addFrame(0);
		for (int y = 0; y < 4; ++y)
			for (int x = 0; x < 4; ++x)
				frame->setPixel(x, y, 7);
		_sets["BASEBITS.PCK"] = std::move(bits);
		for (const char *name : {"FONT_BIG", "FONT_SMALL"})
		{
			auto font = std::make_unique<Font>();
			font->loadBuiltIn();
			_fonts[name] = std::move(font);
		}
	}

private:
	void addPalette(const std::string &name, int which)
	{
		SDL_Color colors[256];
		for (int i = 0; i < 256; ++i)
			colors[i] = paletteColor(which, i);
		auto palette = std::make_unique<Palette>();
		palette->setColors(colors);
		_palettes[name] = std::move(palette);
	}
};

/// A screen that does nothing, to lie below the screen under test.
class BlankState : public State
{
};

/// A game on the dummy drivers with its folders in temporary ones and the options at their
/// defaults; the layout is 320 x 200.
struct FrontEndTest : ::testing::Test
{
	TempDir data;
	TempDir user;
	std::unique_ptr<Game> game;
	std::string oldLog;
	std::vector<std::string> oldSearch;

	void SetUp() override
	{
		oldLog = Logger::logFilePath();
		Logger::logFilePath() = user.path() + "orvane.log";
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = user.path();
		Options::userFolder = user.path();
		Options::dataFolder = data.path();
		oldSearch = Options::searchFolders;
		Options::searchFolders.clear();
		Options::FPS = 0;
		Options::displayWidth = 640;
		Options::displayHeight = 400;
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		Game::campaignHooks = Game::defaultCampaignHooks();
		Game::failedRulesets.clear();
		now() = 1000;
		Timer::setTickSource([] { return now(); });
		game = std::make_unique<Game>("test");
		State::game = game.get();
	}
	void TearDown() override
	{
		game.reset();
		State::game = nullptr;
		Game::campaignHooks = Game::defaultCampaignHooks();
		Game::failedRulesets.clear();
		Timer::setTickSource(nullptr);
		Options::resetDefault();
		Options::searchFolders = oldSearch;
		Options::dataFolder.clear();
		Options::configFolder.clear();
		Options::userFolder.clear();
		Logger::logFilePath() = oldLog;
	}

	void useMenuPack() { game->setResourcePack(new MenuPack()); }

	/// Hands one event to the screen as the main loop does.
	static void send(State &state, SDL_Event event)
	{
		InputEvent action(&event, 1.0, 1.0, 0, 0);
		state.handle(&action);
	}
	static void click(State &state, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
	{
		for (Uint8 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
		{
			SDL_Event event = {};
			event.type = type;
			event.button.type = type;
			event.button.button = button;
			event.button.x = static_cast<Uint16>(x);
			event.button.y = static_cast<Uint16>(y);
			send(state, event);
		}
	}
	static void key(State &state, SDLKey sym)
	{
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.type = SDL_KEYDOWN;
		event.key.keysym.sym = sym;
		send(state, event);
	}
	/// The test's own clock, in milliseconds: screens built in a test start their timers on
	/// it, whatever the time since the library started.
	static uint32_t &now()
	{
		static uint32_t ticks = 0;
		return ticks;
	}
	/// Ticks the screen until its pop-up window has opened.
	static void open(State &state)
	{
		for (int i = 0; i < 40; ++i)
		{
			state.tick();
			now() += 20;
		}
	}
};

}
}
