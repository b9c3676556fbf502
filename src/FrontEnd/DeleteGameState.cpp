/*
 * Asks a yes or no question in a window styled for its origin, and on yes closes itself and
 * deletes the file whose path the constructor built.
 */
#include "DeleteGameState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "OriginStyle.h"

namespace Orvane
{

// The path is a plain concatenation, so the user folder must end with a separator.
DeleteGameState::DeleteGameState(ScreenOrigin origin, const std::string &fileName)
	: State(false), _filePath(Options::getUserFolder() + fileName), _origin(origin)
{
	OriginStyle::setPalette(*this, _origin, 6);
	const OriginStyle::QuestionLayout layout = {
		{32, 50, 256, 100}, 60, 18, 60, 200, 122, {37, 70, 246, 32}, 138, true};
	const OriginStyle::Question q = OriginStyle::addQuestion(*this, _origin, layout,
		"STR_IS_IT_OK_TO_DELETE_THE_SAVED_GAME", InputHandler(&DeleteGameState::onYes),
		InputHandler(&DeleteGameState::onNo));
	_window = q.window;
	_btnYes = q.yes;
	_btnNo = q.no;
	_txtMessage = q.question;
}

DeleteGameState::~DeleteGameState() = default;

void DeleteGameState::onYes(InputEvent *)
{
	// Popped before deleting, so that an error window opens over the screen below and not over
	// this question.
	game->popState();
	if (!PlatformFiles::deleteFile(_filePath))
	{
		Log(LOG_ERROR) << "Failed to delete " << _filePath;
		OriginStyle::pushError(_origin, game->getLanguage()->lookup("STR_DELETE_UNSUCCESSFUL"), _palette);
	}
}

void DeleteGameState::onNo(InputEvent *)
{
	game->popState();
}

}
