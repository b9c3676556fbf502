/*
 * Tests the list of saves from the files on disk to what clicks on its rows open. The saves are
 * written with set times into the temporary user folder before the list is shown, because the list
 * reads the folder at init and needs another init to see a change. The order of the rows is kept
 * in Options::saveOrder, which the arrows change: 0 and 1 sort by name, 2 and 3 by date, and the
 * odd ones run downwards.
 */
#include "SaveScreensFixture.h"
#include <ctime>
#include "FrontEnd/ConfirmLoadState.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/LoadGameState.h"
#include "Widgets/ArrowButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ListGamesStateTest : SaveScreensTest
{
	/// The quick save and three of the player's, with times that differ from their name order.
	void writeFourSaves()
	{
		// The quick save is the oldest, so with the newest first only its reserved rank keeps it
		// on top.
		writeSave(Campaign::QUICKSAVE, L"q", 500);
		writeSave("Alpha.sav", L"Alpha", 1000);
		// The names sort by the value of their number, 2 before 10, while the file names compared
		// letter by letter put b10 before b2. The two orders can thus be told apart.
		writeSave("b10.sav", L"Base 10", 3000);
		writeSave("b2.sav", L"Base 2", 2000);
	}
	static std::vector<std::wstring> rows(const ListGamesState &list)
	{
		std::vector<std::wstring> names;
		for (unsigned r = 0; r < list.getList()->getRows(); ++r)
			names.push_back(list.getList()->getCellText(r));
		return names;
	}
};

TEST_F(ListGamesStateTest, ReservedSavesComeFirstAndTheArrowsTurnEachOrder)
{
	writeFourSaves();
	const std::wstring quick = L"Quick save";
	Options::saveOrder = 3;
	auto *list = show(new ListLoadState(ScreenOrigin::WorldMap));
	EXPECT_EQ(rows(*list), (std::vector<std::wstring>{quick, L"Base 10", L"Base 2", L"Alpha"}));
	EXPECT_EQ(list->getDateArrow()->getShape(), ARROW_SMALL_DOWN);
	EXPECT_EQ(list->getNameArrow()->getShape(), ARROW_NONE);

	struct Step
	{
		ArrowButton *arrow;
		int order;
		std::vector<std::wstring> rows;
	};
	// Each step builds on the one before. A click on the arrow that isn't in use starts its order
	// upwards, and a second click turns it: from 3 the name arrow gives 0, then 1, and the date
	// arrow 2, then 3.
	const Step steps[] = {
		{list->getNameArrow(), 0, {quick, L"Alpha", L"Base 2", L"Base 10"}},
		{list->getNameArrow(), 1, {quick, L"Base 10", L"Base 2", L"Alpha"}},
		{list->getDateArrow(), 2, {quick, L"Alpha", L"Base 2", L"Base 10"}},
		{list->getDateArrow(), 3, {quick, L"Base 10", L"Base 2", L"Alpha"}},
	};
	for (const Step &step : steps)
	{
		click(*list, step.arrow->getX() + 2, step.arrow->getY() + 2);
		EXPECT_EQ(Options::saveOrder, step.order);
		EXPECT_EQ(rows(*list), step.rows) << step.order;
		EXPECT_EQ(step.arrow->getShape(), step.order % 2 == 0 ? ARROW_SMALL_UP : ARROW_SMALL_DOWN);
	}
}

TEST_F(ListGamesStateTest, TheListRemovesTheTemporaryFilesOfSavesCutShortAndOnlyThose)
{
	writeSave("Alpha.sav", L"Alpha");
	const long now = long(std::time(nullptr));
	// What a save killed while it wrote leaves, an hour ago; one being written now; names of
	// other kinds.
	const struct
	{
		// A file goes when its name is a .sav or .asav one, with or without .bak, followed by
		// .tmp. and six small letters or digits, and it is old enough. AB12CD fails on its
		// capitals, ab12c on its length, and the text and options files on their kind. An age of 0
		// may belong to a save still being written.
		const char *file;
		long age;
		bool kept;
	} cases[] = {
		{"Alpha.sav.bak.tmp.k2x9qa", 3600, false},
		{"_quick_.asav.bak.tmp.000000", 3600, false},
		{"Alpha.sav.tmp.zz81b3", 3600, false},
		{"Alpha.sav.bak.tmp.ab12cd", 0, true},
		{"Alpha.sav.bak.tmp.AB12CD", 3600, true},
		{"Alpha.sav.bak.tmp.ab12c", 3600, true},
		{"notes.txt.tmp.ab12cd", 3600, true},
		{"options.cfg.tmp.ab12cd", 3600, true},
		{"Alpha.sav.bak", 3600, true},
	};
	for (const auto &c : cases)
	{
		user.write(c.file, "partial");
		// The time is set after the write, which would otherwise leave the present time on the
		// file.
		setTime(c.file, now - c.age);
	}
	auto *list = show(new ListLoadState(ScreenOrigin::MainMenu));
	EXPECT_EQ(rows(*list), (std::vector<std::wstring>{L"Alpha"}));
	for (const auto &c : cases)
		EXPECT_EQ(exists(c.file), c.kept) << c.file;
}

TEST_F(ListGamesStateTest, AnOrderOutOfRangeKeepsTheReadersOrderUntilAnArrowIsClicked)
{
	writeFourSaves();
	// Orders run from 0 to 3. With 7 the rows aren't sorted at all and neither arrow shows a
	// direction; the first click on the date arrow then starts at 2, as from any other order.
	Options::saveOrder = 7;
	auto *list = show(new ListLoadState(ScreenOrigin::WorldMap));
	EXPECT_EQ(list->getNameArrow()->getShape(), ARROW_NONE);
	EXPECT_EQ(list->getDateArrow()->getShape(), ARROW_NONE);
	// The reader lists the reserved saves first, then the others by file name.
	EXPECT_EQ(rows(*list), (std::vector<std::wstring>{L"Quick save", L"Alpha", L"Base 10", L"Base 2"}));
	click(*list, list->getDateArrow()->getX() + 2, list->getDateArrow()->getY() + 2);
	EXPECT_EQ(Options::saveOrder, 2);
}

TEST_F(ListGamesStateTest, ReservedRowsAreHighlightedExceptOverABattle)
{
	writeFourSaves();
	for (ScreenOrigin origin : {ScreenOrigin::WorldMap, ScreenOrigin::Battle})
	{
		auto *list = show(new ListLoadState(origin));
		// Over a battle the quick save in row 0 should look like row 1, an ordinary save.
		const Uint8 expected = origin == ScreenOrigin::Battle ? list->getList()->getCell(1, 0)->getColor() : 133;
		EXPECT_EQ(list->getList()->getCell(0, 0)->getColor(), expected);
		EXPECT_EQ(list->getList()->getCell(0, 2)->getColor(), expected);
		game->popState();
	}
}

TEST_F(ListGamesStateTest, DetailsFollowTheMouseAndAreEmptyOffTheSaves)
{
	auto *empty = show(new ListLoadState(ScreenOrigin::MainMenu));
	EXPECT_EQ(empty->getList()->getRows(), 0u);
	SDL_Event motion = {};
	motion.type = SDL_MOUSEMOTION;
	// The point lies where the first row would be. The same event is sent to the second list
	// later, where a row is there to be found.
	motion.motion.x = static_cast<Uint16>(empty->getList()->getX() + 20);
	motion.motion.y = static_cast<Uint16>(empty->getList()->getY() + 2);
	send(*empty, motion);
	EXPECT_EQ(empty->getDetails()->getText(), L"Details: ");
	game->popState();

	writeSave("Alpha.sav", L"Alpha");
	auto *list = show(new ListLoadState(ScreenOrigin::MainMenu));
	send(*list, motion);
	const std::wstring details = list->getSaves().at(0).details;
	EXPECT_FALSE(details.empty());
	EXPECT_EQ(list->getDetails()->getText(), L"Details: " + details);
}

TEST_F(ListGamesStateTest, RightClickAsksToDeleteThatSaveAndTheListIsReadAgainAfter)
{
	writeSave("Alpha.sav", L"Alpha", 2000);
	writeSave("Beta.sav", L"Beta", 1000);
	// With the newest first, Alpha is row 0 and Beta row 1, the row clicked below.
	Options::saveOrder = 3;
	auto *list = show(new ListLoadState(ScreenOrigin::WorldMap));
	clickRow(*list, list->getList(), 1, SDL_BUTTON_RIGHT);
	auto *question = topAs<DeleteGameState>();
	ASSERT_NE(question, nullptr);
	EXPECT_EQ(question->getFilePath(), user.path() + "Beta.sav");

	press(*question, question->getYesButton());
	EXPECT_TRUE(game->isTopState(list));
	EXPECT_FALSE(exists("Beta.sav"));
	// Called by hand, as no main loop runs here; this is what reads the folder again and drops the
	// deleted save.
	list->init();
	EXPECT_EQ(rows(*list), (std::vector<std::wstring>{L"Alpha"}));
}

TEST_F(ListGamesStateTest, LeftClickLoadsOrAsksFirstWhenTheSaveUsedOtherRuleSets)
{
	writeSave("Plain.sav", L"Plain", 2000);
	const std::vector<std::string> active = Options::rulesets;
	// The extra rule set is active only while Modded.sav is written, so that the save records it.
	// Once the old list is back, the save names a rule set that is no longer in use, and loading
	// has to ask first.
	Options::rulesets.push_back("GoneMod");
	writeSave("Modded.sav", L"Modded", 1000);
	Options::rulesets = active;
	Options::saveOrder = 3;

	auto *list = show(new ListLoadState(ScreenOrigin::WorldMap));
	clickRow(*list, list->getList(), 0);
	auto *load = topAs<LoadGameState>();
	ASSERT_NE(load, nullptr);
	EXPECT_EQ(load->getFileName(), "Plain.sav");
	game->popState();

	clickRow(*list, list->getList(), 1);
	auto *question = topAs<ConfirmLoadState>();
	ASSERT_NE(question, nullptr);
	press(*question, question->getNoButton());
	EXPECT_TRUE(game->isTopState(list));

	// The answer No closed the question without loading, so the row is clicked again for a new
	// one.
	clickRow(*list, list->getList(), 1);
	press(*topAs<ConfirmLoadState>(), topAs<ConfirmLoadState>()->getYesButton());
	load = topAs<LoadGameState>();
	ASSERT_NE(load, nullptr);
	EXPECT_EQ(load->getFileName(), "Modded.sav");
}

TEST_F(ListGamesStateTest, AnUnreadableFolderKeepsWhatTheListShowed)
{
	writeSave("Alpha.sav", L"Alpha");
	auto *list = show(new ListLoadState(ScreenOrigin::MainMenu));
	ASSERT_EQ(list->getSaves().size(), 1u);
	// This folder doesn't exist, so reading it fails. The rows from the last good reading have to
	// stay; an emptied list would look as if the saves were gone.
	Options::userFolder = user.path() + "gone/";
	list->init();
	EXPECT_EQ(rows(*list), (std::vector<std::wstring>{L"Alpha"}));
	Options::userFolder = user.path();
}

}
