/*
 * Lets the player pick a craft's destination on the globe, under a bar with a cancel button and,
 * when allowed, one for the final mission. A click gathers the targets near the pointer, or makes
 * a new waypoint where there are none, and hands the list to MultipleTargetsState, which chooses
 * and confirms. The globe is passed in, not made here, so its click handler is set again on each
 * init.
 */
#include "SelectDestinationState.h"
#include <cmath>
#include <vector>
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Geoscape/Globe.h"
#include "MultipleTargetsState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

// A hook set by other code; while it is empty, the final mission button does nothing.
std::function<State *(Craft *craft)> SelectDestinationState::openFinalMission;

namespace
{

const Uint8 COLOR = 239, BUTTON_COLOR = 133;
/// The bar's height: clicks on it never pick a destination.
const int BAR_HEIGHT = 28;

int pointerPixel(double position)
{
	// A plain cast would round -0.5 to pixel 0, so a position off the edge would count as on the
	// screen; here it gives -1. 27.9 gives 27, still inside the bar.
	return position < 0 ? -1 : static_cast<int>(std::floor(position));
}

}

SelectDestinationState::SelectDestinationState(Craft *craft, Globe *globe) : GlobePickControls(globe), _craft(craft)
{
	// Left edge of a centred area 320 wide: a base width of 640 gives 160, a width of 320 gives 0.
	const int dx = (Options::baseXResolution - 320) / 2;
	_window = new Window(this, 256, 28, dx, 0, POPUP_NONE);
	_btnCancel = new TextButton(60, 12, dx + 110, 8);
	_btnFinal = new TextButton(60, 12, dx + 180, 8);
	_txtTitle = new Text(100, 16, dx + 10, 6);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_btnCancel);
	add(_btnFinal);
	add(_txtTitle);

	const Language *lang = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(lang->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&SelectDestinationState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&SelectDestinationState::onCancel), Options::keyCancel);

	_btnFinal->setColor(BUTTON_COLOR);
	_btnFinal->setText(lang->lookup("STR_CYDONIA"));
	_btnFinal->setClickHandler(InputHandler(&SelectDestinationState::onFinalMission), SDL_BUTTON_LEFT);
	// Takes both a craft that can fly in space and the discovery; otherwise the button stays
	// hidden.
	_btnFinal->setVisible(craft->getRules()->isSpacecraft()
		&& game->getCampaign()->hasDiscovered("STR_CYDONIA_OR_BUST"));

	_txtTitle->setColor(COLOR);
	_txtTitle->setVerticalAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(lang->lookup("STR_SELECT_DESTINATION"));

	_globe->setClickHandler(InputHandler(&SelectDestinationState::onGlobeClick), SDL_BUTTON_LEFT);
}

SelectDestinationState::~SelectDestinationState() = default;

void SelectDestinationState::init()
{
	GlobePickControls::init();
	// Runs after the base class's init, so this handler is the one in force on the globe when the
	// screen comes up.
	_globe->setClickHandler(InputHandler(&SelectDestinationState::onGlobeClick), SDL_BUTTON_LEFT);
}

void SelectDestinationState::onGlobeClick(InputEvent *action)
{
	const int x = pointerPixel(action->getAbsoluteMouseX());
	const int y = pointerPixel(action->getAbsoluteMouseY());
	if (y < BAR_HEIGHT || action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	std::vector<Target *> targets = _globe->getTargetsNearPoint(x, y, true);
	if (targets.empty())
	{
		double lon, lat;
		_globe->screenToLonLat(x, y, lon, lat);
		// Off the disc both are not numbers: no waypoint, which would carry them into the save.
		if (!std::isfinite(lon) || !std::isfinite(lat))
			return;
		// Not added to the campaign here. The chooser receives it in the list and deletes it if it
		// is never chosen.
		auto *waypoint = new Waypoint();
		waypoint->setLongitude(lon);
		waypoint->setLatitude(lat);
		targets.push_back(waypoint);
	}
	// No map is needed: with a craft given, the chooser goes to the confirmation and does not use
	// it. This screen stays on the stack, so cancelling the chooser leads back to the globe.
	game->pushState(new MultipleTargetsState(_craft, nullptr, targets));
}

void SelectDestinationState::onCancel(InputEvent *)
{
	game->popState();
}

void SelectDestinationState::onFinalMission(InputEvent *)
{
	// One soldier or one vehicle is enough; with neither aboard the click is ignored without a
	// message.
	if (_craft->getNumSoldiers() == 0 && _craft->getVehicles()->empty())
		return;
	if (openFinalMission)
		game->pushState(openFinalMission(_craft));
}

}
