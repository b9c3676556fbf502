#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Text;
class TextButton;
class ToggleTextButton;
class Window;

/// Starts a campaign: one of five difficulty levels and the ironman switch.
class NewGameState : public State
{
public:
	NewGameState();

	/// Builds the campaign from the rule set and goes to the world map.
	void onOkClick(InputEvent *action);
	/// Leaves the game without a campaign and returns to the menu.
	void onCancelClick(InputEvent *action);

	/// The position of the selected button among the five, 0 (beginner) to 4; 0 when none is.
	int getDifficulty() const;
	TextButton *getDifficultyButton(int difficulty) const { return _btnDifficulty[difficulty]; }
	ToggleTextButton *getIronmanButton() const { return _btnIronman; }
	TextButton *getOkButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }

private:
	TextButton *_btnDifficulty[5];
	TextButton *_difficulty;
	ToggleTextButton *_btnIronman;
	TextButton *_btnOk, *_btnCancel;
	Window *_window;
	Text *_txtTitle, *_txtIronman;
};

}
