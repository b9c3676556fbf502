/*
 * Shows a craft's condition and takes one decision about where it goes next. The constructor fills
 * in the texts, with statusOf choosing the status line, and a waypoint changes the last button
 * from cancelling to flying to that point. The four handlers go through decide, which closes the
 * screen and lets one decision pass. This screen owns the waypoint until onCancel gives it to the
 * campaign; the other handlers, or the destructor if none ran, delete it.
 */
#include "GeoscapeCraftState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "SelectDestinationState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239, BUTTON_COLOR = 133, STATUS_COLOR = 138;

}

GeoscapeCraftState::GeoscapeCraftState(Craft *craft, Globe *globe, Waypoint *waypoint)
	: GeoscapeNoticeState(nullptr, 4), _craft(craft), _globe(globe), _waypoint(waypoint)
{
	addWindow(240, 184, 8, 8, POPUP_BOTH, COLOR, "BACK12.SCR");
	_btnReturn = addButton(192, 12, 32, 124, BUTTON_COLOR, "STR_RETURN_TO_BASE");
	_btnTarget = addButton(192, 12, 32, 140, BUTTON_COLOR, "STR_SELECT_NEW_TARGET");
	_btnPatrol = addButton(192, 12, 32, 156, BUTTON_COLOR, "STR_PATROL");
	// One button and one handler serve both cases, so the label must follow the same test on the
	// waypoint that onCancel makes.
	_btnCancel = addButton(192, 12, 32, 172, BUTTON_COLOR,
		waypoint != nullptr ? "STR_GO_TO_LAST_KNOWN_UFO_POSITION" : "STR_CANCEL_UC");
	Text *title = addText(210, 17, 32, 20, COLOR);
	_txtStatus = addText(210, 17, 32, 36, COLOR);
	// The rows below the speed sit a pixel lower, clear of its descenders.
	Text *base = addText(210, 9, 32, 52, COLOR);
	Text *speed = addText(210, 9, 32, 60, COLOR);
	Text *maxSpeed = addText(130, 9, 32, 68, COLOR);
	Text *altitude = addText(130, 9, 32, 77, COLOR);
	Text *fuel = addText(130, 9, 32, 85, COLOR);
	Text *damage = addText(80, 9, 164, 85, COLOR);
	_txtW1Name = addText(130, 9, 32, 93, COLOR);
	_txtW1Ammo = addText(80, 9, 164, 93, COLOR);
	_txtW2Name = addText(130, 9, 32, 101, COLOR);
	_txtW2Ammo = addText(80, 9, 164, 101, COLOR);
	_txtRedirect = addText(230, 14, 13, 110, COLOR);
	_txtSoldier = addText(60, 9, 164, 68, COLOR);
	_txtHwp = addText(80, 9, 164, 77, COLOR);
	centerAllSurfaces();

	_btnReturn->setClickHandler(InputHandler(&GeoscapeCraftState::onReturn), SDL_BUTTON_LEFT);
	_btnTarget->setClickHandler(InputHandler(&GeoscapeCraftState::onSelectTarget), SDL_BUTTON_LEFT);
	_btnPatrol->setClickHandler(InputHandler(&GeoscapeCraftState::onPatrol), SDL_BUTTON_LEFT);
	_btnCancel->setClickHandler(InputHandler(&GeoscapeCraftState::onCancel), SDL_BUTTON_LEFT);
	// With a waypoint this key gives an order too: it sends the craft to that point.
	_btnCancel->setKeyPressHandler(InputHandler(&GeoscapeCraftState::onCancel), Options::keyCancel);
	// Short of fuel or done, the craft is going home whatever it is told.
	const bool ordersOpen = !craft->getLowFuel() && !craft->getMissionComplete();
	// Cancel is left visible when these three are hidden, so the screen can still be closed.
	_btnReturn->setVisible(ordersOpen);
	_btnTarget->setVisible(ordersOpen);
	_btnPatrol->setVisible(ordersOpen);

	const Language *lang = game->getLanguage();
	const RuleCraft *rule = craft->getRules();
	title->setBig();
	title->setText(craft->getName(lang));

	const auto status = statusOf(*craft, waypoint, lang);
	TranslatedText statusText = lang->lookup(status.first);
	// An empty second value means that the status takes no argument. The finished status is itself
	// the argument of the line shown below.
	if (!status.second.empty())
		statusText = statusText.withArg(status.second);
	_txtStatus->setSecondaryColor(STATUS_COLOR);
	_txtStatus->setWordWrap(true);
	_txtStatus->setText(lang->lookup("STR_STATUS_").withArg(statusText));

	for (Text *text : {base, speed, maxSpeed, altitude, fuel, damage, _txtW1Name, _txtW1Ammo, _txtW2Name, _txtW2Ammo,
			 _txtSoldier, _txtHwp})
		text->setSecondaryColor(BUTTON_COLOR);
	base->setText(lang->lookup("STR_BASE_UC").withArg(craft->getBase() != nullptr ? craft->getBase()->getName() : L""));
	speed->setText(lang->lookup("STR_SPEED_").withArg(Text::formatNumber(craft->getSpeed())));
	maxSpeed->setText(lang->lookup("STR_MAXIMUM_SPEED_UC").withArg(Text::formatNumber(rule->getSpeedMax())));
	altitude->setText(lang->lookup("STR_ALTITUDE_").withArg(lang->lookup(craft->getAltitude())));
	fuel->setText(lang->lookup("STR_FUEL").withArg(Text::formatPercentage(craft->getFuelPercentage())));
	damage->setText(lang->lookup("STR_DAMAGE_UC_").withArg(Text::formatPercentage(craft->getDamagePercentage())));

	const std::vector<CraftWeapon *> &weapons = *craft->getWeapons();
	// Ties a weapon slot's label to its two texts, so one loop can fill both slots.
	struct Slot
	{
		const char *label;
		Text *name, *rounds;
	};
	const Slot slots[] = {{"STR_WEAPON_ONE", _txtW1Name, _txtW1Ammo}, {"STR_WEAPON_TWO", _txtW2Name, _txtW2Ammo}};
	for (size_t i = 0; i < 2; ++i)
	{
		// A slot counts as filled if the craft type has it, the list reaches it and its entry is
		// not null. A type with one slot fails 1 > 1 at i = 1, so the second slot shows none
		// whatever the list holds.
		const CraftWeapon *weapon =
			rule->getWeapons() > static_cast<int>(i) && i < weapons.size() ? weapons[i] : nullptr;
		const Slot &slot = slots[i];
		slot.name->setText(lang->lookup(slot.label)
				.withArg(lang->lookup(weapon != nullptr ? weapon->getRules()->getType() : "STR_NONE_UC")));
		if (weapon != nullptr)
			slot.rounds->setText(lang->lookup("STR_ROUNDS_").withArg(weapon->getAmmo()));
		// An empty slot's rounds are hidden, as no text was set for them.
		slot.rounds->setVisible(weapon != nullptr);
	}

	_txtRedirect->setBig();
	_txtRedirect->setAlign(1);
	_txtRedirect->setText(lang->lookup("STR_REDIRECT_CRAFT"));
	_txtRedirect->setVisible(waypoint != nullptr);

	// The \x01 switches to the second colour, so the number stands out from its label.
	_txtSoldier->setText(lang->lookup("STR_SOLDIERS_UC").text() + L">\x01" + std::to_wstring(craft->getNumSoldiers()));
	// Shown by what the craft type can carry and not by its load: a troop craft with nobody aboard
	// shows 0. The vehicles below follow the same rule.
	_txtSoldier->setVisible(rule->getSoldiers() > 0);
	_txtHwp->setText(lang->lookup("STR_HWPS").text() + L">\x01" + std::to_wstring(craft->getVehicles()->size()));
	_txtHwp->setVisible(rule->getVehicles() > 0);
}

GeoscapeCraftState::~GeoscapeCraftState()
{
	// Covers a screen closed without a decision; the handlers leave null here, so nothing is
	// deleted twice.
	delete _waypoint;
}

// Gives a text id and the argument to put into it. The first test that holds wins, so their order
// matters.
std::pair<std::string, std::wstring> GeoscapeCraftState::statusOf(const Craft &craft, const Waypoint *waypoint,
	const Language *language)
{
	// The waypoint's id stands as the UFO's number here; onCancel replaces it with a waypoint
	// number later, when this text is already made.
	if (waypoint != nullptr)
		return {"STR_INTERCEPTING_UFO", std::to_wstring(waypoint->getId())};
	// Tested before the destination, or a craft heading home for lack of fuel would be reported as
	// merely returning to its base.
	if (craft.getLowFuel())
		return {"STR_LOW_FUEL_RETURNING_TO_BASE", L""};
	if (craft.getMissionComplete())
		return {"STR_MISSION_COMPLETE_RETURNING_TO_BASE", L""};
	const Target *destination = craft.getDestination();
	// No destination means patrolling, which is how onPatrol gives that order; past this test the
	// pointer can be used.
	if (destination == nullptr)
		return {"STR_PATROLLING", L""};
	if (destination == craft.getBase())
		return {"STR_RETURNING_TO_BASE", L""};
	if (const auto *ufo = dynamic_cast<const Ufo *>(destination))
	{
		// The dogfight comes before the flying test, so a UFO being tailed is reported without its
		// number.
		if (craft.isInDogfight())
			return {"STR_TAILING_UFO", L""};
		if (ufo->getStatus() == Ufo::FLYING)
			return {"STR_INTERCEPTING_UFO", std::to_wstring(ufo->getId())};
	}
	// Also reached by a UFO that is not flying and not in a dogfight, which is then given by name
	// like other targets.
	return {"STR_DESTINATION_UC_", destination->getName(language)};
}

// True for the first caller alone. It pops before the caller acts, so a screen that a handler
// pushes lands on what was below this one. The handlers still use members afterwards and so need
// the object to outlive the pop.
bool GeoscapeCraftState::decide()
{
	if (_decided)
		return false;
	_decided = true;
	game->popState();
	return true;
}

void GeoscapeCraftState::onReturn(InputEvent *)
{
	if (!decide())
		return;
	_craft->setDestination(_craft->getBase());
	delete _waypoint;
	_waypoint = nullptr;
}

void GeoscapeCraftState::onSelectTarget(InputEvent *)
{
	if (!decide())
		return;
	game->pushState(new SelectDestinationState(_craft, _globe));
	delete _waypoint;
	_waypoint = nullptr;
}

void GeoscapeCraftState::onPatrol(InputEvent *)
{
	if (!decide())
		return;
	_craft->setDestination(nullptr);
	delete _waypoint;
	_waypoint = nullptr;
}

void GeoscapeCraftState::onCancel(InputEvent *)
{
	if (!decide())
		return;
	if (_waypoint != nullptr)
	{
		Campaign &campaign = *game->getCampaign();
		// The number is taken just now, so a waypoint the player turns down uses none up.
		_waypoint->setId(campaign.takeNextId("STR_WAYPOINT"));
		campaign.getWaypoints()->push_back(_waypoint);
		_craft->setDestination(_waypoint);
		// Given away: the destructor must not delete what the craft is flying to.
		_waypoint = nullptr;
	}
}

}
