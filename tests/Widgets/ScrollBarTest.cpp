#include <gtest/gtest.h>
#include "Engine/Font.h"
#include "Engine/Language.h"
#include "Engine/SyntheticEvents.h"
#include "Widgets/ScrollBar.h"
#include "Widgets/TextList.h"
#include "WidgetTestSupport.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

/// A list in the built-in font (16-pixel lines) whose bar lies right of it, 14 pixels below
/// its top and 28 pixels shorter than it.
class ScrollBarTest : public ::testing::Test
{
protected:
	Font font;
	Language lang;
	RecordingScreen screen;
	TextList *list = nullptr;

	void SetUp() override { font.loadBuiltIn(); }

	ScrollBar *makeBar(int lines, int listHeight)
	{
		list = new TextList(100, listHeight);
		screen.add(list);
		list->setFonts(&font, &font, &lang);
		list->setColumns(1, 100);
		for (int i = 0; i < lines; ++i)
			list->addRow(1, L"x");
		return list->getScrollBar();
	}
};

}

TEST_F(ScrollBarTest, ThumbSpansTheVisiblePartWithATransparentMiddle)
{
	ScrollBar *bar = makeBar(30, 160);
	ASSERT_EQ(bar->getHeight(), 132);
	bar->setColor(10);
	list->scrollTo(20);
	bar->draw();
	// 132 / 30 pixels a line: the thumb starts at floor(4.4 * 20) and is ceil(4.4 * 10) long.
	const SDL_Rect &thumb = bar->getThumbRect();
	EXPECT_EQ(thumb.y, 88);
	EXPECT_EQ(thumb.h, 44);
	EXPECT_EQ(thumb.w, 13);

	Surface target(200, 200);
	bar->blit(&target);
	const int x = bar->getX(), top = bar->getY() + 88;
	auto row = [&](int y)
	{
		Pixels out;
		for (int i = 0; i < 13; ++i)
			out.push_back(target.getPixel(x + i, y));
		return out;
	};
	EXPECT_EQ(row(top - 1), Pixels(13, 0));
	EXPECT_EQ(row(top), (Pixels{11, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 14}));
	EXPECT_EQ(row(top + 10), (Pixels{12, 14, 15, 0, 0, 0, 0, 0, 0, 0, 12, 14, 15}));
	EXPECT_EQ(row(top + 43), (Pixels{14, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15}));
	EXPECT_EQ(row(top + 44), Pixels(13, 0));
}

TEST_F(ScrollBarTest, TrackShowsTheBackgroundShaded)
{
	struct Case
	{
		int background;
		bool contrast;
		int expected;
	} cases[] = {{240, false, 235}, {226, false, 224}, {3, true, 1}, {20, true, 15}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.background);
		ScrollBar bar(13, 50, 100, 20);
		Surface background(200, 100);
		SDL_FillRect(background.getSurface(), nullptr, static_cast<Uint32>(c.background));
		bar.setBackground(&background);
		bar.setHighContrast(c.contrast);
		Surface target(200, 100);
		bar.blit(&target);
		bar.blit(&target);
		// The track is two pixels narrower than the bar, one pixel in.
		EXPECT_EQ(target.getPixel(100, 30), 0);
		EXPECT_EQ(target.getPixel(101, 30), c.expected);
		EXPECT_EQ(target.getPixel(111, 30), c.expected);
		EXPECT_EQ(target.getPixel(112, 30), 0);
	}
}

TEST_F(ScrollBarTest, DraggingScrollsInProportionUpToTheLastPage)
{
	// A 128-pixel list shows 8 lines; its bar is 100 pixels for 100 lines.
	ScrollBar *bar = makeBar(100, 128);
	ASSERT_EQ(bar->getHeight(), 100);
	ASSERT_EQ(bar->getThumbRect().h, 8);
	const int x = bar->getX() + 5, y0 = bar->getY();

	// Pressed below the thumb, the thumb centres on the pointer at once.
	screen.send(buttonDown(SDL_BUTTON_LEFT, x, y0 + 60));
	EXPECT_EQ(list->getScroll(), 56u);
	screen.send(motion(x, y0 + 54));
	EXPECT_EQ(list->getScroll(), 50u);
	screen.send(motion(x, y0 + 150));
	EXPECT_EQ(list->getScroll(), 92u);
	screen.send(buttonUp(SDL_BUTTON_LEFT, x, y0 + 150));
	screen.send(motion(x, y0 + 10));
	EXPECT_EQ(list->getScroll(), 92u);

	// Grabbed on the thumb, it keeps the grip.
	list->scrollTo(0);
	bar->draw();
	screen.send(buttonDown(SDL_BUTTON_LEFT, x, y0 + 6));
	EXPECT_EQ(list->getScroll(), 0u);
	screen.send(motion(x, y0 + 16));
	EXPECT_EQ(list->getScroll(), 10u);
	screen.send(buttonUp(SDL_BUTTON_LEFT, x, y0 + 16));

	screen.send(buttonDown(SDL_BUTTON_WHEELDOWN, x, y0 + 16));
	screen.send(buttonUp(SDL_BUTTON_WHEELDOWN, x, y0 + 16));
	EXPECT_EQ(list->getScroll(), 13u);
}
