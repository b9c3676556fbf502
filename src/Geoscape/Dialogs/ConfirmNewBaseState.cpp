/*
 * Prices a chosen base site and, on OK, charges the campaign and adds the base to it. The
 * constructor looks up the region once, so the base must already have its longitude and latitude;
 * onOk compares the funds with the cost found then. Paying leads on to the name screen, pushed
 * over this dialog, while too little money brings up an error box and changes nothing.
 */
#include "ConfirmNewBaseState.h"
#include "BaseNameState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Region.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Geoscape/Globe.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleRegion.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239, VALUE_COLOR = 138;
// Goes to this screen's palette and to the error box, which is also given that palette.
const int BACKGROUND_BLOCK = 0;

}

ConfirmNewBaseState::ConfirmNewBaseState(Base *base, Globe *globe) : State(false), _base(base), _globe(globe)
{
	_window = new Window(this, 224, 72, 16, 64, POPUP_NONE);
	_btnOk = new TextButton(54, 12, 68, 104);
	_btnCancel = new TextButton(54, 12, 138, 104);
	_txtCost = new Text(120, 9, 68, 80);
	_txtArea = new Text(120, 9, 68, 90);

	setPalette("PAL_GEOSCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtCost);
	add(_txtArea);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	// With no resource pack the window gets a null background instead of a lookup through a null
	// pointer.
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ConfirmNewBaseState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ConfirmNewBaseState::onOk), Options::keyOk);

	_btnCancel->setColor(COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&ConfirmNewBaseState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&ConfirmNewBaseState::onCancel), Options::keyCancel);

	std::wstring area;
	for (const Region *region : *game->getCampaign()->getRegions())
	{
		// Where regions overlap, the first in the campaign's list sets both price and name, and
		// the break keeps a later one from replacing them.
		if (region->getRules()->containsPoint(_base->getLongitude(), _base->getLatitude()))
		{
			_cost = region->getRules()->getCost();
			area = language->lookup(region->getRules()->getType()).text();
			break;
		}
	}

	_txtCost->setColor(COLOR);
	_txtCost->setSecondaryColor(VALUE_COLOR);
	_txtCost->setText(language->lookup("STR_COST_").withArg(Text::formatFunding(_cost)).text());

	_txtArea->setColor(COLOR);
	_txtArea->setSecondaryColor(VALUE_COLOR);
	_txtArea->setText(language->lookup("STR_AREA_").withArg(area).text());
}

ConfirmNewBaseState::~ConfirmNewBaseState() = default;

void ConfirmNewBaseState::onOk(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	// Having exactly the cost is enough. A site in no region costs 0, so it passes with any funds
	// that are not negative.
	if (campaign->getFunds() >= _cost)
	{
		// Booked as this month's spending, as every purchase is.
		campaign->changeFunds(-static_cast<int64_t>(_cost));
		// The campaign holds the base from here on, before the name screen opens on the same
		// pointer.
		campaign->getBases()->push_back(_base);
		game->pushState(new BaseNameState(_base, _globe, false));
		return;
	}
	// The dialog stays open below the error, so the player can still cancel and choose a cheaper
	// site.
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup("STR_NOT_ENOUGH_MONEY").text(), _palette,
		VALUE_COLOR, "BACK01.SCR", BACKGROUND_BLOCK));
}

void ConfirmNewBaseState::onCancel(InputEvent *)
{
	// The site chooser below takes the hover back in its init.
	_globe->setOverHandler(nullptr);
	game->popState();
}

}
