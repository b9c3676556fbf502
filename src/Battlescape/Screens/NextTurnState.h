#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Battlefield;
class BattlescapeState;
class Surface;
class Text;
class Timer;
class Window;

/// The screen over the battle at every change of turn: the turn and the side that now
/// plays. Its closing settles the end of the turn: a side without live units ends the
/// battle, otherwise the camera goes back to the selected unit and the battle may be saved.
class NextTurnState : public State
{
public:
	/// The close timer's interval while the option to skip the screen is on.
	static constexpr int SKIP_INTERVAL = 500;

	/// Neither the battle nor its screen is owned.
	NextTurnState(Battlefield *battle, BattlescapeState *screen);
	~NextTurnState() override;

	void handle(InputEvent *action) override;
	void tick() override;
	void resize(int &dX, int &dY) override;
	/// Pops the screen and settles the turn; only the first call does.
	void close();

	/// Whether the battle is saved when the player's side begins this turn: turn 1 and
	/// every frequency-th turn, a frequency below 1 counting as 1.
	static bool isAutosaveTurn(int turn, int frequency);

	Surface *getBackground() const { return _bg; }
	Window *getWindow() const { return _window; }
	Text *getTitle() const { return _txtTitle; }
	Text *getTurn() const { return _txtTurn; }
	Text *getSide() const { return _txtSide; }
	Text *getMessage() const { return _txtMessage; }

private:
	Battlefield *_battle;
	BattlescapeState *_screen;
	Surface *_bg;
	Window *_window;
	Text *_txtTitle, *_txtTurn, *_txtSide, *_txtMessage;
	Timer *_timer = nullptr;
	bool _closed = false;
};

}
