/*
 * Runs the keep-or-revert question after a display change. Each tick of the state feeds the timer,
 * which calls countdownTick, and reaching zero takes the same path as pressing No. Both answers
 * stop the timer, pop the question and rebuild the screens for the stored origin.
 */
#include "OptionsConfirmState.h"
#include <cwchar>
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/Timer.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

OptionsConfirmState::OptionsConfirmState(ScreenOrigin origin)
	: State(false), _origin(origin), _timer(std::make_unique<Timer>(1000))
{
	_window = new Window(this, 216, 100, 52, 50, POPUP_BOTH);
	_btnYes = new TextButton(50, 20, 70, 120);
	_btnNo = new TextButton(50, 20, 200, 120);
	_txtTitle = new Text(206, 20, 57, 70);
	_txtTimer = new Text(206, 20, 57, 100);

	OptionsBaseState::buildQuestion(this, _origin, 239, _window, _btnYes, &OptionsConfirmState::onKeep, _btnNo,
		&OptionsConfirmState::onRevert, {_txtTitle, _txtTimer});

	Language *lang = game->getLanguage();
	_txtTitle->setText(lang->lookup("STR_DISPLAY_OPTIONS_CONFIRM"));
	_txtTimer->setText(lang->lookup("STR_DISPLAY_OPTIONS_REVERT").withArg(_countdown));

	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();

	_timer->onTimer(static_cast<StateHandler>(&OptionsConfirmState::countdownTick));
	_timer->start();
}

OptionsConfirmState::~OptionsConfirmState() = default;

void OptionsConfirmState::tick()
{
	State::tick();
	_timer->tick(this, nullptr);
}

void OptionsConfirmState::countdownTick()
{
	// Keeps a late timer call from reverting a second time once the count has reached zero.
	if (_countdown <= 0)
		return;
	--_countdown;
	wchar_t digits[8];
	// Pads to two digits, so 9 is shown as 09 and the text keeps its number of characters.
	std::swprintf(digits, 8, L"%02d", _countdown);
	_txtTimer->setText(game->getLanguage()->lookup("STR_DISPLAY_OPTIONS_REVERT").withArg(std::wstring(digits)));
	if (_countdown == 0)
		onRevert(nullptr);
}

void OptionsConfirmState::onKeep(InputEvent *)
{
	_timer->stop();
	game->popState();
	OptionsBaseState::reopenOrigin(_origin);
}

void OptionsConfirmState::onRevert(InputEvent *)
{
	_timer->stop();
	// The order matters: the display options are switched back first, so that both the saved file
	// and the display reset use the restored values.
	Options::switchDisplay();
	Options::save("options");
	game->getScreen()->resetDisplay(true);
	game->popState();
	OptionsBaseState::reopenOrigin(_origin);
}

}
