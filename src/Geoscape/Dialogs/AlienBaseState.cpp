/*
 * Shows a full-screen notice that an alien base was found, and centres the globe on it when OK is
 * pressed. The constructor wires the left click, the OK key and the cancel key to one handler and
 * fills the message through locationText. The base pointer is read again on OK, so the base has to
 * outlive the notice.
 */
#include "AlienBaseState.h"
#include "Campaign/AlienBase.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Region.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleRegion.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

AlienBaseState::AlienBaseState(AlienBase *base, GeoscapeState *map) : GeoscapeNoticeState(map, 3, true), _base(base)
{
	addWindow(320, 200, 0, 0, POPUP_NONE, 239, "BACK13.SCR");
	_btnOk = addButton(50, 12, 135, 180, 138, "STR_OK");
	_txtMessage = addText(308, 60, 6, 60, 133);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&AlienBaseState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AlienBaseState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&AlienBaseState::onOk), Options::keyCancel);

	const Language &language = *game->getLanguage();
	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setWordWrap(true);
	_txtMessage->setText(language.lookup("STR_KERU_AGENTS_HAVE_LOCATED_AN_ALIEN_BASE_IN_REGION")
			.withArg(locationText(*game->getCampaign(), language, _base->getLongitude(), _base->getLatitude()))
			.text());
}

AlienBaseState::~AlienBaseState() = default;

// Country and region are looked up independently, and the flags then pick the text: a point in
// both gives two names, one in a region alone gives that name by itself, and one in neither gives
// the unknown text.
std::wstring AlienBaseState::locationText(Campaign &campaign, const Language &language, double lon, double lat)
{
	std::wstring country, region;
	bool inCountry = false, inRegion = false;
	// The search stops at the first match, so if two countries overlap, their order in the
	// campaign's list decides.
	for (const Country *c : *campaign.getCountries())
	{
		if (c->getRules()->containsPoint(lon, lat))
		{
			country = language.lookup(c->getRules()->getType()).text();
			inCountry = true;
			break;
		}
	}
	if (const Region *r = campaign.findRegionAt(lon, lat))
	{
		region = language.lookup(r->getRules()->getType()).text();
		inRegion = true;
	}
	if (inCountry)
		return language.lookup("STR_COUNTRIES_COMMA").withArg(country).withArg(region).text();
	if (inRegion)
		return region;
	return language.lookup("STR_UNKNOWN").text();
}

void AlienBaseState::onOk(InputEvent *)
{
	centreOn(*_base);
}

}
