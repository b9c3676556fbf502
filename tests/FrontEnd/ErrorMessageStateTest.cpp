/*
 * Checks which palette, text and window background the error pop-up takes, and which input closes
 * it. Every pop-up comes from show(), which lays it over a new blank screen and ticks it until its
 * window has opened; the checks and clicks follow on the open window.
 */
#include "FrontEndFixture.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct ErrorMessageStateTest : FrontEndTest
{
	// Green is 9 in all of these colours, while the menu pack's palettes have 1 to 4 there, so a
	// colour's source can be read from it.
	SDL_Color given[256];

	void SetUp() override
	{
		FrontEndTest::SetUp();
		useMenuPack();
		for (int i = 0; i < 256; ++i)
			given[i] = paletteColor(9, i);
	}

	/// The pop-up over a blank screen, opened.
	ErrorMessageState *show(const std::string &background, int block)
	{
		game->setState(new BlankState());
		auto *popup = new ErrorMessageState(L"Something went wrong", given, 138, background, block);
		game->pushState(popup);
		open(*popup);
		return popup;
	}

	static bool same(const SDL_Color &a, const SDL_Color &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

TEST_F(ErrorMessageStateTest, PaletteTakesTheBackgroundBlockOnlyWhenAsked)
{
	ErrorMessageState *plain = show("BACK01.SCR", -1);
	EXPECT_FALSE(plain->isFullScreen());
	for (int i = 0; i < 256; ++i)
		ASSERT_TRUE(same(plain->getPalette()[i], given[i])) << i;

	ErrorMessageState *blocked = show("BACK01.SCR", 6);
	for (int i = 0; i < 256; ++i)
	{
		// Block 6 begins at colour 6 * 16 = 96 of BACKPALS.DAT, the pack's palette 3, and lands on
		// 224 to 239. Colour 230 thus becomes number 102 of that palette, while 223 and 240 stay
		// as given.
		const SDL_Color expected = i >= 224 && i < 240 ? paletteColor(3, 96 + i - 224) : given[i];
		ASSERT_TRUE(same(blocked->getPalette()[i], expected)) << i;
	}
	// The block number is taken in 8 bits: block 22 is 352 / 16 colours on, 96 again.
	ErrorMessageState *wrapped = show("BACK01.SCR", 22);
	EXPECT_TRUE(same(wrapped->getPalette()[224], paletteColor(3, 96)));
}

TEST_F(ErrorMessageStateTest, ShowsTheMessageInTheWindow)
{
	ErrorMessageState *popup = show("BACK01.SCR", 6);
	EXPECT_EQ(popup->getMessage()->getText(), L"Something went wrong");
	EXPECT_EQ(popup->getOkButton()->getText(), L"STR_OK");
	auto *window = dynamic_cast<Window *>(popup->getSurfaces()[0]);
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->getBackground(), game->getResourcePack()->getSurface("BACK01.SCR"));
	EXPECT_EQ(window->getColor(), 138);

	ErrorMessageState *bare = show("NOSUCH.SCR", 6);
	// A background name the pack doesn't hold leaves the window without one, and the pop-up opens
	// all the same.
	EXPECT_EQ(dynamic_cast<Window *>(bare->getSurfaces()[0])->getBackground(), nullptr);
}

TEST_F(ErrorMessageStateTest, OkEnterAndEscapeCloseItButARightClickDoesNot)
{
	ErrorMessageState *popup = show("BACK01.SCR", 6);
	TextButton *ok = popup->getOkButton();
	const int x = ok->getX() + 5, y = ok->getY() + 5;
	// The left click that follows hits the same point and closes the pop-up, which proves that the
	// right click was on the button too.
	click(*popup, x, y, SDL_BUTTON_RIGHT);
	EXPECT_TRUE(game->isTopState(popup));
	click(*popup, x, y);
	EXPECT_FALSE(game->isTopState(popup));

	for (SDLKey sym : {SDLK_RETURN, SDLK_ESCAPE})
	{
		popup = show("BACK01.SCR", 6);
		key(*popup, sym);
		EXPECT_FALSE(game->isTopState(popup)) << sym;
	}
}

}
