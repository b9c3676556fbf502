#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// The title menu: new campaign, quick battle, loading, options and quit, under the
/// product name and version, with the title music.
class MainMenuState : public State
{
public:
	MainMenuState();

	void onNewGameClick(InputEvent *action);
	void onNewBattleClick(InputEvent *action);
	void onLoadClick(InputEvent *action);
	void onOptionsClick(InputEvent *action);
	void onQuitClick(InputEvent *action);
	/// Leaves the campaign: the main menu at the world map's resolution becomes the only
	/// screen and the game has no campaign. Nothing is written.
	static void returnToMenu();
	/// Follows a new display size: the base resolution of the world map, the layout centred.
	void resize(int &dX, int &dY) override;

	TextButton *getNewGameButton() const { return _btnNewGame; }
	TextButton *getNewBattleButton() const { return _btnNewBattle; }
	TextButton *getLoadButton() const { return _btnLoad; }
	TextButton *getOptionsButton() const { return _btnOptions; }
	TextButton *getQuitButton() const { return _btnQuit; }
	Text *getTitle() const { return _txtTitle; }

private:
	TextButton *_btnNewGame, *_btnNewBattle, *_btnLoad, *_btnOptions, *_btnQuit;
	Window *_window;
	Text *_txtTitle;
};

}
