/*
 * Checks the soldier list of a base: its layout with and without the training button, the text and
 * colours of its rows, its scroll position, and the ways into and out of it. Training opens
 * through a maker function held in the static SoldiersState::openers, so a test fills or clears
 * that before the button or the laboratory is used. Calling init() by hand stands for the list
 * coming back on top, which makes it read the base's soldiers again.
 */
#include "SoldierScreensFixture.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/SoldierMemorialState.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SoldiersStateTest : SoldierScreenTest
{
	SoldiersState *open() { return show(new SoldiersState(camp)); }
	// The maker captures this test object, so it must not outlive the test; the fixture's
	// TearDown() clears the openers. It notes the base it was given and hands back an empty
	// screen.
	void offerTraining()
	{
		SoldiersState::openers.psiTraining = [this](Base *base) -> State * {
			trainedBase = base;
			return new BlankState();
		};
	}
	Base *trainedBase = nullptr;
};

TEST_F(SoldiersStateTest, TheTrainingButtonNeedsTheOptionALabAndTheTrainingScreen)
{
	// The first case meets all three conditions and each other case lacks exactly one, so a
	// failure points at the condition that was ignored.
	const struct
	{
		bool option, lab, screen, offered;
	} cases[] = {
		{true, true, true, true},
		{false, true, true, false},
		{true, false, true, false},
		{true, true, false, false},
	};
	for (const auto &c : cases)
	{
		Options::anytimePsiTraining = c.option;
		// The openers are static: without this reset the maker from the first case would still be
		// there in the last, which needs none.
		SoldiersState::openers = SoldiersState::Openers();
		if (c.screen)
			offerTraining();
		// Facility 3 is the psionic laboratory. With build days left it does not count as one; the
		// end of the loop finishes it again for the next case.
		if (!c.lab)
			camp->getFacilities()->at(3)->setBuildTime(5);
		SoldiersState *screen = open();
		// Changing the option later leaves the layout as it was built.
		Options::anytimePsiTraining = !c.option;
		screen->init();
		const std::string at = std::string("option ") + (c.option ? "on" : "off") + (c.lab ? ", lab" : ", no lab") +
			(c.screen ? ", screen" : ", no screen");
		EXPECT_EQ(screen->offersPsiTraining(), c.offered) << at;
		EXPECT_EQ(screen->getPsiButton()->getVisible(), c.offered) << at;
		TextButton *ok = screen->getOkButton(), *memorial = screen->getMemorialButton();
		if (c.offered)
		{
			// Both layouts end at the same right edge: 216 + 96 and 164 + 148 are 312.
			EXPECT_EQ(ok->getX(), 216) << at;
			EXPECT_EQ(ok->getWidth(), 96) << at;
			EXPECT_EQ(screen->getPsiButton()->getX(), 112) << at;
			EXPECT_EQ(memorial->getWidth(), 96) << at;
			press(*screen, screen->getPsiButton());
			EXPECT_EQ(trainedBase, camp) << at;
			EXPECT_NE(topAs<BlankState>(), nullptr) << at;
			game->popState();
		}
		else
		{
			EXPECT_EQ(ok->getX(), 164) << at;
			EXPECT_EQ(ok->getWidth(), 148) << at;
			EXPECT_EQ(memorial->getX(), 8) << at;
			EXPECT_EQ(memorial->getWidth(), 148) << at;
		}
		game->popState();
		camp->getFacilities()->at(3)->setBuildTime(0);
	}
}

TEST_F(SoldiersStateTest, RowsShowNameRankAndAssignmentWithTheFreeSoldiersIn246)
{
	Craft *transport = addCraft(Craft::READY, 1);
	Soldier *free = addSoldier(L"Ada Lindqvist-Harrowgate");
	free->setStatString(L"Sn");
	Soldier *crew = addSoldier(L"Bo Crew", transport);
	crew->setRank(3);
	Soldier *wounded = addSoldier(L"Cy Wounded", transport);
	wounded->setWoundRecovery(4);
	SoldiersState *screen = open();
	TextList *list = screen->getList();
	ASSERT_EQ(list->getRows(), 3u);
	EXPECT_EQ(list->getCell(0, 0)->getText(), free->getDisplayName(true, 20));
	// The name is cut to 18 characters, which with the two letters of the statistics string make
	// the 20 asked for; the slash comes on top of that.
	EXPECT_EQ(list->getCell(0, 0)->getText(), L"Ada Lindqvist-Harr/Sn");
	EXPECT_EQ(list->getCell(0, 1)->getText(), tr("STR_ROOKIE"));
	EXPECT_EQ(list->getCell(0, 2)->getText(), tr("STR_NONE_UC"));
	EXPECT_EQ(list->getCell(1, 1)->getText(), tr("STR_CAPTAIN"));
	EXPECT_EQ(list->getCell(1, 2)->getText(), transport->getName(game->getLanguage()));
	EXPECT_EQ(list->getCell(2, 2)->getText(), tr("STR_WOUNDED")) << "wounded, though on a craft";
	for (unsigned c = 0; c < 3; ++c)
	{
		EXPECT_EQ(list->getCell(0, c)->getColor(), 246) << c;
		EXPECT_EQ(list->getCell(1, c)->getColor(), 218) << c;
	}

	// Back on top, the list is read afresh: a rename and a new craft show.
	free->setName(L"Ada Renamed");
	free->setStatString(L"");
	free->setCraft(transport);
	screen->init();
	EXPECT_EQ(list->getCellText(0), L"Ada Renamed");
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 218);
}

TEST_F(SoldiersStateTest, ARowOpensItsSoldierAndTheScrollStaysWhileItCan)
{
	for (int i = 0; i < 20; ++i)
		addSoldier(L"Soldier " + std::to_wstring(i));
	SoldiersState *screen = open();
	TextList *list = screen->getList();
	clickRow(*screen, list, 15);
	auto *info = topAs<SoldierInfoState>();
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->getIndex(), 15u);
	game->popState();
	// The click on row 15 scrolled the list. At scroll 0 the comparison below would pass even if
	// init() lost the place, hence the check that it is above 0.
	const unsigned scroll = list->getScroll();
	ASSERT_GT(scroll, 0u);
	screen->init();
	EXPECT_EQ(list->getScroll(), scroll) << "coming back keeps the place";

	// Fewer soldiers than the scroll position: back to the first row.
	for (int i = 0; i < 18; ++i)
	{
		// The base holds plain pointers, so each soldier is deleted before its entry is dropped.
		delete camp->getSoldiers()->back();
		camp->getSoldiers()->pop_back();
	}
	screen->init();
	EXPECT_EQ(list->getScroll(), 0u);
	EXPECT_EQ(list->getRows(), 2u);
}

TEST_F(SoldiersStateTest, TheMemorialButtonAndOk)
{
	SoldiersState *screen = open();
	press(*screen, screen->getMemorialButton());
	EXPECT_NE(topAs<SoldierMemorialState>(), nullptr);
	game->popState();
	key(*screen, Options::keyCancel);
	EXPECT_EQ(topAs<SoldiersState>(), nullptr);
}

TEST_F(SoldiersStateTest, TheBaseScreensSoldiersButtonAndQuartersOpenTheList)
{
	auto *base = show(new BasescapeState(camp, nullptr));
	press(*base, base->getSoldiersButton());
	auto *list = topAs<SoldiersState>();
	ASSERT_NE(list, nullptr);
	game->popState();
	settle();
	// The quarters at cell (1, 0), right click.
	clickAt(*base, 1 * 32 + 16, 8 + 16, SDL_BUTTON_RIGHT);
	EXPECT_NE(topAs<SoldiersState>(), nullptr);
	game->popState();
	settle();

	// The psionic laboratory at cell (3, 0) opens the training only through its maker.
	Options::anytimePsiTraining = true;
	// Cells are 32 pixels wide, so 3 * 32 + 16 = 112 is the middle of column 3; the grid begins 8
	// pixels down.
	clickAt(*base, 3 * 32 + 16, 8 + 16, SDL_BUTTON_RIGHT);
	EXPECT_EQ(top(), base) << "no training screen";
	offerTraining();
	// The same click as before, with only the maker added, so the maker alone makes the
	// difference.
	clickAt(*base, 3 * 32 + 16, 8 + 16, SDL_BUTTON_RIGHT);
	EXPECT_EQ(trainedBase, camp);
	EXPECT_NE(topAs<BlankState>(), nullptr);
}

}
