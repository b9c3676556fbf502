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
#include "MainMenuState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

CampaignStartedState::CampaignStartedState() : State(true)
{
	_window = new Window(this, 256, 160, 32, 20, POPUP_NONE);
	_txtMessage = new Text(236, 80, 42, 50);
	_btnOk = new TextButton(120, 18, 100, 154);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_txtMessage);
	add(_btnOk);
	centerAllSurfaces();

	_window->setColor(133);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_txtMessage->setColor(138);
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setBig();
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
	_btnOk->setKeyPressHandler(InputHandler(&CampaignStartedState::onBasesKey), Options::keyGeoBases);
}

void CampaignStartedState::init()
{
	State::init();
	const Campaign *campaign = game->getCampaign();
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
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && !campaign->isIronman())
		game->pushState(new LoadGameState(ScreenOrigin::WorldMap, _palette));
}

void CampaignStartedState::onAlmanorKey(InputEvent *)
{
	Almanor::open(game);
}

// The base last shown, or the first when that is gone.
void CampaignStartedState::onBasesKey(InputEvent *)
{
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
