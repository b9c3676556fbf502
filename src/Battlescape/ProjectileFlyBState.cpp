/*
 * Carries one unit action, a shot, throw, melee blow or psi attack, through the controller's queue
 * of states. Starting it checks the action, picks the voxel to aim at and launches a projectile;
 * each tick then moves that projectile on, and its end is turned into a dropped item, a further
 * missile leg or a hit. Whether a projectile exists decides what a tick does: without one it fires
 * the next shot of a burst or closes the action. Blasts are mostly queued in front of this state,
 * so they play out before the next shot. The screen holds the same projectile pointer, which must
 * be cleared there before the object is deleted.
 */
#include "ProjectileFlyBState.h"
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include "AlienBAIState.h"
#include "BattleScreen.h"
#include "Battlefield.h"
#include "BattlescapeGame.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "ExplosionBState.h"
#include "MapExplosion.h"
#include "MapTile.h"
#include "Pathfinding.h"
#include "Projectile.h"
#include "TileEngine.h"
#include "Engine/Options.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"

namespace Orvane
{

namespace
{

const int CELL = 16, LEVEL = 24;
const int BT_MELEE = 3, BT_GRENADE = 4;
const int SPECAB_BURNS = 2;
/// The power of the fire a burning unit's shot starts at its target.
const int SHOT_FIRE_POWER = 15;
const int MOVE_FLYING = 1;
// An origin voxel equal to this means none was given, and the shot then starts from the actor at
// the origin cell.
const Position NO_VOXEL(-1, -1, -1);

void playSound(int sound)
{
	if (sound != -1 && BattlescapeGame::links.playSound)
		BattlescapeGame::links.playSound(sound);
}

bool ctrlHeld()
{
	// The mask covers the left and the right key, so either one counts.
	return (SDL_GetModState() & KMOD_CTRL) != 0;
}

int battleTypeOf(const CombatItem *item)
{
	// A missing item or rule reads as 0, which matches neither constant above, so callers can ask
	// without checking first.
	return item != nullptr && item->getRules() != nullptr ? item->getRules()->getBattleType() : 0;
}

// Cell (2, 3, 1) with z 12 gives voxel (40, 56, 36); z counts from the bottom of the level.
Position cellMiddle(const Position &t, int z)
{
	return Position(CELL * t.x + 8, CELL * t.y + 8, LEVEL * t.z + z);
}

}

// May stay empty; projectiles are then built without a pack and a thrown item gets no sprite.
std::function<const ResourcePack *()> ProjectileFlyBState::resources;

ProjectileFlyBState::ProjectileFlyBState(BattlescapeGame *parent, const UnitAction &action, const Position &origin)
	: BattleState(parent, action), _origin(origin)
{
}

// Without an actor the origin is merely a placeholder, as start drops such an action before it is
// used.
ProjectileFlyBState::ProjectileFlyBState(BattlescapeGame *parent, const UnitAction &action)
	: BattleState(parent, action), _origin(action.actor != nullptr ? action.actor->getPosition() : Position())
{
}

ProjectileFlyBState::~ProjectileFlyBState()
{
	// The controller deletes finished states only, so the view no longer draws a projectile
	// left here; one that still flies goes with the controller and its screen.
	delete _projectile;
}

// Popping does not leave the calling function, so the code that refuses an action has to return
// after this, or the action would go on.
void ProjectileFlyBState::fail(const char *key)
{
	_action.resultMessage = key;
	_parent->popState();
}

void ProjectileFlyBState::start()
{
	if (_started)
	{
		// Back at the front after what ran before it: a shooter gone down fires no more.
		if (_unit != nullptr && _unit->isOutOfPlay())
			_parent->popState();
		return;
	}
	// Set before the checks, so that a later call cannot launch the action a second time.
	_started = true;
	_thrownItem = nullptr;

	Battlefield *battle = _parent->getBattle();
	TileEngine *engine = battle->getTileEngine();
	CombatItem *weapon = _action.weapon;
	CombatUnit *actor = _action.actor;
	MapTile *target = battle->tileAt(_action.target);
	if (weapon == nullptr || weapon->getRules() == nullptr || target == nullptr || actor == nullptr || engine == nullptr)
	{
		_parent->popState();
		return;
	}
	_unit = actor;
	// Kept for the whole state, because the last round takes the clip off the weapon while its hit
	// is still to be worked out from it.
	_ammo = weapon->getAmmoItem();
	// A shooter gone down since the shot was queued ends it at once, without a word.
	if (_unit->isOutOfPlay() || _unit->getHealth() == 0 || _unit->getHealth() < _unit->getStunlevel())
	{
		_parent->popState();
		return;
	}
	// The time is compared here, not taken. The check is skipped while panicking player units are
	// still being dealt with.
	if (_parent->getPlayerPanicDone() && _action.type != 8 && _action.type != UnitAction::HIT_MELEE
		&& actor->getTU() < _action.tuCost)
	{
		fail("STR_NOT_ENOUGH_TIME_UNITS");
		return;
	}

	// A reaction shot goes only at the unit that moved, while it is still up; reaction fire
	// paid for it, so a shot not taken is given back.
	if (_unit->getFaction() != battle->getSide())
	{
		const CombatUnit *moved = target->getUnit();
		if (_ammo == nullptr || moved == nullptr || moved->isOutOfPlay() || moved != battle->getSelectedUnit())
		{
			_unit->setTU(_unit->getTU() + _unit->getActionTUs(_action.type, weapon));
			_parent->popState();
			return;
		}
	}

	const RuleItem *rule = weapon->getRules();
	// The order of these two matters: an auto shot with a melee weapon that has no auto accuracy
	// becomes a snap shot first and then a melee blow.
	if (_action.type == UnitAction::AUTO_SHOT && rule->getAccuracyAuto() == 0)
		_action.type = UnitAction::SNAP_SHOT;
	if (_action.type == UnitAction::SNAP_SHOT && rule->getBattleType() == BT_MELEE)
		_action.type = UnitAction::HIT_MELEE;

	switch (_action.type)
	{
	case UnitAction::THROW:
	{
		const Position originVoxel = engine->shotOriginVoxel(_action, nullptr);
		if (!isThrowInRange(_action, originVoxel, target))
		{
			fail("STR_OUT_OF_RANGE");
			return;
		}
		// Onto a full-height object the item lands on the level above.
		if (target->surfaceLevel() == -24 && battle->tileAt(_action.target + Position(0, 0, 1)) != nullptr)
		{
			// The action's own target has to move, since aimVoxel and the throw's arc both start
			// from it; the tile is fetched again to match.
			++_action.target.z;
			target = battle->tileAt(_action.target);
		}
		_thrownItem = weapon;
		break;
	}
	case UnitAction::AUTO_SHOT:
	case UnitAction::SNAP_SHOT:
	case UnitAction::AIMED_SHOT:
	case UnitAction::LAUNCH_MISSILE:
		if (_ammo == nullptr)
		{
			fail("STR_NO_AMMUNITION_LOADED");
			return;
		}
		if (_ammo->getAmmoQuantity() == 0)
		{
			fail("STR_NO_ROUNDS_LEFT");
			return;
		}
		// The limit itself is still in range: with a maximum of 20, a distance of 20 passes and 21
		// is refused.
		if (TileEngine::tileDistance(_unit->getPosition(), _action.target) > rule->getMaxRange())
		{
			fail("STR_OUT_OF_RANGE");
			return;
		}
		break;
	case UnitAction::HIT_MELEE:
	{
		// The search writes into a copy, so the action keeps its target when nobody is found. A
		// strike makes no projectile, and the next tick therefore closes the action.
		Position struck = _action.target;
		if (engine->findMeleeTarget(_unit->getDirection(), _unit->getPosition(), _unit, nullptr, &struck))
		{
			_action.target = struck;
			meleeStrike();
		}
		else
			fail("STR_THERE_IS_NO_ONE_THERE");
		return;
	}
	case UnitAction::MIND_CONTROL:
	case UnitAction::PANIC_UNIT:
		// The attack itself is resolved by the controller; this only shows it.
		_parent->queueFront(
			new ExplosionBState(_parent, cellMiddle(_action.target, 10), weapon, _unit, nullptr, false));
		return;
	default:
		_parent->popState();
		return;
	}

	_targetVoxel = aimVoxel(target);
	// On failure the state has already been popped with its message, and the cursor is left as it
	// was.
	if (fireProjectile())
	{
		BattleScreen *screen = _parent->getScreen();
		screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
		screen->stopMouseScrolling();
	}
}

// A missile, a forced shot or a shot during panic goes at the cell whatever stands there.
// Otherwise a unit is preferred, then the parts of the tile, then the empty middle.
Position ProjectileFlyBState::aimVoxel(const MapTile *target) const
{
	const Battlefield *battle = _parent->getBattle();
	const Position &t = _action.target;
	const bool forced = Options::forceFire && ctrlHeld() && battle->getSide() == Battlefield::SIDE_PLAYER;
	if (_action.type == UnitAction::LAUNCH_MISSILE || forced || !_parent->getPlayerPanicDone())
	{
		// A missile aims at height 12 + 4 = 16, or at 12 - 10 = 2 when its next waypoint is in the
		// cell it starts from.
		Position voxel = cellMiddle(t, 12);
		if (_action.type == UnitAction::LAUNCH_MISSILE)
			voxel.z += _sameTileLaunch ? -10 : 4;
		return voxel;
	}

	const TileEngine *engine = battle->getTileEngine();
	const Position origin = engine->shotOriginVoxel(_action, &_origin);
	Position voxel;
	if (const CombatUnit *unit = target->getUnit())
	{
		// For its own cell or itself the unit aims at the floor of the cell.
		if (t == _origin || unit == _unit)
			return cellMiddle(t, 0);
		if (engine->findUnitAimPoint(origin, nullptr, &voxel, target, _unit))
			return voxel;
		// No line reaches it from here: its middle, and the shot takes its chance.
		return cellMiddle(t, unit->getFloatHeight() + unit->currentHeight() / 2 - target->surfaceLevel());
	}
	struct Fallback
	{
		int part;
		Position voxel;
	};
	// The order is the priority: the first part the tile has is the one aimed at. Walls lie on the
	// cell's edges, so the north wall's point has no y offset and the west wall's no x offset.
	const Fallback parts[] = {{MapTile::OBJECT, cellMiddle(t, 10)},
		{MapTile::NORTH_WALL, Position(CELL * t.x + 8, CELL * t.y, LEVEL * t.z + 9)},
		{MapTile::WEST_WALL, Position(CELL * t.x, CELL * t.y + 8, LEVEL * t.z + 9)},
		{MapTile::FLOOR, cellMiddle(t, 2)}};
	for (const Fallback &part : parts)
	{
		if (target->partData(part.part) == nullptr)
			continue;
		if (engine->findPartAimPoint(origin, target, part.part, &voxel, _unit))
			return voxel;
		// This part is aimed at even with no line to it; the later parts are not tried.
		return part.voxel;
	}
	return cellMiddle(t, 12);
}

int ProjectileFlyBState::bulletSprite() const
{
	if (_action.type == UnitAction::THROW)
		return -1;
	// The clip's sprite wins over the weapon's, with -1 meaning that it has none.
	const RuleItem *clip = _ammo != nullptr ? _ammo->getRules() : nullptr;
	if (clip != nullptr && clip->getBulletSprite() != -1)
		return clip->getBulletSprite();
	return _action.weapon->getRules()->getBulletSprite();
}

// The projectile takes the action, origin and target voxel as they stand now, so the burst count
// and the aim must be up to date. Both flags are set before it is returned, because aiming reads
// them. The caller owns the result.
Projectile *ProjectileFlyBState::newProjectile(int sprite) const
{
	const ResourcePack *pack = resources ? resources() : nullptr;
	auto *projectile = new Projectile(pack, _parent->getBattle(), _action, _origin, _targetVoxel, sprite);
	projectile->setPlayerPanicDone(_parent->getPlayerPanicDone());
	projectile->setCtrlHeld(ctrlHeld());
	return projectile;
}

// The screen lets go of the projectile before it is deleted, or it would draw freed memory.
// Another projectile shown there is left alone.
void ProjectileFlyBState::dropProjectile()
{
	if (_projectile == nullptr)
		return;
	BattleScreen *screen = _parent->getScreen();
	if (screen->getProjectile() == _projectile)
		screen->setProjectile(nullptr);
	delete _projectile;
	_projectile = nullptr;
}

void ProjectileFlyBState::showAiming()
{
	_unit->setStatus(CombatUnit::STATUS_AIMING);
	_unit->setCacheInvalid(true);
	_parent->getScreen()->cacheUnit(_unit);
}

void ProjectileFlyBState::spendRound()
{
	// Unlimited rounds, and a melee weapon that is its own ammunition, are never used up.
	if (_ammo == nullptr || _ammo->getAmmoQuantityRaw() <= 0)
		return;
	_ammo->setAmmoQuantity(_ammo->getAmmoQuantityRaw() - 1);
	// The last round removes the clip from the battle and the weapon. A weapon that is its own
	// ammunition stays even at 0, or the unit would lose it. The state goes on using the clip
	// afterwards, so discarding must not delete it.
	if (_ammo->getAmmoQuantityRaw() == 0 && _ammo != _action.weapon)
	{
		_parent->getBattle()->discardItem(_ammo);
		_action.weapon->setAmmoItem(nullptr);
	}
}

// Called with no projectile in flight, since the pointer is overwritten. The screen gets the
// projectile before its path is known, so each refusal below has to drop it again before failing.
bool ProjectileFlyBState::fireProjectile()
{
	// Counted before the projectile copies the action: the friendly-fire guard recognises the
	// first shot by a count of 1.
	++_action.burstShotsFired;
	BattleScreen *screen = _parent->getScreen();
	Battlefield *battle = _parent->getBattle();
	_projectile = newProjectile(bulletSprite());
	screen->setProjectile(_projectile);
	screen->setStateInterval(FLIGHT_INTERVAL);
	_impact = TileEngine::VOXEL_EMPTY;

	const int kind = _action.type;
	const RuleItem *rule = _action.weapon->getRules();
	if (kind == UnitAction::THROW)
	{
		// Accuracies arrive in percent and are aimed with as fractions, 75 becoming 0.75.
		_impact = _projectile->aimThrow(_unit->getThrowingAccuracy() / 100.0);
		if (_impact == TileEngine::VOXEL_FLOOR || _impact == TileEngine::VOXEL_OBJECT
			|| _impact == TileEngine::VOXEL_UNIT)
		{
			// A hostile's grenade goes off as it lands.
			if (_unit->getFaction() != CombatUnit::FACTION_PLAYER && battleTypeOf(_thrownItem) == BT_GRENADE)
				_thrownItem->setFuseTimer(0);
			// From here the item belongs to nobody, so the end of the flight has to put it on the
			// map or blow it up.
			_thrownItem->moveToOwner(nullptr);
			_unit->setCacheInvalid(true);
			screen->cacheUnit(_unit);
			playSound(SOUND_THROW);
			_unit->addThrowingExp();
			return true;
		}
		dropProjectile();
		// Cleared before fail pops the state, so the throw that did not happen already carries a
		// cost of 0 by then.
		_action.tuCost = 0;
		fail("STR_UNABLE_TO_THROW_HERE");
		return false;
	}

	const double accuracy = _unit->getFiringAccuracy(kind, _action.weapon) / 100.0;
	if (rule->getArcingShot())
	{
		_impact = _projectile->aimThrow(accuracy);
		// Unlike a throw, an arcing shot may end on a wall.
		if (_impact == TileEngine::VOXEL_EMPTY || _impact == TileEngine::VOXEL_OUTSIDE)
		{
			dropProjectile();
			_unit->setStatus(CombatUnit::STATUS_STANDING);
			fail("STR_NO_LINE_OF_FIRE");
			return false;
		}
	}
	else
	{
		_impact = _originVoxel != NO_VOXEL ? _projectile->aimShotFrom(accuracy, _originVoxel)
										   : _projectile->aimShot(accuracy);
		// A missile may end on nothing, as that is how a leg reaches its waypoint. A shot that
		// leaves the map is not refused either; it flies off without a hit.
		if (_impact == TileEngine::VOXEL_EMPTY && kind != UnitAction::LAUNCH_MISSILE)
		{
			dropProjectile();
			_unit->setStatus(CombatUnit::STATUS_STANDING);
			fail("STR_NO_LINE_OF_FIRE");
			return false;
		}
	}

	showAiming();
	const RuleItem *clip = _ammo != nullptr ? _ammo->getRules() : nullptr;
	playSound(clip != nullptr && clip->getFireSound() != -1 ? clip->getFireSound() : rule->getFireSound());
	// Missiles are paid for on impact.
	if (!battle->getDebugMode() && kind != UnitAction::LAUNCH_MISSILE)
		spendRound();
	return true;
}

void ProjectileFlyBState::restoreCamera()
{
	const Position &saved = _action.savedCameraOffset;
	// A z of -1 marks that no camera position was saved; otherwise z is also the level to show.
	if (saved.z == -1)
		return;
	BattleScreen *screen = _parent->getScreen();
	screen->setMapOffset(saved);
	screen->setViewLevel(saved.z);
	screen->invalidateMap();
}

void ProjectileFlyBState::tick()
{
	BattleScreen *screen = _parent->getScreen();
	Battlefield *battle = _parent->getBattle();
	screen->stopDragScroll();
	const RuleItem *rule = _action.weapon->getRules();
	const RuleItem *clip = _ammo != nullptr ? _ammo->getRules() : nullptr;

	if (_projectile == nullptr)
	{
		const MapTile *tile = _unit->getTile();
		const MapTile *below = battle->tileAt(_unit->getPosition() - Position(0, 0, 1));
		const bool supported = tile != nullptr && !tile->hasNoFloor(below);
		const bool flying = _unit->getMovementType() == MOVE_FLYING;
		// A clip size of -1 stands for unlimited rounds, which a look at the quantity alone could
		// miss.
		const bool rounds = clip != nullptr && (clip->getClipSize() == -1 || _ammo->getAmmoQuantity() > 0);
		// The first shot came from start, so a burst of 3 fires here at counts 1 and 2 and ends at
		// 3. It also ends when the shooter goes down, runs out of rounds, or loses the floor under
		// it without being able to fly.
		if (_action.type == UnitAction::AUTO_SHOT && _action.burstShotsFired < rule->getAutoShots()
			&& !_unit->isOutOfPlay() && rounds && (supported || flying))
		{
			fireProjectile();
			restoreCamera();
			return;
		}
		restoreCamera();
		if (_action.type != UnitAction::MIND_CONTROL && _action.type != UnitAction::PANIC_UNIT
			&& battle->getFallingUnits().empty() && BattlescapeGame::links.reactionFire)
			BattlescapeGame::links.reactionFire(battle->getTileEngine(), _unit);
		// A melee attacker keeps its aiming stance, because its blow is still waiting in the queue
		// behind this state.
		if (!_unit->isOutOfPlay() && _action.type != UnitAction::HIT_MELEE)
			_unit->setStatus(CombatUnit::STATUS_STANDING);
		if (battle->getSide() == Battlefield::SIDE_PLAYER || battle->getDebugMode())
			_parent->updateCursorForAction();
		_parent->popState();
		return;
	}

	// Pellets are not shown flying: the jump to the end makes the advance below report the end in
	// the same tick.
	if (_action.type != UnitAction::THROW && clip != nullptr && clip->getShotgunPellets() > 0)
		_projectile->skipToEnd();
	if (_projectile->advance())
		return;

	if (_action.type == UnitAction::THROW)
	{
		// One point before the end, on the near side of whatever the item struck.
		const Position p = _projectile->getPosition(-1);
		// The item is already out of its owner's hands: it lands on the map, never beside it.
		const Position cell(std::clamp(p.x / CELL, 0, battle->getWidth() - 1),
			std::clamp(p.y / CELL, 0, battle->getLength() - 1), std::clamp(p.z / LEVEL, 0, battle->getHeight() - 1));
		CombatItem *item = _projectile->getAction().weapon;
		playSound(SOUND_ITEM_LANDS);
		if (Options::battleInstantGrenade && battleTypeOf(item) == BT_GRENADE && item->getFuseTimer() == 0)
			_parent->queueFront(new ExplosionBState(_parent, p, item, _unit, nullptr, false));
		else
		{
			_parent->dropItem(cell, item, false, false);
			if (_unit->getFaction() != CombatUnit::FACTION_PLAYER && battleTypeOf(_thrownItem) == BT_GRENADE)
				battle->getTileEngine()->markDangerZone(cell, item->getRules()->getExplosionRadius());
		}
	}
	else if (_action.type == UnitAction::LAUNCH_MISSILE && _action.waypoints.size() > 1
		&& _impact == TileEngine::VOXEL_EMPTY)
	{
		// The leg reached its waypoint: the next leg leaves from there.
		_origin = _action.waypoints.front();
		// With waypoints A, B and C the leg to A ends here: A becomes the origin, B the target,
		// and the new leg carries B and C. The size check above guarantees that one remains after
		// the erase. The last leg has a single waypoint and goes on to hit.
		_action.waypoints.erase(_action.waypoints.begin());
		_action.target = _action.waypoints.front();
		auto *leg = new ProjectileFlyBState(_parent, _action, _origin);
		// The new leg starts from the exact voxel this one reached, not from the middle of the
		// cell.
		leg->setOriginVoxel(_projectile->getPosition(-1));
		leg->setSameTileLaunch(_action.target == _origin);
		_parent->queueAfterFront(leg);
	}
	else
	{
		// Just the final leg gets here, so a missile costs one round however many waypoints it
		// had.
		if (_action.type == UnitAction::LAUNCH_MISSILE && !battle->getDebugMode())
			spendRound();
		if (_impact != TileEngine::VOXEL_OUTSIDE)
			hitTarget();
		else if (!(_action.type == UnitAction::AUTO_SHOT && _action.burstShotsFired < rule->getAutoShots()
					 && _action.weapon->getAmmoItem() != nullptr))
		{
			_unit->setStatus(CombatUnit::STATUS_STANDING);
			screen->cacheUnits();
		}
	}
	// Done last because the branches above still read the flight; the next tick finds no
	// projectile and carries on with the burst or closes the action.
	dropProjectile();
}

void ProjectileFlyBState::hitTarget()
{
	Battlefield *battle = _parent->getBattle();
	const RuleItem *rule = _action.weapon->getRules();
	const RuleItem *clip = _ammo != nullptr ? _ammo->getRules() : nullptr;
	// A blast that hits a wall or the ground goes off two points short of it.
	const int offset = clip != nullptr && clip->getExplosionRadius() != 0 && _impact != TileEngine::VOXEL_UNIT ? -2 : 0;
	// The weapon stays raised between the shots of a burst: with 3 shots it is lowered at the
	// third, or earlier once the last round has taken the clip away.
	const bool lowerWeapon = !(_action.type == UnitAction::AUTO_SHOT
		&& _action.burstShotsFired != rule->getAutoShots() && _action.weapon->getAmmoItem() != nullptr);
	const Position hit = _projectile->getPosition(offset);
	if (_ammo != nullptr)
		_parent->queueFront(new ExplosionBState(_parent, hit, _ammo, _unit, nullptr, lowerWeapon));

	if (clip != nullptr && clip->getShotgunPellets() > 1)
		firePellets(clip->getShotgunPellets());

	if (_unit->getSpecab() == SPECAB_BURNS)
	{
		// The fire starts in the cell that was aimed at, which need not be the one that was hit.
		if (MapTile *target = battle->tileAt(_action.target))
			target->catchFire(SHOT_FIRE_POWER);
	}

	if (_impact == TileEngine::VOXEL_UNIT)
	{
		const MapTile *tile = battle->tileAt(Position(hit.x / CELL, hit.y / CELL, hit.z / LEVEL));
		CombatUnit *victim = tile != nullptr ? tile->getUnit() : nullptr;
		if (victim != nullptr && !victim->isOutOfPlay() && victim->getFaction() == CombatUnit::FACTION_HOSTILE)
		{
			// Just this kind of AI keeps note of being hit; with another one, or none, the cast
			// gives null and the shooter is not marked as spotted.
			if (auto *mind = dynamic_cast<AlienBAIState *>(victim->getAIState()))
			{
				mind->setWasHit(true);
				_unit->setTurnsSinceSpotted(0);
			}
		}
	}
}

void ProjectileFlyBState::firePellets(int pellets)
{
	Battlefield *battle = _parent->getBattle();
	TileEngine *engine = battle->getTileEngine();
	const RuleItem *clip = _ammo->getRules();
	const double accuracy = _unit->getFiringAccuracy(_action.type, _action.weapon) / 100.0;
	const int sprite = bulletSprite();
	// The projectile that flew is the first pellet, so 8 pellets mean 7 rounds of this loop. It
	// stops on equality, so the number must be at least 1. The draw limit keeps a refused line
	// from looping forever.
	int i = 1, draws = 0;
	while (i != pellets)
	{
		// These are not handed to the screen. Each one is traced, applied at once and deleted,
		// while the first pellet's blast waits in the queue.
		Projectile *pellet = newProjectile(sprite);
		const int impact = pellet->aimShot(std::max(0.0, accuracy - 5 * i));
		++draws;
		if (impact != TileEngine::VOXEL_EMPTY)
		{
			pellet->skipToEnd();
			if (impact != TileEngine::VOXEL_OUTSIDE)
			{
				const Position end = pellet->getPosition();
				_parent->getScreen()->getExplosions().push_back(
					new MapExplosion(end, clip->getHitAnimation(), false, false));
				engine->applyHit(end, clip->getPower(), clip->getDamageType(), nullptr);
			}
		}
		// A pellet whose line keeps being refused is given up.
		if (impact != TileEngine::VOXEL_EMPTY || draws >= MAX_PELLET_DRAWS)
		{
			++i;
			draws = 0;
		}
		delete pellet;
	}
}

void ProjectileFlyBState::cancel()
{
	if (_projectile == nullptr)
		return;
	// This shortens the flight without ending it: the next tick finds the path used up and
	// resolves the hit or landing as usual.
	_projectile->skipToEnd();
	const Position p = _projectile->getPosition();
	const Position cell(p.x / CELL, p.y / CELL, p.z / LEVEL);
	BattleScreen *screen = _parent->getScreen();
	const Position at = screen->mapToScreen(cell);
	// Ten pixels are kept free at the right and bottom: in a view 320 wide, an x of 311 already
	// recentres the map.
	if (at.x < 0 || at.x > screen->getViewWidth() - 10 || at.y < 0 || at.y > screen->getViewHeight() - 10)
		screen->centerOnPosition(cell, true);
}

void ProjectileFlyBState::meleeStrike()
{
	Battlefield *battle = _parent->getBattle();
	BattleScreen *screen = _parent->getScreen();
	const Position &t = _action.target;
	const MapTile *tile = battle->tileAt(t);
	const CombatUnit *target = tile != nullptr ? tile->getUnit() : nullptr;
	if (target == nullptr)
	{
		fail("STR_THERE_IS_NO_ONE_THERE");
		return;
	}
	// The target's middle, one voxel back towards the attacker.
	const int h = target->getFloatHeight() + target->currentHeight() / 2;
	// For a target in cell (5, 5, 0) struck along (1, 0, 0), x is 88 - 1 = 87, just on the
	// attacker's side of the middle.
	const Position v = Pathfinding::directionVector(_unit->getDirection());
	const Position hit(CELL * t.x + 8 - v.x, CELL * t.y + 8 - v.y, LEVEL * t.z + h - tile->surfaceLevel() - v.z);

	showAiming();
	const RuleItem *rule = _action.weapon->getRules();
	const RuleItem *clip = _ammo != nullptr ? _ammo->getRules() : nullptr;
	playSound(clip != nullptr && clip->getMeleeSound() != -1 ? clip->getMeleeSound() : rule->getMeleeSound());
	if (!battle->getDebugMode() && _action.type != UnitAction::LAUNCH_MISSILE)
		spendRound();
	screen->setCursorType(BattleScreen::CURSOR_NONE, 1);
	// Queued behind this state, unlike the blast of a shot: the action closes first and the blow
	// lands after it.
	_parent->queueAfterFront(new ExplosionBState(_parent, hit, _action.weapon, _unit, nullptr, true));
}

bool ProjectileFlyBState::isThrowInRange(const UnitAction &action, const Position &originVoxel, const MapTile *target)
{
	if (action.type != UnitAction::THROW)
		return true;
	const RuleItem *rule = action.weapon != nullptr ? action.weapon->getRules() : nullptr;
	if (action.actor == nullptr || rule == nullptr || target == nullptr)
		return false;
	int weight = rule->getWeight();
	const CombatItem *ammo = action.weapon->getAmmoItem();
	// A loaded clip is thrown along with its weapon and adds its weight; a weapon that is its own
	// ammunition is not counted twice.
	if (ammo != nullptr && ammo != action.weapon && ammo->getRules() != nullptr)
		weight += ammo->getRules()->getWeight();
	const Position &t = target->getPosition(), &a = action.actor->getPosition();
	const int height = originVoxel.z - (t.z * LEVEL - target->surfaceLevel()) - 2;
	const double distance = std::sqrt(double(t.x - a.x) * (t.x - a.x) + double(t.y - a.y) * (t.y - a.y));
	// The reach is in voxels and the distance in cells, with half a cell granted: a reach of 152
	// gives (152 + 8) / 16 = 10 cells.
	return (throwReach(action.actor->getStats().strength, weight, height) + 8) / 16.0 >= distance;
}

// Follows the throw in steps of 8 voxels, starting at a slope of 1 that drops with the weight and
// is eased by strength. With strength 25, weight 25 and height 0 the slope loses 0.5 a step; z
// goes 8.5, 12.5, 12.5, 8.5, 0.5, -7.5, and the last step is cut back from 48 to 40.
int ProjectileFlyBState::throwReach(int strength, int weight, int height)
{
	// Strength divides below, so 0 must not get through.
	strength = std::max(1, strength);
	double z = height + 0.5, dz = 1.0;
	int distance = 0;
	for (;;)
	{
		distance += 8;
		if (dz < -1)
			z -= 8;
		else
			z += 8 * dz;
		// Being below the ground counts as landing just on the way down, since a throw to a higher
		// level starts with a negative z.
		if (z < 0 && dz < 0)
		{
			// Back along the last step to the ground.
			const double slope = std::max(dz, -1.0);
			return std::fabs(slope) > 1e-10 ? static_cast<int>(distance - z / slope) : distance;
		}
		dz -= (50 * weight / strength) / 100.0;
		// The cap ends the loop for an item so light that the whole-number division gives 0 and
		// the slope stays at 1.
		if (dz <= -2 || distance >= 4000)
			return distance;
	}
}

}
