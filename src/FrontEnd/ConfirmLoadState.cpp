/*
 * Puts a yes or no question in a window styled for its origin; yes swaps the question for the load
 * screen, no just closes it.
 */
#include "ConfirmLoadState.h"
#include "Engine/Game.h"
#include "LoadGameState.h"
#include "OriginStyle.h"

namespace Orvane
{

ConfirmLoadState::ConfirmLoadState(ScreenOrigin origin, const std::string &fileName)
	: State(false), _origin(origin), _fileName(fileName)
{
	OriginStyle::setPalette(*this, _origin, 6);
	const OriginStyle::QuestionLayout layout = {
		{52, 50, 216, 100}, 50, 20, 70, 200, 120, {58, 60, 204, 58}, 239, true};
	const OriginStyle::Question q = OriginStyle::addQuestion(*this, _origin, layout, "STR_MISSING_CONTENT_PROMPT",
		InputHandler(&ConfirmLoadState::onYes), InputHandler(&ConfirmLoadState::onNo));
	_window = q.window;
	_btnYes = q.yes;
	_btnNo = q.no;
	_txtText = q.question;
}

ConfirmLoadState::~ConfirmLoadState() = default;

void ConfirmLoadState::onYes(InputEvent *)
{
	// The question leaves the stack first, so the load screen takes its place. Members are still
	// read after the pop.
	game->popState();
	game->pushState(new LoadGameState(_origin, _fileName, _palette));
}

void ConfirmLoadState::onNo(InputEvent *)
{
	game->popState();
}

}
