/*
 * Clicks through the main menu and checks which screen each button puts on top, which settings it
 * prepares and how the menu follows a change of resolution. Every test starts from a menu that is
 * the only state of the game, so a menu that is no longer on top means a new screen was opened.
 * Clicks land five pixels inside a button's corner, and right clicks are used to show that a
 * button ignores them.
 */
#include "FrontEndFixture.h"
#include "FrontEnd/ListLoadState.h"
#include "FrontEnd/MainMenuState.h"
#include "Widgets/Cursor.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct MainMenuStateTest : FrontEndTest
{
	MainMenuState *menu = nullptr;

	void SetUp() override
	{
		FrontEndTest::SetUp();
		useMenuPack();
		menu = new MainMenuState();
		game->setState(menu);
		open(*menu);
	}
};

TEST_F(MainMenuStateTest, TitleShowsTheNameAndTheVersionOnASmallerLine)
{
	// The character \x02 parts the name from the smaller version line. The texts appear as their
	// string ids.
	EXPECT_EQ(menu->getTitle()->getText(), std::wstring(L"STR_ORVANE") + L'\x02' + L"1.0");
	EXPECT_EQ(menu->getNewGameButton()->getText(), L"STR_NEW_GAME");
	EXPECT_EQ(menu->getPalette()[224].g, 3);
	EXPECT_EQ(menu->getPalette()[100].g, 1);
}

TEST_F(MainMenuStateTest, NewGameOpensOverTheMenu)
{
	TextButton *newGame = menu->getNewGameButton();
	click(*menu, newGame->getX() + 5, newGame->getY() + 5, SDL_BUTTON_RIGHT);
	EXPECT_TRUE(game->isTopState(menu));
	click(*menu, newGame->getX() + 5, newGame->getY() + 5);
	EXPECT_FALSE(game->isTopState(menu));
	EXPECT_FALSE(game->isQuitRequested());
}

TEST_F(MainMenuStateTest, LoadOpensTheLoadListOverTheMenu)
{
	TextButton *load = menu->getLoadButton();
	click(*menu, load->getX() + 5, load->getY() + 5);
	auto *list = dynamic_cast<ListLoadState *>(game->getStates().back());
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->getOrigin(), ScreenOrigin::MainMenu);
}

TEST_F(MainMenuStateTest, NewBattleOpensOverTheMenu)
{
	// The new battle screen needs rules to choose from, so a full rule set is built from the
	// project's data before the click.
	Options::dataFolder = ORVANE_SOURCE_DATA_DIR;
	game->buildRuleset();
	TextButton *newBattle = menu->getNewBattleButton();
	click(*menu, newBattle->getX() + 5, newBattle->getY() + 5);
	EXPECT_FALSE(game->isTopState(menu));
}

TEST_F(MainMenuStateTest, OptionsOpenOnACopyOfTheLiveDisplaySettings)
{
	// Stale values on purpose: they differ from what the live settings should hold, so the checks
	// below fail if opening the options does not overwrite them.
	Options::pendingDisplayWidth = 1;
	Options::pendingGeoscapeScale = 5;
	Options::pendingUseOpenGLShader = "old";
	TextButton *options = menu->getOptionsButton();
	click(*menu, options->getX() + 5, options->getY() + 5);
	EXPECT_FALSE(game->isTopState(menu));
	EXPECT_EQ(Options::pendingDisplayWidth, Options::displayWidth);
	EXPECT_EQ(Options::pendingGeoscapeScale, Options::geoscapeScale);
	EXPECT_EQ(Options::pendingUseOpenGLShader, Options::useOpenGLShader);
}

TEST_F(MainMenuStateTest, QuitEndsTheGameOnALeftClickOnly)
{
	TextButton *quit = menu->getQuitButton();
	click(*menu, quit->getX() + 5, quit->getY() + 5, SDL_BUTTON_RIGHT);
	EXPECT_FALSE(game->isQuitRequested());
	click(*menu, quit->getX() + 5, quit->getY() + 5);
	EXPECT_TRUE(game->isQuitRequested());
}

TEST_F(MainMenuStateTest, ResizeKeepsTheLayoutCentredOnTheWorldMapResolution)
{
	// Taken before the resize, as the expected positions are relative to them.
	const int x = menu->getQuitButton()->getX(), y = menu->getQuitButton()->getY();
	// Scale mode 2: the world map's base resolution is 640 x 400.
	Options::geoscapeScale = 2;
	int dX = 0, dY = 0;
	menu->resize(dX, dY);
	// The resolution grows from 320 x 200 to 640 x 400, so the differences are 320 and 200.
	// Widgets move by half of that, 160 and 100, which keeps the layout centred.
	EXPECT_EQ(dX, 320);
	EXPECT_EQ(dY, 200);
	EXPECT_EQ(Options::baseXResolution, 640);
	EXPECT_EQ(Options::baseYResolution, 400);
	EXPECT_EQ(menu->getQuitButton()->getX(), x + 160);
	EXPECT_EQ(menu->getQuitButton()->getY(), y + 100);
	EXPECT_EQ(menu->getTitle()->getX(), 32 + 160);
}

}
