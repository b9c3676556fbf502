#pragma once
#include <sys/stat.h>
#include <utime.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Campaign/Campaign.h"
#include "Engine/Language.h"
#include "Engine/PlatformFiles.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/OptionsBaseState.h"
#include "FrontEndFixture.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{
namespace Testing
{

/// Stands for the world map that a loaded campaign opens on.
class WorldMapMarker : public State
{
};

/// The save and load screens on the project's own rule set, with the user folder in a
/// temporary one and a world map of our own to hand over to.
struct SaveScreensTest : FrontEndTest
{
	/// The screen at the bottom of the stack when the test starts.
	State *worldMap = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
		game->buildRuleset();
		game->switchLanguage("en-US");
		useMenuPack();
		OptionsBaseState::openers.geoscape = [] { return new WorldMapMarker(); };
		OptionsBaseState::openers.mainMenu = nullptr;
		worldMap = new WorldMapMarker();
		game->setState(worldMap);
	}
	void TearDown() override
	{
		OptionsBaseState::openers = OptionsBaseState::Openers();
		FrontEndTest::TearDown();
	}

	/// A new campaign of the rule set, made the game's.
	Campaign *startCampaign(const std::wstring &name = L"", bool ironman = false)
	{
		Campaign *campaign = game->getRuleset()->newSave();
		campaign->setName(name);
		campaign->setIronman(ironman);
		game->setCampaign(campaign);
		return campaign;
	}

	/// A save of a new campaign with that name in the user folder, dated at time.
	void writeSave(const std::string &file, const std::wstring &name, long time = 1000000)
	{
		Campaign campaign;
		campaign.setName(name);
		campaign.save(file);
		setTime(file, time);
	}
	void setTime(const std::string &file, long time)
	{
		utimbuf times = {static_cast<time_t>(time), static_cast<time_t>(time)};
		ASSERT_EQ(utime((user.path() + file).c_str(), &times), 0);
	}
	std::vector<std::string> files() const
	{
		std::vector<std::string> all = PlatformFiles::listFolder(user.path(), "sav");
		for (const std::string &f : PlatformFiles::listFolder(user.path(), "asav"))
			all.push_back(f);
		for (const std::string &f : PlatformFiles::listFolder(user.path(), "bak"))
			all.push_back(f);
		std::sort(all.begin(), all.end());
		return all;
	}
	bool exists(const std::string &file) const { return PlatformFiles::fileExists(user.path() + file); }

	State *top() const { return game->getStates().empty() ? nullptr : game->getStates().back(); }
	template <class T>
	T *topAs() const
	{
		return dynamic_cast<T *>(top());
	}
	/// Pushes the screen and lets it settle as the main loop would: init, then the window
	/// opening.
	template <class T>
	T *show(T *state)
	{
		begin(state);
		open(*state);
		return state;
	}
	/// Pushes the screen and runs its init, with no tick yet.
	template <class T>
	T *begin(T *state)
	{
		game->pushState(state);
		state->init();
		return state;
	}
	/// Ticks the top screen until a saving or loading screen has done its work.
	void work()
	{
		State *state = top();
		for (int i = 0; i < 11 && state != nullptr; ++i)
			state->tick();
	}
	/// The pop-up's message, or empty when the top screen is no error pop-up.
	std::wstring errorShown() const
	{
		auto *error = topAs<ErrorMessageState>();
		return error != nullptr ? error->getMessage()->getText() : std::wstring();
	}

	static void press(State &state, TextButton *button) { click(state, button->getX() + 3, button->getY() + 3); }
	/// A click with the button on a row of the list.
	static void clickRow(State &state, TextList *list, unsigned row, Uint8 button = SDL_BUTTON_LEFT)
	{
		click(state, list->getX() + 20, list->getY() + list->getRowY(row) + 2, button);
	}
};

}
}
