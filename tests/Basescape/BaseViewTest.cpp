/*
 * Checks the 6 x 6 base grid apart from its screen: what it draws, which facility a cell belongs
 * to, where a new one may be placed and how long queued ones wait. A test puts facilities into a
 * bare base, calls redraw() to hand that base to the view and draw it, then reads pixels, cell
 * lookups or build times. A pixel's value minus 100 is the number of the frame drawn there.
 * Placement questions are about the cell under the mouse, so a hover has to come before them.
 */
#include "BaseScreenFixture.h"
#include <climits>
#include "Basescape/BaseView.h"
#include "Campaign/Craft.h"
#include "Rules/RuleBaseFacility.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A grid on its own, drawn from the base pack, over an empty base of the rules.
struct BaseViewTest : BaseScreenTest
{
	std::unique_ptr<Base> base;
	std::unique_ptr<BaseView> view;

	void SetUp() override
	{
		BaseScreenTest::SetUp();
		base = std::make_unique<Base>(rules());
		view = std::make_unique<BaseView>();
		view->setSpriteSet(pack->getSpriteSet("BASEBITS.PCK"));
		view->setFonts(pack->getFont("FONT_BIG"), pack->getFont("FONT_SMALL"), game->getLanguage());
	}
	void TearDown() override
	{
		// The view goes before the base it points to, and both go before the fixture whose rules,
		// sprites and fonts they were given.
		view.reset();
		base.reset();
		BaseScreenTest::TearDown();
	}

	BaseFacility *put(const std::string &type, int x, int y, int days = 0) { return place(*base, type, x, y, days); }
	/// The frame seen near the top-left corner of a cell (away from the pictures, links and days).
	int frameAt(int cx, int cy) const { return view->getPixel(cx * 32 + 2, cy * 32 + 2) - 100; }
	// Hands the base over again each time, so that facilities put in or taken out since the last
	// call are seen.
	void redraw()
	{
		view->setBase(base.get());
		view->draw();
	}
	/// The mouse over a point of the view, in its own pixels.
	void hover(int x, int y)
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		// The event carries screen pixels, so the view's own position is added to the point.
		event.motion.x = static_cast<Uint16>(view->getX() + x);
		event.motion.y = static_cast<Uint16>(view->getY() + y);
		InputEvent action(&event, 1.0, 1.0, 0, 0);
		view->handle(&action, nullptr);
	}
	void hoverCell(int cx, int cy) { hover(cx * 32 + 16, cy * 32 + 16); }
	const RuleBaseFacility *rule(const std::string &type) const { return rules()->getBaseFacility(type); }
};

TEST_F(BaseViewTest, AnEmptyBaseIsGroundEverywhereAndNothingCanBePlaced)
{
	redraw();
	// The grid is 6 x 32 = 192 pixels wide and high. A step of 7 does not divide 32, so the
	// samples fall on different parts of the cells.
	for (int y = 0; y < 192; y += 7)
		for (int x = 0; x < 192; x += 7)
			ASSERT_EQ(view->getPixel(x, y), 100) << x << "," << y;
	for (int cy = 0; cy < 6; ++cy)
	{
		for (int cx = 0; cx < 6; ++cx)
		{
			hoverCell(cx, cy);
			// With no facility to build beside, even the lift is refused: it is no exception to
			// the neighbour rule.
			EXPECT_FALSE(view->canPlace(rule("LIFT"))) << cx << "," << cy;
			EXPECT_FALSE(view->canPlace(rule("HANGAR"))) << cx << "," << cy;
		}
	}
}

TEST_F(BaseViewTest, ShapesOfFinishedAndBuildingFacilitiesTakeTheirFrames)
{
	put("LIFT", 0, 5);
	put("CORRIDOR", 1, 5, 4);
	put("HANGAR", 0, 0, 0);
	put("HANGAR", 2, 0, 9);
	put("DOME", 3, 2, 12);
	redraw();
	EXPECT_EQ(frameAt(0, 5), 1);
	EXPECT_EQ(view->getPixel(16, 5 * 32 + 16), 109) << "the lift's picture over its shape";
	EXPECT_EQ(frameAt(1, 5), 1 + 3) << "a 1x1 under construction";
	// The picture fills pixels 8 to 23 of its cell, so (9, 10) is just inside its corner, where
	// the day count does not cover it.
	EXPECT_EQ(view->getPixel(32 + 9, 5 * 32 + 10), 110) << "its picture still shows, under the days";
	// A larger facility takes one frame per cell, row by row. While it is being built the count
	// starts size x size further on: the hangar at 24 + 4 = 28, the dome at 26 + 9 = 35. The
	// dome's cell (3, 4) has frame 35 + 2 x 3 = 41, which is missing from the table because it is
	// hollow where frameAt() looks.
	const struct
	{
		int cx, cy, frame;
	} cells[] = {{0, 0, 24}, {1, 0, 25}, {0, 1, 26}, {1, 1, 27}, {2, 0, 28}, {3, 0, 29}, {2, 1, 30}, {3, 1, 31},
		{3, 2, 35}, {4, 2, 36}, {5, 2, 37}, {3, 3, 38}, {4, 3, 39}, {5, 3, 40}, {4, 4, 42}, {5, 4, 43}};
	for (const auto &cell : cells)
		EXPECT_EQ(frameAt(cell.cx, cell.cy), cell.frame) << cell.cx << "," << cell.cy;
	EXPECT_EQ(view->getPixel(3 * 32, 4 * 32), 141) << "frame 41 draws only its edge";
	// Larger facilities draw no picture over their shape.
	EXPECT_EQ(view->getPixel(16, 16), 124);
}

TEST_F(BaseViewTest, LinksJoinOnlyFinishedNeighbours)
{
	put("LIFT", 1, 1);
	put("STORES", 2, 1);
	put("QUARTERS", 1, 2);
	put("LAB", 0, 1, 5);
	put("WORKSHOP", 1, 0, 5);
	redraw();
	// A link is centred on the shared edge, so it is probed where the cells meet: x = 64 between
	// columns 1 and 2, halfway down row 1.
	EXPECT_EQ(view->getPixel(64, 32 + 16), 107) << "lift and stores side by side";
	EXPECT_EQ(view->getPixel(32 + 16, 64), 108) << "lift above the quarters";
	EXPECT_NE(view->getPixel(32, 32 + 16), 107) << "the lab is being built";
	EXPECT_NE(view->getPixel(32 + 16, 32), 108) << "the workshop is being built";
	EXPECT_NE(view->getPixel(64, 64 + 16), 107) << "quarters and the empty cell beside them";
}

TEST_F(BaseViewTest, ThePlacementTestWantsAnEdgeNeighbourThatIsFinishedUnlessTheQueueIsAllowed)
{
	put("LIFT", 1, 1);
	put("QUARTERS", 3, 3, 10);
	// wouldQueue() is true when no finished facility touches an edge of the cell, whatever the
	// option says and even if the cell is taken. The lift's own cell (1, 1) has four empty
	// neighbours, so it reports true although canPlace() refuses it.
	const struct
	{
		int cx, cy;
		bool queue, place, queued;
	} cases[] = {
		{2, 1, false, true, false},	// beside the finished lift
		{2, 2, false, false, true}, // the lift only at its corner
		{4, 3, false, false, true}, // beside the quarters being built
		{4, 3, true, true, true},
		{2, 3, true, true, true},
		{1, 2, true, true, false},
		{1, 1, true, false, true},	// taken
		{4, 4, true, false, true},	// the quarters only at their corner
	};
	for (const auto &c : cases)
	{
		Options::allowBuildingQueue = c.queue;
		redraw();
		hoverCell(c.cx, c.cy);
		EXPECT_EQ(view->canPlace(rule("LAB")), c.place) << c.cx << "," << c.cy << " queue " << c.queue;
		EXPECT_EQ(view->wouldQueue(rule("LAB")), c.queued) << c.cx << "," << c.cy << " queue " << c.queue;
	}
}

TEST_F(BaseViewTest, TheSelectorFollowsTheMouseOnlyWhereItFitsAndBlinks)
{
	put("LIFT", 4, 1);
	BaseFacility *edge = put("STORES", 5, 1);
	redraw();
	view->setSelectorSize(2);
	Surface *selector = view->getSelector();
	ASSERT_NE(selector, nullptr);
	EXPECT_EQ(selector->getWidth(), 64);
	EXPECT_FALSE(selector->getVisible());
	// Colour 16 is the outline and 0 the clear inside. A blink switches the outline between these
	// two values.
	EXPECT_EQ(selector->getPixel(0, 0), 16);
	EXPECT_EQ(selector->getPixel(1, 1), 0);

	// From column 5 a selector two cells wide would need column 6, which does not exist, so it
	// stays hidden. The facility under the mouse is reported all the same.
	hoverCell(5, 1);
	EXPECT_EQ(view->getHoveredFacility(), edge);
	EXPECT_FALSE(selector->getVisible());
	EXPECT_FALSE(view->canPlace(rule("HANGAR")));

	// Columns 2 and 3 are free in rows 1 and 2, and (3, 1) touches the lift at (4, 1), so the
	// hangar may go here.
	hoverCell(2, 1);
	EXPECT_TRUE(selector->getVisible());
	EXPECT_EQ(selector->getX(), view->getX() + 64);
	EXPECT_EQ(selector->getY(), view->getY() + 32);
	EXPECT_TRUE(view->canPlace(rule("HANGAR")));

	view->blink();
	EXPECT_EQ(selector->getPixel(0, 0), 0);
	view->blink();
	EXPECT_EQ(selector->getPixel(0, 0), 16);

	// The blink timer runs on the game clock, every 100 ms.
	view->tick();
	// The outline was back at 16, so reading 0 after both ticks means the clock has toggled it an
	// odd number of times.
	now() += 100;
	view->tick();
	EXPECT_EQ(selector->getPixel(0, 0), 0);

	view->setSelectorSize(0);
	EXPECT_EQ(view->getSelector(), nullptr);
}

TEST_F(BaseViewTest, TheHoveredCellIsTheMouseCellAndStaysWhenTheMouseLeaves)
{
	BaseFacility *lift = put("LIFT", 1, 2);
	redraw();
	// 40 / 32 = 1 and 70 / 32 = 2, rounded down, give cell (1, 2).
	hover(40, 70);
	EXPECT_EQ(view->getGridX(), 1);
	EXPECT_EQ(view->getGridY(), 2);
	EXPECT_EQ(view->getHoveredFacility(), lift);
	hover(0, 0);
	EXPECT_EQ(view->getHoveredFacility(), nullptr);
	hover(40, 70);
	hover(300, 300);
	EXPECT_EQ(view->getHoveredFacility(), nullptr);
	EXPECT_EQ(view->getGridX(), 1);
	EXPECT_EQ(view->getGridY(), 2);

	hover(40, 70);
	// The cell lookup is cleared along with the hovered facility, although the lift is still in
	// the base's list.
	view->forgetFacility();
	EXPECT_EQ(view->getHoveredFacility(), nullptr);
	EXPECT_EQ(view->getFacilityAt(1, 2), nullptr);
}

TEST_F(BaseViewTest, EachFinishedHangarTakesTheNextCraftAndShowsItUnlessItIsOut)
{
	base.reset(loadBase(R"(
crafts:
  - {type: INTERCEPTOR, id: 1, status: STR_OUT}
  - {type: TRANSPORT, id: 1, status: STR_READY}
)"));
	BaseFacility *first = put("HANGAR", 0, 0), *second = put("HANGAR", 2, 0), *third = put("HANGAR", 4, 0);
	// A stale link is planted here, which drawing must drop when it pairs hangars and crafts
	// afresh. The interceptor uses up the first hangar's turn although it is out, so the transport
	// goes to the second.
	first->setCraft(base->getCrafts()->at(0));
	redraw();
	EXPECT_EQ(first->getCraft(), nullptr);
	EXPECT_EQ(second->getCraft(), base->getCrafts()->at(1));
	EXPECT_EQ(third->getCraft(), nullptr);
	// The craft frame 33 + sprite at (x + (64 - 32) / 2 + 2, y + (64 - 32) / 2 - 4).
	EXPECT_EQ(view->getPixel(64 + 18, 12), 134);
	EXPECT_NE(view->getPixel(18, 12), 133);
	EXPECT_NE(view->getPixel(128 + 18, 12), 134);
}

TEST_F(BaseViewTest, QueuedFacilitiesWaitForTheChainOfBuildingBeforeThem)
{
	// Day counts far beyond what a type takes to build stand for queued facilities. b waits for a,
	// 5 + 10 = 15, and c waits for b, 15 + 4 = 19. The finished lift beside c starts no chain, or
	// c would be at 4.
	BaseFacility *a = put("QUARTERS", 0, 0, 5);
	BaseFacility *b = put("STORES", 1, 0, 1000);
	BaseFacility *c = put("CORRIDOR", 2, 0, 1000);
	// Two queued facilities that no building reaches: they keep the largest int and
	// pass nothing wrapped on to each other.
	BaseFacility *d = put("CORRIDOR", 5, 5, 50);
	BaseFacility *e = put("CORRIDOR", 5, 4, 60);
	BaseFacility *done = put("LIFT", 3, 0);
	view->setBase(base.get());
	view->recomputeQueue();
	EXPECT_EQ(a->getBuildTime(), 5);
	EXPECT_EQ(b->getBuildTime(), 15);
	EXPECT_EQ(c->getBuildTime(), 19);
	EXPECT_EQ(d->getBuildTime(), INT_MAX);
	EXPECT_EQ(e->getBuildTime(), INT_MAX);
	EXPECT_EQ(done->getBuildTime(), 0);
	// The shortest chain wins, and the computation is repeatable.
	put("CORRIDOR", 2, 1, 2);
	// c now follows the new corridor, 2 + 4 = 6. b keeps 5 + 10 = 15, since going by way of c
	// would take 6 + 10 = 16.
	view->recomputeQueue();
	EXPECT_EQ(c->getBuildTime(), 6);
	EXPECT_EQ(b->getBuildTime(), 15);
}

TEST_F(BaseViewTest, FacilitiesPastTheEdgeOrOfNoSizeTakeOnlyTheCellsInsideTheGrid)
{
	data.write("Ruleset/Odd.rul", "facilities:\n"
								  "  - {type: HUGE, spriteShape: 1, spriteFacility: 9, size: 9, buildTime: 3}\n"
								  "  - {type: FLAT, spriteShape: 1, spriteFacility: 9, size: 0}\n");
	Options::rulesets.push_back("Odd");
	// The base was made with the old rules, so it and its view are dropped before the rules are
	// built again.
	view.reset();
	base.reset();
	game->buildRuleset();
	base = std::make_unique<Base>(rules());
	view = std::make_unique<BaseView>();
	view->setSpriteSet(pack->getSpriteSet("BASEBITS.PCK"));
	view->setFonts(pack->getFont("FONT_BIG"), pack->getFont("FONT_SMALL"), game->getLanguage());

	// A saved dome at the corner reaches two cells past it.
	BaseFacility *dome = put("DOME", 4, 4);
	BaseFacility *flat = put("FLAT", 0, 0);
	redraw();
	EXPECT_EQ(view->getFacilityAt(4, 4), dome);
	EXPECT_EQ(view->getFacilityAt(5, 5), dome);
	EXPECT_EQ(view->getFacilityAt(0, 0), nullptr) << flat->getRules()->getType() << " covers nothing";
	EXPECT_EQ(frameAt(0, 0), 0);
	EXPECT_EQ(frameAt(4, 4), 26);
	// Frames are counted by the full width of three even where cells are cut off: row 1, column 1
	// is 1 x 3 + 1 = 4 past the first.
	EXPECT_EQ(frameAt(5, 5), 26 + 4);
	hoverCell(0, 0);
	EXPECT_FALSE(view->canPlace(rules()->getBaseFacility("FLAT")));

	// A rule larger than the grid covers the rest of it from its corner.
	base->getFacilities()->clear();
	// The list holds plain pointers, so clearing it freed nothing. Until redraw() the view may
	// still have the old cells, so it is not asked for a facility in between.
	delete dome;
	delete flat;
	BaseFacility *huge = put("HUGE", 3, 0);
	redraw();
	EXPECT_EQ(view->getFacilityAt(5, 5), huge);
	EXPECT_EQ(view->getFacilityAt(2, 0), nullptr);
	EXPECT_EQ(frameAt(3, 0), 1);
	EXPECT_EQ(frameAt(5, 0), 3);
	huge->setBuildTime(2);
	put("CORRIDOR", 2, 0, 1000);
	// The corridor waits for the huge facility beside it, 2 + 4 = 6, while the one being built
	// keeps its own count.
	view->recomputeQueue();
	EXPECT_EQ(huge->getBuildTime(), 2);
	EXPECT_EQ(base->getFacilities()->back()->getBuildTime(), 6);
	view->draw();
	hoverCell(0, 0);
	EXPECT_FALSE(view->canPlace(rules()->getBaseFacility("HUGE")));
}

TEST_F(BaseViewTest, AMissingFrameIsLeftOutWithOneWarning)
{
	put("OFF_FRAMES", 2, 2);
	// Drawn twice, because the warning is due once per missing frame and not once per drawing.
	redraw();
	redraw();
	EXPECT_EQ(frameAt(2, 2), 0) << "the ground stays";
	const RuleBaseFacility *off = rule("OFF_FRAMES");
	// The semicolon closes the number, so a longer one that begins with the same digits cannot
	// match.
	const std::string shape = "BASEBITS.PCK has no frame " + std::to_string(off->getSpriteShape()) + ";";
	const std::string picture = "BASEBITS.PCK has no frame " + std::to_string(off->getSpriteFacility()) + ";";
	const std::string text = log();
	const size_t first = text.find(shape);
	ASSERT_NE(first, std::string::npos) << text;
	EXPECT_EQ(text.find(shape, first + 1), std::string::npos) << text;
	EXPECT_NE(text.find(picture), std::string::npos) << text;
}

}
