/*
 * Opens the base overview screen on bases with known contents and compares its figures, bars,
 * layout and input handling with values worked out by hand. Each test first calls makeCampaign(),
 * because alpha() and the helper that adds bases work on the campaign the game holds. A screen is
 * then put on the game's state stack, its rows are read through getRow(), and clicks or keys are
 * sent to it. Figures are compared as text such as "2:5", so the expected strings fix both the
 * numbers and the format.
 */
#include "BaseInfoFixture.h"
#include "Basescape/BaseInfoState.h"
#include "Basescape/BaseView.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/MiniBaseView.h"
#include "Basescape/MonthlyCostsState.h"
#include "Basescape/StoresState.h"
#include "Basescape/Trade/TransfersState.h"
#include "Campaign/ItemStock.h"
#include "Widgets/Bar.h"
#include "Widgets/Text.h"
#include "Widgets/TextEdit.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

using Row = BaseInfoState::Row;

/// A soldier record as a save holds it; the craft link is optional.
std::string soldier(int id, const std::string &craft = "")
{
	// The craft argument is pasted in as it stands, so it has to be a YAML flow map such as
	// "{type: TRANSPORT, id: 1}". An empty one leaves the key out, which gives a soldier without a
	// craft.
	return "{id: " + std::to_string(id) +
		   ", name: S, initialStats: {}, currentStats: {}, rank: 0, gender: 0, look: 0, armor: STR_NONE_UC" +
		   (craft.empty() ? "" : ", craft: " + craft) + "}";
}

struct BaseInfoStateTest : BaseInfoTest
{
	// Without a base screen the overview has no screen beneath to keep in step; only the test of
	// switching bases passes one.
	BaseInfoState *open(Base *base, BasescapeState *baseScreen = nullptr)
	{
		return show(new BaseInfoState(base, baseScreen));
	}
	// The row must exist in the current layout: CONTAINMENT has a null value widget when storage
	// limits are not enforced.
	static std::wstring value(const BaseInfoState &screen, Row row) { return screen.getRow(row).value->getText(); }
	/// A base of the rules in the campaign's list, read from YAML.
	Base *addBase(const std::string &yaml)
	{
		// Needs makeCampaign() to have run, since the new base goes at the end of that campaign's
		// list, after the bases already there.
		Base *base = loadBase(yaml);
		game->getCampaign()->getBases()->push_back(base);
		return base;
	}
	// Slots are counted from 0 and are 16 pixels apart, and the click lands in the middle of one:
	// slot 2 gives x = 182 + 32 + 8 = 222.
	static void clickSlot(State &state, int slot) { clickAt(state, 182 + slot * 16 + 8, 16); }
};

TEST_F(BaseInfoStateTest, TheOptionSettlesTheContainmentRowThePlacesBelowItAndThePicture)
{
	makeCampaign();
	// A containment of -1 means that the row must not exist. With the option on, that row takes y
	// 123 from the hangars, and the rows below close up: the hangars move down by 10 pixels, but
	// the long range row only by 4.
	const struct
	{
		bool enforced;
		Uint8 picture;
		int containment, hangars, defence, shortRange, longRange;
	} layouts[] = {{false, BaseInfoPack::PLAIN, -1, 123, 138, 153, 163},
		{true, BaseInfoPack::WITH_CONTAINMENT, 123, 133, 147, 157, 167}};
	for (const auto &layout : layouts)
	{
		Options::storageLimitsEnforced = layout.enforced;
		BaseInfoState *screen = open(alpha());
		// Read once: the screen keeps its layout when the option changes.
		Options::storageLimitsEnforced = !layout.enforced;
		// Runs with the option already flipped, so a screen that read it again here would show the
		// wrong picture or rows.
		screen->init();
		EXPECT_EQ(screen->getBackground()->getPixel(100, 100), layout.picture) << layout.enforced;
		const BaseInfoState::FigureRow &containment = screen->getRow(BaseInfoState::CONTAINMENT);
		if (layout.containment < 0)
		{
			EXPECT_EQ(containment.label, nullptr);
			EXPECT_EQ(containment.value, nullptr);
			EXPECT_EQ(containment.bar, nullptr);
		}
		else
		{
			ASSERT_NE(containment.label, nullptr);
			EXPECT_EQ(containment.label->getY(), layout.containment);
			EXPECT_EQ(containment.label->getText(), tr("STR_ALIEN_CONTAINMENT"));
			EXPECT_EQ(value(*screen, BaseInfoState::CONTAINMENT), L"0:10");
		}
		// Soldiers and workshops stand above the containment row and keep their places in both
		// layouts.
		const std::pair<Row, int> rows[] = {{BaseInfoState::SOLDIERS, 41}, {BaseInfoState::WORKSHOPS, 113},
			{BaseInfoState::HANGARS, layout.hangars}, {BaseInfoState::DEFENSE, layout.defence},
			{BaseInfoState::SHORT_RANGE, layout.shortRange}, {BaseInfoState::LONG_RANGE, layout.longRange}};
		for (const auto &row : rows)
		{
			const BaseInfoState::FigureRow &widgets = screen->getRow(row.first);
			EXPECT_EQ(widgets.label->getX(), 8);
			EXPECT_EQ(widgets.label->getY(), row.second) << row.first;
			EXPECT_EQ(widgets.value->getX(), 126);
			EXPECT_EQ(widgets.value->getY(), row.second);
			EXPECT_EQ(widgets.bar->getX(), 166);
			EXPECT_EQ(widgets.bar->getY(), row.second + 2);
		}
		game->popState();
	}
}

TEST_F(BaseInfoStateTest, CraftsAndTransfersCountInTheTotalsOnly)
{
	makeCampaign();
	Base *base = addBase(R"(
name: Gamma
engineers: 2
scientists: 10
facilities:
  - {type: LIFT, x: 0, y: 0}
  - {type: QUARTERS, x: 1, y: 0}
  - {type: QUARTERS, x: 2, y: 0}
  - {type: QUARTERS, x: 3, y: 0, buildTime: 5}
crafts:
  - {type: TRANSPORT, id: 1, status: STR_READY}
soldiers: [)" + soldier(1, "{type: TRANSPORT, id: 1}") +
								", " + soldier(2) + R"(]
transfers:
  - {hours: 5, soldier: )" + soldier(3) + R"(}
  - {hours: 5, engineers: 3}
  - {hours: 5, scientists: 4}
)");
	ASSERT_EQ(base->getSoldiers()->size(), 2u);
	ASSERT_EQ(base->getTransfers()->size(), 3u);
	BaseInfoState *screen = open(base);
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Gamma");
	// Soldier 1 belongs to the transport, so one of three is free, the third being in transfer.
	// The quarters hold 3 + 5 + 14 = 22 people against two finished blocks of 10; the third is
	// still being built. The craft has no hangar, hence 1:0.
	const std::pair<Row, std::wstring> expected[] = {{BaseInfoState::SOLDIERS, L"1:3"},
		{BaseInfoState::ENGINEERS, L"2:5"}, {BaseInfoState::SCIENTISTS, L"10:14"},
		{BaseInfoState::QUARTERS, L"22:20"}, {BaseInfoState::HANGARS, L"1:0"}};
	for (const auto &row : expected)
		EXPECT_EQ(value(*screen, row.first), row.second) << row.first;
}

TEST_F(BaseInfoStateTest, StoreSpaceIsRoundedAfterAddingAHalfTenth)
{
	makeCampaign();
	// At 0.01 each, 9996 items take 99.96, and with 0.05 added 100.01 is cut to 100. 9994 items
	// take 99.94, which becomes 99.99 and is cut to 99. Both are far over the capacity of 10,
	// which does not limit the figure shown.
	const std::pair<int, std::wstring> cases[] = {{9996, L"100:10"}, {9994, L"99:10"}, {0, L"0:10"}};
	for (const auto &c : cases)
	{
		// All cases share one base, so the items of the case before are removed first to make the
		// count exact.
		alpha()->getItems()->removeItem("HUNDREDTH", alpha()->getItems()->getItem("HUNDREDTH"));
		alpha()->getItems()->addItem("HUNDREDTH", c.first);
		BaseInfoState *screen = open(alpha());
		EXPECT_EQ(value(*screen, BaseInfoState::STORES), c.second) << c.first;
		game->popState();
	}
}

TEST_F(BaseInfoStateTest, OnlyFinishedFacilitiesCountAndRadarsGoByTheirRange)
{
	makeCampaign();
	Base &base = *alpha();
	place(base, "RADAR", 4, 0);
	place(base, "RADAR", 5, 0);
	place(base, "LONG_RADAR", 4, 1);
	place(base, "DEFENSE", 5, 1);
	// Being built: none of them counts.
	place(base, "RADAR", 0, 5, 3);
	place(base, "LONG_RADAR", 1, 5, 3);
	place(base, "DEFENSE", 2, 5, 3);
	place(base, "LAB", 3, 5, 3);
	place(base, "QUARTERS", 4, 5, 3);
	BaseInfoState *screen = open(&base);
	// An unfinished block that counted would show up here: the laboratories and quarters would
	// have more than 10 places, and the radars and defence would exceed those of the finished
	// ones.
	const std::pair<Row, std::wstring> expected[] = {{BaseInfoState::SHORT_RANGE, L"2"},
		{BaseInfoState::LONG_RANGE, L"1"}, {BaseInfoState::DEFENSE, L"500"}, {BaseInfoState::LABORATORIES, L"0:10"},
		{BaseInfoState::QUARTERS, L"10:10"}, {BaseInfoState::WORKSHOPS, L"0:10"}, {BaseInfoState::HANGARS, L"1:1"}};
	for (const auto &row : expected)
		EXPECT_EQ(value(*screen, row.first), row.second) << row.first;
}

TEST_F(BaseInfoStateTest, BarsSpanTheMaximumInTheOutlineShadeAndAreCutAtTheirEdge)
{
	makeCampaign();
	Base &base = *alpha();
	for (int i = 0; i < 6; ++i)
		place(base, "RADAR", i, 5);
	BaseInfoState *screen = open(&base);
	// The quarters: 10 scientists of 10 places at half a pixel each; the hangar: one craft
	// of one at 18; the six radars at 25 run to the edge.
	const struct
	{
		Row row;
		Uint8 color;
		// The frame is the maximum in pixels plus one for its right edge, and the fill is the
		// value in pixels. One craft at 18 gives 19 and 18; a defence of 0 still leaves a frame
		// one pixel wide.
		int frame, fill;
	} bars[] = {{BaseInfoState::QUARTERS, 48, 6, 5}, {BaseInfoState::HANGARS, 48, 19, 18},
		{BaseInfoState::SCIENTISTS, 16, 11, 10}, {BaseInfoState::SHORT_RANGE, 128, 151, 150},
		{BaseInfoState::DEFENSE, 32, 1, 0}};
	for (const auto &b : bars)
	{
		Bar *bar = screen->getRow(b.row).bar;
		bar->draw();
		EXPECT_EQ(bar->getColor(), b.color);
		// The widget is 150 pixels wide, so the radars' frame of 151 loses its right edge.
		const int shown = std::min(b.frame, 150);
		for (int x = 0; x < 150; ++x)
		{
			const Uint8 outline = x < shown ? b.color + 4 : 0;
			EXPECT_EQ(bar->getPixel(x, 0), outline) << b.row << " top at " << x;
			EXPECT_EQ(bar->getPixel(x, 4), outline) << b.row << " bottom at " << x;
			// Along the middle line comes the fill, then a single outline pixel at frame - 1. For
			// the radars that would be x = 150, which the loop never reaches, so the fill runs to
			// the end.
			const Uint8 inside = x < b.fill ? b.color : x == b.frame - 1 ? b.color + 4 : 0;
			EXPECT_EQ(bar->getPixel(x, 2), inside) << b.row << " middle at " << x;
		}
	}
}

TEST_F(BaseInfoStateTest, OnlyKeysAndSlotsOfExistingBasesSwitchAndTheBaseScreenFollows)
{
	Campaign *campaign = makeCampaign();
	Base *beta = campaign->getBases()->at(1);
	auto *baseScreen = show(new BasescapeState(alpha(), nullptr));
	BaseInfoState *screen = open(alpha(), baseScreen);
	EXPECT_EQ(screen->getStrip()->getSelectedBase(), 0u);
	// Keys count from 1 and slots from 0, so keys 3 and 8 stand for the same places as slots 2 and
	// 7 below.
	for (SDLKey k : {SDLK_3, SDLK_8})
		key(*screen, k);
	clickSlot(*screen, 2);
	clickSlot(*screen, 7);
	EXPECT_EQ(screen->getBase(), alpha());
	EXPECT_EQ(baseScreen->getBase(), alpha());

	key(*screen, SDLK_2);
	EXPECT_EQ(screen->getBase(), beta);
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Beta");
	EXPECT_EQ(screen->getStrip()->getSelectedBase(), 1u);
	EXPECT_EQ(baseScreen->getBase(), beta);
	EXPECT_EQ(campaign->getSelectedBase(), 1u);
	// The figures have to be filled in anew for the other base, not just the name.
	EXPECT_EQ(value(*screen, BaseInfoState::SCIENTISTS), L"0:0");
	clickSlot(*screen, 0);
	EXPECT_EQ(screen->getBase(), alpha());
	EXPECT_EQ(baseScreen->getBase(), alpha());
	EXPECT_EQ(value(*screen, BaseInfoState::SCIENTISTS), L"10:10");
}

TEST_F(BaseInfoStateTest, TheBaseScreenOpensItAndShowsTheBaseChosenThereOnReturn)
{
	makeCampaign();
	auto *baseScreen = show(new BasescapeState(alpha(), nullptr));
	// The base information button, then a right click on the empty cell (5, 5).
	clickAt(*baseScreen, 192 + 3, 71 + 3);
	auto *screen = topAs<BaseInfoState>();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getBase(), alpha());
	key(*screen, SDLK_ESCAPE);
	EXPECT_EQ(settle(), baseScreen);

	baseScreen->getGrid()->draw();
	// Cells are 32 pixels wide and the grid starts at y = 8, so the middle of the cell is (176,
	// 184).
	clickAt(*baseScreen, 5 * 32 + 16, 8 + 5 * 32 + 16, SDL_BUTTON_RIGHT);
	screen = topAs<BaseInfoState>();
	ASSERT_NE(screen, nullptr);
	screen->init();
	clickSlot(*screen, 1);
	EXPECT_EQ(screen->getNameEdit()->getText(), L"Beta");
	press(*screen, screen->getOkButton());
	EXPECT_EQ(settle(), baseScreen);
	// The base screen was opened on Alpha, so this name can only come from the choice made in the
	// overview.
	EXPECT_EQ(baseScreen->getNameEdit()->getText(), L"Beta");
}

TEST_F(BaseInfoStateTest, TheButtonsOpenTheTransfersStoresAndCostsOfTheBaseAndItsNameEdits)
{
	makeCampaign();
	BaseInfoState *screen = open(alpha());
	press(*screen, screen->getTransfersButton());
	EXPECT_NE(topAs<TransfersState>(), nullptr);
	game->popState();
	press(*screen, screen->getStoresButton());
	EXPECT_NE(topAs<StoresState>(), nullptr);
	game->popState();
	press(*screen, screen->getMonthlyCostsButton());
	EXPECT_NE(topAs<MonthlyCostsState>(), nullptr);
	game->popState();
	// The overview itself must be on top again before its name can be edited.
	EXPECT_EQ(settle(), screen);

	TextEdit *name = screen->getNameEdit();
	clickAt(*screen, name->getX() + 60, name->getY() + 5);
	ASSERT_TRUE(name->isEditing());
	SDL_Event event = {};
	event.type = SDL_KEYDOWN;
	event.key.type = SDL_KEYDOWN;
	event.key.keysym.sym = SDLK_z;
	// SDL 1.2 delivers the typed character in unicode, apart from the key symbol, so the event
	// carries both.
	event.key.keysym.unicode = 'z';
	send(*screen, event);
	// The letter is added at the end and reaches the base at once, without Enter being pressed.
	EXPECT_EQ(alpha()->getName(), L"Alphaz");
}

}
