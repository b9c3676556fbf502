/*
 * Announces a terror site with the name of its city and offers three ways on: intercept, centre
 * the globe, or close. The constructor builds the window and wires the buttons; the two handlers
 * here only pass the site to the inherited interceptOn and centreOn. The site is kept as a plain
 * pointer and read at the click, so it has to live as long as the dialog.
 */
#include "AlienTerrorState.h"
#include "Campaign/TerrorSite.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

AlienTerrorState::AlienTerrorState(TerrorSite *site, const std::string &city, GeoscapeState *map)
	: GeoscapeNoticeState(map, 3), _site(site)
{
	const Uint8 color = 133;
	addWindow(256, 200, 0, 0, POPUP_BOTH, color, "BACK03.SCR");
	_btnIntercept = addButton(200, 16, 28, 130, color, "STR_INTERCEPT");
	_btnCentre = addButton(200, 16, 28, 150, color, "STR_CENTER_ON_SITE_TIME_5_SECONDS");
	_btnCancel = addButton(200, 16, 28, 170, color, "STR_CANCEL_UC");
	_txtTitle = addText(246, 32, 5, 48, color);
	_txtCity = addText(246, 17, 5, 80, color);
	centerAllSurfaces();

	_btnIntercept->setClickHandler(InputHandler(&AlienTerrorState::onIntercept), SDL_BUTTON_LEFT);
	_btnCentre->setClickHandler(InputHandler(&AlienTerrorState::onCentre), SDL_BUTTON_LEFT);
	_btnCancel->setClickHandler(InputHandler(&AlienTerrorState::onClose), SDL_BUTTON_LEFT);
	// Only the cancel button has a key; intercepting and centring need a click. Closing uses the
	// inherited onClose and leaves the site alone.
	_btnCancel->setKeyPressHandler(InputHandler(&AlienTerrorState::onClose), Options::keyCancel);

	const Language &language = *game->getLanguage();
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language.lookup("STR_ALIENS_TERRORISE"));

	_txtCity->setBig();
	_txtCity->setAlign(1);
	// The city arrives as a language key, so it is translated here and must not be translated by
	// the caller.
	_txtCity->setText(language.lookup(city));
}

AlienTerrorState::~AlienTerrorState() = default;

void AlienTerrorState::onIntercept(InputEvent *)
{
	interceptOn(*_site);
}

void AlienTerrorState::onCentre(InputEvent *)
{
	centreOn(*_site);
}

}
