/*
 * Confirms a craft's target and sends the craft there. The constructor decides whether the target
 * is a waypoint that the campaign does not hold yet, and the handlers then settle who owns it:
 * onOk lets it go to the campaign through the craft's launch, while onCancel and the destructor
 * delete it. A cleared target makes a late onOk do nothing.
 */
#include "ConfirmDestinationState.h"
#include <algorithm>
#include <vector>
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239, BUTTON_COLOR = 133;

/// A waypoint not yet numbered nor in the campaign; a saved one numbered 0 is the campaign's.
Waypoint *newWaypoint(Target *target)
{
	auto *waypoint = dynamic_cast<Waypoint *>(target);
	if (waypoint == nullptr || waypoint->getId() != 0)
		return nullptr;
	const std::vector<Waypoint *> &saved = *State::game->getCampaign()->getWaypoints();
	return std::find(saved.begin(), saved.end(), waypoint) == saved.end() ? waypoint : nullptr;
}

}

// The helper runs twice because the base class is built before _newWaypoint has a value; it
// changes nothing, so both calls agree.
ConfirmDestinationState::ConfirmDestinationState(Craft *craft, Target *target)
	: GeoscapeNoticeState(nullptr, newWaypoint(target) != nullptr ? 6 : 4), _craft(craft), _target(target),
	  _newWaypoint(newWaypoint(target))
{
	addWindow(224, 72, 16, 64, POPUP_NONE, COLOR, "BACK12.SCR");
	_btnOk = addButton(50, 12, 68, 104, BUTTON_COLOR, "STR_OK");
	_btnCancel = addButton(50, 12, 138, 104, BUTTON_COLOR, "STR_CANCEL_UC");
	_txtTarget = addText(212, 32, 22, 72, COLOR);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&ConfirmDestinationState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ConfirmDestinationState::onOk), Options::keyOk);
	_btnCancel->setClickHandler(InputHandler(&ConfirmDestinationState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&ConfirmDestinationState::onCancel), Options::keyCancel);

	const Language *lang = game->getLanguage();
	_txtTarget->setBig();
	_txtTarget->setAlign(1);
	_txtTarget->setVerticalAlign(1);
	_txtTarget->setWordWrap(true);
	// A new waypoint still has number 0, so it is shown by the plain word instead of its name.
	const std::wstring name = _newWaypoint != nullptr ? lang->lookup("STR_WAY_POINT").text() : target->getName(lang);
	_txtTarget->setText(lang->lookup("STR_TARGET").withArg(name));
}

ConfirmDestinationState::~ConfirmDestinationState()
{
	delete _newWaypoint;
}

void ConfirmDestinationState::onOk(InputEvent *)
{
	// Twice in one frame would send the craft off twice.
	if (_target == nullptr)
		return;
	_craft->launch(_target, *game->getCampaign());
	// The campaign has the waypoint now; without this the destructor would delete it while the
	// craft flies to it.
	_newWaypoint = nullptr;
	_target = nullptr;
	game->popState();
	game->popState();
}

void ConfirmDestinationState::onCancel(InputEvent *)
{
	// Here the target is the waypoint deleted next, and onOk must not find a pointer to it.
	if (_newWaypoint != nullptr)
		_target = nullptr;
	delete _newWaypoint;
	_newWaypoint = nullptr;
	game->popState();
}

}
