#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <gtest/gtest.h>
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Options.h"
#include "Engine/Palette.h"
#include "Engine/State.h"
#include "Engine/Timer.h"
#include "FrontEnd/OptionsBaseState.h"
#include "Resources/ResourcePack.h"
#include "Support/TempDir.h"

namespace OptionsTest
{

using namespace Orvane;

/// A pack holding only the palettes the option screens take.
class PalettePack : public ResourcePack
{
public:
	PalettePack()
	{
		SDL_Color colors[256] = {};
		for (const char *name : {"PAL_GEOSCAPE", "PAL_BATTLESCAPE", "BACKPALS.DAT"})
		{
			auto palette = std::make_unique<Palette>();
			palette->setColors(colors);
			_palettes[name] = std::move(palette);
		}
		for (const char *name : {"FONT_BIG", "FONT_SMALL"})
		{
			auto font = std::make_unique<Font>();
			font->loadBuiltIn();
			_fonts[name] = std::move(font);
		}
	}
};

/// A screen that stands for the one the options hand over to.
struct Marker : State
{
	std::string name;
	explicit Marker(const std::string &n) : name(n) {}
};

/// A game with a display, a language and the opener hooks recorded; options.cfg and the
/// language file live in a temporary folder.
class OptionsScreens : public ::testing::Test
{
protected:
	TempDir dir;
	std::unique_ptr<Game> game;
	std::vector<std::string> opened;
	uint32_t clock = 0;

	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = dir.path();
		Options::userFolder = dir.path();
		Options::dataFolder = dir.path();
		dir.write("Language/en-US.yml",
			"en-US:\n  STR_DISPLAY_OPTIONS_REVERT: \"Reverting in {0} seconds\"\n  STR_MODS_DESC: \"Mods\"\n");
		Options::language = "en-US";
		Timer::setTickSource([this] { return clock; });
		game = std::make_unique<Game>("test");
		State::game = game.get();
		game->setResourcePack(new PalettePack());
		game->switchLanguage("en-US");
		Options::save("options");
		OptionsBaseState::openers.mainMenu = [this] { return record("menu"); };
		OptionsBaseState::openers.startUp = [this] { return record("start"); };
		OptionsBaseState::openers.geoscape = [this] { return record("geoscape"); };
		OptionsBaseState::openers.battlescape = [this] { return record("battlescape"); };
	}
	void TearDown() override
	{
		OptionsBaseState::openers = OptionsBaseState::Openers();
		game.reset();
		State::game = nullptr;
		Timer::setTickSource(nullptr);
		Options::resetDefault();
		Options::configFolder.clear();
		Options::userFolder.clear();
		Options::dataFolder.clear();
	}
	State *record(const std::string &name)
	{
		opened.push_back(name);
		return new Marker(name);
	}
	std::string savedOptions() const
	{
		std::ifstream in(dir.path() + "options.cfg");
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}
	/// Opens a screen the way an opener does: over a screen that stands for it.
	template <class T>
	T *open(T *screen)
	{
		game->setState(new Marker("opener"));
		game->pushState(screen);
		return screen;
	}
};

}
