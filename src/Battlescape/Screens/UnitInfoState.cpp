/*
 * Fills a fixed sheet of eighteen rows from a battle unit and lets the player step through the
 * units or leave. The constructor creates the widgets and their fixed look once, while init()
 * writes the figures and runs again for each newly selected unit. Stepping changes the battle's
 * own selection first; showSelected() then reads it back and either refreshes the sheet or closes
 * it. The display size changed on opening is put back in onExit(), depending on where the sheet
 * was opened from.
 */
#include "UnitInfoState.h"
#include <algorithm>
#include <string>
#include <SDL.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatUnit.h"
#include "BattlescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/Ruleset.h"
#include "Widgets/Bar.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

struct RowLook
{
	const char *label;
	Uint8 color;
};

// The index is the row number that init() passes to setRow(), so both have to be reordered
// together. Row 2 is also addressed directly for the stun part of its bar.
const RowLook ROW_LOOKS[UnitInfoState::ROWS] = {{"STR_TIME_UNITS", 64}, {"STR_ENERGY", 144}, {"STR_HEALTH", 32},
	{"STR_FATAL_WOUNDS", 32}, {"STR_BRAVERY", 192}, {"STR_MORALE", 192}, {"STR_REACTIONS", 144},
	{"STR_FIRING_ACCURACY", 128}, {"STR_THROWING_ACCURACY", 96}, {"STR_MELEE_ACCURACY", 224},
	{"STR_STRENGTH", 48}, {"STR_PSIONIC_STRENGTH", 192}, {"STR_PSIONIC_SKILL", 192}, {"STR_FRONT_ARMOR_UC", 80},
	{"STR_LEFT_ARMOR_UC", 80}, {"STR_RIGHT_ARMOR_UC", 80}, {"STR_REAR_ARMOR_UC", 80}, {"STR_UNDER_ARMOR_UC", 80}};

/// The stun part of the health bar.
const Uint8 STUN_COLOR = 82;

/// An accuracy as the unit's wounds leave it; a unit without full health to measure against has none.
int woundedShare(int accuracy, int health, int fullHealth)
{
	// Multiplying first keeps the fraction: accuracy 60 at health 20 of 40 gives 1200 / 40 = 30,
	// whereas 20 / 40 alone would be 0 in whole numbers.
	return fullHealth != 0 ? accuracy * health / fullHealth : 0;
}

}

UnitInfoState::UnitInfoState(CombatUnit *unit, BattlescapeState *parent, bool fromInventory, bool mindProbe)
	: _unit(unit), _parent(parent), _fromInventory(fromInventory), _mindProbe(mindProbe)
{
	_battle = game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr;
	// The smaller base size has to be in force before the surfaces are created and centred below.
	if (Options::maximizeInfoScreens)
	{
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		if (game->getScreen() != nullptr)
			game->getScreen()->resetDisplay(false);
	}

	_bg = new Surface(320, 200, 0, 0);
	// The exit area begins at y = 20, exactly where the two step buttons end, so a click on them
	// does not fall on it.
	_exit = new InteractiveSurface(320, 180, 0, 20);
	_txtTitle = new Text(288, 17, 16, 4);
	for (int k = 0; k < ROWS; ++k)
	{
		// Rows are 9 pixels apart: the last one, row 17, starts at 38 + 153 = 191 and ends at 200,
		// the bottom of the sheet.
		_labels[static_cast<size_t>(k)] = new Text(140, 9, 8, 38 + 9 * k);
		_values[static_cast<size_t>(k)] = new Text(18, 9, 150, 38 + 9 * k);
		_bars[static_cast<size_t>(k)] = new Bar(170, 5, 170, 39 + 9 * k);
	}
	_btnPrev = new TextButton(14, 18, 2, 2);
	_btnNext = new TextButton(14, 18, 304, 2);

	setPalette("PAL_BATTLESCAPE");
	add(_bg);
	add(_exit);
	add(_txtTitle);
	for (int k = 0; k < ROWS; ++k)
	{
		add(_labels[static_cast<size_t>(k)]);
		add(_values[static_cast<size_t>(k)]);
		add(_bars[static_cast<size_t>(k)]);
	}
	add(_btnPrev);
	add(_btnNext);
	centerAllSurfaces();

	ResourcePack *pack = game->getResourcePack();
	// Without a resource pack or this picture the sheet simply keeps an empty background.
	if (Surface *border = pack != nullptr ? pack->getSurface("UNIBORD.PCK") : nullptr)
	{
		border->setX(0);
		border->setY(0);
		border->blit(_bg);
	}
	_exit->setClickHandler(InputHandler(&UnitInfoState::onExit), SDL_BUTTON_LEFT);
	_exit->setKeyPressHandler(InputHandler(&UnitInfoState::onExit), Options::keyCancel);
	_exit->setKeyPressHandler(InputHandler(&UnitInfoState::onExit), Options::keyBattleStats);

	_txtTitle->setColor(64);
	_txtTitle->setAlign(1);
	_txtTitle->setBig();
	_txtTitle->setHighContrast(true);
	Language *lang = game->getLanguage();
	for (int k = 0; k < ROWS; ++k)
	{
		Text *label = _labels[static_cast<size_t>(k)], *value = _values[static_cast<size_t>(k)];
		label->setText(lang->lookup(ROW_LOOKS[k].label));
		label->setColor(48);
		label->setHighContrast(true);
		value->setColor(144);
		value->setHighContrast(true);
		Bar *bar = _bars[static_cast<size_t>(k)];
		bar->setColor(ROW_LOOKS[k].color);
		bar->setScale(1.0);
	}
	_bars[2]->setSecondaryColor(STUN_COLOR);

	_btnPrev->setText(L"<<");
	_btnNext->setText(L">>");
	for (TextButton *button : {_btnPrev, _btnNext})
	{
		button->setColor(64);
		// A mind probe shows one unit only, so stepping is hidden here and its mouse buttons are
		// ignored in handle().
		button->setVisible(!_mindProbe);
	}
	_btnPrev->setClickHandler(InputHandler(&UnitInfoState::onPrevious), SDL_BUTTON_LEFT);
	_btnPrev->setKeyPressHandler(InputHandler(&UnitInfoState::onPrevious), Options::keyBattlePrevUnit);
	_btnNext->setClickHandler(InputHandler(&UnitInfoState::onNext), SDL_BUTTON_LEFT);
	_btnNext->setKeyPressHandler(InputHandler(&UnitInfoState::onNext), Options::keyBattleNextUnit);
}

// Writes one row. The number is shown as it is, but the bar stops at zero: a value of -3 reads
// "-3" beside an empty bar. Visibility is set on every call, because a row hidden for one unit may
// be needed for the next.
void UnitInfoState::setRow(int row, int value, int max, bool shown)
{
	const size_t k = static_cast<size_t>(row);
	_values[k]->setText(std::to_wstring(value));
	_bars[k]->setMax(max);
	_bars[k]->setValue(std::max(0, value));
	for (Surface *s : {static_cast<Surface *>(_labels[k]), static_cast<Surface *>(_values[k]),
			 static_cast<Surface *>(_bars[k])})
		s->setVisible(shown);
}

// Also called by showSelected() after a step, so everything that depends on the unit has to be
// written here and not in the constructor. Without a unit the widgets keep their contents.
void UnitInfoState::init()
{
	State::init();
	if (_unit == nullptr)
		return;
	Language *lang = game->getLanguage();
	std::wstring title;
	// Only soldiers have their rank put before the name.
	if (_unit->getType() == "SOLDIER")
		title = std::wstring(lang->lookup(_unit->getRank())) + L" ";
	title += _unit->getName(lang, BattlescapeGame::debugHandover);
	_txtTitle->setText(title);

	const UnitStats &full = _unit->getStats();
	const int health = _unit->getHealth();
	int wounds = 0;
	for (int part = 0; part < CombatUnit::BODY_PARTS; ++part)
		wounds += _unit->getFatalWounds(part);
	setRow(0, _unit->getTU(), full.tu);
	setRow(1, _unit->getEnergy(), full.stamina);
	setRow(2, health, full.health);
	// Stun is the second value of the health bar, which setRow() does not touch, so it is set
	// separately for each unit.
	_bars[2]->setValue2(std::max(0, _unit->getStunlevel()));
	// Wounds of all body parts are added up. There is no upper limit to measure them against, so
	// the sum serves as its own maximum.
	setRow(3, wounds, wounds);
	setRow(4, full.bravery, full.bravery);
	setRow(5, _unit->getMorale(), 100);
	setRow(6, full.reactions, full.reactions);
	// The three accuracies show what the present health leaves of them, while the bar's maximum
	// stays the unhurt figure.
	setRow(7, woundedShare(full.firing, health, full.health), full.firing);
	setRow(8, woundedShare(full.throwing, health, full.health), full.throwing);
	setRow(9, woundedShare(full.melee, health, full.health), full.melee);
	setRow(10, full.strength, full.strength);
	const Campaign *campaign = game->getCampaign();
	// The campaign is tested before it is asked about research, since the sheet can be shown
	// without one.
	const bool psiKnown = Options::psiStrengthEval && campaign != nullptr
		&& campaign->hasDiscoveredAll(game->getRuleset()->getPsiRequirements());
	// Strength appears for a unit that has any psionic skill, or once the option and the research
	// both reveal it; skill itself appears only from 1 upwards.
	setRow(11, full.psiStrength, full.psiStrength, full.psiSkill > 0 || psiKnown);
	setRow(12, full.psiSkill, full.psiSkill, full.psiSkill >= 1);
	const RuleArmor *armour = _unit->getArmorRule();
	// Without an armour rule the maxima are 0. Left and right share one maximum but have their own
	// current values.
	const int front = armour != nullptr ? armour->getFrontArmor() : 0;
	const int side = armour != nullptr ? armour->getSideArmor() : 0;
	const int rear = armour != nullptr ? armour->getRearArmor() : 0;
	const int under = armour != nullptr ? armour->getUnderArmor() : 0;
	setRow(13, _unit->getArmor(CombatUnit::SIDE_FRONT), front);
	setRow(14, _unit->getArmor(CombatUnit::SIDE_LEFT), side);
	setRow(15, _unit->getArmor(CombatUnit::SIDE_RIGHT), side);
	setRow(16, _unit->getArmor(CombatUnit::SIDE_REAR), rear);
	setRow(17, _unit->getArmor(CombatUnit::SIDE_UNDER), under);
}

void UnitInfoState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *e = action->getDetails();
	if (e == nullptr || e->type != SDL_MOUSEBUTTONDOWN)
		return;
	if (e->button.button == SDL_BUTTON_RIGHT)
		onExit(action);
	else if (!_mindProbe && e->button.button == 6)
		onNext(action);
	else if (!_mindProbe && e->button.button == 7)
		onPrevious(action);
}

// Opened from the inventory, the sheet leaves the display size alone; otherwise the battle's scale
// is restored before the state is popped. The event is not used, so null may be passed.
void UnitInfoState::onExit(InputEvent *)
{
	if (!_fromInventory && Options::maximizeInfoScreens)
	{
		Screen::updateScale(Options::battlescapeScale, Options::battlescapeScale, Options::baseXBattlescape,
			Options::baseYBattlescape, true);
		if (game->getScreen() != nullptr)
			game->getScreen()->resetDisplay(false);
	}
	game->popState();
}

// Relies on the selection having been changed already. With no battle or no selected unit left,
// the sheet closes rather than keep showing the old unit.
void UnitInfoState::showSelected()
{
	_unit = _battle != nullptr ? _battle->getSelectedUnit() : nullptr;
	if (_unit == nullptr)
		onExit(nullptr);
	else
		init();
}

void UnitInfoState::onPrevious(InputEvent *)
{
	// The battle screen makes the selection when there is one; without it the battle is asked
	// directly, with -1 for backwards. Either way the new selection outlasts the sheet.
	if (_parent != nullptr)
		_parent->selectPreviousUnit(false, _fromInventory);
	else if (_battle != nullptr)
		_battle->selectNextUnit(-1, false, false, true);
	showSelected();
}

void UnitInfoState::onNext(InputEvent *)
{
	if (_parent != nullptr)
		_parent->selectNextUnit(false, false, _fromInventory);
	else if (_battle != nullptr)
		_battle->selectNextUnit(1, false, false, true);
	showSelected();
}

}
