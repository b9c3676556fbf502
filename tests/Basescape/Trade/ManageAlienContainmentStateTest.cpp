/*
 * Checks the screen on which live aliens are taken out of a base's containment. The tests stock
 * the depot, set the options, open the screen, mark aliens with the row arrows and press Remove;
 * the outcome is then read from the stores, the funds, the log and the screens on top. Marking
 * changes only the screen's own figures, and the stores change when Remove is pressed. With
 * enforced storage limits the screen also controls when the player may leave, and corpses that
 * overfill the stores lead on to a sale.
 */
#include "TradeFixture.h"
#include <sstream>
#include "Basescape/BaseView.h"
#include "Basescape/BasescapeState.h"
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/SellState.h"
#include "Campaign/ResearchJob.h"
#include "Engine/Timer.h"
#include "Rules/RuleResearch.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// Corpses for the base rules' live alien, a live alien that no unit rule names, and one whose
/// unit wears an armour the rules lack.
const char *corpseRules()
{
	// A corpse is found through the alien's unit, the unit's armour and the armour's corpseItem.
	// GHOST_ALIEN breaks that chain at the unit and NAKED_ALIEN at the armour, so both ways of
	// having no corpse are covered.
	return R"(
items:
  - {type: ALIEN_CORPSE, size: 1}
  - {type: GHOST_ALIEN, liveAlien: true, costSell: 500}
  - {type: NAKED_ALIEN, liveAlien: true}
armors:
  - {type: ALIEN_SKIN, corpseItem: ALIEN_CORPSE}
units:
  - {type: NAKED_ALIEN, armor: NO_SUCH_ARMOUR}
)";
}

/// Twelve live aliens with a unit each and a topic each that needs the alien.
std::string twelveTopics()
{
	// The units wear ALIEN_SKIN, which corpseRules() defines, so these rules are loaded together
	// with those. Each topic bears the name of its alien, which ties the two together.
	std::ostringstream out;
	out << "items:\n";
	for (int i = 1; i <= 12; ++i)
		out << "  - {type: SUBJECT_" << i << ", liveAlien: true}\n";
	out << "units:\n";
	for (int i = 1; i <= 12; ++i)
		out << "  - {type: SUBJECT_" << i << ", armor: ALIEN_SKIN}\n";
	out << "research:\n";
	for (int i = 1; i <= 12; ++i)
		out << "  - {name: SUBJECT_" << i << ", needItem: true}\n";
	return out.str();
}

/// Depot with a containment for 10 aliens.
struct ContainmentTest : TradeTest
{
	void SetUp() override
	{
		TradeTest::SetUp();
		// Loading rules gives a fresh depot, so the containment is placed afterwards.
		useTradeRules({{"Corpses", corpseRules()}});
		place(*depot, "CONTAINMENT", 3, 0);
	}

	ManageAlienContainmentState *open(int origin = SellState::ORIGIN_BASE)
	{
		return show(new ManageAlienContainmentState(depot, origin));
	}
	/// A click on the row's right arrow (more) or left arrow (fewer).
	void mark(ManageAlienContainmentState &screen, const std::wstring &name, Uint8 button = SDL_BUTTON_LEFT, bool more = true)
	{
		const int row = rowNamed(screen.getList(), name);
		// A missing row comes back negative and would turn into a huge index in the cast below.
		// The assertion ends only this helper, not the calling test, which goes on with nothing
		// marked.
		ASSERT_GE(row, 0) << "no row " << std::string(name.begin(), name.end());
		arrow(screen, screen.getList(), unsigned(row), !more, button);
	}
	static bool shown(const TextButton *button) { return button->getVisible(); }
	void research(const std::string &topic) { depot->addResearch(new ResearchJob(rules()->getResearch(topic))); }
};

TEST_F(ContainmentTest, RowsAreTheLiveAliensOfTheStoresAndMarkingMovesThemAcross)
{
	depot->getItems()->addItem("LIVE_ALIEN", 4);
	depot->getItems()->addItem("CRATE", 2);
	depot->getItems()->addItem("GHOST_ALIEN", 1);
	ManageAlienContainmentState *screen = open();
	const TextList *list = screen->getList();
	// Three kinds of item are in the stores, but the crates are no live aliens and get no row.
	ASSERT_EQ(list->getRows(), 2u);
	EXPECT_EQ(list->getCellText(0), L"LIVE_ALIEN");
	EXPECT_EQ(list->getCellText(1), L"GHOST_ALIEN");
	EXPECT_EQ(list->getCell(0, 1)->getText(), L"4");
	EXPECT_EQ(list->getCell(0, 2)->getText(), L"0");
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 208);
	EXPECT_EQ(screen->getAvailableText()->getText(), figure("STR_SPACE_AVAILABLE", L"5"));
	EXPECT_EQ(screen->getUsedText()->getText(), figure("STR_SPACE_USED", L"5"));

	mark(*screen, L"LIVE_ALIEN");
	EXPECT_EQ(screen->getMarked(0), 1);
	EXPECT_EQ(list->getCell(0, 1)->getText(), L"3");
	EXPECT_EQ(list->getCell(0, 2)->getText(), L"1");
	// A marked alien counts as gone at once: 10 cells less the 4 unmarked leave 6.
	EXPECT_EQ(screen->getAvailableText()->getText(), figure("STR_SPACE_AVAILABLE", L"6"));
	EXPECT_EQ(screen->getUsedText()->getText(), figure("STR_SPACE_USED", L"4"));
	// The right click marks the whole row, which turns to the primary colour.
	mark(*screen, L"LIVE_ALIEN", SDL_BUTTON_RIGHT);
	// One was marked already, so the right click adds the other three.
	EXPECT_EQ(screen->getMarked(0), 4);
	EXPECT_EQ(list->getCell(0, 1)->getText(), L"0");
	EXPECT_EQ(list->getCell(0, 2)->getText(), L"4");
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 218);
	// With none left to mark, a further click has no effect and the total stays at 4.
	mark(*screen, L"LIVE_ALIEN");
	EXPECT_EQ(screen->getTotalMarked(), 4);
	// The left arrow takes one back; its right click all of them.
	mark(*screen, L"LIVE_ALIEN", SDL_BUTTON_LEFT, false);
	EXPECT_EQ(screen->getMarked(0), 3);
	EXPECT_EQ(list->getCell(0, 0)->getColor(), 208);
	mark(*screen, L"LIVE_ALIEN", SDL_BUTTON_RIGHT, false);
	EXPECT_EQ(screen->getTotalMarked(), 0);

	// The wheel up over the arrows marks more, the wheel down fewer.
	Options::changeValueByMouseWheel = 2;
	const ArrowButton *right = list->getRightArrow(0);
	clickAt(*screen, right->getX() + 3, right->getY() + 3, SDL_BUTTON_WHEELUP);
	// One notch moves as many as the option says, here 2, where a left click moves one.
	EXPECT_EQ(screen->getMarked(0), 2);
	clickAt(*screen, right->getX() + 3, right->getY() + 3, SDL_BUTTON_WHEELDOWN);
	EXPECT_EQ(screen->getMarked(0), 0);

	// Cancel changes nothing.
	press(*screen, screen->getCancelButton());
	EXPECT_NE(top(), screen);
	EXPECT_EQ(depot->getItems()->getItem("LIVE_ALIEN"), 4);
}

TEST_F(ContainmentTest, OvercrowdedTheRemoveButtonShowsOnlyOnceEnoughAreMarked)
{
	// Twelve aliens for ten cells: without enforced limits both buttons show throughout.
	depot->getItems()->addItem("LIVE_ALIEN", 12);
	ManageAlienContainmentState *screen = open();
	EXPECT_FALSE(screen->isOvercrowded());
	EXPECT_TRUE(shown(screen->getRemoveButton()) && shown(screen->getCancelButton()));
	// The figure may fall below zero: 10 cells less 12 aliens. Without enforced limits that does
	// not make the screen overcrowded.
	EXPECT_EQ(screen->getAvailableFigure(), -2);
	EXPECT_EQ(screen->getRemoveButton()->getWidth(), 148);
	game->popState();

	Options::storageLimitsEnforced = true;
	screen = open();
	EXPECT_TRUE(screen->isOvercrowded());
	EXPECT_FALSE(shown(screen->getRemoveButton()));
	EXPECT_FALSE(shown(screen->getCancelButton()));
	// With Cancel hidden, Remove takes the wide layout instead of the 148 pixels it has beside
	// Cancel.
	EXPECT_EQ(screen->getRemoveButton()->getWidth(), 288);
	mark(*screen, L"LIVE_ALIEN");
	EXPECT_FALSE(shown(screen->getRemoveButton()));
	mark(*screen, L"LIVE_ALIEN");
	// One marked leaves 11 aliens for 10 cells, two leave 10: a full containment is allowed.
	// Taking one mark back makes it 11 again and hides the button.
	EXPECT_TRUE(shown(screen->getRemoveButton()));
	EXPECT_FALSE(shown(screen->getCancelButton()));
	mark(*screen, L"LIVE_ALIEN", SDL_BUTTON_LEFT, false);
	EXPECT_FALSE(shown(screen->getRemoveButton()));
}

TEST_F(ContainmentTest, RemovalCanAlwaysEndAnOvercrowdingThatMarkingCannotMend)
{
	Options::storageLimitsEnforced = true;
	// Only aliens in the stores can be marked. Where research or arrivals alone exceed the 10
	// cells, no marking helps, so Remove shows from the start; with Cancel hidden the player would
	// otherwise be stuck. In the third case 2 + 12 = 14 falls only to 12. In the last, 2 + 9 = 11
	// can be brought within 10, so Remove waits for the marks.
	const struct
	{
		const char *what;
		int held;		// live aliens in the stores
		int incoming;	// on their way
		int projects;	// topics on live aliens
		bool removeAtOnce;
		// Held and incoming aliens together, 2 + 12 = 14 in the third case; those under research
		// are left out, so the first case has 1.
		int usedFigure;
	} cases[] = {
		{"twelve under research, one held", 1, 0, 12, true, 1},
		{"twelve under research, none held", 0, 0, 12, true, 0},
		{"twelve on their way, two held", 2, 12, 0, true, 14},
		{"nine on their way, two held: marking both is enough", 2, 9, 0, false, 11},
	};
	for (const auto &c : cases)
	{
		// Every case needs a fresh depot: the corpse left by the first would otherwise spoil the 0
		// expected in the second. The containment has to be placed again too.
		useTradeRules({{"Corpses", corpseRules()}, {"Subjects", twelveTopics()}});
		place(*depot, "CONTAINMENT", 3, 0);
		depot->getItems()->addItem("LIVE_ALIEN", c.held);
		if (c.incoming > 0)
			addItemTransfer("SUBJECT_1", c.incoming);
		for (int i = 1; i <= c.projects; ++i)
			research("SUBJECT_" + std::to_string(i));
		ManageAlienContainmentState *screen = open();
		EXPECT_TRUE(screen->isOvercrowded()) << c.what;
		EXPECT_EQ(screen->getResearchCount(), c.projects) << c.what;
		EXPECT_EQ(screen->getUsedFigure(), c.usedFigure) << c.what;
		EXPECT_FALSE(shown(screen->getCancelButton())) << c.what;
		EXPECT_EQ(shown(screen->getRemoveButton()), c.removeAtOnce) << c.what;
		if (c.held > 0)
		{
			// Once every listed alien is marked the player can leave in any case.
			mark(*screen, L"LIVE_ALIEN", SDL_BUTTON_RIGHT);
			EXPECT_TRUE(shown(screen->getRemoveButton())) << c.what;
		}
		press(*screen, screen->getRemoveButton());
		EXPECT_NE(top(), screen) << c.what;
		EXPECT_EQ(depot->getItems()->getItem("LIVE_ALIEN"), 0) << c.what;
		EXPECT_EQ(depot->getItems()->getItem("ALIEN_CORPSE"), c.held) << c.what;
	}
}

TEST_F(ContainmentTest, ResearchOnALiveAlienCountsOnlyWhereTheCellsAreCounted)
{
	depot->getItems()->addItem("LIVE_ALIEN", 3);
	addItemTransfer("LIVE_ALIEN", 2);
	research("LIVE_ALIEN");
	// A topic that needs a plain item takes no cell.
	research("CRATE");
	for (bool limits : {false, true})
	{
		Options::storageLimitsEnforced = limits;
		ManageAlienContainmentState *screen = open();
		// Three held and two on their way make 5 used in both passes. The one under research takes
		// a cell only with limits on: 10 - 5 - 1 = 4 free, against 5 without.
		EXPECT_EQ(screen->getResearchCount(), limits ? 1 : 0) << limits;
		EXPECT_EQ(screen->getAvailableFigure(), limits ? 4 : 5) << limits;
		EXPECT_EQ(screen->getUsedFigure(), 5) << limits;
		mark(*screen, L"LIVE_ALIEN");
		EXPECT_EQ(screen->getUsedFigure(), 4) << limits;
		// Closing without Remove drops the mark, so the second pass finds the same stock.
		game->popState();
	}
}

TEST_F(ContainmentTest, RemovedAliensLeaveCorpsesOrAreSold)
{
	depot->getItems()->addItem("LIVE_ALIEN", 3);
	depot->getItems()->addItem("GHOST_ALIEN", 2);
	depot->getItems()->addItem("NAKED_ALIEN", 1);
	ManageAlienContainmentState *screen = open();
	mark(*screen, L"LIVE_ALIEN");
	mark(*screen, L"LIVE_ALIEN");
	mark(*screen, L"GHOST_ALIEN");
	mark(*screen, L"NAKED_ALIEN");
	const int funds = campaign->getFunds();
	press(*screen, screen->getRemoveButton());
	EXPECT_NE(top(), screen);
	EXPECT_EQ(depot->getItems()->getItem("LIVE_ALIEN"), 1);
	EXPECT_EQ(depot->getItems()->getItem("ALIEN_CORPSE"), 2);
	EXPECT_EQ(depot->getItems()->getItem("GHOST_ALIEN"), 1);
	EXPECT_EQ(depot->getItems()->getItem("NAKED_ALIEN"), 0);
	// The two without a corpse add nothing and say so, once each.
	EXPECT_EQ(depot->getItems()->getContents().size(), 3u);
	const std::string text = log();
	for (const std::string alien : {"GHOST_ALIEN", "NAKED_ALIEN"})
	{
		const size_t warning = text.find("[WARN]\tLive alien " + alien);
		EXPECT_NE(warning, std::string::npos) << text;
		// The first and last match coincide only if the warning occurs once. Both would also agree
		// on finding nothing, which the line above rules out.
		EXPECT_EQ(warning, text.rfind("[WARN]\tLive alien " + alien)) << text;
	}
	EXPECT_EQ(campaign->getFunds(), funds);

	// Sold: no corpse, and the proceeds are income.
	Options::canSellLiveAliens = true;
	const int earned = campaign->getIncomes().back();
	screen = open();
	mark(*screen, L"LIVE_ALIEN");
	// The first removal left one of each kind, so these two clicks empty both rows.
	mark(*screen, L"GHOST_ALIEN");
	press(*screen, screen->getRemoveButton());
	EXPECT_EQ(depot->getItems()->getItem("LIVE_ALIEN"), 0);
	EXPECT_EQ(depot->getItems()->getItem("GHOST_ALIEN"), 0);
	EXPECT_EQ(depot->getItems()->getItem("ALIEN_CORPSE"), 2);
	// The live alien brings 9000 and the ghost its costSell of 500. The earlier balance still
	// serves as the base, since removal without a sale cost and earned nothing.
	EXPECT_EQ(campaign->getFunds(), funds + 9000 + 500);
	EXPECT_EQ(campaign->getIncomes().back(), earned + 9500);
}

TEST_F(ContainmentTest, CorpsesThatOverfillTheStoresLeadToTheSaleScreen)
{
	Options::storageLimitsEnforced = true;
	depot->getItems()->addItem("LIVE_ALIEN", 10);
	depot->getItems()->addItem("CRATE", 2);
	for (int origin : {SellState::ORIGIN_BASE, SellState::ORIGIN_BATTLE})
	{
		ManageAlienContainmentState *screen = open(origin);
		// Four corpses fill the 4 cells the crates leave; five are one too many.
		mark(*screen, L"LIVE_ALIEN");
		mark(*screen, L"LIVE_ALIEN");
		mark(*screen, L"LIVE_ALIEN");
		mark(*screen, L"LIVE_ALIEN");
		mark(*screen, L"LIVE_ALIEN");
		press(*screen, screen->getRemoveButton());
		auto *message = topAs<ErrorMessageState>();
		ASSERT_NE(message, nullptr) << origin;
		EXPECT_EQ(message->getMessage()->getText(), figure("STR_STORAGE_EXCEEDED", L"Depot")) << origin;
		EXPECT_EQ(message->getMessage()->getColor(), origin == SellState::ORIGIN_BATTLE ? 133 : 241) << origin;
		// The message lies on top of the sale screen, so closing it uncovers the sale.
		game->popState();
		auto *sale = topAs<SellState>();
		ASSERT_NE(sale, nullptr) << origin;
		EXPECT_EQ(sale->getOrigin(), origin);
		game->popState();
		EXPECT_EQ(depot->getItems()->getItem("ALIEN_CORPSE"), 5);
		// Puts the stock back to ten live aliens and no corpses, so the next origin, and the check
		// after the loop, start from the same state.
		depot->getItems()->removeItem("ALIEN_CORPSE", 5);
		depot->getItems()->addItem("LIVE_ALIEN", 5);
	}
	// Four fit: no sale screen.
	ManageAlienContainmentState *screen = open();
	for (int i = 0; i < 4; ++i)
		mark(*screen, L"LIVE_ALIEN");
	press(*screen, screen->getRemoveButton());
	EXPECT_EQ(topAs<ErrorMessageState>(), nullptr);
	EXPECT_EQ(topAs<SellState>(), nullptr);
}

TEST_F(ContainmentTest, OnlyOriginTwoTakesTheWorldMapsLook)
{
	depot->getItems()->addItem("LIVE_ALIEN", 1);
	// Origins 0, 1 and even 7 share one pair of colours; only 2 gets its own.
	const struct
	{
		int origin;
		Uint8 primary, secondary;
	} cases[] = {{1, 218, 208}, {2, 239, 138}, {0, 218, 208}, {7, 218, 208}};
	for (const auto &c : cases)
	{
		ManageAlienContainmentState *screen = open(c.origin);
		EXPECT_EQ(screen->getPrimaryColor(), c.primary) << c.origin;
		EXPECT_EQ(screen->getSecondaryColor(), c.secondary) << c.origin;
		// An unmarked row takes the secondary colour and the buttons the primary one, whichever
		// pair is in use.
		EXPECT_EQ(screen->getList()->getCell(0, 0)->getColor(), c.secondary) << c.origin;
		EXPECT_EQ(screen->getRemoveButton()->getColor(), c.primary) << c.origin;
		game->popState();
	}
}

TEST_F(ContainmentTest, TheBaseScreenOpensItFromAContainmentFacility)
{
	depot->getItems()->addItem("LIVE_ALIEN", 2);
	BasescapeState *base = show(new BasescapeState(depot, nullptr));
	base->blit();
	// The containment sits at grid cell (3, 0).
	clickAt(*base, base->getGrid()->getX() + 3 * 32 + 16, base->getGrid()->getY() + 16, SDL_BUTTON_RIGHT);
	auto *screen = topAs<ManageAlienContainmentState>();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(screen->getOrigin(), SellState::ORIGIN_BASE);
	// Two aliens of one kind share a row.
	EXPECT_EQ(screen->getList()->getRows(), 1u);
}

}
