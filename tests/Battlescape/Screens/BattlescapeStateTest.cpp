/*
 * Drives the battle screen against a real battle: a fixture builds one, writes it as a save, and
 * the game loads it back on the sample data, so that screen, controller and battle work together
 * as in play. The tests push a screen, then call its handlers, its ticks or its event handling
 * directly, and read the result from widgets, pixels, the battle or written picture files. A
 * derived fixture adds synthetic mouse and key input and replaces the controller's turns and walks
 * with states that only write to a log. Options, the controller's links, the key modifiers and the
 * button pulse are shared between tests, so what one test changes can reach the next.
 */
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <lodepng.h>
#include <yaml-cpp/yaml.h>
#include <functional>
#include <algorithm>
#include "Battlescape/BattleState.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/UnitAction.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/Camera.h"
#include "Battlescape/Screens/Map.h"
#include "Campaign/Campaign.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "FrontEnd/FrontEndFixture.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "Resources/KeruResourcePack.h"
#include "Resources/ResourcePackFixture.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Widgets/Bar.h"
#include "Support/TempDir.h"
#include "Widgets/ImageButton.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"
#include "fixtures/BattleFixture.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A battle screen that counts the runs of the controller's untargeted action.
struct CountingBattleScreen : BattlescapeState
{
	int untargeted = 0;
	// Does not call the base version, so the chosen action is counted but not carried out.
	void doUntargetedAction() override { ++untargeted; }
};

/// A screen that does nothing, to stand for a pop-up.
struct PopUp : State
{
	PopUp() : State(false) {}
};

/// The fixture's standard battle, saved and loaded as the game's campaign, on the sample data
/// (or on a copy of it).
struct BattlescapeStateTest : FrontEndTest
{
	// Belongs to the campaign of the latest load(). A test that loads again gets another battle
	// and must fetch its units and items anew.
	Battlefield *battle = nullptr;

	// Sets up rules, resources and language for the folder, then sends a battle through a save
	// file into a new campaign. With a build function the caller fills the fixture and reserveKind
	// is ignored. ASSERT_NE leaves only this function on failure, so callers wrap the call in
	// ASSERT_NO_FATAL_FAILURE to stop the test as well.
	void load(const std::string &folder, int reserveKind = 0,
		const std::function<void(Fixtures::BattleFixture &)> &build = nullptr)
	{
		Options::dataFolder = folder;
		Options::audioMuted = true;
		game->buildRuleset();
		Ruleset *rules = game->getRuleset();
		// Needs the finished rules, which name the extra sprites and sounds.
		game->setResourcePack(new KeruResourcePack(rules->getExtraSprites(), rules->getExtraSounds()));
		game->switchLanguage("en-US");
		{
			// The fixture lives just for this block: the game gets the battle from the saved file
			// and shares no objects with the builder.
			Fixtures::BattleFixture fixture(folder);
			if (build)
				build(fixture);
			else
				fixture.standard().setTUReserved(reserveKind);
			fixture.writeSave(user.path(), "Battle.sav");
		}
		std::vector<uint16_t> &shapes = game->getResourcePack()->getVoxelData();
		// Emptied first, so that the vector ends up with the shapes of this folder's file and
		// nothing from before.
		shapes.clear();
		MapDataSet::loadLOFTEMPS(folder + "GEODATA/LOFTEMPS.DAT", shapes);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", rules);
		battle = campaign->getBattle();
		ASSERT_NE(battle, nullptr);
		battle->loadMapResources(*rules, game->getResourcePack());
	}
	void SetUp() override
	{
		FrontEndTest::SetUp();
		ASSERT_NO_FATAL_FAILURE(load(sampleFolder()));
	}
	// Pushes the screen and runs init() by hand, because the tests do not run the game's loop. The
	// template parameter lets a test show one of the derived screens above or below in place of
	// the plain one.
	template <typename Screen = BattlescapeState> Screen *show()
	{
		auto *screen = new Screen();
		game->pushState(screen);
		screen->init();
		return screen;
	}
};

}

// The panel is 320 by 56 pixels. At 400 x 240 it therefore starts at (400 - 320) / 2 = 40 and 240
// - 56 = 184, and the map's visible height is the same 184 rows.
TEST_F(BattlescapeStateTest, ThePanelKeepsToTheMiddleOfTheBottomEdge)
{
	const struct
	{
		int width, height, panelX, panelY;
	} cases[] = {{320, 200, 0, 144}, {400, 240, 40, 184}};
	for (const auto &c : cases)
	{
		// Set before the screen is made, as the positions checked below follow from the base
		// resolution.
		Options::baseXResolution = c.width;
		Options::baseYResolution = c.height;
		auto *screen = show();
		EXPECT_EQ(screen->getPanel()->getX(), c.panelX) << c.width;
		EXPECT_EQ(screen->getPanel()->getY(), c.panelY);
		EXPECT_EQ(screen->getLaunchButton()->getX(), c.width - 32);
		EXPECT_EQ(screen->getLaunchButton()->getY(), 0);
		EXPECT_EQ(screen->getPsiButton()->getY(), 25);
		EXPECT_EQ(screen->getMap()->getWidth(), c.width);
		EXPECT_EQ(screen->getMap()->getVisibleMapHeight(), c.height - 56);
		// The visible enemies climb from above the panel's right end; the tenth has two digits.
		for (int n = 0; n < BattlescapeState::VISIBLE_ENEMIES; ++n)
		{
			// With the panel at 184, button 0 stands at 184 - 16 = 168 and button 9 at 168 - 13 *
			// 9 = 51.
			EXPECT_EQ(screen->getVisibleEnemyButton(n)->getY(), c.panelY - 16 - 13 * n);
			// The number 10 starts two pixels further left to make room for its second digit.
			EXPECT_EQ(screen->getVisibleEnemyNumber(n)->getX(), c.panelX + (n == 9 ? 304 : 306));
			EXPECT_EQ(screen->getVisibleEnemyNumber(n)->getValue(), unsigned(n + 1));
		}
		game->popState();
	}
}

TEST_F(BattlescapeStateTest, OnlyTheScalesThatFollowTheDisplayResizeTheScreen)
{
	auto *screen = show();
	for (int scale : {0, 1, 2})
	{
		Options::battlescapeScale = scale;
		// Not zero on entry, so the zeros below prove that resize() wrote them and did not just
		// leave them alone.
		int dX = 7, dY = 9;
		screen->resize(dX, dY);
		EXPECT_EQ(dX, 0);
		EXPECT_EQ(dY, 0);
		EXPECT_EQ(screen->getMap()->getWidth(), 320);
		EXPECT_EQ(screen->getPanel()->getX(), 0);
	}
	// A display too small for 320 x 200 base pixels keeps them.
	Options::battlescapeScale = 5;
	// Both sides are under the smallest base size, so the base stays at 320 x 200 and the reported
	// change is 0 in both directions.
	Options::displayWidth = 300;
	Options::displayHeight = 180;
	int dX = 0, dY = 0;
	screen->resize(dX, dY);
	EXPECT_EQ(Options::baseXResolution, 320);
	EXPECT_EQ(Options::baseYResolution, 200);
	EXPECT_EQ(dX, 0);
	EXPECT_EQ(dY, 0);
	// Twice the size: the panel moves along, the launch button to the new right edge.
	Options::displayWidth = 640;
	Options::displayHeight = 400;
	screen->resize(dX, dY);
	// The two values report the growth of the base size: 640 - 320 = 320 and 400 - 200 = 200. The
	// layout follows from the new size: map height 400 - 56 = 344, panel at (640 - 320) / 2 = 160,
	// launch button at 640 - 32 = 608.
	EXPECT_EQ(dX, 320);
	EXPECT_EQ(dY, 200);
	EXPECT_EQ(screen->getMap()->getWidth(), 640);
	EXPECT_EQ(screen->getMap()->getCamera()->getVisibleMapHeight(), 344);
	EXPECT_EQ(screen->getPanel()->getX(), 160);
	EXPECT_EQ(screen->getPanel()->getY(), 344);
	EXPECT_EQ(screen->getLaunchButton()->getX(), 608);
	EXPECT_EQ(screen->getDebugLine()->getX(), 20);
}

TEST_F(BattlescapeStateTest, PopUpsComeOneATimeAndTheChosenActionRunsOnceAfterThem)
{
	auto *screen = show<CountingBattleScreen>();
	auto *first = new PopUp(), *second = new PopUp();
	screen->queuePopup(first);
	screen->queuePopup(second);
	screen->tick();
	EXPECT_EQ(game->getStates().back(), first);
	// A pop-up leaves the queue when it is shown, so just the second one is still counted.
	EXPECT_EQ(screen->getPopupCount(), 1u);
	// Closed: the next tick of the battle screen brings the second.
	game->popState();
	// Nothing re-initialises the uncovered screen here, so the test does it after each popState()
	// and before the next tick.
	screen->init();
	screen->tick();
	EXPECT_EQ(game->getStates().back(), second);
	EXPECT_EQ(screen->untargeted, 0);
	game->popState();
	screen->init();
	// More ticks than needed: the first ones may run the action, the later ones show that it is
	// not run again.
	for (int i = 0; i < 3; ++i)
		screen->tick();
	EXPECT_EQ(game->getStates().back(), screen);
	EXPECT_EQ(screen->untargeted, 1);
	// Asked through a static method and so not tied to this screen: a flag left standing could
	// reach a later battle screen.
	EXPECT_FALSE(BattlescapeState::isAfterPopup());
}

// SetUp() has already loaded a battle that reserves kind 0, so the battle is loaded again with
// kind 6 in its save. No button is clicked: the screen has to take the selection from the battle
// when it is shown.
TEST_F(BattlescapeStateTest, TheSavedReservationShowsItsButtonPressed)
{
	game->setCampaign(nullptr);
	ASSERT_NO_FATAL_FAILURE(load(sampleFolder(), 6));
	auto *screen = show();
	ASSERT_TRUE(screen->canCommandUnit());
	EXPECT_FALSE(screen->isFirstInit());
	ImageButton *snap = screen->getReserveButton(6);
	EXPECT_EQ(screen->getSelectedReserve(), snap);
	// Pressed: the picture is the panel's inverted around the button's colour plus 3.
	const int panelX = snap->getX() - screen->getPanel()->getX(), panelY = snap->getY() - screen->getPanel()->getY();
	// Inverting maps a colour c to 2 * centre - c, where the centre is the button's colour plus 3.
	// With a centre of 100, a panel pixel of 98 becomes 102. A pixel of exactly the centre's
	// colour would map to itself and count as both, so the expected 0 for kept also needs a
	// picture without that colour.
	int inverted = 0, kept = 0;
	for (int y = 0; y < snap->getHeight(); ++y)
	{
		for (int x = 0; x < snap->getWidth(); ++x)
		{
			const Uint8 panel = screen->getPanel()->getPixel(panelX + x, panelY + y);
			const Uint8 shown = snap->getPixel(x, y);
			// Colour 0 is the transparent one and is left out of both counts.
			if (panel != 0)
			{
				inverted += shown == Uint8(2 * (snap->getColor() + 3) - panel);
				kept += shown == panel;
			}
		}
	}
	EXPECT_GT(inverted, 100);
	EXPECT_EQ(kept, 0);
	// The counterpart: a button that is not selected shows the panel's own pixel at the same
	// place.
	ImageButton *aimed = screen->getReserveButton(7);
	EXPECT_EQ(aimed->getPixel(5, 5), screen->getPanel()->getPixel(aimed->getX() - screen->getPanel()->getX() + 5,
										 aimed->getY() - screen->getPanel()->getY() + 5));
}

// Works on a copy of the sample data, because it deletes picture files that other tests need.
TEST_F(BattlescapeStateTest, ThePanelIsOnlyBlankWithoutItsPicturesAndNoBattleOpensNoScreen)
{
	TempDir copy;
	copySample(copy);
	std::filesystem::remove(copy.path() + "UFOGRAPH/ICONS.PCK");
	std::filesystem::remove(copy.path() + "UFOGRAPH/SPICONS.DAT");
	game->setCampaign(nullptr);
	ASSERT_NO_FATAL_FAILURE(load(copy.path()));
	auto *screen = show();
	int painted = 0;
	for (int y = 0; y < 56; ++y)
		for (int x = 0; x < 320; ++x)
			painted += screen->getPanel()->getPixel(x, y) != 0;
	EXPECT_EQ(painted, 0);
	// The launch button's picture is gone with SPICONS.DAT, just as the panel's is with ICONS.PCK.
	EXPECT_EQ(screen->getLaunchButton()->getPixel(16, 12), 0);
	game->popState();

	// The opener builds no screen over a campaign without a battle.
	game->getCampaign()->setBattle(nullptr);
	// Both ways of having no battle are tried: a campaign that holds none, and then no campaign at
	// all.
	EXPECT_EQ(BattlescapeState::open(), nullptr);
	game->setCampaign(nullptr);
	EXPECT_EQ(BattlescapeState::open(), nullptr);
}

TEST_F(BattlescapeStateTest, TheTooltipLineKeepsTheNewestButtonsName)
{
	Options::battleTooltips = true;
	auto *screen = show();
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	// Calls the button's own enter and leave handlers without moving a pointer. The sender has to
	// be set by hand, since it tells the screen which button the event is about.
	const auto hover = [&](InteractiveSurface *button, bool enter) {
		InputEvent event(&motion, 1.0, 1.0, 0, 0);
		event.setSender(button);
		if (enter)
			button->onMouseEnter(&event, screen);
		else
			button->onMouseLeave(&event, screen);
	};
	hover(screen->getEndTurnButton(), true);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"End turn");
	// The next button's enter comes before the last one's leave.
	hover(screen->getInventoryButton(), true);
	// The line already names the inventory button, so a leave from the older button must not blank
	// it. Clearing on every leave would lose the newer text here.
	hover(screen->getEndTurnButton(), false);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"Inventory");
	hover(screen->getInventoryButton(), false);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"");
	// Not during another side's turn.
	battle->setSide(Battlefield::SIDE_HOSTILE);
	hover(screen->getEndTurnButton(), true);
	EXPECT_EQ(screen->getTooltipLine()->getText(), L"");
}

// The halves tell the rounding rules apart: 0.5 giving 1 rules out ties to even, and -0.5 giving
// -1 rules out ties towards plus infinity.
TEST_F(BattlescapeStateTest, RoundingGoesHalfAwayFromZero)
{
	const struct
	{
		double x;
		int rounded;
	} cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.5, 2}, {-0.5, -1}, {-1.49, -1}, {-2.5, -3}};
	for (const auto &c : cases)
		EXPECT_EQ(roundToNearest(c.x), c.rounded) << c.x;
}

namespace
{

/// A state that logs its start and its cancel, and pops itself when ticked.
class LoggingState : public BattleState
{
public:
	LoggingState(BattlescapeGame *parent, const UnitAction &action, std::vector<std::string> *log, std::string name)
		: BattleState(parent, action), _log(log), _name(std::move(name))
	{
	}
	void start() override { _log->push_back(_name + " start"); }
	void cancel() override { _log->push_back(_name + " cancel"); }
	// Ends the state at its first step, so that a logged turn or walk does not keep the controller
	// busy.
	void tick() override { _parent->popState(); }

private:
	// Borrowed from the fixture and written to through this pointer, so the log must outlive the
	// state.
	std::vector<std::string> *_log;
	std::string _name;
};

/// A battle screen whose drag-scroll button is held as the test says and whose system mouse
/// stays where it is.
struct HeldButtonScreen : BattlescapeState
{
	// Synthetic events do not press the real mouse button, so the test says here whether it is
	// down. The same answer is given for whichever button is asked about.
	bool held = false;
	bool isButtonHeld(Uint8) const override { return held; }
	void warpMouse(int, int) override {}
};

/// The screen's input on the standard battle; the controller's turns and walks only log.
struct BattlescapeInputTest : BattlescapeStateTest
{
	// The links are static and so shared by all tests; this copy lets TearDown() put them back.
	BattlescapeGame::Links oldLinks;
	std::vector<std::string> log;

	void SetUp() override
	{
		BattlescapeStateTest::SetUp();
		oldLinks = BattlescapeGame::links;
		// The function captures this fixture, so it must not stay in the links after the fixture
		// is gone.
		BattlescapeGame::links.turn = [this](BattlescapeGame *g, const UnitAction &a)
		{ return new LoggingState(g, a, &log, "turn"); };
		BattlescapeGame::links.walk = [this](BattlescapeGame *g, const UnitAction &a)
		{ return new LoggingState(g, a, &log, "walk"); };
	}
	void TearDown() override
	{
		// The screens go first, while the links and the log that their controllers' states write
		// to are still in place.
		while (!game->getStates().empty())
			game->popState();
		BattlescapeGame::links = oldLinks;
		// The modifier state belongs to SDL and would otherwise reach the next test, even when a
		// check ended this one early.
		SDL_SetModState(KMOD_NONE);
		BattlescapeStateTest::TearDown();
	}
	// Finds the nth unit of the type, counting from 0, or null when there are fewer. The countdown
	// sits behind the type check, so units of other types do not use it up.
	CombatUnit *unitOfType(const std::string &type, int nth = 0)
	{
		for (CombatUnit *unit : battle->getUnits())
			if (unit->getType() == type && nth-- == 0)
				return unit;
		return nullptr;
	}
	// The event carries no coordinates: the cell is passed through the map's selector, which takes
	// x and y, so the cell's level is not used. A button-down goes to the press handler and any
	// other type to the click handler.
	static void mouse(BattlescapeState *screen, Uint8 type, Uint8 button, const Position &cell)
	{
		screen->getMap()->setSelectorPosition(cell.x, cell.y);
		SDL_Event ev{};
		ev.type = type;
		ev.button.type = type;
		ev.button.button = button;
		InputEvent event(&ev, 1.0, 1.0, 0, 0);
		if (type == SDL_MOUSEBUTTONDOWN)
			screen->onMapPress(&event);
		else
			screen->onMapClick(&event);
	}
	// Sends the release without a press before it, which is enough for the click handler. Tests of
	// dragging send the press themselves.
	static void click(BattlescapeState *screen, Uint8 button, const Position &cell)
	{
		mouse(screen, SDL_MOUSEBUTTONUP, button, cell);
	}
	// Sets just the relative movement, which is what drag scrolling is fed with here; the absolute
	// position stays 0.
	static void motion(BattlescapeState *screen, int dx, int dy)
	{
		SDL_Event ev{};
		ev.type = SDL_MOUSEMOTION;
		ev.motion.xrel = Sint16(dx);
		ev.motion.yrel = Sint16(dy);
		InputEvent event(&ev, 1.0, 1.0, 0, 0);
		screen->onMapOver(&event);
	}
	// Goes through the screen's whole event handling and not to one handler, so that hidden
	// buttons and the guards on each key take part in the result.
	static void key(BattlescapeState *screen, SDLKey sym, SDLMod mod = KMOD_NONE)
	{
		SDL_Event ev{};
		ev.type = SDL_KEYDOWN;
		ev.key.type = SDL_KEYDOWN;
		ev.key.keysym.sym = sym;
		ev.key.keysym.mod = mod;
		InputEvent event(&ev, 1.0, 1.0, 0, 0);
		screen->handle(&event);
	}
	/// The screen on top of the stack is of that kind.
	template <typename Screen> bool onTop() const
	{
		// The empty check comes first because back() on an empty list is undefined. The cast also
		// accepts a class derived from Screen.
		return !game->getStates().empty() && dynamic_cast<Screen *>(game->getStates().back()) != nullptr;
	}
};

}

// Each case starts from the same state: the player's side, the first unit selected and a map
// cursor. Its setUp then changes what the case is about on the live screen, one click follows, and
// the log and the selection are compared.
TEST_F(BattlescapeInputTest, MapClicksCancelTurnSelectOrDoNothing)
{
	CombatUnit *first = battle->getUnits()[0];
	// Two cells along x from the unit, so that a turn is asked for towards another cell. The check
	// below makes sure that this cell exists on the map.
	const Position east = first->getPosition() + Position(2, 0, 0);
	ASSERT_NE(battle->tileAt(east), nullptr);
	const struct
	{
		const char *name;
		std::function<void(BattlescapeState *)> setUp;
		Uint8 button;
		bool alt;
		Position cell;
		std::vector<std::string> logged;
		// True also where the first unit simply stays selected. It is false where setUp cleared
		// the selection and the click must not bring it back.
		bool selectsFirst;
	} cases[] = {
		{"right click while a state runs", [this](BattlescapeState *s)
			{ s->getBattleGame()->queueFront(new LoggingState(s->getBattleGame(), UnitAction(), &log, "probe")); },
			SDL_BUTTON_RIGHT, false, east, {"probe start", "probe cancel"}, true},
		{"right click with nothing to cancel", [](BattlescapeState *) {}, SDL_BUTTON_RIGHT, false, east,
			{"turn start"}, true},
		{"right click without a commandable unit", [this](BattlescapeState *) { battle->setSide(1); },
			SDL_BUTTON_RIGHT, false, east, {}, true},
		{"Alt+left with a commandable unit", [](BattlescapeState *) {}, SDL_BUTTON_LEFT, true, east,
			{"turn start"}, true},
		{"Alt+left without one", [this](BattlescapeState *) { battle->setSelectedUnit(nullptr); }, SDL_BUTTON_LEFT,
			true, first->getPosition(), {}, true},
		{"left click off the map", [this](BattlescapeState *) { battle->setSelectedUnit(nullptr); },
			SDL_BUTTON_LEFT, false, Position(10, 3, 0), {}, false},
		{"right click off the map", [](BattlescapeState *) {}, SDL_BUTTON_RIGHT, false, Position(-1, 2, 0), {},
			true},
		{"a click with no map cursor", [this](BattlescapeState *s)
			{
				battle->setSelectedUnit(nullptr);
				s->setCursorType(0, 1);
			},
			SDL_BUTTON_LEFT, false, first->getPosition(), {}, false},
	};
	for (const auto &c : cases)
	{
		// Left over from the case before: its entries, and the side and selection that its setUp
		// may have changed.
		log.clear();
		battle->setSide(0);
		battle->setSelectedUnit(first);
		auto *screen = show();
		screen->setCursorType(1, 1);
		c.setUp(screen);
		// Alt is given through SDL's modifier state, since the mouse event has no field for it.
		SDL_SetModState(c.alt ? KMOD_LALT : KMOD_NONE);
		click(screen, c.button, c.cell);
		EXPECT_EQ(log, c.logged) << c.name;
		EXPECT_EQ(battle->getSelectedUnit() == first, c.selectsFirst) << c.name;
		SDL_SetModState(KMOD_NONE);
		game->popState();
	}
}

TEST_F(BattlescapeInputTest, AQuickDragIsAClickAndALongOneScrollsInstead)
{
	// The scroll button is also the one that turns the unit, so a press can become either, and the
	// distance moved has to decide.
	Options::battleDragScrollButton = SDL_BUTTON_RIGHT;
	const Position east = battle->getUnits()[0]->getPosition() + Position(2, 0, 0);
	auto *screen = show<HeldButtonScreen>();
	screen->setCursorType(1, 1);
	Camera *camera = screen->getMap()->getCamera();
	const Position start = camera->getMapOffset();

	// Press and release within the tolerances: the map stays, the click turns the unit.
	screen->held = true;
	mouse(screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, east);
	EXPECT_TRUE(screen->isMouseScrolling());
	motion(screen, 3, -2);
	screen->held = false;
	// This motion comes after the button is up but before the release event. It must neither move
	// the map nor spoil the click that follows.
	motion(screen, 1, 0);
	EXPECT_EQ(camera->getMapOffset(), start);
	click(screen, SDL_BUTTON_RIGHT, east);
	EXPECT_EQ(log, std::vector<std::string>{"turn start"});
	// Lets the logged turn pop itself and then removes it, so that the second drag starts with an
	// idle controller.
	screen->getBattleGame()->stepFrontState();
	screen->getBattleGame()->deleteFinishedStates();

	// A drag beyond the pixel tolerance moves the map with the mouse and keeps its release
	// from counting as a click.
	log.clear();
	screen->held = true;
	mouse(screen, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, east);
	motion(screen, 40, 0);
	const Position dragged = camera->getMapOffset();
	// Most of the 40 pixels must arrive; the check leaves some slack and does not ask for the
	// exact distance.
	EXPECT_GT(dragged.x, start.x + 30);
	screen->held = false;
	// The same release as above, now after a long drag: it ends the scrolling, leaves the log
	// empty and keeps the map where it was dragged.
	click(screen, SDL_BUTTON_RIGHT, east);
	EXPECT_TRUE(log.empty());
	EXPECT_FALSE(screen->isMouseScrolling());
	EXPECT_EQ(camera->getMapOffset(), dragged);
}

TEST_F(BattlescapeInputTest, KeysReachOnlyTheButtonsShownAndTheirGuards)
{
	auto *screen = show();
	Camera *camera = screen->getMap()->getCamera();
	CombatUnit *alien = unitOfType("STR_GNASHER_TERRORIST");
	ASSERT_NE(alien, nullptr);
	// Fills the first five slots, index 0 to 4. The third key thus has an enemy at index 2, while
	// the seventh finds nothing at index 6.
	for (int n = 0; n < 5; ++n)
		screen->setVisibleEnemy(n, alien);
	// Moved well off the unit first, so that centring on it has to change the offset.
	const Position away = camera->getMapOffset() + Position(200, 200, 0);
	camera->setMapOffset(away);
	// The seventh button is hidden: its key does nothing; the third centres on its enemy.
	key(screen, Options::keyBattleCenterEnemy7);
	EXPECT_EQ(camera->getMapOffset(), away);
	key(screen, Options::keyBattleCenterEnemy3);
	EXPECT_NE(camera->getMapOffset(), away);

	// During the aliens' turn the options open, the turn does not end.
	battle->setSide(Battlefield::SIDE_HOSTILE);
	key(screen, Options::keyBattleEndTurn);
	// An accepted end of turn would leave the controller with something to do.
	EXPECT_FALSE(screen->getBattleGame()->isBusy());
	key(screen, Options::keyBattleOptions);
	EXPECT_TRUE(onTop<PauseState>());
	game->popState();
	battle->setSide(Battlefield::SIDE_PLAYER);

	// The view-level keys move the camera a level, the multi-level button shows 2 and back 1.
	const int level = camera->getViewLevel();
	key(screen, Options::keyBattleLevelUp);
	EXPECT_EQ(camera->getViewLevel(), level + 1);
	key(screen, Options::keyBattleLevelDown);
	EXPECT_EQ(camera->getViewLevel(), level);
	// The handler is called directly and without an event, first to switch all layers on and then
	// off again.
	screen->onMultiLevelView(nullptr);
	EXPECT_TRUE(camera->getShowAllLayers());
	EXPECT_EQ(screen->getMultiLevelNumber()->getValue(), 2u);
	screen->onMultiLevelView(nullptr);
	EXPECT_EQ(screen->getMultiLevelNumber()->getValue(), 1u);
}

TEST_F(BattlescapeInputTest, ReserveKeysMoveThePressedPictureAsClicksDo)
{
	auto *screen = show();
	const int kinds[] = {UnitAction::NONE, UnitAction::SNAP_SHOT, UnitAction::AIMED_SHOT, UnitAction::AUTO_SHOT};
	// Joins the pixels of all four buttons into one list, so that one comparison covers both the
	// newly pressed button and the one it releases.
	const auto pictures = [&]
	{
		std::vector<Uint8> pixels;
		for (int kind : kinds)
		{
			ImageButton *button = screen->getReserveButton(kind);
			for (int y = 0; y < button->getHeight(); ++y)
				for (int x = 0; x < button->getWidth(); ++x)
					pixels.push_back(button->getPixel(x, y));
		}
		return pixels;
	};
	// Sends motion, press and release through the screen at a point two pixels inside the button.
	// The motion comes first, so that the button has the pointer over it before it is pressed.
	const auto clickOn = [&](ImageButton *button)
	{
		for (Uint8 type : {Uint8(SDL_MOUSEMOTION), Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_MOUSEBUTTONUP)})
		{
			SDL_Event ev{};
			ev.type = type;
			if (type == SDL_MOUSEMOTION)
			{
				ev.motion.x = Uint16(button->getX() + 2);
				ev.motion.y = Uint16(button->getY() + 2);
			}
			else
			{
				ev.button.type = type;
				ev.button.button = SDL_BUTTON_LEFT;
				ev.button.x = Uint16(button->getX() + 2);
				ev.button.y = Uint16(button->getY() + 2);
			}
			InputEvent event(&ev, 1.0, 1.0, 0, 0);
			screen->handle(&event);
		}
	};
	// Taken while the save's reservation of 0 stands. The last case selects NONE, so the test must
	// end on this same picture.
	const std::vector<Uint8> unpressed = pictures();
	const struct
	{
		SDLKey key;
		int kind;
	} cases[] = {{Options::keyBattleReserveSnap, UnitAction::SNAP_SHOT},
		{Options::keyBattleReserveAimed, UnitAction::AIMED_SHOT}, {Options::keyBattleReserveAuto, UnitAction::AUTO_SHOT},
		{Options::keyBattleReserveNone, UnitAction::NONE}};
	for (const auto &c : cases)
	{
		key(screen, c.key);
		EXPECT_EQ(screen->getSelectedReserve(), screen->getReserveButton(c.kind)) << c.kind;
		EXPECT_EQ(battle->getTUReserved(), c.kind);
		EXPECT_EQ(screen->getBattleGame()->getTUReserved(), c.kind);
		const std::vector<Uint8> byKey = pictures();
		// NONE is left out because its picture is the starting one.
		if (c.kind != UnitAction::NONE)
		{
			EXPECT_NE(byKey, unpressed) << c.kind;
		}
		// The same button by a click, from another selection, gives the same picture.
		key(screen, c.kind == UnitAction::NONE ? Options::keyBattleReserveSnap : Options::keyBattleReserveNone);
		// The key before this moved the selection elsewhere, so the click really has to change it
		// and does not land on a button that is already selected.
		clickOn(screen->getReserveButton(c.kind));
		EXPECT_EQ(screen->getSelectedReserve(), screen->getReserveButton(c.kind)) << c.kind;
		EXPECT_EQ(battle->getTUReserved(), c.kind);
		EXPECT_EQ(pictures(), byKey) << c.kind;
	}
	EXPECT_EQ(pictures(), unpressed);
}

// The reservation is kept in the battle and in the controller, and both must be set for either
// unit. Just the button's picture differs: it is pressed for the soldier and not for the tank.
TEST_F(BattlescapeInputTest, ATanksKneelReservationIsSetButShownUnpressed)
{
	auto *screen = show();
	const struct
	{
		CombatUnit *unit;
		bool shown;
	} cases[] = {{unitOfType("STR_ROVER_CANNON"), false}, {battle->getUnits()[0], true}};
	for (const auto &c : cases)
	{
		ASSERT_NE(c.unit, nullptr);
		battle->setSelectedUnit(c.unit);
		// Brings both flags and the button back to off before each case, since the key works as a
		// switch and would otherwise undo the case before.
		battle->setKneelReserved(false);
		screen->getBattleGame()->setKneelReserved(false);
		if (screen->getReserveKneelButton()->isPressed())
			screen->getReserveKneelButton()->toggle(false);
		key(screen, Options::keyBattleReserveKneel);
		EXPECT_TRUE(battle->getKneelReserved()) << c.unit->getType();
		EXPECT_TRUE(screen->getBattleGame()->getKneelReserved());
		EXPECT_EQ(screen->getReserveKneelButton()->isPressed(), c.shown) << c.unit->getType();
	}
}

TEST_F(BattlescapeInputTest, DebugKeysNeedTheDebugOptionAndQuickSavesNoIronman)
{
	auto *screen = show();
	Options::debug = false;
	key(screen, SDLK_d, KMOD_LCTRL);
	EXPECT_FALSE(battle->getDebugMode());
	EXPECT_EQ(screen->getDebugLine()->getText(), L"");

	Options::debug = true;
	// The right Ctrl key this time, after the left one above: either of them counts.
	key(screen, SDLK_d, KMOD_RCTRL);
	EXPECT_TRUE(battle->getDebugMode());
	EXPECT_EQ(screen->getDebugLine()->getText(), L"Debug Mode");
	key(screen, SDLK_k, KMOD_LCTRL);
	EXPECT_EQ(screen->getDebugLine()->getText(), L"Influenza bacterium dispersed");
	for (CombatUnit *unit : battle->getUnits())
	{
		// Asks for the original faction, so an alien that had changed sides would have to be dead
		// too. The dead must also be off their tiles.
		if (unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
		{
			EXPECT_EQ(unit->getStatus(), CombatUnit::STATUS_DEAD) << unit->getType();
			EXPECT_EQ(battle->tileAt(unit->getPosition())->getUnit(), nullptr) << unit->getType();
		}
	}
	// The quick save is not a debug key, and not for an ironman campaign.
	key(screen, Options::keyQuickSave);
	// The key is pressed three times: refused with the debug option on, refused for an ironman
	// campaign with debug off, and accepted when neither holds.
	EXPECT_FALSE(onTop<SaveGameState>());
	Options::debug = false;
	game->getCampaign()->setIronman(true);
	key(screen, Options::keyQuickSave);
	EXPECT_FALSE(onTop<SaveGameState>());
	game->getCampaign()->setIronman(false);
	key(screen, Options::keyQuickSave);
	EXPECT_TRUE(onTop<SaveGameState>());
}

TEST_F(BattlescapeInputTest, DebugPicturesTakeTheFirstFreeNumberAndStopAfter999)
{
	const std::string folder = user.path();
	const auto touch = [&](const std::string &name) { user.write(name, "x"); };
	touch("fpslook000.png");
	touch("fpslook001.png");
	EXPECT_EQ(firstFreePictureName(folder, "fpslook"), folder + "fpslook002.png");
	std::filesystem::remove(folder + "fpslook001.png");
	touch("fpslook002.png");
	// The gap at 001 is filled although 002 exists, so the search goes up from 000 and does not
	// continue after the highest number.
	EXPECT_EQ(firstFreePictureName(folder, "fpslook"), folder + "fpslook001.png");
	// Every number taken: nothing is named, no four-digit name, no overwrite.
	for (int n = 0; n < 1000; ++n)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "AIExposure%03d.png", n);
		touch(name);
	}
	// An empty name tells the caller that there is nothing to write to.
	EXPECT_EQ(firstFreePictureName(folder, "AIExposure"), "");
}

TEST_F(BattlescapeInputTest, VoxelSlicesOverwriteTheirFilesAndNoUnitNoViewOrExposureMap)
{
	auto *screen = show();
	// Not a valid PNG, so the decoding below succeeds only if the file was replaced.
	user.write("voxel00.png", "old");
	screen->saveVoxelSlices();
	const std::string folder = user.path();
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;
	ASSERT_EQ(lodepng::decode(pixels, width, height, folder + "voxel00.png", LCT_RGB, 8), 0u);
	// Each cell is 16 voxels wide and long, and each voxel is one pixel.
	EXPECT_EQ(width, unsigned(16 * battle->getWidth()));
	EXPECT_EQ(height, unsigned(16 * battle->getLength()));
	// The slices are numbered 00 to 35, 36 pictures in all.
	EXPECT_TRUE(PlatformFiles::fileExists(folder + "voxel35.png"));
	EXPECT_FALSE(PlatformFiles::fileExists(folder + "voxel36.png"));
	// The bottom slice is the ground's floors: light grey, darker on the cells' edges.
	const auto at = [&](unsigned x, unsigned y)
	{
		// Three bytes a pixel, row after row: with a width of 160, pixel (1, 1) starts at byte
		// (160 + 1) * 3 = 483.
		const unsigned char *p = &pixels[(size_t(y) * width + x) * 3];
		return std::array<int, 3>{p[0], p[1], p[2]};
	};
	EXPECT_EQ(at(1, 1), (std::array<int, 3>{224, 224, 224}));
	// Column 15 is the last of the first cell's 16, so it takes the darker edge colour.
	EXPECT_EQ(at(15, 1), (std::array<int, 3>{202, 202, 202}));

	battle->setSelectedUnit(nullptr);
	screen->saveFirstPersonView();
	Options::traceAI = true;
	screen->saveAIMap();
	EXPECT_FALSE(PlatformFiles::fileExists(folder + "fpslook000.png"));
	EXPECT_FALSE(PlatformFiles::fileExists(folder + "AIExposure000.png"));
	Options::traceAI = false;
}

TEST_F(BattlescapeInputTest, TheExposureMapMarksUnitsAndLeavesUnseenCellsBlack)
{
	auto *screen = show();
	CombatUnit *first = battle->getUnits()[0];
	battle->setSelectedUnit(first);
	screen->saveAIMap();
	std::vector<unsigned char> pixels;
	unsigned width = 0, height = 0;
	ASSERT_EQ(lodepng::decode(pixels, width, height, user.path() + "AIExposure000.png", LCT_RGB, 8), 0u);
	// Eight pixels a cell, so a cell has 64 of them.
	ASSERT_EQ(width, unsigned(8 * battle->getWidth()));
	// Cells never seen stay black, but for the ends of their neighbours' wall lines, which
	// reach one pixel over; the first soldier's cell holds his yellow "X".
	const auto colourCount = [&](int cx, int cy, std::array<int, 3> rgb)
	{
		int count = 0;
		for (int y = 8 * cy; y < 8 * cy + 8; ++y)
			for (int x = 8 * cx; x < 8 * cx + 8; ++x)
			{
				const unsigned char *p = &pixels[(size_t(y) * width + size_t(x)) * 3];
				count += p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
			}
		return count;
	};
	const Position at = first->getPosition();
	// The mark is checked just where the unit's own cell counts as discovered; otherwise the loop
	// below expects that cell to be black.
	if (battle->tileAt(at)->isDiscovered(2))
	{
		EXPECT_GT(colourCount(at.x, at.y, {255, 255, 127}), 4);
	}
	for (int y = 0; y < battle->getLength(); ++y)
		for (int x = 0; x < battle->getWidth(); ++x)
			if (!battle->tileAt(Position(x, y, at.z))->isDiscovered(2))
			{
				// 62 of the cell's 64 pixels leaves room for two that belong to the neighbours'
				// wall lines.
				EXPECT_GE(colourCount(x, y, {0, 0, 0}), 62) << x << "," << y;
			}
}

namespace
{

// Gives the first item of that type which the unit owns, in the battle's order, or null when there
// is none.
CombatItem *itemOf(Battlefield *battle, CombatUnit *owner, const std::string &type)
{
	for (CombatItem *item : battle->getItems())
		if (item->getOwner() == owner && item->getRules()->getType() == type)
			return item;
	return nullptr;
}

}

TEST_F(BattlescapeStateTest, TheUnitPanelShowsTheSelectedUnitsReadOutsAndHands)
{
	CombatUnit *wounded = battle->getUnits()[0];
	CombatUnit *flyer = battle->getUnits()[1];
	battle->setSelectedUnit(wounded);
	auto *screen = show();
	ASSERT_TRUE(screen->canCommandUnit());
	EXPECT_EQ(screen->getUnitName()->getText(), wounded->getName(game->getLanguage(), false));
	EXPECT_EQ(screen->getTimeUnitNumber()->getValue(), unsigned(wounded->getTU()));
	EXPECT_EQ(screen->getTimeUnitBar()->getValue(), wounded->getTU());

	// Pixel probes: the bar in colour 64 as long as the time units, and a badge drawn.
	screen->getTimeUnitBar()->setValue(30);
	screen->getTimeUnitBar()->setMax(100);
	Surface picture(320, 200);
	// The bar's own palette is used so that its colour numbers can be read back unchanged after
	// the blit.
	picture.setPalette(screen->getTimeUnitBar()->getSurface()->format->palette->colors);
	screen->getTimeUnitBar()->blit(&picture);
	screen->getRankBadge()->blit(&picture);
	const int barX = screen->getTimeUnitBar()->getX(), barY = screen->getTimeUnitBar()->getY() + 1;
	// A value of 30 at one pixel a unit fills offsets 0 to 29, so 29 has the bar's colour and 31
	// no longer has.
	EXPECT_EQ(picture.getPixel(barX + 29, barY), 64);
	EXPECT_NE(picture.getPixel(barX + 31, barY), 64);
	int badge = 0;
	for (int y = 0; y < 23; ++y)
		for (int x = 0; x < 26; ++x)
			badge += picture.getPixel(screen->getRankBadge()->getX() + x, screen->getRankBadge()->getY() + y) != 0;
	EXPECT_GT(badge, 0);

	// A stunned unit below 0 health: the bar draws 0 and carries the stun.
	wounded->setHealth(-3);
	wounded->setStunlevel(12);
	screen->refreshUnitPanel();
	// The negative health is not passed on to the bar, while the stun level still goes in as the
	// second value.
	EXPECT_EQ(screen->getHealthBar()->getValue(), 0);
	EXPECT_EQ(screen->getHealthBar()->getValue2(), 12);

	// The sidearm's rounds and an unlimited clip; an empty hand and an unloaded sidearm (its
	// rounds come from magazines) show no number.
	CombatItem *sidearm = itemOf(battle, wounded, "STR_SIDEARM");
	ASSERT_NE(sidearm, nullptr);
	CombatItem *mag = sidearm->getAmmoItem();
	ASSERT_NE(mag, nullptr);
	EXPECT_TRUE(screen->getAmmoNumber(true)->getVisible());
	EXPECT_EQ(screen->getAmmoNumber(true)->getValue(), unsigned(mag->getAmmoQuantity()));
	EXPECT_FALSE(screen->getAmmoNumber(false)->getVisible());
	const RuleItem *magRule = mag->getRules();
	// Gives the loaded magazine the rules of a weapon with an unlimited clip, which the panel
	// shows as 255. The real rules are put back before the next step.
	mag->setRules(game->getRuleset()->getItem("SENTRY_DRONE_WEAPON"));
	screen->refreshUnitPanel();
	EXPECT_EQ(screen->getAmmoNumber(true)->getValue(), 255u);
	mag->setRules(magRule);
	sidearm->setAmmoItem(nullptr);
	screen->refreshUnitPanel();
	EXPECT_FALSE(screen->getAmmoNumber(true)->getVisible());
	// A firearm with a clip of its own, empty, shows 0.
	RuleItem ownClip("STR_TEST_OWN_CLIP");
	ownClip.load(YAML::Load("{type: STR_TEST_OWN_CLIP, battleType: 1, clipSize: 5}"), 0, 0);
	const RuleItem *sidearmRule = sidearm->getRules();
	// The magazine was taken out above and no rounds of its own are loaded, so the number is shown
	// and is 0, although the clip could hold 5.
	sidearm->setRules(&ownClip);
	screen->refreshUnitPanel();
	EXPECT_TRUE(screen->getAmmoNumber(true)->getVisible());
	EXPECT_EQ(screen->getAmmoNumber(true)->getValue(), 0u);
	// ownClip lives on this function's stack, so the item must not keep pointing to it.
	sidearm->setRules(sidearmRule);

	// A grenade in the hand shows no number.
	CombatItem *grenade = itemOf(battle, flyer, "STR_FRAG_GRENADE");
	ASSERT_NE(grenade, nullptr);
	CombatItem *tube = itemOf(battle, flyer, "STR_ROCKET_TUBE");
	tube->setSlot(game->getRuleset()->getInventory("STR_BACK_PACK"));
	tube->setSlotX(5);
	grenade->setSlot(game->getRuleset()->getInventory("STR_LEFT_HAND"));
	grenade->setSlotX(0);
	grenade->setSlotY(0);
	battle->setSelectedUnit(flyer);
	screen->refreshUnitPanel();
	EXPECT_EQ(flyer->getItem("STR_LEFT_HAND"), grenade);
	EXPECT_FALSE(screen->getAmmoNumber(false)->getVisible());
	// The other hand still shows its number, so the missing one is due to the grenade and not to
	// the unit.
	EXPECT_TRUE(screen->getAmmoNumber(true)->getVisible());

	// The aliens' turn: nothing of the panel shows.
	battle->setSide(1);
	screen->refreshUnitPanel();
	EXPECT_FALSE(screen->canCommandUnit());
	EXPECT_TRUE(screen->getUnitName()->getText().empty());
	EXPECT_FALSE(screen->getTimeUnitBar()->getVisible());
	EXPECT_FALSE(screen->getHandButton(true)->getVisible());
	EXPECT_FALSE(screen->getAmmoNumber(true)->getVisible());
	for (int n = 0; n < BattlescapeState::VISIBLE_ENEMIES; ++n)
		EXPECT_FALSE(screen->getVisibleEnemyButton(n)->getVisible());
}

TEST_F(BattlescapeStateTest, TheEnemyButtonsPulseOnAcrossBattleScreens)
{
	// Colours 32 up to 44, then down by two to 34: 18 calls a cycle.
	std::vector<int> cycle;
	for (int c = 32; c <= 44; ++c)
		cycle.push_back(c);
	for (int c = 42; c >= 34; c -= 2)
		cycle.push_back(c);
	ASSERT_EQ(cycle.size(), 18u);
	auto *screen = show();
	screen->setVisibleEnemy(0, battle->getUnits()[0]);
	// The pulse is shared by all battle screens, and earlier tests may have moved it on, so the
	// test looks up where in the cycle it stands now.
	const auto start = std::find(cycle.begin(), cycle.end(), BattlescapeState::getPulseColor());
	ASSERT_NE(start, cycle.end());
	size_t at = size_t(start - cycle.begin());
	// 40 calls go through the 18 colours more than twice, so both turning points and the wrap from
	// 34 to 32 are covered.
	for (int call = 0; call < 40; ++call, at = (at + 1) % cycle.size())
	{
		if (call == 20)
		{
			// A new battle screen keeps the pulse where it was.
			game->popState();
			screen = show();
			screen->setVisibleEnemy(0, battle->getUnits()[0]);
		}
		screen->blinkVisibleEnemies();
		InteractiveSurface *button = screen->getVisibleEnemyButton(0);
		EXPECT_EQ(button->getPixel(0, 0), 15);
		// The first call draws the colour that getPulseColor() gave before it, so a call draws
		// first and then moves the pulse on.
		EXPECT_EQ(button->getPixel(1, 1), cycle[at]) << call;
	}
}

TEST_F(BattlescapeStateTest, TwelveSeenEnemiesGiveTenButtonsStackedUpFromAboveThePanel)
{
	game->setCampaign(nullptr);
	ASSERT_NO_FATAL_FAILURE(load(sampleFolder(), 0, [](Fixtures::BattleFixture &fixture) {
		Fixtures::BattleFixture::AsciiMap map;
		map.levels = {std::vector<std::string>(12, std::string(12, '.'))};
		map.units.push_back({"SOLDIER", Position(1, 5, 0), 0, 2});
		// Sets the enemies in three columns and four rows: n = 4 stands at (6 + 1, 3 + 1) = (7,
		// 4).
		for (int n = 0; n < 12; ++n)
			map.units.push_back({"STR_PALID_SOLDIER", Position(6 + n % 3, 3 + n / 3, 0), 1, 6});
		fixture.fromAscii(map);
	}));
	CombatUnit *soldier = battle->getUnits()[0];
	battle->setSelectedUnit(soldier);
	auto *screen = show();
	ASSERT_TRUE(screen->canCommandUnit());
	// The soldier must see all twelve, or the limit of ten buttons would not be tested.
	ASSERT_EQ(soldier->getVisibleUnits().size(), 12u);
	Surface picture(320, 200);
	picture.setPalette(screen->getPalette());
	// Read before the blink, which draws with this colour and then moves on to the next.
	const int pulse = BattlescapeState::getPulseColor();
	screen->blinkVisibleEnemies();
	for (int n = 0; n < BattlescapeState::VISIBLE_ENEMIES; ++n)
	{
		EXPECT_TRUE(screen->getVisibleEnemyButton(n)->getVisible()) << n;
		EXPECT_EQ(screen->getVisibleEnemy(n), soldier->getVisibleUnits()[size_t(n)]);
		screen->getVisibleEnemyButton(n)->blit(&picture);
	}
	// Pixel probes: the first button's frame at Py - 16, each next one 13 rows higher, filled
	// with the pulse; nothing above the tenth.
	const int panelY = screen->getPanel()->getY();
	for (int n = 0; n < BattlescapeState::VISIBLE_ENEMIES; ++n)
	{
		EXPECT_EQ(picture.getPixel(300, panelY - 16 - 13 * n), 15) << n;
		EXPECT_EQ(picture.getPixel(301, panelY - 15 - 13 * n), pulse) << n;
	}
	// With the panel at row 144 the tenth button starts at row 11. An eleventh would start at row
	// -2, so row 9 probes the part of it that would lie on the picture.
	EXPECT_EQ(picture.getPixel(300, panelY - 16 - 13 * 10 + 11), 0);
}

// Neither condition is enough alone: an alien without skill and a soldier with a skill of 80 both
// get no button.
TEST_F(BattlescapeStateTest, OnlyAControlledAlienWithPsiSkillGetsThePsiButton)
{
	auto *screen = show();
	const struct
	{
		int originalFaction, psiSkill;
		bool shown;
	} cases[] = {{CombatUnit::FACTION_HOSTILE, 0, false}, {CombatUnit::FACTION_HOSTILE, 1, true},
		{CombatUnit::FACTION_PLAYER, 80, false}};
	for (const auto &c : cases)
	{
		RuleUnit rule("STR_TEST_PSIONIC");
		rule.load(YAML::Load("{type: STR_TEST_PSIONIC, armor: STR_PALID_ARMOR, stats: {tu: 50, stamina: 60, health: 30, "
			"psiSkill: " + std::to_string(c.psiSkill) + "}}"), 0);
		CombatUnit unit(&rule, c.originalFaction, 999, game->getRuleset()->getArmor("STR_PALID_ARMOR"), 0);
		// Changes who controls the unit while its original faction stays, which is how a
		// controlled alien is told from a soldier.
		unit.setFaction(CombatUnit::FACTION_PLAYER);
		unit.setPosition(Position(1, 1, 0));
		battle->setSelectedUnit(&unit);
		screen->refreshUnitPanel();
		EXPECT_EQ(screen->getPsiButton()->getVisible(), c.shown) << c.psiSkill;
		// The unit and its rule end with this pass of the loop, so a unit of the battle is
		// selected again before they go. It also shows that the button is hidden again.
		battle->setSelectedUnit(battle->getUnits()[0]);
		screen->refreshUnitPanel();
		EXPECT_FALSE(screen->getPsiButton()->getVisible());
	}
}
