/*
 * Checks a strip of eight slots, 16 pixels wide each, that shows bases as small maps, by drawing
 * it and reading single pixels back. The fixture owns the bases and hands the strip a pointer to
 * its vector, so a test fills the vector, places facilities and only then calls draw. The last
 * test sends mouse events in place of drawing.
 */
#include "BaseScreenFixture.h"
#include "Basescape/MiniBaseView.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A strip on its own over a list of bases of the rules.
struct MiniBaseViewTest : BaseScreenTest
{
	// The strip is given the address of this vector, so bases added after SetUp are drawn without
	// another setBases call.
	std::vector<Base *> bases;
	MiniBaseView strip{128, 16, 192, 41};

	void SetUp() override
	{
		BaseScreenTest::SetUp();
		strip.setSpriteSet(pack->getSpriteSet("BASEBITS.PCK"));
		strip.setBases(&bases);
	}
	void TearDown() override
	{
		// The vector holds plain owning pointers; the bases are freed while the parent fixture is
		// still set up.
		for (Base *base : bases)
			delete base;
		BaseScreenTest::TearDown();
	}
	Base &addBase()
	{
		bases.push_back(new Base(rules()));
		return *bases.back();
	}
	// Reads a 2 x 2 square as top left, top right, bottom left, bottom right, which is the whole
	// of a facility of size 1.
	std::vector<int> block(int x, int y) const
	{
		return {strip.getPixel(x, y), strip.getPixel(x + 1, y), strip.getPixel(x, y + 1), strip.getPixel(x + 1, y + 1)};
	}
};

TEST_F(MiniBaseViewTest, WithoutBasesEightEmptySlotsShowAndOnlySlotZeroIsHighlighted)
{
	strip.setBases(nullptr);
	strip.draw();
	for (int slot = 0; slot < 8; ++slot)
	{
		EXPECT_EQ(strip.getPixel(slot * 16, 0), 141) << slot;
		EXPECT_EQ(strip.getPixel(slot * 16 + 15, 15), 141) << slot;
		EXPECT_EQ(strip.getPixel(slot * 16 + 8, 8), slot == 0 ? 1 : 0) << slot;
	}
	// The selection needs no base behind it: slot 5 is highlighted although the list is null, and
	// slot 0 loses its highlight.
	strip.setSelectedBase(5);
	strip.draw();
	EXPECT_EQ(strip.getPixel(8, 8), 0);
	EXPECT_EQ(strip.getPixel(5 * 16 + 8, 8), 1);
}

TEST_F(MiniBaseViewTest, FacilitiesAreBevelledSquaresInTheShadesOfTheirState)
{
	for (int i = 0; i < 9; ++i)
		addBase();
	place(*bases[3], "LIFT", 5, 5, 1);
	place(*bases[0], "LIFT", 0, 0);
	place(*bases[1], "HANGAR", 2, 1, 0);
	// Only eight slots exist: the ninth base is never drawn.
	place(*bases[8], "LIFT", 0, 0);
	strip.draw();
	// A cell is 2 pixels wide and the map is inset by 2, so cell (5, 5) of slot 3 starts at 48 + 2
	// + 10 = 60 across and 2 + 10 = 12 down.
	EXPECT_EQ(block(60, 12), (std::vector<int>{33, 35, 35, 37}));
	EXPECT_EQ(block(2, 2), (std::vector<int>{49, 51, 51, 53}));
	// A 2x2: top row 49 50 50 51, left column the same, bottom and right from the second pixel in 53.
	const int x = 16 + 2 + 4, y = 2 + 2;
	EXPECT_EQ(strip.getPixel(x, y), 49);
	EXPECT_EQ(strip.getPixel(x + 1, y), 50);
	EXPECT_EQ(strip.getPixel(x + 3, y), 51);
	EXPECT_EQ(strip.getPixel(x, y + 3), 51);
	EXPECT_EQ(strip.getPixel(x + 1, y + 1), 51);
	EXPECT_EQ(strip.getPixel(x + 3, y + 3), 53);
	EXPECT_EQ(strip.getPixel(x + 1, y + 3), 53);
}

TEST_F(MiniBaseViewTest, FacilitiesOfNoSizeOrPastTheEdgeStayInsideTheirSlot)
{
	data.write("Ruleset/Odd.rul", "facilities:\n"
								  "  - {type: HUGE, size: 40}\n"
								  "  - {type: FLAT, size: 0}\n");
	Options::rulesets.push_back("Odd");
	// The rules are rebuilt before any base is added, because addBase constructs each base from
	// them.
	game->buildRuleset();
	addBase();
	Base &second = addBase();
	place(*bases[0], "FLAT", 1, 1);
	place(second, "HUGE", 3, 3);
	strip.draw();
	EXPECT_EQ(strip.getPixel(2 + 2, 2 + 2), 1) << "a size of 0 draws nothing over the highlight";
	EXPECT_EQ(strip.getPixel(16 + 2 + 6, 2 + 6), 49);
	// At 2 pixels a cell, size 40 would span 80 pixels. Pixel 13 still has the inner shade 51, as
	// the far edge in 53 lies beyond the slot.
	EXPECT_EQ(strip.getPixel(16 + 13, 13), 51);
	EXPECT_EQ(strip.getPixel(32 + 2, 8), 0) << "nothing spills into the next slot";
	EXPECT_EQ(strip.getPixel(16 + 15, 15), 141);
}

TEST_F(MiniBaseViewTest, TheHoveredSlotIsTheMouseColumnOverSixteen)
{
	// Both ends of slot 0, the first column of slot 1, one column inside slot 3 (50 / 16 = 3) and
	// the last column of slot 7.
	for (int x : {0, 15, 16, 50, 127})
	{
		SDL_Event event = {};
		event.type = SDL_MOUSEMOTION;
		event.motion.type = SDL_MOUSEMOTION;
		event.motion.x = static_cast<Uint16>(strip.getX() + x);
		event.motion.y = static_cast<Uint16>(strip.getY() + 3);
		InputEvent action(&event, 1.0, 1.0, 0, 0);
		strip.handle(&action, nullptr);
		EXPECT_EQ(strip.getHoveredBase(), static_cast<size_t>(x / 16)) << x;
	}
}

}
