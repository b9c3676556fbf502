/*
 * Drives the save list with simulated clicks and keys, then checks which file name reaches the
 * save screen and what the user folder holds. Row 0 is the slot for a new save, so a listed save
 * sits one row below its index in getSaves(). A save goes in steps: pick a row, fill the name
 * field, confirm, and let work() run the SaveGameState that the confirmation put on top. Moving a
 * picked save to its new name belongs to the confirmation, before that work.
 */
#include "SaveScreensFixture.h"
#include "FrontEnd/DeleteGameState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/SaveGameState.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ListSaveStateTest : SaveScreensTest
{
	// Set by openList(), so it is null until a test has opened a list.
	Campaign *campaign = nullptr;

	void SetUp() override
	{
		SaveScreensTest::SetUp();
		// The tests address saves by row number; with order 0, Alpha, Beta and Gamma land in rows
		// 1, 2 and 3.
		Options::saveOrder = 0;
	}
	ListSaveState *openList(bool ironman = false)
	{
		campaign = startCampaign(L"Current", ironman);
		return show(new ListSaveState(ScreenOrigin::WorldMap));
	}
	/// Picks the row, types the name and presses Return; the file the saving screen will write.
	std::string saveAs(ListSaveState *list, unsigned row, const std::wstring &name)
	{
		clickRow(*list, list->getList(), row);
		// Has to follow the click, because picking a row puts that row's own text into the field.
		list->getNameEdit()->setText(name);
		key(*list, SDLK_RETURN);
		auto *saving = topAs<SaveGameState>();
		// An empty string makes the caller's comparison fail when no save screen came up, instead
		// of crashing on null.
		return saving != nullptr ? saving->getFileName() : std::string();
	}
};

TEST_F(ListSaveStateTest, ANewSaveTakesTheFirstFreeNameAndTheCampaignKeepsItsOwn)
{
	writeSave("Base.sav", L"Base");
	writeSave("Base_.sav", L"Base_");
	auto *list = openList();
	EXPECT_EQ(list->getList()->getCellText(0), L"<New saved game>");
	// Underscores are added until the name is free: Base and Base_ are taken, so the third try,
	// Base__, is used.
	EXPECT_EQ(saveAs(list, 0, L"Base"), "Base__.sav");
	EXPECT_EQ(campaign->getName(), L"Base");
	work();
	EXPECT_EQ(files(), (std::vector<std::string>{"Base.sav", "Base_.sav", "Base__.sav"}));
}

TEST_F(ListSaveStateTest, PickingASaveOverwritesItInPlaceOrMovesItToTheNewName)
{
	// The folder before the save, the row picked and the name typed, then the file name passed on
	// and the folder right after confirming.
	struct Case
	{
		const char *picked;
		const wchar_t *typed;
		std::vector<std::string> before;
		const char *written;
		std::vector<std::string> after;
	};
	// In turn: the same name reuses its own file without an underscore; a free name moves the
	// save; a name held by another save gets an underscore and leaves that save alone; characters
	// unfit for a file name become underscores, so A:B? gives A_B_.
	const Case cases[] = {
		{"Base.sav", L"Base", {"Base.sav"}, "Base.sav", {"Base.sav"}},
		{"Old.sav", L"New", {"Old.sav"}, "New.sav", {"New.sav"}},
		{"Old.sav", L"New", {"New.sav", "Old.sav"}, "New_.sav", {"New.sav", "New_.sav"}},
		{"Old.sav", L"A:B?", {"Old.sav"}, "A_B_.sav", {"A_B_.sav"}},
	};
	for (const Case &c : cases)
	{
		// The cases share one user folder, so leftovers of the previous case would change which
		// names are free.
		for (const std::string &f : files())
			PlatformFiles::deleteFile(user.path() + f);
		for (const std::string &f : c.before)
			writeSave(f, Language::fileNameToWide(PlatformFiles::stripExtension(f)));
		auto *list = openList();
		// Row 0 is never a listed save, so it doubles as "not found" for the assertion below.
		unsigned row = 0;
		for (unsigned i = 0; i < list->getSaves().size(); ++i)
			if (list->getSaves()[i].fileName == c.picked)
				row = i + 1;
		ASSERT_NE(row, 0u) << c.picked;
		EXPECT_EQ(saveAs(list, row, c.typed), c.written) << c.picked;
		// Compared without calling work(): the old file must already have moved when the save
		// screen opens.
		EXPECT_EQ(files(), c.after) << c.written;
		// The campaign takes the name exactly as typed, even where the file name had to be
		// altered.
		EXPECT_EQ(campaign->getName(), c.typed);
		game->setState(new BlankState());
	}
}

TEST_F(ListSaveStateTest, ThePickedRowGivesItsTextToTheFieldAndGetsItBackWhenLeft)
{
	writeSave("Alpha.sav", L"Alpha");
	auto *list = openList();
	TextEdit *edit = list->getNameEdit();
	EXPECT_FALSE(edit->getVisible());
	clickRow(*list, list->getList(), 1);
	EXPECT_TRUE(edit->getVisible());
	EXPECT_TRUE(edit->isEditing());
	EXPECT_EQ(edit->getText(), L"Alpha");
	// The cell is blanked while the field lies over it, so the name is not shown twice.
	EXPECT_EQ(list->getList()->getCellText(1), L"");
	// getRowY() counts from the top of the list, so the list's own position is added.
	EXPECT_EQ(edit->getY(), list->getList()->getY() + list->getList()->getRowY(1));
	// The list still takes the mouse while the player types.
	EXPECT_EQ(list->getModal(), nullptr);

	// Leaving row 1 restores its text, while the new slot starts with an empty field and not with
	// its placeholder.
	clickRow(*list, list->getList(), 0);
	EXPECT_EQ(list->getList()->getCellText(1), L"Alpha");
	EXPECT_EQ(list->getList()->getCellText(0), L"");
	EXPECT_EQ(edit->getText(), L"");
	EXPECT_FALSE(list->isSortable());
}

TEST_F(ListSaveStateTest, TheSaveButtonWaitsForARowAndNoReservedSaveIsListed)
{
	writeSave(Campaign::QUICKSAVE, L"q");
	auto *list = openList();
	EXPECT_EQ(list->getList()->getRows(), 1u);
	// With no row picked the button must do nothing, so the list stays on top.
	press(*list, list->getSaveButton());
	EXPECT_TRUE(game->isTopState(list));
	clickRow(*list, list->getList(), 0);
	list->getNameEdit()->setText(L"Mine");
	press(*list, list->getSaveButton());
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	EXPECT_EQ(saving->getFileName(), "Mine.sav");
}

TEST_F(ListSaveStateTest, AnEmptyNameStillMakesAVisibleFile)
{
	auto *list = openList();
	// Without the underscore the file would be called just .sav, which Unix-like systems treat as
	// hidden.
	EXPECT_EQ(saveAs(list, 0, L""), "_.sav");
}

TEST_F(ListSaveStateTest, LayoutForIronmanAndNewSlotColourOutsideAndInsideABattle)
{
	auto *normal = openList();
	EXPECT_EQ(normal->getSaveButton()->getWidth(), 80);
	EXPECT_EQ(normal->getSaveButton()->getX(), 60);
	EXPECT_EQ(normal->getCancelButton()->getX(), 180);
	EXPECT_TRUE(normal->getCancelButton()->getVisible());
	EXPECT_EQ(normal->getList()->getCell(0, 0)->getColor(), 133);

	auto *ironman = openList(true);
	EXPECT_EQ(ironman->getSaveButton()->getWidth(), 200);
	EXPECT_FALSE(ironman->getCancelButton()->getVisible());

	auto *battle = show(new ListSaveState(ScreenOrigin::Battle));
	// Only a difference is required here; the exact colour is pinned for the world map alone.
	EXPECT_NE(battle->getList()->getCell(0, 0)->getColor(), 133);
}

TEST_F(ListSaveStateTest, DeletingWhileEditingKeepsToTheSavePicked)
{
	writeSave("Alpha.sav", L"Alpha");
	writeSave("Beta.sav", L"Beta");
	writeSave("Gamma.sav", L"Gamma");
	auto *list = openList();
	clickRow(*list, list->getList(), 3);
	EXPECT_EQ(list->getNameEdit()->getText(), L"Gamma");

	// Alpha, above the row being edited, goes.
	clickRow(*list, list->getList(), 1, SDL_BUTTON_RIGHT);
	auto *question = topAs<DeleteGameState>();
	ASSERT_NE(question, nullptr);
	press(*question, question->getYesButton());
	list->init();
	// Gamma was in row 3 and moves up to row 2 once Alpha is gone; the selection must follow the
	// save, not the row number.
	EXPECT_EQ(list->getSelectedRow(), 2);
	EXPECT_EQ(list->getList()->getCellText(1), L"Beta");
	EXPECT_EQ(list->getList()->getCellText(2), L"");

	list->getNameEdit()->setText(L"Gamma");
	key(*list, SDLK_KP_ENTER);
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	// Gamma still counts as the save picked, so it is overwritten in place. A stale index would
	// treat another save as the one to move.
	EXPECT_EQ(saving->getFileName(), "Gamma.sav");
	EXPECT_TRUE(exists("Beta.sav"));
}

TEST_F(ListSaveStateTest, AFailedMoveIsLoggedAndTheSaveIsWrittenUnderTheNewName)
{
	writeSave("Old.sav", L"Old");
	writeSave("Kept.sav", L"Kept");
	auto *list = openList();
	clickRow(*list, list->getList(), 2);
	ASSERT_EQ(list->getNameEdit()->getText(), L"Old");
	// The save goes away behind the list's back.
	PlatformFiles::deleteFile(user.path() + "Old.sav");
	list->getNameEdit()->setText(L"New");
	key(*list, SDLK_RETURN);
	auto *saving = topAs<SaveGameState>();
	ASSERT_NE(saving, nullptr);
	EXPECT_EQ(saving->getFileName(), "New.sav");
	work();
	// A failed rename does not stop the save, so the player sees no error and only the log tells
	// of it.
	EXPECT_EQ(errorShown(), L"");
	EXPECT_EQ(files(), (std::vector<std::string>{"Kept.sav", "New.sav"}));
	EXPECT_EQ(Campaign::getSaveInfo("New.sav", game->getLanguage()).displayName, L"New");
	const std::string log = user.read("orvane.log");
	EXPECT_NE(log.find("[WARN]\tFailed to rename " + user.path() + "Old.sav to New.sav"), std::string::npos) << log;
}

}
