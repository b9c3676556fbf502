/*
 * Lets one unit use a medi-kit on a target, with one click method for each of the three uses. A
 * click passes through spendUse first, which wants a charge and takes the time units; the method
 * then changes the patient, lowers the kit's count and has update show it. The view keeps the
 * selected body part, which healing reads and then moves on. The constructor maximizes the display
 * and onEndClick restores it, so every way of closing goes through onEndClick.
 */
#include "MedikitState.h"
#include <algorithm>
#include <string>
#include "InfoScreens.h"
#include "MedikitButton.h"
#include "MedikitTitle.h"
#include "MedikitTxt.h"
#include "MedikitView.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/UnitAction.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

MedikitState::MedikitState(CombatUnit *target, UnitAction *action)
	: _target(target), _unit(action->actor), _item(action->weapon), _action(action)
{
	InfoScreens::maximize();
	_bg = new Surface(320, 200, 0, 0);
	Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->getBattle() != nullptr)
		campaign->getBattle()->applyPalette(this);
	if (InfoScreens::leavesBattleVisible())
	{
		// The battle stays in sight around the kit, so the state is not full screen. The middle is
		// filled before the border picture is drawn over it.
		_fullScreen = false;
		SDL_Rect middle = {67, 44, 190, 100};
		SDL_FillRect(_bg->getSurface(), &middle, 255);
	}

	const Language *lang = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	// The view writes into these two texts, so they are made before it.
	_partTxt = new Text(62, 9, 82, 120);
	_woundTxt = new Text(14, 9, 145, 120);
	_view = new MedikitView(pack != nullptr ? pack->getSpriteSet("MEDIBITS.DAT") : nullptr, _target, _partTxt, _woundTxt);
	_endButton = new InteractiveSurface(20, 20, 220, 140);
	_painKillerTitle = new MedikitTitle(37, lang->lookup("STR_PAIN_KILLER"));
	_stimulantTitle = new MedikitTitle(73, lang->lookup("STR_STIMULANT"));
	_healTitle = new MedikitTitle(109, lang->lookup("STR_HEAL"));
	_healButton = new MedikitButton(120);
	_stimulantButton = new MedikitButton(84);
	_painKillerButton = new MedikitButton(48);
	_painKillerTxt = new MedikitTxt(52);
	_stimulantTxt = new MedikitTxt(88);
	_healTxt = new MedikitTxt(124);
	for (Surface *s : std::initializer_list<Surface *>{_bg, _view, _endButton, _painKillerTitle, _stimulantTitle,
			 _healTitle, _healButton, _stimulantButton, _painKillerButton, _painKillerTxt, _stimulantTxt, _healTxt,
			 _partTxt, _woundTxt})
		add(s);
	centerAllSurfaces();

	InfoScreens::drawPicture("MEDIBORD.PCK", _bg);
	for (MedikitTxt *t : {_painKillerTxt, _stimulantTxt, _healTxt})
		t->setBig();
	for (Text *t : {_partTxt, _woundTxt})
	{
		t->setColor(32);
		t->setHighContrast(true);
	}
	_endButton->setClickHandler(InputHandler(&MedikitState::onEndClick), SDL_BUTTON_LEFT);
	_endButton->setKeyPressHandler(InputHandler(&MedikitState::onEndClick), Options::keyCancel);
	_healButton->setClickHandler(InputHandler(&MedikitState::onHealClick), SDL_BUTTON_LEFT);
	_stimulantButton->setClickHandler(InputHandler(&MedikitState::onStimulantClick), SDL_BUTTON_LEFT);
	_painKillerButton->setClickHandler(InputHandler(&MedikitState::onPainKillerClick), SDL_BUTTON_LEFT);
	update();
	// The view's constructor only selects a part; this first draw also writes that part's name and
	// wound count.
	_view->draw();
}

void MedikitState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *ev = action->getDetails();
	// State::handle may already have closed this screen, so the press counts only while it is
	// still on top; otherwise it would pop another state.
	if (ev->type == SDL_MOUSEBUTTONDOWN && ev->button.button == SDL_BUTTON_RIGHT && !game->getStates().empty()
		&& game->getStates().back() == this)
		onEndClick(nullptr);
}

void MedikitState::onEndClick(InputEvent *)
{
	InfoScreens::restore();
	game->popState();
}

bool MedikitState::spendUse(int charges)
{
	// Without a charge nothing happens: no time units are taken, no message is set and the screen
	// stays open.
	if (charges <= 0)
		return false;
	const int cost = _item->getRules()->getTUUse();
	if (!_unit->spendTU(cost))
	{
		// The message goes back in the action, as this screen closes at once. Callers must return
		// on false without touching the patient or the kit.
		_action->resultMessage = "STR_NOT_ENOUGH_TIME_UNITS";
		onEndClick(nullptr);
		return false;
	}
	return true;
}

bool MedikitState::patientWakes() const
{
	return _target->getStatus() == CombatUnit::STATUS_UNCONSCIOUS && _target->getStunlevel() < _target->getHealth()
		&& _target->getHealth() > 0;
}

void MedikitState::onHealClick(InputEvent *)
{
	if (!spendUse(_item->getHealQuantity()))
		return;
	const RuleItem *rule = _item->getRules();
	const int part = _view->getSelectedPart();
	const int wounds = _target->getFatalWounds(part);
	// A part without wounds gains nothing, yet the charge and the time units are still spent.
	if (wounds != 0)
	{
		// Both results are limited: 2 wounds with a recovery of 3 leave 0, and health 28 of 30
		// with a recovery of 3 stops at 30.
		_target->setFatalWounds(part, std::max(0, wounds - rule->getWoundRecovery()));
		_target->setHealth(std::min(_target->getStats().health, _target->getHealth() + rule->getHealthRecovery()));
	}
	_item->setHealQuantity(_item->getHealQuantity() - 1);
	// Must follow the change of wounds: the selection jumps to the first part still wounded, even
	// if the treated one is not yet healed.
	_view->autoSelectPart();
	_view->draw();
	update();
	// A waking patient gets no time units. The screen stays open, unlike after a stimulant, so
	// healing can go on.
	if (patientWakes())
		_target->setTU(0);
}

void MedikitState::onStimulantClick(InputEvent *)
{
	if (!spendUse(_item->getStimulantQuantity()))
		return;
	const RuleItem *rule = _item->getRules();
	_target->setEnergy(std::min(_target->getStats().stamina, _target->getEnergy() + rule->getEnergyRecovery()));
	// With health 20, stun 25 and a recovery of 4, the first dose leaves 21 and the patient sleeps
	// on; the second leaves 17, below 20, and it wakes.
	_target->setStunlevel(std::max(0, _target->getStunlevel() - rule->getStunRecovery()));
	_item->setStimulantQuantity(_item->getStimulantQuantity() - 1);
	update();
	if (patientWakes())
	{
		_target->setTU(0);
		onEndClick(nullptr);
	}
}

void MedikitState::onPainKillerClick(InputEvent *)
{
	if (!spendUse(_item->getPainKillerQuantity()))
		return;
	_target->applyPainKiller();
	_item->setPainKillerQuantity(_item->getPainKillerQuantity() - 1);
	update();
}

void MedikitState::update()
{
	_painKillerTxt->setText(std::to_wstring(_item->getPainKillerQuantity()));
	_stimulantTxt->setText(std::to_wstring(_item->getStimulantQuantity()));
	_healTxt->setText(std::to_wstring(_item->getHealQuantity()));
}

}
