/*
 * Checks what State::applyBattlescapeTheme does to a screen's widgets and how State::redrawText
 * refreshes their letters. The theme tests build a screen holding one widget of several kinds and
 * compare colour, contrast, background and redraw flag after the call. They run on a fixture that
 * supplies a Game and a resource pack through the static State::game, so a game has to be started
 * before the theme is applied. The text test needs no game and loads the built-in font itself.
 */
#include <memory>
#include <gtest/gtest.h>
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/State.h"
#include "Resources/ResourcePack.h"
#include "Support/TempDir.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

using namespace Orvane;

namespace
{

/// A pack holding only the battle windows' picture, or nothing.
class BattlePack : public ResourcePack
{
public:
	// Stays null without the picture. Otherwise it is a borrowed pointer to the surface held by
	// _surfaces, kept so that a test can compare addresses.
	Surface *picture = nullptr;
	explicit BattlePack(bool withPicture)
	{
		if (withPicture)
		{
			picture = new Surface(320, 200);
			_surfaces["TAC00.SCR"].reset(picture);
		}
	}
};

struct ThemedScreen : State
{
	Window *window = new Window(this, 40, 30);
	Text *text = new Text(30, 10);
	TextButton *button = new TextButton(30, 12);
	ArrowButton *arrow = new ArrowButton(ARROW_LARGE_UP, 13, 14);
	Surface *plain = new Surface(4, 4);

	ThemedScreen()
	{
		for (Surface *s : std::initializer_list<Surface *>{window, text, button, arrow, plain})
			add(s);
		window->setColor(8);
		text->setColor(9);
		button->setColor(10);
		arrow->setColor(11);
		// Drawing once here takes down redraw flags raised during set-up, so a flag seen after the
		// theme call was raised by that call.
		for (Surface *s : std::initializer_list<Surface *>{window, text, button, arrow, plain})
			s->draw();
	}
};

class StateTheme : public ::testing::Test
{
protected:
	TempDir dir;
	std::unique_ptr<Game> game;

	void SetUp() override
	{
		Options::declareOptions();
		Options::resetDefault();
		Options::configFolder = dir.path();
		Options::userFolder = dir.path();
	}
	void TearDown() override
	{
		game.reset();
		// State::game is a bare pointer that does not follow the game's lifetime; left set, it
		// would dangle into the next test.
		State::game = nullptr;
		Options::resetDefault();
		Options::configFolder.clear();
		Options::userFolder.clear();
	}
	BattlePack *startGame(bool withPicture)
	{
		game = std::make_unique<Game>("test");
		State::game = game.get();
		BattlePack *pack = new BattlePack(withPicture);
		game->setResourcePack(pack);
		return pack;
	}
};

}

TEST_F(StateTheme, EveryKindOfWidgetTakesTheBattleColours)
{
	BattlePack *pack = startGame(true);
	ThemedScreen screen;
	screen.applyBattlescapeTheme();

	EXPECT_EQ(screen.window->getColor(), 255);
	EXPECT_TRUE(screen.window->getHighContrast());
	EXPECT_EQ(screen.window->getBackground(), pack->picture);
	EXPECT_EQ(screen.button->getColor(), 255);
	EXPECT_TRUE(screen.button->getHighContrast());
	EXPECT_EQ(screen.arrow->getColor(), 0);
	for (Surface *s : std::initializer_list<Surface *>{screen.window, screen.text, screen.button, screen.arrow})
		EXPECT_TRUE(s->getRedraw());
	// The plain surface is the control: the theme leaves a surface that is no themed widget alone.
	EXPECT_FALSE(screen.plain->getRedraw());

	// High contrast doubles the step of the window's rings: 255 + 6 wraps to 5.
	screen.window->draw();
	EXPECT_EQ(screen.window->getPixel(0, 0), 5);
	// The next ring inwards is lower by one doubled step: 5 - 2 = 3.
	EXPECT_EQ(screen.window->getPixel(1, 1), 3);
}

TEST_F(StateTheme, WithoutThePictureBattleWindowsHaveNoBackground)
{
	startGame(false);
	ThemedScreen screen;
	Surface picture(40, 30);
	// A background is set first, so the null found below shows that the theme removed it and not
	// that there never was one.
	screen.window->setBackground(&picture);
	screen.applyBattlescapeTheme();
	EXPECT_EQ(screen.window->getBackground(), nullptr);
	EXPECT_EQ(screen.window->getColor(), 255);
}

TEST(StateRedrawText, TextsAndButtonCaptionsShowTheDebugFrameAfterARedraw)
{
	// The character index is static and shared by all fonts, so the test puts the old one back at
	// its end.
	const std::wstring oldIndex = Font::charIndex;
	Font::charIndex.clear();
	for (wchar_t c = 33; c < 127; ++c)
		Font::charIndex += c;
	Font font;
	font.loadBuiltIn();
	Language language;
	{
		// The inner block destroys the screen before the old index returns.
		ThemedScreen screen;
		for (Surface *s : screen.getSurfaces())
			s->setFonts(&font, &font, &language);
		screen.text->setText(L"A");
		screen.button->setText(L"B");
		screen.text->draw();
		screen.button->draw();
		const Uint8 buttonCorner = screen.button->getPixel(0, 0);
		EXPECT_NE(screen.text->getPixel(0, 0), 5);

		Options::debugUi = true;
		screen.redrawText();
		Options::debugUi = false;
		EXPECT_EQ(screen.text->getPixel(0, 0), 5);
		EXPECT_EQ(screen.button->getPixel(0, 0), 5);
		EXPECT_NE(buttonCorner, 5);

		// With the option off again, a redraw has to bring the caption's own corner pixel back,
		// leaving nothing of the frame.
		screen.redrawText();
		EXPECT_EQ(screen.button->getPixel(0, 0), buttonCorner);
	}
	Font::charIndex = oldIndex;
}
