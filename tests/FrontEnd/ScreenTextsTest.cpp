/*
 * Builds the front end's screens one after another, draws each, and then searches the program's
 * log for the message that a text was not found. The screens themselves are not inspected: the log
 * collects the misses of the whole run and is read once at the end. Screens that need a campaign
 * or a save file rely on those made before the table, so that setup has to come first.
 */
#include "SaveScreensFixture.h"
#include <functional>
#include "FrontEnd/AbandonGameState.h"
#include "FrontEnd/ConfirmLoadState.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/NewBattleState.h"
#include "FrontEnd/NewGameState.h"
#include "FrontEnd/OptionsAdvancedState.h"
#include "FrontEnd/OptionsAudioState.h"
#include "FrontEnd/OptionsBattlescapeState.h"
#include "FrontEnd/OptionsConfirmState.h"
#include "FrontEnd/OptionsControlsState.h"
#include "FrontEnd/OptionsDefaultsState.h"
#include "FrontEnd/OptionsGeoscapeState.h"
#include "FrontEnd/OptionsModsState.h"
#include "FrontEnd/OptionsVideoState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/GeoscapeState.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ScreenTextsTest : SaveScreensTest
{
	/// Moves the mouse over every row of the list, as a player reading the tooltips would.
	static void hoverRows(State &state, TextList *list)
	{
		for (unsigned row = 0; row < list->getRows(); ++row)
		{
			SDL_Event event = {};
			event.type = SDL_MOUSEMOTION;
			event.motion.type = SDL_MOUSEMOTION;
			event.motion.x = static_cast<Uint16>(list->getX() + 20);
			// The two extra pixels put the pointer inside the row rather than on its upper edge.
			event.motion.y = static_cast<Uint16>(list->getY() + list->getRowY(row) + 2);
			send(state, event);
		}
	}
};

TEST_F(ScreenTextsTest, EveryBuiltScreenFindsEachOfItsTextsInTheEnglishFile)
{
	startCampaign(L"Mine");
	SaveScreensTest::writeSave("Old.sav", L"Old");
	game->getCampaign()->save(Campaign::QUICKSAVE);
	// The table holds functions instead of finished screens, so a constructor, and any text it
	// looks up, runs only when the loop reaches its entry and the stack has been set up anew.
	const std::vector<std::pair<const char *, std::function<State *()>>> screens = {
		{"main menu", [] { return new MainMenuState(); }},
		{"new game", [] { return new NewGameState(); }},
		{"quick battle", [] { return new NewBattleState(); }},
		{"world map", [] { return new GeoscapeState(); }},
		{"pause", [] { return new PauseState(ScreenOrigin::WorldMap); }},
		{"pause in battle", [] { return new PauseState(ScreenOrigin::Battle); }},
		{"abandon", [] { return new AbandonGameState(ScreenOrigin::WorldMap); }},
		{"load list", [] { return new ListLoadState(ScreenOrigin::WorldMap); }},
		{"save list", [] { return new ListSaveState(ScreenOrigin::WorldMap); }},
		{"delete", [] { return new DeleteGameState(ScreenOrigin::WorldMap, "Old.sav"); }},
		{"confirm load", [] { return new ConfirmLoadState(ScreenOrigin::WorldMap, "Old.sav"); }},
		{"video", [] { return new OptionsVideoState(ScreenOrigin::MainMenu); }},
		{"audio", [] { return new OptionsAudioState(ScreenOrigin::MainMenu); }},
		{"controls", [] { return new OptionsControlsState(ScreenOrigin::MainMenu); }},
		{"world map options", [] { return new OptionsGeoscapeState(ScreenOrigin::MainMenu); }},
		{"battle options", [] { return new OptionsBattlescapeState(ScreenOrigin::MainMenu); }},
		{"advanced", [] { return new OptionsAdvancedState(ScreenOrigin::MainMenu); }},
		{"mods", [] { return new OptionsModsState(ScreenOrigin::MainMenu); }},
		{"display confirm", [] { return new OptionsConfirmState(ScreenOrigin::MainMenu); }},
	};
	for (const auto &screen : screens)
	{
		// Each screen starts on a fresh bottom state. The member is assigned as well, because the
		// former marker is replaced and worldMap is used again for its palette after the loop.
		game->setState(worldMap = new WorldMapMarker());
		State *state = show(screen.second());
		state->blit();
		if (auto *advanced = dynamic_cast<OptionsAdvancedState *>(state))
			hoverRows(*advanced, advanced->getList());
		// The defaults screen needs the options screen it was opened from, so it is tried on top
		// of each screen that is one.
		if (auto *options = dynamic_cast<OptionsBaseState *>(state))
		{
			show(new OptionsDefaultsState(ScreenOrigin::MainMenu, options))->blit();
		}
	}
	// The saving and loading screens, with the pop-up of a failed load.
	show(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, worldMap->getPalette()))->blit();
	work();
	// This content cannot be read as a campaign, which makes the load below fail and brings up the
	// pop-up.
	user.write("bad.sav", "not a save");
	show(new LoadGameState(ScreenOrigin::WorldMap, "bad.sav", worldMap->getPalette()))->blit();
	work();
	// Without this check a load that raised no pop-up would leave the pop-up's texts untested, and
	// the test would still pass.
	ASSERT_NE(topAs<ErrorMessageState>(), nullptr);
	top()->blit();

	// A single miss on any screen fails the test; the whole log is printed because it tells which
	// text was missing.
	const std::string log = user.read("orvane.log");
	EXPECT_EQ(log.find(" not found in "), std::string::npos) << log;
}

}
