/*
 * Declares the menu that pauses play and leads to loading, saving, abandoning and the options;
 * each entry has a public handler, and getters give access to the buttons and the window.
 */
#pragma once
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class Text;
class TextButton;
class Window;

/// The game menu over the world map or the battle: load, save, abandon, options, cancel.
class PauseState : public State
{
public:
	explicit PauseState(ScreenOrigin origin);
	~PauseState() override;

	void onLoadClick(InputEvent *action);
	void onSaveClick(InputEvent *action);
	void onAbandonClick(InputEvent *action);
	void onOptionsClick(InputEvent *action);
	void onCancelClick(InputEvent *action);

	TextButton *getLoadButton() const { return _btnLoad; }
	TextButton *getSaveButton() const { return _btnSave; }
	TextButton *getAbandonButton() const { return _btnAbandon; }
	TextButton *getOptionsButton() const { return _btnOptions; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Window *getWindow() const { return _window; }

private:
	// Decides the window's place, palette and theme, and is passed on to each screen opened from
	// here.
	ScreenOrigin _origin;
	TextButton *_btnLoad, *_btnSave, *_btnAbandon, *_btnOptions, *_btnCancel;
	Window *_window;
	Text *_txtTitle;
};

}
