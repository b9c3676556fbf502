/*
 * Builds a pop-up about one place on the globe and lets the player send a craft there. The
 * constructor reads the name and the followers once, so the text does not change while the pop-up
 * is open; the target and the globe are kept only to be handed to the interception list.
 */
#include "TargetInfoState.h"
#include "Campaign/Target.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "InterceptState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 138, BUTTON_COLOR = 133, TEXT_COLOR = 239;

}

TargetInfoState::TargetInfoState(Target *target, Globe *globe)
	: GeoscapeNoticeState(nullptr, 0), _target(target), _globe(globe)
{
	addWindow(192, 120, 32, 40, POPUP_BOTH, COLOR, "BACK01.SCR");
	_btnIntercept = addButton(160, 12, 48, 124, BUTTON_COLOR, "STR_INTERCEPT");
	_btnOk = addButton(160, 12, 48, 140, BUTTON_COLOR, "STR_OK");
	_txtTitle = addText(182, 32, 37, 46, COLOR);
	Text *targetted = addText(182, 9, 37, 78, TEXT_COLOR);
	_txtFollowers = addText(182, 40, 37, 88, TEXT_COLOR);
	centerAllSurfaces();

	_btnIntercept->setClickHandler(InputHandler(&TargetInfoState::onIntercept), SDL_BUTTON_LEFT);
	_btnOk->setClickHandler(InputHandler(&TargetInfoState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&TargetInfoState::onClose), Options::keyCancel);

	const Language *lang = game->getLanguage();
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setVerticalAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(target->getName(lang));

	targetted->setAlign(1);
	targetted->setText(lang->lookup("STR_TARGETTED_BY"));

	// One name a line, each ended by a line break; with no followers the text stays empty under
	// its heading.
	std::wstring followers;
	for (const Target *follower : *target->getFollowers())
		followers += follower->getName(lang) + L"\n";
	_txtFollowers->setAlign(1);
	_txtFollowers->setText(followers);
}

TargetInfoState::~TargetInfoState() = default;

void TargetInfoState::onIntercept(InputEvent *)
{
	// No craft base is named, hence the null; the target is passed on so that the list knows where
	// to send the craft chosen.
	game->pushState(new InterceptState(_globe, nullptr, _target));
}

}
