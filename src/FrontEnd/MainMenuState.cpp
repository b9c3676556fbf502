/*
 * Shows the title menu and answers its buttons by pushing the next screen on top, so that closing
 * that screen leads back here; quit ends the game instead. returnToMenu is the way out of a
 * campaign and is static, so that other screens can call it. Both it and resize take over the
 * world map's scale before anything is laid out.
 */
#include "MainMenuState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "ListLoadState.h"
#include "NewBattleState.h"
#include "NewGameState.h"
#include "OptionsVideoState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Cursor.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

MainMenuState::MainMenuState() : State(true)
{
	_btnNewGame = new TextButton(92, 20, 64, 90);
	_btnNewBattle = new TextButton(92, 20, 164, 90);
	_btnLoad = new TextButton(92, 20, 64, 118);
	_btnOptions = new TextButton(92, 20, 164, 118);
	_btnQuit = new TextButton(192, 20, 64, 146);
	_window = new Window(this, 256, 160, 32, 20, POPUP_BOTH);
	_txtTitle = new Text(256, 30, 32, 45);

	setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	add(_btnNewGame);
	add(_btnNewBattle);
	add(_btnLoad);
	add(_btnOptions);
	add(_btnQuit);
	add(_txtTitle);
	// Comes after the last add, since it moves only the surfaces the state already holds.
	centerAllSurfaces();

	ResourcePack *pack = game->getResourcePack();
	const Language *language = game->getLanguage();
	_window->setColor(133);
	_window->setBackground(pack->getSurface("BACK01.SCR"));

	// Ties a button to its label and handler, so the loop below can set them up alike; a new
	// button needs an entry here besides its add above.
	struct Entry
	{
		TextButton *button;
		const char *label;
		void (MainMenuState::*click)(InputEvent *);
	};
	const Entry entries[] = {
		{_btnNewGame, "STR_NEW_GAME", &MainMenuState::onNewGameClick},
		{_btnNewBattle, "STR_NEW_BATTLE", &MainMenuState::onNewBattleClick},
		{_btnLoad, "STR_LOAD_SAVED_GAME", &MainMenuState::onLoadClick},
		{_btnOptions, "STR_OPTIONS", &MainMenuState::onOptionsClick},
		{_btnQuit, "STR_QUIT", &MainMenuState::onQuitClick},
	};
	for (const Entry &entry : entries)
	{
		entry.button->setColor(133);
		entry.button->setText(language->lookup(entry.label));
		entry.button->setClickHandler(InputHandler(entry.click), SDL_BUTTON_LEFT);
	}

	_txtTitle->setColor(138);
	_txtTitle->setAlign(1);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_ORVANE").text() + L'\x02' + Language::utf8ToWide("1.0"));

	pack->playMusic("GMSTORY");
	game->getCursor()->setColor(252);
}

void MainMenuState::onNewGameClick(InputEvent *)
{
	game->pushState(new NewGameState());
}

void MainMenuState::onNewBattleClick(InputEvent *)
{
	game->pushState(new NewBattleState());
}

void MainMenuState::onLoadClick(InputEvent *)
{
	game->pushState(new ListLoadState(ScreenOrigin::MainMenu));
}

void MainMenuState::onOptionsClick(InputEvent *)
{
	// The video options edit the pending copies while the live display stays in force.
	Options::backupDisplay();
	game->pushState(new OptionsVideoState(ScreenOrigin::MainMenu));
}

void MainMenuState::onQuitClick(InputEvent *)
{
	game->quit();
}

void MainMenuState::returnToMenu()
{
	// The resolution is settled before the menu is built, because the menu's constructor centres
	// its widgets.
	Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape,
		Options::baseYGeoscape, true);
	if (game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);
	// The menu takes the place of the other screens before the campaign goes, so that no screen
	// relying on it is left on the stack.
	game->setState(new MainMenuState());
	game->setCampaign(nullptr);
}

void MainMenuState::resize(int &dX, int &dY)
{
	// Read before updateScale changes them. Growing from 320 to 400 wide gives dX = 80, and
	// shrinking gives a negative value; the caller gets both differences back.
	const int oldWidth = Options::baseXResolution;
	const int oldHeight = Options::baseYResolution;
	Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape,
		Options::baseYGeoscape, true);
	dX = Options::baseXResolution - oldWidth;
	dY = Options::baseYResolution - oldHeight;
	recenter(dX, dY);
}

}
