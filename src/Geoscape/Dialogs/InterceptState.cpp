/*
 * Builds a window that lists crafts with status, base and armament, and turns clicks on its rows
 * into orders. The constructor fills the list widget and _crafts in one pass, so a row number is
 * also an index into _crafts, and both click handlers find their craft that way through
 * craftUnderPointer. A left click leads to a confirmation when a target was given and to picking a
 * destination otherwise; a right click centres the globe on a craft that is out. A click that
 * doesn't qualify leaves the window open.
 */
#include "InterceptState.h"
#include "BaseScreenOpeners.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "ConfirmDestinationState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Geoscape/Globe.h"
#include "Rules/RuleCraft.h"
#include "SelectDestinationState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239, BUTTON_COLOR = 133, VALUE_COLOR = 138;

/// A count of the armament column: one above 0 between two colour switches.
std::wstring count(int value)
{
	if (value <= 0)
		return L"0";
	// The marks are literals of their own because \x takes in as many hex digits as follow it: a
	// digit typed right behind would become part of the escape.
	return L"\x01" + std::to_wstring(value) + L"\x01";
}

}

InterceptState::InterceptState(Globe *globe, Base *base, Target *target)
	: GeoscapeNoticeState(nullptr, 4), _globe(globe), _base(base), _target(target)
{
	addWindow(320, 140, 0, 30, POPUP_HORIZONTAL, COLOR, "BACK12.SCR");
	// With a base two buttons of 142 share the row, at 16 and 162. Without one Cancel grows to 288
	// and ends at the same right edge, 304, over the place of the hidden second button.
	_btnCancel = addButton(base != nullptr ? 142 : 288, 16, 16, 146, BUTTON_COLOR, "STR_CANCEL");
	_btnGoToBase = addButton(142, 16, 162, 146, BUTTON_COLOR, "STR_GO_TO_BASE");
	Text *title = addText(300, 17, 10, 44, COLOR);
	Text *craft = addText(86, 9, 14, 70, BUTTON_COLOR);
	Text *status = addText(70, 9, 100, 70, BUTTON_COLOR);
	Text *baseName = addText(80, 9, 170, 70, BUTTON_COLOR);
	// Two lines of the small font: the second sits on the other headings' line.
	Text *weapons = addText(80, 20, 238, 61, BUTTON_COLOR);
	_lstCrafts = new TextList(288, 61, 8, 81);
	add(_lstCrafts);
	centerAllSurfaces();

	const Language *lang = game->getLanguage();
	_btnCancel->setClickHandler(InputHandler(&InterceptState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&InterceptState::onCancel), Options::keyCancel);
	_btnCancel->setKeyPressHandler(InputHandler(&InterceptState::onCancel), Options::keyGeoIntercept);
	_btnGoToBase->setClickHandler(InputHandler(&InterceptState::onGoToBase), SDL_BUTTON_LEFT);
	_btnGoToBase->setVisible(base != nullptr);

	title->setBig();
	title->setAlign(1);
	title->setText(lang->lookup("STR_LAUNCH_INTERCEPTION"));
	craft->setText(lang->lookup("STR_CRAFT"));
	status->setText(lang->lookup("STR_STATUS"));
	baseName->setText(lang->lookup("STR_BASE"));
	weapons->setWordWrap(true);
	weapons->setText(lang->lookup("STR_WEAPONS_CREW_HWPS"));

	_lstCrafts->setColor(COLOR);
	_lstCrafts->setSecondaryColor(VALUE_COLOR);
	_lstCrafts->setColumns(4, 86, 70, 80, 46);
	_lstCrafts->setSelectable(true);
	_lstCrafts->setBackground(_window);
	_lstCrafts->setLeftMargin(6);
	_lstCrafts->setClickHandler(InputHandler(&InterceptState::onLaunch), SDL_BUTTON_LEFT);
	_lstCrafts->setClickHandler(InputHandler(&InterceptState::onCentre), SDL_BUTTON_RIGHT);

	for (Base *b : *game->getCampaign()->getBases())
	{
		if (base != nullptr && b != base)
			continue;
		for (Craft *c : *b->getCrafts())
		{
			// Pushed together with the row below: row n has to stay _crafts[n], so sorting or
			// filtering just one of the two would send off the wrong craft.
			_crafts.push_back(c);
			_lstCrafts->addRow(4, c->getName(lang), lang->lookup(c->getStatus()).text(), b->getName(),
				armament(*c));
			// The row just added is the last one, hence getRows() - 1; column 1 is the status.
			if (c->getStatus() == Craft::READY)
				_lstCrafts->setCellColor(_lstCrafts->getRows() - 1, 1, VALUE_COLOR);
		}
	}
}

InterceptState::~InterceptState() = default;

bool InterceptState::mayLaunch(const Craft &craft)
{
	if (craft.getStatus() == Craft::READY)
		return true;
	// A ready craft has already passed without a look at its fuel. One that is out may be
	// redirected unless it is low on fuel; craftLaunchAlways extends this to the other statuses,
	// with the same fuel condition.
	return (craft.getStatus() == Craft::OUT || Options::craftLaunchAlways) && !craft.getLowFuel();
}

std::wstring InterceptState::armament(const Craft &craft)
{
	// A slot may hold null, so the weapons are counted one by one instead of taking the size of
	// the vector. One weapon in two slots, ten soldiers and no vehicle give 1/10/0.
	int weapons = 0;
	if (craft.getRules()->getWeapons() > 0)
		for (const CraftWeapon *weapon : *craft.getWeapons())
			weapons += weapon != nullptr ? 1 : 0;
	const int soldiers = craft.getRules()->getSoldiers() > 0 ? craft.getNumSoldiers() : 0;
	const int vehicles = static_cast<int>(craft.getVehicles()->size());
	return count(weapons) + L"/" + count(soldiers) + L"/" + count(vehicles);
}

Craft *InterceptState::craftUnderPointer() const
{
	const unsigned row = _lstCrafts->getSelectedRow();
	// A row number at or past the end gives null, as does an empty list, so callers have to test
	// the result.
	return row < _crafts.size() ? _crafts[row] : nullptr;
}

void InterceptState::onCancel(InputEvent *)
{
	game->popState();
}

void InterceptState::onGoToBase(InputEvent *)
{
	game->popState();
	if (BaseScreenOpeners::openBaseScreen)
		game->pushState(BaseScreenOpeners::openBaseScreen(_base, _globe));
}

void InterceptState::onLaunch(InputEvent *)
{
	Craft *craft = craftUnderPointer();
	if (craft == nullptr || !mayLaunch(*craft))
		return;
	game->popState();
	if (_target != nullptr)
		game->pushState(new ConfirmDestinationState(craft, _target));
	else
		game->pushState(new SelectDestinationState(craft, _globe));
}

void InterceptState::onCentre(InputEvent *)
{
	Craft *craft = craftUnderPointer();
	if (craft == nullptr || craft->getStatus() != Craft::OUT)
		return;
	_globe->centerOn(craft->getLongitude(), craft->getLatitude());
	game->popState();
}

}
