/*
 * Builds the common frame of the two "now possible" notices and handles their buttons. The
 * constructor leaves the title text and the list rows to the derived class, whose constructor runs
 * after it. On allocation the notice closes first and then asks the derived class, through
 * makeAllocation, for the screen to push.
 */
#include "NewPossibilityNoticeState.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

NewPossibilityNoticeState::NewPossibilityNoticeState(Base *base, int backgroundBlock, const std::string &background,
	const std::string &allocateLabel)
	: GeoscapeNoticeState(nullptr, backgroundBlock), _base(base)
{
	addWindow(288, 180, 16, 10, POPUP_NONE, 239, background);
	_btnOk = addButton(160, 14, 80, 149, 133, "STR_OK");
	_btnAllocate = addButton(160, 14, 80, 165, 133, allocateLabel);
	_txtTitle = addText(288, 40, 16, 20, 239);
	_lstPossibilities = new TextList(288, 80, 16, 56);
	add(_lstPossibilities);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&NewPossibilityNoticeState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NewPossibilityNoticeState::onClose), Options::keyCancel);
	_btnAllocate->setClickHandler(InputHandler(&NewPossibilityNoticeState::onAllocate), SDL_BUTTON_LEFT);
	// The OK key goes to allocation and the cancel key to closing, so the two keys do different
	// things here.
	_btnAllocate->setKeyPressHandler(InputHandler(&NewPossibilityNoticeState::onAllocate), Options::keyOk);

	_txtTitle->setBig();
	_txtTitle->setAlign(1);

	_lstPossibilities->setColor(138);
	_lstPossibilities->setColumns(1, 288);
	_lstPossibilities->setBig();
	_lstPossibilities->setAlign(1);
}

NewPossibilityNoticeState::~NewPossibilityNoticeState() = default;

void NewPossibilityNoticeState::onAllocate(InputEvent *)
{
	game->popState();
	// A null result is an accepted answer: nothing is pushed, and the player is back at the screen
	// below.
	if (State *screen = makeAllocation())
		game->pushState(screen);
	else
		Log(LOG_INFO) << "The allocation screen cannot be opened from here yet: the notice only closes";
}

}
