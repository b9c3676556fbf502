/*
 * Tests the screen shown between turns: how it is laid out, what happens after it closes and which
 * inputs close it. Each case goes through openBattle, which writes and reloads a battle and puts a
 * recording battle screen on the stack, and then opens the turn screen above it. Results are read
 * from the top of the state stack, from the map offset and from the recorded battle ends. The
 * options a case depends on are global and are set before the turn screen is built.
 */
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "Battlescape/CombatUnit.h"
#include "Battlescape/Screens/BattlescapeMessage.h"
#include "Battlescape/Screens/Map.h"
#include "Battlescape/Screens/NextTurnState.h"
#include "FrontEnd/BattleScreenFixture.h"
#include "FrontEnd/SaveGameState.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// The battle screen with the end of the battle written down instead of carried out.
struct EndingBattleScreen : BattlescapeState
{
	// Holds one entry per call, so an empty list means the battle went on, and a list of one means
	// it ended exactly once.
	std::vector<int> finished;
	void finishBattle(bool aborted, int liveSoldiers) override
	{
		// An end reached in these tests counts as fought out, so a call with the abort flag fails
		// the running test.
		EXPECT_FALSE(aborted);
		finished.push_back(liveSoldiers);
	}
};

struct NextTurnStateTest : BattleScreenTest
{
	Battlefield *battle = nullptr;
	EndingBattleScreen *screen = nullptr;

	// The change callback edits the fixture's battle before it is written, so its edits reach the
	// test through the save file. After each call both fields point to the newest battle and
	// screen.
	void openBattle(const std::function<void(Fixtures::BattleFixture &)> &change = nullptr, bool ironman = false)
	{
		writeBattle("Battle.sav", change);
		auto *campaign = new Campaign();
		game->setCampaign(campaign);
		campaign->load("Battle.sav", game->getRuleset());
		// Set after loading, so the value in the save cannot decide the case.
		campaign->setIronman(ironman);
		battle = campaign->getBattle();
		battle->loadMapResources(*game->getRuleset(), game->getResourcePack());
		screen = begin(new EndingBattleScreen());
	}
	NextTurnState *turnScreen() { return begin(new NextTurnState(battle, screen)); }
	// Key events carry a plain letter and button events the right button, while other types such
	// as motion stay zeroed apart from the type.
	static void send(State &state, Uint8 type)
	{
		SDL_Event event = {};
		event.type = type;
		if (type == SDL_KEYDOWN || type == SDL_KEYUP)
			event.key.keysym.sym = SDLK_a;
		else if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP)
			event.button.button = SDL_BUTTON_RIGHT;
		// The qualifier is needed because the send declared here hides the inherited one.
		FrontEndTest::send(state, event);
	}
};

}

TEST_F(NextTurnStateTest, TheBoxStandsOnTheMapsMessageOverABackgroundOfColour15)
{
	// Sides 1 and 2 share one caption, so both are listed with the same text.
	const struct
	{
		int width, height, side;
		const wchar_t *shown;
	} cases[] = {{320, 200, 0, L"Side: Keru"}, {400, 250, 1, L"Side: Aliens"}, {400, 250, 2, L"Side: Aliens"}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.side);
		Options::baseXResolution = c.width;
		Options::baseYResolution = c.height;
		openBattle();
		battle->setTurn(3);
		battle->setSide(c.side);
		NextTurnState *turn = turnScreen();
		EXPECT_TRUE(turn->isFullScreen());
		EXPECT_EQ(turn->getTurn()->getText(), L"Turn 3");
		EXPECT_EQ(turn->getSide()->getText(), c.shown);
		EXPECT_EQ(turn->getMessage()->getText(), L"Press a key or button to continue");
		// The window is centred across, so a width of 400 gives (400 - 320) / 2 = 40. Its height
		// is not computed from the display: it follows the map's message.
		const int dx = (c.width - 320) / 2, y0 = screen->getMap()->getMessage()->getY();
		EXPECT_EQ(turn->getWindow()->getX(), dx);
		EXPECT_EQ(turn->getWindow()->getY(), y0);
		const std::pair<Text *, int> rows[] = {{turn->getTitle(), 68}, {turn->getTurn(), 92}, {turn->getSide(), 108},
			{turn->getMessage(), 132}};
		for (const auto &[text, offset] : rows)
		{
			EXPECT_EQ(text->getX(), dx);
			EXPECT_EQ(text->getY(), y0 + offset);
		}
		Surface *bg = turn->getBackground();
		EXPECT_EQ(bg->getX(), 0);
		EXPECT_EQ(bg->getWidth(), c.width);
		EXPECT_EQ(bg->getHeight(), c.height);
		// The last pixel shows that the fill reaches the far corner and not just the middle 320 x
		// 200.
		EXPECT_EQ(bg->getPixel(c.width - 1, c.height - 1), 15);
		// A larger display: everything moves by half the change but the background.
		int dX = 40, dY = 20;
		// The arguments are changes in size, not new sizes: 40 and 20 move the window right by 20
		// and the rows down by 10, which takes the turn line from y0 + 92 to y0 + 102.
		turn->resize(dX, dY);
		EXPECT_EQ(bg->getX(), 0);
		EXPECT_EQ(bg->getY(), 0);
		EXPECT_EQ(turn->getWindow()->getX(), dx + 20);
		EXPECT_EQ(turn->getTurn()->getY(), y0 + 92 + 10);
		// The screens go before the campaign does, because they hold pointers into its battle.
		game->setState(new WorldMapMarker());
		game->setCampaign(nullptr);
	}
}

TEST_F(NextTurnStateTest, ClosingCentresOnTheUnitAndSavesOnTheChosenTurnsOfThePlayer)
{
	// The player's turn 1 saves, and so do multiples of the frequency: with 5, turns 5 and 10 save
	// but 2 and 4 do not. Ironman keeps that rhythm even with the autosave option off. The kind is
	// compared only in rows that expect a save.
	const struct
	{
		int turn, side;
		bool autosave, ironman;
		int frequency;
		bool saved;
		SaveKind kind;
	} cases[] = {
		{1, 0, true, false, 5, true, SaveKind::AutoBattle},
		{2, 0, true, false, 5, false, SaveKind::AutoBattle},
		{4, 0, true, false, 5, false, SaveKind::AutoBattle},
		{5, 0, true, false, 5, true, SaveKind::AutoBattle},
		{10, 0, true, false, 5, true, SaveKind::AutoBattle},
		{1, 0, false, false, 5, false, SaveKind::AutoBattle},
		{1, 0, false, true, 5, true, SaveKind::Ironman},
		{3, 0, false, true, 5, false, SaveKind::Ironman},
		{10, 0, true, true, 5, true, SaveKind::Ironman},
		// The aliens' side saves nothing, not even on turn 1.
		{1, 1, true, false, 5, false, SaveKind::AutoBattle},
		{1, 1, true, true, 5, false, SaveKind::Ironman},
		// A hand-edited frequency below 1 counts as 1.
		{3, 0, true, false, 0, true, SaveKind::AutoBattle},
		{3, 0, true, false, -4, true, SaveKind::AutoBattle},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "turn " << c.turn << " side " << c.side << " ironman " << c.ironman);
		Options::autosave = c.autosave;
		Options::autosaveFrequency = c.frequency;
		openBattle(nullptr, c.ironman);
		battle->setTurn(c.turn);
		battle->setSide(c.side);
		// An offset far off the map serves as a marker: if it is still there after closing,
		// nothing was centred.
		screen->setMapOffset(Position(-900, -900, 0));
		NextTurnState *turn = turnScreen();
		key(*turn, SDLK_SPACE);
		EXPECT_TRUE(screen->finished.empty());
		// The camera is back on the selected unit, which only the player's side commands.
		EXPECT_EQ(screen->getMapOffset() != Position(-900, -900, 0), c.side == 0);
		auto *save = topAs<SaveGameState>();
		EXPECT_EQ(save != nullptr, c.saved);
		if (save != nullptr)
		{
			EXPECT_EQ(save->getSaveKind(), c.kind);
			// Popped before it does its work, since the table only asks whether the save was
			// requested and of which kind. The battle screen must lie directly below.
			game->popState();
		}
		EXPECT_EQ(top(), screen);
		game->setState(new WorldMapMarker());
		game->setCampaign(nullptr);
	}

	// The automatic save holds the battle.
	Options::autosave = true;
	Options::autosaveFrequency = 5;
	openBattle();
	key(*turnScreen(), SDLK_SPACE);
	// This time the save screen is left to run, so that the written file can be read back.
	work();
	ASSERT_TRUE(exists(Campaign::AUTOSAVE_BATTLESCAPE));
	EXPECT_NE(user.read(Campaign::AUTOSAVE_BATTLESCAPE).find("battleGame:"), std::string::npos);
}

TEST_F(NextTurnStateTest, ASideWithoutLiveUnitsEndsTheBattleWithNoCentringAndNoSave)
{
	for (int beaten : {CombatUnit::FACTION_HOSTILE, CombatUnit::FACTION_PLAYER})
	{
		SCOPED_TRACE(beaten);
		// Stays 0 when the player's side is the beaten one, which is then the number of live
		// soldiers expected.
		int soldiers = 0;
		// The callback runs within openBattle, so the count is complete before the turn screen
		// opens.
		openBattle([&](Fixtures::BattleFixture &fixture) {
			for (CombatUnit *unit : fixture.battle().getUnits())
			{
				if (unit->getOriginalFaction() == beaten)
					unit->setHealth(0);
				else if (unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
					++soldiers;
			}
		});
		// Turn 1 would qualify for an automatic save, so this turn also shows that a finished
		// battle skips it.
		ASSERT_EQ(battle->getTurn(), 1);
		screen->setMapOffset(Position(-900, -900, 0));
		key(*turnScreen(), SDLK_SPACE);
		// Comparing the whole list checks the number of survivors and also that the battle ended
		// only once.
		EXPECT_EQ(screen->finished, std::vector<int>{soldiers});
		EXPECT_EQ(screen->getMapOffset(), Position(-900, -900, 0));
		EXPECT_EQ(top(), screen);
		game->setState(new WorldMapMarker());
		game->setCampaign(nullptr);
	}
}

TEST_F(NextTurnStateTest, OnlyPressesCloseItAndTheSkipTimerClosesItOnce)
{
	openBattle();
	// Turn 2 brings no save screen, so closing uncovers the battle screen itself.
	battle->setTurn(2);
	// Motion and releases leave it open; a button press closes it.
	NextTurnState *turn = turnScreen();
	for (Uint8 type : {Uint8(SDL_MOUSEMOTION), Uint8(SDL_KEYUP), Uint8(SDL_MOUSEBUTTONUP)})
		send(*turn, type);
	EXPECT_EQ(top(), turn);
	send(*turn, SDL_MOUSEBUTTONDOWN);
	EXPECT_EQ(top(), screen);

	// Without the option there is no timer.
	turn = turnScreen();
	now() += 5000;
	turn->tick();
	EXPECT_EQ(top(), turn);
	game->popState();

	Options::skipNextTurnScreen = true;
	turn = turnScreen();
	// The limit is 500 ms: at 499 the screen is still open, and one more millisecond closes it.
	now() += 499;
	turn->tick();
	EXPECT_EQ(top(), turn);
	now() += 1;
	turn->tick();
	EXPECT_EQ(top(), screen);

	// A key first: the timer's later firing settles nothing more.
	battle->setTurn(1);
	turn = turnScreen();
	key(*turn, SDLK_SPACE);
	ASSERT_NE(topAs<SaveGameState>(), nullptr);
	game->popState();
	// Measured once the save screen is gone. A second closing would then show as one state fewer,
	// and a second save as one more.
	const size_t depth = game->getStates().size();
	now() += 600;
	turn->tick();
	EXPECT_EQ(game->getStates().size(), depth);
	EXPECT_EQ(top(), screen);
}
