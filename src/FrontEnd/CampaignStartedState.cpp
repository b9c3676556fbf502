/*
 * Lays out a globe beside a narrow side panel and turns keys into actions on them. The constructor
 * builds the widgets and binds the handlers; from then on the work is done in those handlers and
 * in init. The handlers for the menu, saving, loading and the bases push a further state, while OK
 * replaces this one with the main menu. Turning works in pairs: a key press sets a step on the
 * globe and the release sets it back to zero. The campaign may be null, so the code that reads it
 * checks first.
 */
#include "CampaignStartedState.h"
#include "Almanor/Almanor.h"
#include "Basescape/BasescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "ListSaveState.h"
#include "LoadGameState.h"
#include "PauseState.h"
#include "SaveGameState.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Geoscape/Globe.h"
#include "MainMenuState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

CampaignStartedState::CampaignStartedState() : State(true)
{
	// Without a screen the configured base resolution gives the size. At 320 by 200 the globe is
	// 256 wide with its middle at (128, 100), and the panel starts at x 256.
	const int width = game->getScreen() != nullptr ? game->getScreen()->getWidth() : Options::baseXResolution;
	const int height = game->getScreen() != nullptr ? game->getScreen()->getHeight() : Options::baseYResolution;
	// The world map's layout: the globe, and the side panel of 64 pixels on the right.
	const int globeWidth = width - 64;
	_globe = new Globe(game, globeWidth / 2, height / 2, globeWidth, height);
	_panel = new Surface(64, height, globeWidth, 0);
	// Text and button are 56 wide and start 4 pixels into the panel, which leaves 4 of its 64
	// pixels free on the right as well. At a height of 200 the text covers y 50 to 110 and the
	// button starts at 120.
	_txtMessage = new Text(56, 60, globeWidth + 4, height / 2 - 50);
	_btnOk = new TextButton(56, 16, globeWidth + 4, height / 2 + 20);

	setPalette("PAL_GEOSCAPE");
	add(_panel);
	add(_globe);
	add(_txtMessage);
	add(_btnOk);

	// The rectangle is in the panel's own coordinates, so it starts at 0, 0 and not at globeWidth.
	SDL_Rect all = {0, 0, static_cast<Uint16>(_panel->getWidth()), static_cast<Uint16>(_panel->getHeight())};
	SDL_FillRect(_panel->getSurface(), &all, 15);

	_txtMessage->setColor(138);
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(game->getLanguage()->lookup("STR_CAMPAIGN_STARTED"));

	_btnOk->setColor(133);
	_btnOk->setText(game->getLanguage()->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CampaignStartedState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onOkClick), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onMenuKey), Options::keyGeoOptions);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onQuickSaveKey), Options::keyQuickSave);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onQuickLoadKey), Options::keyQuickLoad);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onAlmanorKey), Options::keyGeoAlmanor);

	// Each turning key needs both a press and a release handler, or the step would stay set. The
	// two keys of an axis share one stop handler.
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onRotateLeft), Options::keyGeoLeft);
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onRotateRight), Options::keyGeoRight);
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onRotateUp), Options::keyGeoUp);
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onRotateDown), Options::keyGeoDown);
	_globe->setKeyReleaseHandler(InputHandler(&CampaignStartedState::onRotateLonStop), Options::keyGeoLeft);
	_globe->setKeyReleaseHandler(InputHandler(&CampaignStartedState::onRotateLonStop), Options::keyGeoRight);
	_globe->setKeyReleaseHandler(InputHandler(&CampaignStartedState::onRotateLatStop), Options::keyGeoUp);
	_globe->setKeyReleaseHandler(InputHandler(&CampaignStartedState::onRotateLatStop), Options::keyGeoDown);
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onZoomIn), Options::keyGeoZoomIn);
	_globe->setKeyPressHandler(InputHandler(&CampaignStartedState::onZoomOut), Options::keyGeoZoomOut);
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onBasesKey), Options::keyGeoBases);
}

void CampaignStartedState::init()
{
	State::init();
	const Campaign *campaign = game->getCampaign();
	// The flag is set before the list is pushed, so a later init of this screen does not ask again
	// even if the name is still empty.
	if (!_askedName && campaign != nullptr && campaign->isIronman() && campaign->getName().empty())
	{
		_askedName = true;
		game->pushState(new ListSaveState(ScreenOrigin::WorldMap));
	}
}

void CampaignStartedState::onMenuKey(InputEvent *)
{
	game->pushState(new PauseState(ScreenOrigin::WorldMap));
}

// An ironman campaign has only the one save it makes itself.
void CampaignStartedState::onQuickSaveKey(InputEvent *)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && !campaign->isIronman())
		game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, _palette));
}

void CampaignStartedState::onQuickLoadKey(InputEvent *)
{
	// Without a campaign the key does nothing. No file name is passed here, unlike in
	// ConfirmLoadState::onYes.
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && !campaign->isIronman())
		game->pushState(new LoadGameState(ScreenOrigin::WorldMap, _palette));
}

void CampaignStartedState::onAlmanorKey(InputEvent *)
{
	Almanor::open(game);
}

void CampaignStartedState::onRotateLeft(InputEvent *)
{
	_globe->setLongitudeStep(-0.1);
}

void CampaignStartedState::onRotateRight(InputEvent *)
{
	_globe->setLongitudeStep(0.1);
}

void CampaignStartedState::onRotateUp(InputEvent *)
{
	_globe->setLatitudeStep(-0.06);
}

void CampaignStartedState::onRotateDown(InputEvent *)
{
	_globe->setLatitudeStep(0.06);
}

void CampaignStartedState::onRotateLonStop(InputEvent *)
{
	_globe->setLongitudeStep(0.0);
}

void CampaignStartedState::onRotateLatStop(InputEvent *)
{
	_globe->setLatitudeStep(0.0);
}

void CampaignStartedState::onZoomIn(InputEvent *)
{
	// Levels run from 0 to ZOOM_LEVELS - 1. With 6 levels, level 5 would fail the test, as 5 + 1
	// is not below 6, and the zoom would stay.
	if (_globe->getZoom() + 1 < Globe::ZOOM_LEVELS)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) + 1);
}

void CampaignStartedState::onZoomOut(InputEvent *)
{
	// Testing for zero first keeps the level from going below 0.
	if (_globe->getZoom() > 0)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) - 1);
}

// The base last shown, or the first when that is gone.
void CampaignStartedState::onBasesKey(InputEvent *)
{
	// The empty check must come first, since front() below needs at least one base. With two
	// bases, a selected index of 2 falls back to the first.
	Campaign *campaign = game->getCampaign();
	if (campaign == nullptr || campaign->getBases()->empty())
		return;
	const std::vector<Base *> &bases = *campaign->getBases();
	const size_t selected = campaign->getSelectedBase();
	game->pushState(new BasescapeState(selected < bases.size() ? bases[selected] : bases.front(), nullptr));
}

void CampaignStartedState::onOkClick(InputEvent *)
{
	game->setState(new MainMenuState());
}

}
