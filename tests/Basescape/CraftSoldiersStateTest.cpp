/*
 * Drives the crew and armour screens with clicks, wheel turns and arrow buttons, and reads the
 * outcome from each soldier's craft, the order of the base's soldiers and the mouse pointer. A row
 * of the list stands for the soldier at the same place in the base's list, so moving a row means
 * moving him there. Tests that replace the soldiers must run init() on an open screen or open a
 * new one, because the old rows stand for deleted soldiers.
 */
#include "CraftScreensFixture.h"
#include "Basescape/CraftArmorState.h"
#include "Basescape/CraftEquipmentState.h"
#include "Basescape/CraftInfoState.h"
#include "Basescape/CraftSoldiersState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/SoldierInfoState.h"
#include "Rules/RuleArmor.h"
#include "Widgets/ArrowButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

// The transport is added before any other craft and so has index 0, which the tests rely on when
// they open a screen.
struct CraftSoldiersStateTest : CraftScreensTest
{
	Craft *transport = nullptr;

	void SetUp() override
	{
		CraftScreensTest::SetUp();
		transport = addCraft("TRANSPORT");
	}

	/// Soldiers named S0, S1, ... on the craft given, the rest after them at home.
	std::vector<Soldier *> soldiers(int count, Craft *craft = nullptr)
	{
		std::vector<Soldier *> made;
		for (int i = 0; i < count; ++i)
		{
			Soldier *soldier = addSoldier(craft);
			// addSoldier has already put him in the list, so size() - 1 is his own place there. A
			// second call goes on counting: after S0 to S2 comes S3.
			soldier->setName(L"S" + std::to_wstring(depot->getSoldiers()->size() - 1));
			made.push_back(soldier);
		}
		return made;
	}
	std::vector<std::wstring> order() const
	{
		std::vector<std::wstring> names;
		for (const Soldier *soldier : *depot->getSoldiers())
			names.push_back(soldier->getName());
		return names;
	}
	/// The list places its row arrows as it draws them.
	static const ArrowButton *placed(State &state, const ArrowButton *arrow)
	{
		state.blit();
		return arrow;
	}
	static void at(State &state, const ArrowButton *arrow, Uint8 button)
	{
		placed(state, arrow);
		clickAt(state, arrow->getX() + 3, arrow->getY() + 3, button);
	}
	// The list is emptied first, so the names start at S0 again and the expected orders hold in
	// each case.
	void resetSoldiers(int count)
	{
		for (Soldier *s : *depot->getSoldiers())
			delete s;
		depot->getSoldiers()->clear();
		soldiers(count);
	}
	static std::pair<int, int> pointer()
	{
		int x = 0, y = 0;
		SDL_GetMouseState(&x, &y);
		return {x, y};
	}
};

// The row's colour tells where the soldier is after the click: 208 aboard this craft, 246 on
// another, 218 on none. So the soldier of another craft turns 208 when he changes over, but stays
// 246 when this one is full.
TEST_F(CraftSoldiersStateTest, ALeftClickBoardsOrLeavesAsRoomWoundsAndCraftsAllow)
{
	Craft *away = addCraft("TRANSPORT", Craft::OUT, 2);
	Craft *home = addCraft("TRANSPORT", Craft::READY, 3);
	Craft *interceptor = addCraft("INTERCEPTOR", Craft::READY, 4);
	enum Start
	{
		AT_HOME,
		ON_THIS,
		ON_AWAY,
		ON_OTHER
	};
	const struct
	{
		const char *what;
		Craft *craft;
		Start start;
		int wounded;
		// Others put aboard the target before the click; 14 of them take up all the transport's
		// seats.
		int aboardAlready;
		bool onThisAfter;
		Uint8 color;
	} cases[] = {
		{"a free soldier boards", nullptr, AT_HOME, 0, 0, true, 208},
		{"a wounded one does not", nullptr, AT_HOME, 3, 0, false, 218},
		{"one on board leaves, wounded or not", nullptr, ON_THIS, 3, 0, false, 218},
		{"one on a craft that is out stays there", nullptr, ON_AWAY, 0, 0, false, 246},
		{"one of another craft changes crafts", nullptr, ON_OTHER, 0, 0, true, 208},
		{"a full craft takes nobody", nullptr, ON_OTHER, 0, 14, false, 246},
		{"a craft without seats takes nobody", interceptor, AT_HOME, 0, 0, false, 218},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Craft *target = c.craft != nullptr ? c.craft : transport;
		for (Soldier *s : *depot->getSoldiers())
			delete s;
		depot->getSoldiers()->clear();
		// Added before the others, so that he is row 0, the one clicked.
		Soldier *soldier = addSoldier(c.start == ON_THIS ? target : c.start == ON_AWAY ? away : c.start == ON_OTHER ? home : nullptr);
		soldier->setWoundRecovery(c.wounded);
		soldiers(c.aboardAlready, target);
		const size_t index = size_t(std::find(depot->getCrafts()->begin(), depot->getCrafts()->end(), target) - depot->getCrafts()->begin());
		CraftSoldiersState *screen = show(new CraftSoldiersState(depot, index));
		clickRow(*screen, screen->getList(), 0);
		EXPECT_EQ(soldier->getCraft() == target, c.onThisAfter);
		EXPECT_EQ(screen->getList()->getCell(0, 0)->getColor(), c.color);
		// A soldier who has just left reads as none even though he is wounded. In the other cases
		// the cell must agree with the soldier's own text.
		EXPECT_EQ(screen->getList()->getCell(0, 2)->getText(),
			c.start == ON_THIS ? tr("STR_NONE_UC") : soldier->getAssignmentText(game->getLanguage()));
		// Taken after the click: one soldier boarding the empty transport makes 1 used and 14 - 1
		// = 13 available.
		const int used = target->getSpaceUsed();
		EXPECT_EQ(screen->getSpaceUsed()->getText(), trArgs("STR_SPACE_USED", used));
		EXPECT_EQ(screen->getSpaceAvailable()->getText(), trArgs("STR_SPACE_AVAILABLE", target->getRules()->getSoldiers() - used));
		EXPECT_EQ(top(), screen);
		game->popState();
	}
	// The seatless craft's texts read 0 and 0.
	CraftSoldiersState *screen = show(new CraftSoldiersState(depot, 3));
	// The interceptor has index 3, behind the three transports, and its rule gives no seats.
	EXPECT_EQ(screen->getSpaceAvailable()->getText(), trArgs("STR_SPACE_AVAILABLE", 0));
	EXPECT_EQ(screen->getSpaceUsed()->getText(), trArgs("STR_SPACE_USED", 0));
}

TEST_F(CraftSoldiersStateTest, ARightClickOpensTheSoldierAndTheArrowColumnIsTheArrowsOwn)
{
	soldiers(3);
	CraftSoldiersState *screen = show(new CraftSoldiersState(depot, 0));
	TextList *list = screen->getList();
	// Between the two arrows of row 1, and right of them: neither boards nor opens.
	const ArrowButton *up = list->getLeftArrow(1);
	// The points are the column's first pixel, the one just past the up arrow and the column's
	// last, so its edges are covered as well as its middle.
	for (const int x : {list->getArrowsLeftEdge(), up->getX() + up->getWidth(), list->getArrowsRightEdge() - 1})
	{
		for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT})
		{
			clickAt(*screen, x, list->getY() + list->getRowY(1) + 1, button);
			EXPECT_EQ(top(), screen) << x;
			EXPECT_EQ(depot->getSoldiers()->at(1)->getCraft(), nullptr) << x;
		}
	}
	EXPECT_EQ(order(), (std::vector<std::wstring>{L"S0", L"S1", L"S2"}));
	// Away from the arrow column the same two buttons do act, which shows that the clicks above
	// were held back by their place.
	clickRow(*screen, list, 2);
	EXPECT_EQ(depot->getSoldiers()->at(2)->getCraft(), transport);
	clickAt(*screen, list->getX() + 20, list->getY() + list->getRowY(1) + 2, SDL_BUTTON_RIGHT);
	ASSERT_NE(topAs<SoldierInfoState>(), nullptr);
}

TEST_F(CraftSoldiersStateTest, ArrowsMoveOnePlaceWithThePointerOrToTheEndWithout)
{
	CraftSoldiersState *screen = show(new CraftSoldiersState(depot, 0));
	TextList *list = screen->getList();
	const struct
	{
		const char *what;
		unsigned row;
		bool up;
		Uint8 button;
		std::vector<const wchar_t *> order;
		// Rows the pointer travels with the soldier, so that another click would hit him again. It
		// is 0 for a jump to either end and for a click that moves nobody.
		int pointerRows;
	} cases[] = {
		{"left click up", 2, true, SDL_BUTTON_LEFT, {L"S0", L"S2", L"S1", L"S3"}, -1},
		{"left click down", 1, false, SDL_BUTTON_LEFT, {L"S0", L"S2", L"S1", L"S3"}, 1},
		{"right click up: to the top", 2, true, SDL_BUTTON_RIGHT, {L"S2", L"S0", L"S1", L"S3"}, 0},
		{"right click down: to the bottom", 1, false, SDL_BUTTON_RIGHT, {L"S0", L"S2", L"S3", L"S1"}, 0},
		{"the first row's up arrow", 0, true, SDL_BUTTON_LEFT, {L"S0", L"S1", L"S2", L"S3"}, 0},
		{"the last row's down arrow", 3, false, SDL_BUTTON_RIGHT, {L"S0", L"S1", L"S2", L"S3"}, 0},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		resetSoldiers(4);
		// One screen serves all the cases, and its rows must be rebuilt before their arrows are
		// used.
		screen->init();
		const ArrowButton *arrow = placed(*screen, c.up ? list->getLeftArrow(c.row) : list->getRightArrow(c.row));
		const int x = arrow->getX() + 3, y = arrow->getY() + 3;
		// Gives the pointer a known start, so that the shift after the click can be measured.
		SDL_WarpMouse(Uint16(x), Uint16(y));
		at(*screen, arrow, c.button);
		EXPECT_EQ(order(), std::vector<std::wstring>(c.order.begin(), c.order.end()));
		// By one row of the list, to stay on the soldier.
		EXPECT_EQ(pointer(), std::make_pair(x, y + c.pointerRows * (list->getRowY(1) - list->getRowY(0))));
		// The rows follow the base's order.
		for (unsigned r = 0; r < 4; ++r)
			EXPECT_EQ(list->getCellText(r), depot->getSoldiers()->at(r)->getDisplayName(true, 19));
	}
}

// At scroll 5 the first visible row is 5. Moving its soldier up to 4 also scrolls the list to 4,
// so he stays on the same line of the display and the pointer need not move. The second case
// starts from that 4 and scrolls back to 5.
TEST_F(CraftSoldiersStateTest, AtTheEdgeOfTheVisibleRowsTheListScrollsAndThePointerStays)
{
	soldiers(30);
	CraftSoldiersState *screen = show(new CraftSoldiersState(depot, 0));
	TextList *list = screen->getList();
	list->scrollTo(5);
	screen->init();
	ASSERT_EQ(list->getScroll(), 5u);
	const struct
	{
		const char *what;
		bool up;
	} cases[] = {{"up from the first visible row", true}, {"down from the last visible row", false}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		const unsigned row = c.up ? list->getScroll() : list->getScroll() + list->getVisibleRows() - 1;
		const std::wstring name = depot->getSoldiers()->at(row)->getName();
		const ArrowButton *arrow = placed(*screen, c.up ? list->getLeftArrow(row) : list->getRightArrow(row));
		const int x = arrow->getX() + 3, y = arrow->getY() + 3;
		SDL_WarpMouse(Uint16(x), Uint16(y));
		const unsigned before = list->getScroll();
		at(*screen, arrow, SDL_BUTTON_LEFT);
		const unsigned movedTo = c.up ? row - 1 : row + 1;
		EXPECT_EQ(depot->getSoldiers()->at(movedTo)->getName(), name);
		EXPECT_EQ(list->getScroll(), c.up ? before - 1 : before + 1);
		EXPECT_EQ(pointer(), std::make_pair(x, y));
	}
	// At the top of an unscrolled list the soldier moves up without a scroll.
	list->scrollTo(0);
	screen->init();
	// Row 1 is not the first in view here, and the soldier's new row 0 is visible already, so
	// nothing needs to scroll.
	at(*screen, list->getLeftArrow(1), SDL_BUTTON_LEFT);
	EXPECT_EQ(list->getScroll(), 0u);
}

// With the option at 0 the wheel leaves the order alone even over the arrows. Its size does not
// set the distance: at 5 a turn still moves the soldier one place, as it does at 1.
TEST_F(CraftSoldiersStateTest, TheWheelReordersOverTheArrowsOnlyWithTheOptionSet)
{
	const struct
	{
		int option;
		bool overArrows;
		Uint8 wheel;
		std::vector<const wchar_t *> order;
	} cases[] = {
		{0, true, SDL_BUTTON_WHEELUP, {L"S0", L"S1", L"S2"}},
		{0, true, SDL_BUTTON_WHEELDOWN, {L"S0", L"S1", L"S2"}},
		{1, false, SDL_BUTTON_WHEELUP, {L"S0", L"S1", L"S2"}},
		{5, true, SDL_BUTTON_WHEELUP, {L"S1", L"S0", L"S2"}},
		{1, true, SDL_BUTTON_WHEELDOWN, {L"S0", L"S2", L"S1"}},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.option) + (c.overArrows ? " over" : " off") + " " + std::to_string(c.wheel));
		resetSoldiers(3);
		Options::changeValueByMouseWheel = c.option;
		CraftSoldiersState *screen = show(new CraftSoldiersState(depot, 0));
		TextList *list = screen->getList();
		const int x = c.overArrows ? list->getArrowsLeftEdge() + 1 : list->getX() + 20;
		// Row 1 is the middle of three, so a move in either direction would show in the order.
		clickAt(*screen, x, list->getY() + list->getRowY(1) + 2, c.wheel);
		EXPECT_EQ(order(), std::vector<std::wstring>(c.order.begin(), c.order.end()));
		game->popState();
	}
}

TEST_F(CraftSoldiersStateTest, ArmourRowsOpenTheChoiceExceptForACraftOutAndShowItsResult)
{
	Craft *away = addCraft("TRANSPORT", Craft::OUT, 2);
	// He is aboard the transport whose screen is opened, and being first in the base he has row 0.
	Soldier *home = soldiers(1, transport).front();
	soldiers(1, away);
	soldiers(1);
	CraftArmorState *screen = show(new CraftArmorState(depot, 0));
	TextList *list = screen->getList();
	// By row: aboard this craft, on the craft that is out, on no craft. The middle one's armour is
	// out of reach, so clicking row 1 must leave this screen on top.
	const std::vector<Uint8> colors = {208, 246, 218};
	for (unsigned r = 0; r < 3; ++r)
	{
		EXPECT_EQ(list->getCell(r, 0)->getColor(), colors[r]);
		EXPECT_EQ(list->getCell(r, 2)->getText(), tr("STR_NONE_UC"));
	}
	clickRow(*screen, list, 1);
	EXPECT_EQ(top(), screen);
	clickRow(*screen, list, 0);
	ASSERT_NE(topAs<SoldierArmorState>(), nullptr);
	game->popState();
	// What the choice changed shows once the screen is on top again.
	home->setArmor(rules()->getArmor("ROVER_HULL"));
	settle();
	EXPECT_EQ(list->getCell(0, 2)->getText(), tr("ROVER_HULL"));
}

// Index 0 is the transport, which has the seats that these three buttons need to be visible. Each
// opened screen is popped so that the next press finds the craft screen on top.
TEST_F(CraftSoldiersStateTest, TheCraftScreensButtonsOpenCrewArmourAndEquipment)
{
	CraftInfoState *info = show(new CraftInfoState(depot, 0));
	press(*info, info->getCrewButton());
	EXPECT_NE(topAs<CraftSoldiersState>(), nullptr);
	game->popState();
	press(*info, info->getArmourButton());
	EXPECT_NE(topAs<CraftArmorState>(), nullptr);
	game->popState();
	press(*info, info->getEquipmentButton());
	EXPECT_NE(topAs<CraftEquipmentState>(), nullptr);
}

}
