/*
 * Plays out an impact in two phases: start() works out power and kind of hit and fills the
 * screen's sprite list, and tick() runs the sprites until the list is empty and then calls
 * explode(), which applies the damage. The fields start() sets (_power, _areaOfEffect,
 * _pistolWhip, _hit) steer explode(), so start() has to come first. An item, a terrain tile or a
 * dying unit can be the source, tested in that order. A tile left waiting to detonate is queued at
 * the front as a new state.
 */
#include "ExplosionBState.h"
#include <algorithm>
#include <list>
#include "BattleScreen.h"
#include "Battlefield.h"
#include "BattlescapeGame.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapExplosion.h"
#include "MapTile.h"
#include "TileEngine.h"
#include "Engine/RNG.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;
const int SPECAB_EXPLODES = 1, SPECAB_RESPAWNS = 3;

// Silent for sound -1 and while the playSound hook is unset.
void playSound(int sound)
{
	if (sound != -1 && BattlescapeGame::links.playSound)
		BattlescapeGame::links.playSound(sound);
}

}

ExplosionBState::ExplosionBState(BattlescapeGame *parent, const Position &centre, CombatItem *item, CombatUnit *unit,
	MapTile *tile, bool lowerWeapon)
	: BattleState(parent, UnitAction()), _unit(unit), _centre(centre), _item(item), _tile(tile), _lowerWeapon(lowerWeapon)
{
}

MapTile *ExplosionBState::centreTile() const
{
	// Tested before dividing because integer division rounds towards zero: x = -5 would give cell
	// 0 instead of none. The voxel (40, 24, 30) lies in cell (2, 1, 1).
	if (_centre.x < 0 || _centre.y < 0 || _centre.z < 0)
		return nullptr;
	return _parent->getBattle()->tileAt(Position(_centre.x / CELL, _centre.y / CELL, _centre.z / LEVEL));
}

void ExplosionBState::deathBlast(int &power, int &radius) const
{
	// Set first, so that each early return below leaves usable values, 120 and 6.
	power = DEFAULT_POWER;
	radius = DEFAULT_RADIUS;
	if (_unit == nullptr || _unit->getSpecab() != SPECAB_EXPLODES || _unit->getArmorRule() == nullptr)
		return;
	const Ruleset *rules = _parent->getRules();
	const RuleItem *wreck = rules != nullptr ? rules->getItem(_unit->getArmorRule()->getCorpseGeo()) : nullptr;
	// A wreck the rules do not know blasts like any other unit.
	if (wreck == nullptr)
		return;
	power = wreck->getPower();
	radius = wreck->getExplosionRadius();
}

void ExplosionBState::start()
{
	BattleScreen *screen = _parent->getScreen();
	const RuleItem *rule = _item != nullptr ? _item->getRules() : nullptr;
	if (rule != nullptr)
	{
		const int type = rule->getBattleType();
		_power = rule->getPower();
		// Noted now because explode() clears the current action before it chooses the damage type.
		_pistolWhip = type != BT_MELEE && _parent->getCurrentAction().type == UnitAction::HIT_MELEE;
		if (_pistolWhip)
			_power = rule->getMeleePower();
		// Added after the choice of power, so strength raises the melee power of a pistol whip
		// too.
		if (rule->isStrengthApplied() && _unit != nullptr)
			_power += _unit->getStats().strength;
		// A psi amp's attack is resolved by its command; its impact is never an area.
		_areaOfEffect = type != BT_MELEE && type != BT_PSI_AMP && rule->getExplosionRadius() != 0 && !_pistolWhip;
	}
	else
	{
		if (_tile != nullptr)
			_power = _tile->getExplosive();
		else
		{
			int radius = 0;
			deathBlast(_power, radius);
		}
		_areaOfEffect = true;
	}

	MapTile *tile = centreTile();
	if (_areaOfEffect)
	{
		// Nothing to blast: the state ends without sprites, damage or a casualty check.
		if (_power <= 0)
		{
			_parent->popState();
			return;
		}
		std::list<MapExplosion *> &sprites = screen->getExplosions();
		// Power 120 gives 24 sprites in groups of 4: numbers 0 to 4 start at frame 0, 5 to 8 at
		// -1, and the last, 21 to 23, at -5. Below power 5 there are no sprites, and the first
		// tick goes straight to explode() if the list is empty.
		const int count = _power / 5, spacing = std::max(1, count / 5);
		int frame = 0;
		for (int k = 0; k < count; ++k)
		{
			const int dx = RNG::generate(-_power / 2, _power / 2);
			const int dy = RNG::generate(-_power / 2, _power / 2);
			sprites.push_back(new MapExplosion(Position(_centre.x + dx, _centre.y + dy, _centre.z), frame, true, false));
			// Later sprites appear later, a group of them a frame.
			if (k > 0 && k % spacing == 0)
				--frame;
		}
		screen->setStateInterval(50);
		playSound(_power > 80 ? SOUND_LARGE_BLAST : SOUND_SMALL_BLAST);
		if (tile != nullptr)
			screen->centerOnPosition(tile->getPosition(), false);
		return;
	}

	// A single hit: an item made it.
	screen->setStateInterval(unsigned(std::max(1, (5 - rule->getExplosionSpeed()) * 10)));
	_hit = _pistolWhip || rule->getBattleType() == BT_MELEE || rule->getBattleType() == BT_PSI_AMP;
	playSound(rule->getHitSound());
	const int frame = _hit ? rule->getMeleeAnimation() : rule->getHitAnimation();
	screen->getExplosions().push_back(new MapExplosion(_centre, frame, false, _hit));
	if (tile != nullptr)
	{
		const int levels = _parent->getBattle()->getHeight();
		// The centre may lie above the top level: z = 100 is level 4, shown as 3 on a map of 4
		// levels.
		screen->setViewLevel(std::clamp(_centre.z / LEVEL, 0, std::max(0, levels - 1)));
		screen->drawMap();
		if (_hit && _parent->getBattle()->getSide() == Battlefield::SIDE_HOSTILE && tile->getUnit() != nullptr
			&& tile->getUnit()->getFaction() == CombatUnit::FACTION_PLAYER)
			screen->centerOnPosition(tile->getPosition(), true);
	}
}

void ExplosionBState::tick()
{
	std::list<MapExplosion *> &sprites = _parent->getScreen()->getExplosions();
	// The list holds plain pointers, so a finished sprite is deleted here before its entry is
	// erased.
	for (auto it = sprites.begin(); it != sprites.end();)
	{
		if (!(*it)->animate())
		{
			++it;
			continue;
		}
		delete *it;
		it = sprites.erase(it);
		if (sprites.empty())
			break;
	}
	if (sprites.empty())
		explode();
}

void ExplosionBState::standDown(CombatUnit *unit) const
{
	if (unit == nullptr || unit->isOutOfPlay())
		return;
	unit->setStatus(CombatUnit::STATUS_STANDING);
	unit->setCacheInvalid(true);
}

void ExplosionBState::explode()
{
	Battlefield *battle = _parent->getBattle();
	BattleScreen *screen = _parent->getScreen();
	TileEngine *engine = battle->getTileEngine();
	const RuleItem *rule = _item != nullptr ? _item->getRules() : nullptr;
	// A psi amp's impact only shows: its command has already dealt with the target.
	const bool psi = rule != nullptr && rule->getBattleType() == BT_PSI_AMP;
	MapTile *tile = centreTile();

	if (_hit)
	{
		// The strike is over: nothing is left to aim, and the striker stands again.
		UnitAction &current = _parent->getCurrentAction();
		// The accuracy below is therefore asked for HIT_MELEE by name, not through the current
		// action.
		current.type = UnitAction::NONE;
		current.choosingTarget = false;
		standDown(_unit);
		if (psi)
		{
			screen->cacheUnits();
			_parent->popState();
			return;
		}
		// Accuracy 70 hits on rolls 0 to 69. Without a unit it is 0, which no roll can beat, so
		// the blow misses. A miss leaves without damage or a casualty check.
		const int accuracy = _unit != nullptr ? _unit->getFiringAccuracy(UnitAction::HIT_MELEE, _item) : 0;
		if (RNG::generate(0, 99) >= accuracy)
		{
			screen->cacheUnits();
			_parent->popState();
			return;
		}
		CombatUnit *victim = tile != nullptr ? tile->getUnit() : nullptr;
		// Original factions count, so striking a mind-controlled soldier of one's own earns
		// nothing.
		if (victim != nullptr && victim->getOriginalFaction() == CombatUnit::FACTION_HOSTILE && _unit != nullptr
			&& _unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
			_unit->addMeleeExp();
		if (rule != nullptr)
			playSound(rule->getMeleeHitSound());
	}

	bool terrain = false;
	if (rule != nullptr && !psi)
	{
		// The previous owner then also stands for the unit in the casualty check and in
		// standDown() below.
		if (_unit == nullptr)
			_unit = _item->getPreviousOwner();
		if (engine != nullptr)
		{
			if (_areaOfEffect)
				engine->castExplosion(_centre, _power, rule->getDamageType(), rule->getExplosionRadius(), _unit);
			else
			{
				CombatUnit *victim = engine->applyHit(_centre, _power,
					_pistolWhip ? TileEngine::DT_STUN : rule->getDamageType(), _unit);
				const std::string zombie = rule->getZombieUnit();
				if (!zombie.empty() && victim != nullptr && victim->getArmorRule() != nullptr
					&& victim->getArmorRule()->getSize() == 1 && victim->getSpawnUnit().empty()
					&& victim->getOriginalFaction() != CombatUnit::FACTION_HOSTILE)
				{
					// It rises as that unit when it goes down.
					victim->setSpecab(SPECAB_RESPAWNS);
					victim->setSpawnUnit(zombie);
				}
			}
		}
	}
	else if (rule == nullptr && _tile != nullptr)
	{
		// Terrain blasts reach a tenth of their power: 60 gives radius 6.
		if (engine != nullptr)
			engine->castExplosion(_centre, _power, TileEngine::DT_HIGH_EXPLOSIVE, _power / 10, nullptr);
		terrain = true;
	}
	else if (rule == nullptr)
	{
		int power = 0, radius = 0;
		deathBlast(power, radius);
		if (engine != nullptr)
			engine->castExplosion(_centre, _power, TileEngine::DT_HIGH_EXPLOSIVE, radius, nullptr);
		terrain = true;
	}

	_parent->checkCasualties(_item, _unit, false, terrain);
	if (_lowerWeapon)
		standDown(_unit);
	screen->cacheUnits();
	// The code below still reads _parent, _unit and _item, so this object must outlive the pop.
	_parent->popState();

	// Chained terrain explosions go off one after another, before anything else queued.
	MapTile *pending = engine != nullptr ? engine->findPendingDetonation() : nullptr;
	if (pending != nullptr)
	{
		// Aims at the middle of the cell, on its floor: cell (3, 2, 1) gives voxel (56, 40, 24).
		// With no item, the new state takes its power from the pending tile.
		const Position &p = pending->getPosition();
		_parent->queueFront(
			new ExplosionBState(_parent, Position(CELL * p.x + 8, CELL * p.y + 8, LEVEL * p.z), nullptr, _unit, pending));
	}

	if (rule != nullptr && (rule->getBattleType() == BT_GRENADE || rule->getBattleType() == BT_PROXIMITY))
	{
		// Only while still in play: a grenade the end of the turn set off has already gone.
		std::vector<CombatItem *> &items = battle->getItems();
		const int id = _item->getId();
		auto found = std::find_if(items.begin(), items.end(), [id](const CombatItem *i) { return i->getId() == id; });
		if (found != items.end())
			battle->discardItem(*found);
	}
}

}
