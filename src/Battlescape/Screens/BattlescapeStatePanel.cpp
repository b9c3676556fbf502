/*
 * Fills the unit panel from the selected unit and animates the buttons for the enemies it sees.
 * refreshUnitPanel copies values into the widgets, so it has to run again whenever the unit
 * changes. It empties the enemy slots first and fills them through setVisibleEnemy after vision is
 * updated; blinkVisibleEnemies then paints whichever buttons are visible.
 */
#include <algorithm>
#include <initializer_list>
#include <SDL.h>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/TileEngine.h"
#include "BattlescapeState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/SpriteSet.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "Widgets/Bar.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"

namespace Orvane
{

// The pulse goes on from one battle to the next.
int BattlescapeState::_pulseColor = 32;
// Added to the colour on each blink: 1 on the way up, -2 on the way down.
int BattlescapeState::_pulseStep = 1;

namespace
{

constexpr int FIREARM = 1;
// Added to the rank to get the badge's frame, so rank 3 uses frame 45.
constexpr int RANK_FRAME = 42;

void fill(Surface *surface, Sint16 x, Sint16 y, Uint16 w, Uint16 h, Uint8 color)
{
	SDL_Rect rect{x, y, w, h};
	// The colour is written as a raw pixel value, without blending, so 0 wipes what was there.
	SDL_FillRect(surface->getSurface(), &rect, color);
}

void clearTo0(Surface *surface)
{
	fill(surface, 0, 0, Uint16(surface->getWidth()), Uint16(surface->getHeight()), 0);
}

/// The soldier record behind a unit of the player's, searched through every base.
const Soldier *findSoldier(const Campaign *campaign, int id)
{
	if (campaign == nullptr)
		return nullptr;
	for (const Base *base : *campaign->getBases())
		for (const Soldier *soldier : *base->getSoldiers())
			if (soldier->getId() == id)
				return soldier;
	return nullptr;
}

}

void BattlescapeState::refreshUnitPanel()
{
	// Done before the early return, so no pointer to an enemy seen by the previous unit survives.
	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		_btnVisibleUnit[size_t(n)]->setVisible(false);
		_numVisibleUnit[size_t(n)]->setVisible(false);
		_visibleUnit[size_t(n)] = nullptr;
	}

	const bool show = canCommandUnit();
	for (Surface *s : std::initializer_list<Surface *>{_rank, _numTimeUnits, _numEnergy, _numHealth, _numMorale,
			 _barTimeUnits, _barEnergy, _barHealth, _barMorale, _numAmmoLeft, _numAmmoRight})
		s->setVisible(show);
	_btnLeftHandItem->setVisible(show);
	_btnRightHandItem->setVisible(show);
	if (!show)
	{
		_txtName->setText(L"");
		_btnPsi->setVisible(false);
		return;
	}

	CombatUnit *unit = _battle->getSelectedUnit();
	_txtName->setText(unit->getName(game->getLanguage(), false));

	ResourcePack *pack = game->getResourcePack();
	// Cleared even if no badge follows, or a unit without a soldier record would show the last
	// one's rank.
	clearTo0(_rank);
	const SpriteSet *baseBits = pack != nullptr ? pack->getSpriteSet("BASEBITS.PCK") : nullptr;
	if (const Soldier *soldier = findSoldier(game->getCampaign(), unit->getId()))
		if (baseBits != nullptr)
			if (Surface *badge = baseBits->getFrame(soldier->getRank() + RANK_FRAME))
			{
				badge->setX(0);
				badge->setY(0);
				badge->blit(_rank);
			}

	const UnitStats &stats = unit->getStats();
	const struct
	{
		NumberText *number;
		Bar *bar;
		int value, max;
	} readOuts[] = {{_numTimeUnits, _barTimeUnits, unit->getTU(), stats.tu},
		{_numEnergy, _barEnergy, unit->getEnergy(), stats.stamina},
		{_numHealth, _barHealth, unit->getHealth(), stats.health},
		{_numMorale, _barMorale, unit->getMorale(), 100}};
	for (const auto &r : readOuts)
	{
		// Negative values become 0 first, as -1 cast to unsigned would show as a huge number.
		r.number->setValue(unsigned(std::max(0, r.value)));
		r.bar->setMax(r.max);
		r.bar->setValue(std::max(0, r.value));
	}
	_barHealth->setValue2(std::max(0, unit->getStunlevel()));

	SpriteSet *bigObs = pack != nullptr ? pack->getSpriteSet("BIGOBS.PCK") : nullptr;
	const struct
	{
		const char *slot;
		InteractiveSurface *button;
		NumberText *ammo;
	} hands[] = {{"STR_LEFT_HAND", _btnLeftHandItem, _numAmmoLeft}, {"STR_RIGHT_HAND", _btnRightHandItem, _numAmmoRight}};
	for (const auto &h : hands)
	{
		CombatItem *item = unit->getItem(h.slot, 0, 0);
		clearTo0(h.button);
		h.ammo->setVisible(false);
		if (item == nullptr)
			continue;
		if (bigObs != nullptr)
			item->getRules()->drawHandSprite(bigObs, h.button);
		const RuleItem *rule = item->getRules();
		if (rule->getBattleType() != FIREARM)
			continue;
		CombatItem *ammo = item->getAmmoItem();
		// A counter appears for a separate clip or a weapon with its own clip size above 0. An
		// empty weapon shows 0, and a loaded clip of size -1 shows 255.
		if ((ammo != nullptr && ammo != item) || rule->getClipSize() > 0)
		{
			h.ammo->setVisible(true);
			if (ammo == nullptr)
				h.ammo->setValue(0);
			else if (ammo->getRules()->getClipSize() == -1)
				h.ammo->setValue(255);
			else
				h.ammo->setValue(unsigned(std::max(0, ammo->getAmmoQuantity())));
		}
	}

	// Vision must be updated before the list is read, or the buttons would show old sightings.
	if (TileEngine *engine = _battle->getTileEngine())
		engine->updateUnitVision(unit);
	const std::vector<CombatUnit *> &seen = unit->getVisibleUnits();
	// With twelve enemies seen, only the first ten get a button.
	for (size_t n = 0; n < seen.size() && n < size_t(VISIBLE_ENEMIES); ++n)
		setVisibleEnemy(int(n), seen[n]);

	_btnPsi->setVisible(unit->getOriginalFaction() == 1 && stats.psiSkill > 0);
}

void BattlescapeState::blinkVisibleEnemies()
{
	for (InteractiveSurface *button : _btnVisibleUnit)
	{
		if (!button->getVisible())
			continue;
		// The inner box is one pixel smaller on each side, which leaves a steady frame around the
		// pulse.
		fill(button, 0, 0, 15, 12, 15);
		fill(button, 1, 1, 13, 10, Uint8(_pulseColor));
	}
	// The colour climbs 32, 33 up to 44, then falls 42, 40 down to 32, a cycle of 18 calls.
	// Stepping by two from 42 lands exactly on 32, which the turning test needs.
	if (_pulseColor == 44)
	{
		_pulseStep = -2;
		_pulseColor = 42;
	}
	else if (_pulseColor == 32)
	{
		_pulseStep = 1;
		_pulseColor = 33;
	}
	else
		_pulseColor += _pulseStep;
}

}
