#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <lodepng.h>
#include "Basescape/BasescapeState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Engine/Language.h"
#include "Engine/Screen.h"
#include "FrontEnd/FrontEndFixture.h"
#include "FrontEnd/OptionsBaseState.h"
#include "Geoscape/Dialogs/BaseScreenOpeners.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Globe.h"
#include "Geoscape/InterceptionWindow.h"
#include "Geoscape/Notices.h"
#include "Resources/KeruResourcePack.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleRegion.h"
#include "Rules/Ruleset.h"
#include "fixtures/SampleData.h"

namespace Orvane
{
namespace Testing
{

/// An interception window that does nothing: the test says when it is minimised or done.
class FakeInterception : public InterceptionWindow
{
public:
	FakeInterception(Craft *craft, Ufo *ufo) : _craft(craft), _ufo(ufo) {}
	~FakeInterception() override { ++deleted; }

	Craft *getCraft() const override { return _craft; }
	Ufo *getUfo() const override { return _ufo; }
	bool isMinimized() const override { return minimized; }
	bool isFinished() const override { return finished; }
	int getInterceptionNumber() const override { return number; }
	void setInterceptionNumber(int n) override { number = n; }
	void setInterceptionsCount(int c) override { count = c; }
	void placeWindow() override { ++placed; }
	void tick() override { ++ticks; }

	bool minimized = false, finished = false;
	int number = 0, count = 0, placed = 0, ticks = 0;
	static int deleted;

private:
	Craft *_craft;
	Ufo *_ufo;
};
inline int FakeInterception::deleted = 0;

/// The world map on the sample data folder, with the project's rule set and English, as the
/// game shows it; openers, notice makers and the window maker start empty, until a test
/// gives it the program's own (setWorldMapScreens).
struct WorldMapTest : FrontEndTest
{
	static const std::string &sampleData()
	{
		static TempDir folder;
		static bool written = false;
		if (!written)
		{
			Fixtures::writeSampleData(folder.path());
			written = true;
		}
		return folder.path();
	}

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = sampleData();
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		resetHooks();
	}
	void TearDown() override
	{
		resetHooks();
		FrontEndTest::TearDown();
	}
	static void resetHooks()
	{
		GeoscapeState::openers = GeoscapeState::Openers();
		GeoscapeState::makeInterception = nullptr;
		OptionsBaseState::openers = OptionsBaseState::Openers();
		BasescapeState::openers = BasescapeState::Openers();
		BaseScreenOpeners::openBaseScreen = nullptr;
		BaseScreenOpeners::openPlaceLift = nullptr;
		clearNoticeMakers();
	}

	/// The display at the world map's size.
	void useSize(int width, int height)
	{
		Options::baseXGeoscape = Options::baseXResolution = width;
		Options::baseYGeoscape = Options::baseYResolution = height;
		Options::displayWidth = 2 * width;
		Options::displayHeight = 2 * height;
		game->getScreen()->resetDisplay(false);
	}

	/// A new campaign of the rule set, its base at the first city over land, and the world map
	/// over it, settled as after the main loop's first pass.
	GeoscapeState *openWorldMap(bool ironman = false, const std::wstring &name = L"Northern Watch")
	{
		Campaign *campaign = game->getRuleset()->newSave();
		campaign->setName(name);
		campaign->setIronman(ironman);
		game->setCampaign(campaign);
		auto *map = new GeoscapeState();
		game->setState(map);
		map->init();
		placeAtFirstCity(*map, *campaign->getBases()->front());
		return map;
	}
	/// Puts the base, its crafts and the globe's centre at the first city of the rules over
	/// land, with the city's name, as a player might have chosen.
	void placeAtFirstCity(GeoscapeState &map, Base &base)
	{
		const Ruleset *rules = game->getRuleset();
		for (const std::string &name : rules->getRegionsList())
		{
			for (const RuleCity *city : rules->getRegion(name)->getCities())
			{
				if (!map.getGlobe()->isPointOverLand(city->getLongitude(), city->getLatitude()))
					continue;
				base.setLongitude(city->getLongitude());
				base.setLatitude(city->getLatitude());
				for (Craft *craft : *base.getCrafts())
				{
					craft->setLongitude(city->getLongitude());
					craft->setLatitude(city->getLatitude());
				}
				base.setName(game->getLanguage()->lookup(city->getName()).text());
				map.getGlobe()->centerOn(city->getLongitude(), city->getLatitude());
				return;
			}
		}
		FAIL() << "no city of the rules lies over land";
	}
	Campaign &campaign() const { return *game->getCampaign(); }
	Base *firstBase() const { return game->getCampaign()->getBases()->front(); }

	State *top() const { return game->getStates().back(); }
	template <class T>
	T *topAs() const
	{
		return dynamic_cast<T *>(top());
	}
	/// Seconds since 1 January, 00:00.
	int clockSeconds() const
	{
		const GameClock &c = *game->getCampaign()->getTime();
		return ((c.getDay() - 1) * 24 + c.getHour()) * 3600 + c.getMinute() * 60 + c.getSecond();
	}
	/// A key with modifiers held.
	static void key(State &state, SDLKey sym, SDLMod mod = KMOD_NONE)
	{
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.type = SDL_KEYDOWN;
		event.key.keysym.sym = sym;
		event.key.keysym.mod = mod;
		send(state, event);
	}
	static void release(State &state, SDLKey sym)
	{
		SDL_Event event = {};
		event.type = SDL_KEYUP;
		event.key.type = SDL_KEYUP;
		event.key.keysym.sym = sym;
		send(state, event);
	}

	/// The stack drawn as the main loop draws it; with ORVANE_KEEP_PICTURES set in the
	/// environment the picture is also written there, for a person to look at.
	Surface &draw(const std::string &name = "")
	{
		game->getScreen()->setPalette(top()->getPalette());
		Surface *display = game->getScreen()->getSurface();
		SDL_FillRect(display->getSurface(), nullptr, 0);
		const std::vector<State *> &states = game->getStates();
		size_t first = states.size() - 1;
		while (first > 0 && !states[first]->isFullScreen())
			--first;
		for (size_t i = first; i < states.size(); ++i)
			states[i]->blit();
		const char *keep = std::getenv("ORVANE_KEEP_PICTURES");
		if (keep != nullptr && !name.empty())
		{
			const SDL_Color *colors = top()->getPalette();
			std::vector<unsigned char> rgb;
			for (int y = 0; y < display->getHeight(); ++y)
			{
				for (int x = 0; x < display->getWidth(); ++x)
				{
					const SDL_Color &c = colors[display->getPixel(x, y)];
					rgb.insert(rgb.end(), {c.r, c.g, c.b});
				}
			}
			lodepng::encode(std::string(keep) + "/" + name + ".png", rgb, static_cast<unsigned>(display->getWidth()),
				static_cast<unsigned>(display->getHeight()), LCT_RGB);
		}
		return *display;
	}
};

}
}
