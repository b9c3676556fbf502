#include <algorithm>
#include "AlienBAIState.h"
#include "BattleScreen.h"
#include "BattlescapeGame.h"
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "MapTile.h"
#include "Rules/RuleItem.h"
#include "TileEngine.h"
#include "UnitAction.h"

namespace Orvane
{

namespace
{

/// Farther than this, in cells, nobody reacts.
const int REACTION_RANGE = 100;
const int BATTLE_MELEE = 3;

BattlescapeGame *controllerOf(const Battlefield *battle)
{
	BattleScreen *screen = battle->getBattleScreen();
	return screen != nullptr ? screen->getBattleGame() : nullptr;
}

bool wasHit(const CombatUnit *unit)
{
	const auto *mind = dynamic_cast<const AlienBAIState *>(unit->getAIState());
	return mind != nullptr && mind->getWasHit();
}

}

double TileEngine::reactionScore(const CombatUnit *unit)
{
	const UnitStats &stats = unit->getStats();
	if (stats.tu == 0)
		return 0.0;
	return double(stats.reactions) * unit->getTU() / stats.tu;
}

bool TileEngine::triggerReactionFire(CombatUnit *unit)
{
	if (unit->getFaction() != _battle->getSide() || unit->getTile() == nullptr)
		return false;
	// Empty, as it mostly stays, the list allocates nothing.
	std::vector<CombatUnit *> spotters;
	collectReactors(unit, spotters);
	// A unit the aliens took over provokes nobody; the sightings stand all the same.
	if (unit->getFaction() != unit->getOriginalFaction() && unit->getFaction() == CombatUnit::FACTION_HOSTILE)
		return false;
	bool reacted = false;
	for (CombatUnit *reactor = pickReactor(spotters, unit); reactor != unit; reactor = pickReactor(spotters, unit))
	{
		const int before = reactor->getTU();
		const bool fired = fireReaction(reactor, unit);
		reacted = reacted || fired;
		// A reaction that cost nothing leaves the score where it was: it would win for ever.
		if (!fired || reactor->getTU() == before)
			spotters.erase(std::find(spotters.begin(), spotters.end(), reactor));
	}
	return reacted;
}

void TileEngine::collectReactors(CombatUnit *unit, std::vector<CombatUnit *> &spotters)
{
	spotters.clear();
	const int side = _battle->getSide();
	const MapTile *tile = _battle->tileAt(unit->getPosition());
	if (tile == nullptr)
		return;
	const Position &p = unit->getPosition();
	Position scan;
	for (CombatUnit *other : _battle->getUnits())
	{
		if (other->isOutOfPlay() || other->getHealth() <= 0 || other->getStunlevel() >= other->getHealth()
			|| other->getFaction() == side || other->getTile() == nullptr
			|| tileDistance(other->getPosition(), p) > REACTION_RANGE)
			continue;
		if (!other->inViewSector(p.x, p.y) && !wasHit(other))
			continue;
		Position origin = eyeVoxel(other);
		origin.z -= 2;
		// Whether it sees the unit is mostly kept from its last look, and often enough says no.
		if (!isUnitVisible(tile, other) || !findUnitAimPoint(origin, nullptr, &scan, tile, other))
			continue;
		if (other->getFaction() == CombatUnit::FACTION_PLAYER)
			unit->setVisible(true);
		other->noteVisibleUnit(unit);
		// Nobody reacts on the civilians' turn.
		if (side != CombatUnit::FACTION_NEUTRAL && canReact(other, unit))
			spotters.push_back(other);
	}
}

CombatUnit *TileEngine::pickReactor(const std::vector<CombatUnit *> &spotters, CombatUnit *unit)
{
	int best = -1;
	CombatUnit *chosen = nullptr;
	for (CombatUnit *spotter : spotters)
	{
		if (spotter->isOutOfPlay() || !canReact(spotter, unit))
			continue;
		const double score = reactionScore(spotter);
		// The best so far is kept whole: a later spotter of the same whole score but a
		// larger fraction takes its place.
		if (score > best)
		{
			best = int(score);
			chosen = spotter;
		}
	}
	if (chosen == nullptr || best < reactionScore(unit))
		return unit;
	if (chosen->getOriginalFaction() == CombatUnit::FACTION_PLAYER)
		chosen->addReactionExp();
	return chosen;
}

bool TileEngine::canReact(CombatUnit *unit, const CombatUnit *target) const
{
	const CombatItem *weapon = unit->pickHandWeapon(true);
	if (weapon == nullptr)
		return false;
	const RuleItem *rule = weapon->getRules();
	if (rule->getBattleType() == BATTLE_MELEE)
	{
		// A melee weapon strikes only what the unit faces.
		Position struck;
		if (!findMeleeTarget(unit->getDirection(), unit->getPosition(), unit, target, &struck)
			|| unit->getTU() <= unit->getActionTUs(UnitAction::HIT_MELEE, weapon))
			return false;
	}
	else if (rule->getTUSnap() == 0 || weapon->getAmmoItem() == nullptr
		|| unit->getTU() <= unit->getActionTUs(UnitAction::SNAP_SHOT, weapon))
		return false;
	if (unit->getOriginalFaction() != CombatUnit::FACTION_PLAYER)
		return true;
	const auto &researched = BattlescapeGame::links.researched;
	return !researched || researched(rule->getRequirements());
}

bool TileEngine::fireReaction(CombatUnit *reactor, CombatUnit *target)
{
	const BattlescapeGame::Links &links = BattlescapeGame::links;
	BattlescapeGame *game = controllerOf(_battle);
	// Without a controller to run the turn and the shot there is no reaction.
	if (game == nullptr || !links.turn || !links.projectileFly)
		return false;
	UnitAction action;
	action.savedCameraOffset = _battle->getBattleScreen()->getMapOffset();
	action.actor = reactor;
	action.weapon = reactor->pickHandWeapon(true);
	if (action.weapon == nullptr)
		return false;
	action.type = action.weapon->getRules()->getBattleType() == BATTLE_MELEE ? UnitAction::HIT_MELEE
																				: UnitAction::SNAP_SHOT;
	action.target = target->getPosition();
	action.tuCost = reactor->getActionTUs(action.type, action.weapon);
	const CombatItem *ammo = action.weapon->getAmmoItem();
	if (ammo == nullptr || ammo->getRules() == nullptr
		|| (ammo->getRules()->getClipSize() != -1 && ammo->getAmmoQuantityRaw() == 0)
		|| reactor->getTU() < action.tuCost)
		return false;
	action.choosingTarget = true;
	if (reactor->getFaction() == CombatUnit::FACTION_HOSTILE)
	{
		auto *mind = dynamic_cast<AlienBAIState *>(reactor->getAIState());
		if (mind == nullptr)
		{
			mind = new AlienBAIState(_battle, reactor, nullptr);
			reactor->replaceAIState(mind);
		}
		const int radius = ammo->getRules()->getExplosionRadius();
		if (radius != 0 && !mind->blastWorthwhile(action.target, reactor, radius, -1, false))
			return false;
	}
	if (!reactor->spendTU(action.tuCost))
		return false;
	// Paid here: the shot must not charge it again.
	action.tuCost = 0;
	game->queueBack(links.turn(game, action));
	game->queueBack(links.projectileFly(game, action));
	return true;
}

}
