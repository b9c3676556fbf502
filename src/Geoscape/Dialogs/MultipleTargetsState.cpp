/*
 * Turns the targets under one globe click into a single follow-up screen. Two or more targets get
 * a window with a button each; a lone target gets no widgets and is chosen as soon as init runs.
 * Both ways meet in choose, which pops this state and pushes the destination confirmation when a
 * craft was given, else a screen picked by the target's type. The _chosen flag, shared by choose,
 * onCancel and the destructor, keeps the state from closing twice and settles who deletes a new
 * waypoint.
 */
#include "MultipleTargetsState.h"
#include <algorithm>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "ConfirmDestinationState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "GeoscapeCraftState.h"
#include "Geoscape/GeoscapeState.h"
#include "InterceptState.h"
#include "Resources/ResourcePack.h"
#include "TargetInfoState.h"
#include "UfoDetectedState.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133;

}

MultipleTargetsState::MultipleTargetsState(Craft *craft, GeoscapeState *map, std::vector<Target *> targets)
	: State(false), _targets(std::move(targets)), _craft(craft), _map(map)
{
	setPalette("PAL_GEOSCAPE", 7);
	if (_targets.size() <= 1)
		return;

	const int n = static_cast<int>(_targets.size());
	const int height = 20 * n + 16;
	// Three targets give a height of 76 and a top of 62: buttons at y 72, 92 and 112, with 10
	// pixels of window below the last.
	const int top = (200 - height) / 2;
	_window = new Window(this, 136, height, 60, top, POPUP_VERTICAL);
	add(_window);
	const Language *lang = game->getLanguage();
	for (int i = 0; i < n; ++i)
	{
		auto *button = new TextButton(116, 16, 70, top + 10 + 20 * i);
		add(button);
		button->setColor(COLOR);
		button->setText(_targets[static_cast<size_t>(i)]->getName(lang));
		button->setClickHandler(InputHandler(&MultipleTargetsState::onTarget), SDL_BUTTON_LEFT);
		_buttons.push_back(button);
	}
	// One button is enough to carry the cancel key for the whole window.
	_buttons.front()->setKeyPressHandler(InputHandler(&MultipleTargetsState::onCancel), Options::keyCancel);
	centerAllSurfaces();

	_window->setColor(COLOR);
	ResourcePack *pack = game->getResourcePack();
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK15.SCR") : nullptr);
}

MultipleTargetsState::~MultipleTargetsState()
{
	// A new waypoint of the destination chooser is ours until the confirmation takes it.
	if (_chosen || _craft == nullptr || _targets.size() != 1 || game->getCampaign() == nullptr)
		return;
	// Id 0 and absence from the campaign's list mark a waypoint nobody else has taken over; other
	// targets are left alone.
	auto *waypoint = dynamic_cast<Waypoint *>(_targets.front());
	const std::vector<Waypoint *> &saved = *game->getCampaign()->getWaypoints();
	if (waypoint != nullptr && waypoint->getId() == 0 && std::find(saved.begin(), saved.end(), waypoint) == saved.end())
		delete waypoint;
}

void MultipleTargetsState::init()
{
	if (_targets.size() == 1)
		choose(_targets.front());
	else
		State::init();
}

void MultipleTargetsState::choose(Target *target)
{
	// One choice only: the screen stays on the stack until the next pass of the main loop.
	if (_chosen)
		return;
	_chosen = true;
	// Popped before the push, so that the pop removes this state and not the follow-up screen.
	game->popState();
	if (_craft != nullptr)
	{
		game->pushState(new ConfirmDestinationState(_craft, target));
		return;
	}
	Globe *globe = _map != nullptr ? _map->getGlobe() : nullptr;
	if (auto *base = dynamic_cast<Base *>(target))
		game->pushState(new InterceptState(globe, base, nullptr));
	else if (auto *craft = dynamic_cast<Craft *>(target))
		game->pushState(new GeoscapeCraftState(craft, globe, nullptr));
	else if (auto *ufo = dynamic_cast<Ufo *>(target))
		game->pushState(new UfoDetectedState(ufo, _map, false, ufo->getHyperDetected()));
	else
		game->pushState(new TargetInfoState(target, globe));
}

void MultipleTargetsState::onTarget(InputEvent *action)
{
	// Buttons and targets share their order, so the sender's position is the target's index.
	const auto i = std::find(_buttons.begin(), _buttons.end(), action->getSender());
	if (i != _buttons.end())
		choose(_targets[static_cast<size_t>(i - _buttons.begin())]);
}

void MultipleTargetsState::onCancel(InputEvent *)
{
	if (_chosen)
		return;
	_chosen = true;
	game->popState();
}

}
