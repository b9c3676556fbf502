/*
 * Turns mouse input on a list's row arrows, or on free arrow buttons, into calls of the change
 * function the screen supplied. A left press starts a timer, tick() runs the timers, and each
 * expiry changes the count by one and shortens the interval, until the release stops it. On a list
 * the press also records the row, which the screen reads through getCurrentRow() when its change
 * is called. Requested steps are passed on without an upper bound, so the screen's function has to
 * cut them to what it allows.
 */
#include "QuantityControls.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

Uint8 buttonOf(const InputEvent *action)
{
	return action->getDetails()->button.button;
}

}

QuantityControls::QuantityControls(bool fullScreen) : State(fullScreen)
{
}

QuantityControls::~QuantityControls()
{
	// The two list timers are null when no list was set, and deleting null does nothing. The arrow
	// buttons themselves are not deleted here, just the timers made for them.
	delete _firstTimer;
	delete _secondTimer;
	for (Button &button : _buttons)
		delete button.timer;
}

void QuantityControls::setQuantityList(TextList *list, ListChange change, bool wheelUpIsSecond, bool secondTicksFirst)
{
	_list = list;
	_listChange = std::move(change);
	_wheelUpIsSecond = wheelUpIsSecond;
	_secondTicksFirst = secondTicksFirst;
	// The timers are made once, so a later call with another list reuses them and only the
	// handlers are set on the new list.
	if (_firstTimer == nullptr)
	{
		_firstTimer = new Timer(REPEAT_DELAY);
		_secondTimer = new Timer(REPEAT_DELAY);
		_firstTimer->onTimer(StateHandler(&QuantityControls::onFirstRepeat));
		_secondTimer->onTimer(StateHandler(&QuantityControls::onSecondRepeat));
	}
	_list->setLeftArrowPressHandler(InputHandler(&QuantityControls::onFirstArrowPress));
	_list->setLeftArrowReleaseHandler(InputHandler(&QuantityControls::onFirstArrowRelease));
	_list->setLeftArrowClickHandler(InputHandler(&QuantityControls::onFirstArrowClick));
	_list->setRightArrowPressHandler(InputHandler(&QuantityControls::onSecondArrowPress));
	_list->setRightArrowReleaseHandler(InputHandler(&QuantityControls::onSecondArrowRelease));
	_list->setRightArrowClickHandler(InputHandler(&QuantityControls::onSecondArrowClick));
	_list->setPressHandler(InputHandler(&QuantityControls::onListPress), 0);
}

size_t QuantityControls::addQuantityButton(ArrowButton *button, ButtonChange change)
{
	auto *timer = new Timer(REPEAT_DELAY);
	timer->onTimer(StateHandler(&QuantityControls::onButtonRepeat));
	// The last field is the repeat test; left empty, it lets the button repeat without asking.
	// Buttons are never removed, so the returned number stays valid.
	_buttons.push_back({button, timer, std::move(change), nullptr});
	button->setPressHandler(InputHandler(&QuantityControls::onButtonPress), 0);
	button->setReleaseHandler(InputHandler(&QuantityControls::onButtonRelease), 0);
	button->setClickHandler(InputHandler(&QuantityControls::onButtonClick), 0);
	return _buttons.size() - 1;
}

void QuantityControls::setRepeatAllowed(size_t button, std::function<bool()> allowed)
{
	if (button < _buttons.size())
		_buttons[button].repeatAllowed = std::move(allowed);
}

void QuantityControls::addWheelArea(InteractiveSurface *area, size_t more, size_t less)
{
	_wheelAreas.push_back({area, more, less});
	area->setClickHandler(InputHandler(&QuantityControls::onWheelArea), 0);
}

void QuantityControls::stopRepeats()
{
	// Both list timers are created together, so testing one covers the other; a screen with just
	// free buttons has neither.
	if (_firstTimer != nullptr)
	{
		_firstTimer->stop();
		_secondTimer->stop();
	}
	for (Button &button : _buttons)
		button.timer->stop();
}

void QuantityControls::tick()
{
	State::tick();
	if (_firstTimer != nullptr)
	{
		// When both timers expire in the same tick, the one ticked first changes the count first,
		// so the order can decide the result at a bound.
		Timer *first = _secondTicksFirst ? _secondTimer : _firstTimer;
		Timer *second = _secondTicksFirst ? _firstTimer : _secondTimer;
		first->tick(this, nullptr);
		second->tick(this, nullptr);
	}
	// The timer's handler gets no argument, so this member tells onButtonRepeat which button is
	// due. After the loop it equals the number of buttons, which onButtonRepeat takes as none.
	for (_ticking = 0; _ticking < _buttons.size(); ++_ticking)
		_buttons[_ticking].timer->tick(this, nullptr);
}

void QuantityControls::changeList(Arrow arrow, int steps)
{
	// Drops zero and negative steps, such as a wheel option of 0, so the screen's function can
	// rely on at least 1.
	if (steps >= 1 && _listChange)
		_listChange(arrow, steps);
}

void QuantityControls::arrowPress(Arrow arrow, InputEvent *action)
{
	// The row is taken at the press, because the repeats come later and must go on changing the
	// row that was pressed.
	_row = static_cast<int>(_list->getSelectedRow());
	Timer *timer = getArrowTimer(arrow);
	if (buttonOf(action) == SDL_BUTTON_LEFT && !timer->isRunning())
		timer->start();
}

void QuantityControls::arrowRelease(Arrow arrow, InputEvent *action)
{
	if (buttonOf(action) == SDL_BUTTON_LEFT)
		getArrowTimer(arrow)->stop();
}

void QuantityControls::arrowClick(Arrow arrow, InputEvent *action)
{
	const Uint8 button = buttonOf(action);
	// A right click passes INT_MAX; the screen must reduce it before adding it to a count, or the
	// sum would overflow.
	if (button == SDL_BUTTON_RIGHT)
		changeList(arrow, AS_MUCH_AS_POSSIBLE);
	if (button == SDL_BUTTON_LEFT)
	{
		changeList(arrow, 1);
		// repeat() shortens both intervals to 50, so both go back to 250 here; otherwise the next
		// hold would begin repeating after 50.
		_firstTimer->setInterval(REPEAT_DELAY);
		_secondTimer->setInterval(REPEAT_DELAY);
	}
}

void QuantityControls::repeat(Arrow arrow)
{
	_firstTimer->setInterval(REPEAT_INTERVAL);
	_secondTimer->setInterval(REPEAT_INTERVAL);
	changeList(arrow, 1);
}

void QuantityControls::onFirstArrowPress(InputEvent *action)
{
	arrowPress(Arrow::First, action);
}

void QuantityControls::onFirstArrowRelease(InputEvent *action)
{
	arrowRelease(Arrow::First, action);
}

void QuantityControls::onFirstArrowClick(InputEvent *action)
{
	arrowClick(Arrow::First, action);
}

void QuantityControls::onSecondArrowPress(InputEvent *action)
{
	arrowPress(Arrow::Second, action);
}

void QuantityControls::onSecondArrowRelease(InputEvent *action)
{
	arrowRelease(Arrow::Second, action);
}

void QuantityControls::onSecondArrowClick(InputEvent *action)
{
	arrowClick(Arrow::Second, action);
}

void QuantityControls::onFirstRepeat()
{
	repeat(Arrow::First);
}

void QuantityControls::onSecondRepeat()
{
	repeat(Arrow::Second);
}

void QuantityControls::onListPress(InputEvent *action)
{
	// Stored before the button is tested, so a press of any button updates the row.
	_row = static_cast<int>(_list->getSelectedRow());
	const Uint8 button = buttonOf(action);
	if (button != SDL_BUTTON_WHEELUP && button != SDL_BUTTON_WHEELDOWN)
		return;
	// The wheel ends a running repeat even when the pointer is outside the arrow column and
	// nothing is counted.
	_firstTimer->stop();
	_secondTimer->stop();
	const double x = action->getAbsoluteMouseX();
	if (x < _list->getArrowsLeftEdge() || x > _list->getArrowsRightEdge())
		return;
	const bool up = button == SDL_BUTTON_WHEELUP;
	// With _wheelUpIsSecond false, wheel up gives true != false, the first arrow, and wheel down
	// false != false, the second. With it true the two swap.
	changeList(up != _wheelUpIsSecond ? Arrow::First : Arrow::Second, Options::changeValueByMouseWheel);
}

size_t QuantityControls::senderButton(const InputEvent *action) const
{
	// A sender that is no counting button yields _buttons.size(), so callers must compare before
	// they index.
	size_t i = 0;
	while (i < _buttons.size() && _buttons[i].button != action->getSender())
		++i;
	return i;
}

void QuantityControls::onButtonPress(InputEvent *action)
{
	const size_t i = senderButton(action);
	if (i == _buttons.size() || buttonOf(action) != SDL_BUTTON_LEFT)
		return;
	// Asked at the press alone: a refusal stops the repeat from starting, while the click still
	// makes its single step.
	if (_buttons[i].repeatAllowed && !_buttons[i].repeatAllowed())
		return;
	// A new press always waits the whole delay again.
	_buttons[i].timer->stop();
	_buttons[i].timer->start();
}

void QuantityControls::onButtonRelease(InputEvent *action)
{
	const size_t i = senderButton(action);
	if (i == _buttons.size() || buttonOf(action) != SDL_BUTTON_LEFT)
		return;
	// The button form restores the long delay on release, whereas the list form does so on the
	// click.
	_buttons[i].timer->setInterval(REPEAT_DELAY);
	_buttons[i].timer->stop();
}

void QuantityControls::onButtonClick(InputEvent *action)
{
	const size_t i = senderButton(action);
	if (i == _buttons.size())
		return;
	const Uint8 button = buttonOf(action);
	if (button == SDL_BUTTON_RIGHT)
		_buttons[i].change(AS_MUCH_AS_POSSIBLE);
	if (button == SDL_BUTTON_LEFT)
		_buttons[i].change(1);
}

void QuantityControls::onButtonRepeat()
{
	if (_ticking >= _buttons.size())
		return;
	Button &button = _buttons[_ticking];
	button.timer->setInterval(REPEAT_INTERVAL);
	button.change(1);
}

void QuantityControls::onWheelArea(InputEvent *action)
{
	// Button changes are called directly here, without the check in changeList, so a step below 1
	// has to be turned away first.
	const int step = Options::changeValueByMouseWheel;
	if (step <= 0)
		return;
	for (const WheelArea &wheel : _wheelAreas)
	{
		if (wheel.area != action->getSender())
			continue;
		const Uint8 button = buttonOf(action);
		// A button other than the wheel selects _buttons.size(), which the range test below
		// rejects together with any invalid button number.
		const size_t target = button == SDL_BUTTON_WHEELUP ? wheel.more : button == SDL_BUTTON_WHEELDOWN ? wheel.less : _buttons.size();
		if (target < _buttons.size())
			_buttons[target].change(step);
		return;
	}
}

}
