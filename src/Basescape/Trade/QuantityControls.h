#pragma once
#include <climits>
#include <functional>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class ArrowButton;
class InteractiveSurface;
class TextList;
class Timer;

/// Base of every screen on which the player sets a count: a left click steps it by one, a
/// held left button repeats after a delay, a right click asks for as much as the screen allows
/// and the mouse wheel steps by the option's amount. It comes in two forms: the arrow pair on
/// every row of a list, and free pairs of arrow buttons over wheel areas. The screen gives
/// only what one change of n steps does; its bounds and refusals are its own.
class QuantityControls : public State
{
public:
	/// The amount a right click asks for; the screen's bounds cut it down.
	static constexpr int AS_MUCH_AS_POSSIBLE = INT_MAX;
	/// Before the first repeat, and every timer's interval at rest.
	static constexpr int REPEAT_DELAY = 250;
	static constexpr int REPEAT_INTERVAL = 50;

	/// The two arrows of a list row: the upper (or left) and the lower (or right) one.
	enum class Arrow
	{
		First,
		Second
	};
	/// What one change does on a list: the arrow used and the steps (at least 1).
	using ListChange = std::function<void(Arrow arrow, int steps)>;
	/// What one change of a button does.
	using ButtonChange = std::function<void(int steps)>;

	/// The surfaces, then the timers in the screen's order.
	void tick() override;

	void onFirstArrowPress(InputEvent *action);
	void onFirstArrowRelease(InputEvent *action);
	void onFirstArrowClick(InputEvent *action);
	void onSecondArrowPress(InputEvent *action);
	void onSecondArrowRelease(InputEvent *action);
	void onSecondArrowClick(InputEvent *action);
	/// Any button pressed on the list: the row it was over; the wheel stops the repeats and,
	/// over the arrow column, counts.
	void onListPress(InputEvent *action);
	void onFirstRepeat();
	void onSecondRepeat();

	void onButtonPress(InputEvent *action);
	void onButtonRelease(InputEvent *action);
	void onButtonClick(InputEvent *action);
	void onWheelArea(InputEvent *action);
	void onButtonRepeat();

	/// The list row under the mouse at the last press on the list or its arrows; -1 for none.
	int getCurrentRow() const { return _row; }
	Timer *getArrowTimer(Arrow arrow) const { return arrow == Arrow::First ? _firstTimer : _secondTimer; }
	Timer *getButtonTimer(size_t button) const { return button < _buttons.size() ? _buttons[button].timer : nullptr; }

protected:
	explicit QuantityControls(bool fullScreen);
	~QuantityControls() override;

	/// The list form: the row arrows of the list count through change. Containment and craft
	/// equipment let the wheel up act as the second arrow and tick the second timer first.
	void setQuantityList(TextList *list, ListChange change, bool wheelUpIsSecond = false, bool secondTicksFirst = false);
	/// The button form: one counting button and what its change does; the buttons' timers
	/// tick in the order they were added. Gives the button's number.
	size_t addQuantityButton(ArrowButton *button, ButtonChange change);
	/// Lets a button refuse to start its repeat, as a count already at its end does.
	void setRepeatAllowed(size_t button, std::function<bool()> allowed);
	/// The invisible area over a pair of buttons: wheel up steps the first, wheel down the second.
	void addWheelArea(InteractiveSurface *area, size_t more, size_t less);
	/// Stops every repeat, as a refusal during a held button must.
	void stopRepeats();

private:
	struct Button
	{
		ArrowButton *button;
		Timer *timer;
		ButtonChange change;
		std::function<bool()> repeatAllowed;
	};
	struct WheelArea
	{
		InteractiveSurface *area;
		size_t more, less;
	};

	TextList *_list = nullptr;
	ListChange _listChange;
	bool _wheelUpIsSecond = false, _secondTicksFirst = false;
	Timer *_firstTimer = nullptr, *_secondTimer = nullptr;
	int _row = -1;
	std::vector<Button> _buttons;
	std::vector<WheelArea> _wheelAreas;
	/// The button whose timer is being ticked, for its repeat.
	size_t _ticking = 0;

	void arrowPress(Arrow arrow, InputEvent *action);
	void arrowRelease(Arrow arrow, InputEvent *action);
	void arrowClick(Arrow arrow, InputEvent *action);
	void repeat(Arrow arrow);
	void changeList(Arrow arrow, int steps);
	/// The button that sent the event, or the count of buttons.
	size_t senderButton(const InputEvent *action) const;
};

}
