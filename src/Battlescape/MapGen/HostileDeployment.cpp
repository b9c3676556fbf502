/*
 * Puts the aliens and civilians of a new battle on the map. deployHostiles() walks the
 * deployment's entries, has spawnHostile() place each alien on a route node, and then arms it from
 * an item set picked by the item level table. deployNeutrals() draws a number of civilians and has
 * spawnCivilian() place them. Both spawn methods build the unit first and call joinBattle() only
 * once it stands on the map; a unit that finds no place is deleted, and the caller logs it and
 * carries on.
 */
#include <algorithm>
#include "BattleMapGenerator.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/TileEngine.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/RNG.h"
#include "Rules/RuleAlienDeployment.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleTerrain.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

// One row for each alien rank, holding the node ranks to try from left to right. Rank 2 tries 5,
// 4, 3, 2, 7 and 8, and falls back to 0 at the end, as every row does.
const int BattleMapGenerator::NODE_RANKS[ALIEN_RANKS][NODE_TRIES] = {{4, 3, 5, 8, 7, 2, 0}, {4, 3, 5, 8, 7, 2, 0},
	{5, 4, 3, 2, 7, 8, 0}, {7, 6, 2, 8, 3, 4, 0}, {3, 4, 5, 2, 7, 8, 0}, {2, 5, 3, 4, 6, 8, 0}, {2, 5, 3, 4, 6, 8, 0},
	{2, 5, 3, 4, 6, 8, 0}};

namespace
{

/// A race key's prefix, which its living weapon's name leaves out.
const size_t RACE_PREFIX = 4;
/// Columns of an item level row that a draw may read.
const int ITEM_LEVEL_COLUMNS = 10;

// Sets all three directions together, so that the unit does not start the battle with a turn still
// to make.
void face(CombatUnit *unit, int direction)
{
	unit->setDirection(direction);
	unit->setTargetDirection(direction);
	unit->setDirectionTurret(direction);
}

}

// Two kinds of trouble are kept apart: a missing race or an unusable item level table throws,
// while a missing unit rule or a full map costs only the aliens concerned.
void BattleMapGenerator::deployHostiles(const RuleAlienDeployment &deployment, const RuleAlienRace *race)
{
	const std::vector<DeploymentData> &entries = deployment.getDeploymentData();
	// Returns before the race is checked, so a deployment without entries needs no race.
	if (entries.empty())
		return;
	const std::string what = "Alien deployment " + deployment.getType();
	if (race == nullptr)
		throw Exception(what + ": the rules have no alien race " + (_raceName.empty() ? "(none named)" : _raceName));
	const std::vector<std::vector<int>> &levels = _rules.getAlienItemLevels();
	const int months = _campaign.getMonthsPassed();
	// Later months stay on the last row: with 10 rows, month 14 reads row 9. At -1 months the row
	// comes from _itemLevel, which is not limited here but checked before the table is read.
	const int row = months == -1 ? _itemLevel : std::min(months, int(levels.size()) - 1);
	const std::string rowText = what + ": alien item level row " + std::to_string(row);
	const int difficulty = _campaign.getDifficulty();
	// Every alien needs a node of its own, so more than the nodes could never all stand.
	const int most = int(_battle.getNodes().size());

	for (const DeploymentData &entry : entries)
	{
		const int rank = entry.alienRank;
		const std::string member = race->getMember(rank);
		const RuleUnit *rule = rank >= 0 && rank < ALIEN_RANKS ? _rules.getUnit(member) : nullptr;
		if (rule == nullptr)
		{
			Log(LOG_WARNING) << what << ": race " << race->getId() << " has no unit of rank " << rank
							 << (member.empty() ? std::string() : " (" + member + " has no unit rule)")
							 << "; the entry is left out";
			continue;
		}
		int quantity = entry.getQuantity(difficulty);
		if (quantity > most)
		{
			Log(LOG_WARNING) << what << ": " << quantity << " " << rule->getType() << " asked for, the map has "
							 << most << " route nodes; the rest are left out";
			quantity = most;
		}
		for (int n = 0; n < quantity; ++n)
		{
			// The draw is made for aliens that cannot be outside, too.
			const bool outside = RNG::generate(0, 99) < entry.percentageOutsideUfo && _ufo != nullptr;
			CombatUnit *alien = spawnHostile(rule, rank, outside);
			if (alien == nullptr)
			{
				Log(LOG_WARNING) << what << ": no free node for " << rule->getType() << " (rank " << rank
								 << (outside ? ", outside" : "") << "); it is left out";
			}
			// The column is drawn and the table checked before a missing alien is skipped, so a
			// faulty table is reported even when no alien found a node.
			const int column = RNG::generate(0, ITEM_LEVEL_COLUMNS - 1);
			if (levels.empty())
				throw Exception(what + ": the rules have no alien item levels");
			if (row < 0 || row >= int(levels.size()))
				throw Exception(rowText + ": the rules have " + std::to_string(levels.size()) + " rows of alien item levels");
			if (int(levels[size_t(row)].size()) < ITEM_LEVEL_COLUMNS)
				throw Exception(rowText + " has " + std::to_string(levels[size_t(row)].size()) + " entries; it needs "
					+ std::to_string(ITEM_LEVEL_COLUMNS));
			const int set = levels[size_t(row)][size_t(column)];
			if (alien == nullptr)
				continue;
			// A living weapon gets the one item its race names and never reaches the item sets, so
			// its set number is not checked.
			if (rule->isLivingWeapon())
			{
				// A race key no longer than its prefix names no weapon.
				const RuleItem *weapon =
					rule->getRace().size() > RACE_PREFIX ? _rules.getItem(rule->getLivingWeaponItem()) : nullptr;
				if (weapon == nullptr)
					continue;
				auto *item = new CombatItem(weapon, _battle.getItemIdCounter());
				// autoEquip() returning true means the alien has taken the item; otherwise it
				// still belongs to this method and is deleted.
				if (autoEquip(item, alien, false))
					alien->setTurretType(weapon->getTurretType());
				else
					delete item;
				continue;
			}
			// The table holds indices into this entry's own sets: with two sets, only 0 and 1 are
			// valid.
			if (set < 0 || set >= int(entry.itemSets.size()))
				throw Exception(rowText + " column " + std::to_string(column) + " names item set " + std::to_string(set)
					+ "; the entry for rank " + std::to_string(rank) + " has " + std::to_string(entry.itemSets.size()));
			for (const std::string &name : entry.itemSets[size_t(set)].items)
			{
				const RuleItem *itemRule = _rules.getItem(name);
				// An item name without a rule is passed over silently, and the rest of the set is
				// still handed out.
				if (itemRule == nullptr)
					continue;
				auto *item = new CombatItem(itemRule, _battle.getItemIdCounter());
				if (!autoEquip(item, alien, false))
					delete item;
			}
		}
	}
}

// Returns the alien already placed and joined to the battle, or null with nothing left behind on
// the map.
CombatUnit *BattleMapGenerator::spawnHostile(const RuleUnit *rule, int alienRank, bool outside)
{
	const RuleArmor *armor = _rules.getArmor(rule->getArmor());
	if (armor == nullptr || alienRank < 0 || alienRank >= ALIEN_RANKS)
	{
		Log(LOG_WARNING) << "Alien " << rule->getType() << " of rank " << alienRank << ": no armour "
						 << rule->getArmor() << " or no such rank; it is left out";
		return nullptr;
	}
	const int difficulty = _campaign.getDifficulty();
	// The id is used up even if the alien is deleted below, so unit ids can have gaps.
	auto *alien = new CombatUnit(rule, CombatUnit::FACTION_HOSTILE, _unitId++, armor, difficulty);
	RouteNode *node = nullptr;
	// Stops at the first node found. An alien meant for outside asks for rank 0 on every try
	// instead of reading its row.
	for (int i = 0; i < NODE_TRIES && node == nullptr; ++i)
		node = _battle.pickSpawnNode(outside ? 0 : NODE_RANKS[alienRank][i], alien);
	// If the chosen node's position refuses the unit, the alien is given up; no further node rank
	// is tried.
	if (node == nullptr || !_battle.tryPlaceUnit(alien, node->getPosition(), false))
	{
		delete alien;
		return nullptr;
	}
	if (makeAlienMind)
		alien->replaceAIState(makeAlienMind(_battle, *alien, node));
	alien->setRankInt(alienRank);

	const Position &at = node->getPosition();
	// -1 stands for no direction yet. A window sets the first choice, the squad may override it,
	// and a random direction fills in if neither applies.
	int direction = _battle.getTileEngine() != nullptr ? _battle.getTileEngine()->windowDirection(at) : -1;
	const std::vector<CombatUnit *> &units = _battle.getUnits();
	if (!units.empty())
	{
		const Position &first = units.front()->getPosition();
		// The chance grows with the difficulty and is nil at 0. The draw is made only when the
		// first unit is near enough.
		if (TileEngine::tileDistance(at, first) <= FACE_SQUAD_DISTANCE
			&& RNG::generate(0, 99) < FACE_SQUAD_CHANCE * difficulty)
			direction = alien->directionTo(first);
	}
	if (direction == -1)
		direction = RNG::generate(0, 7);
	face(alien, direction);
	if (difficulty == 0)
	{
		// On the lowest difficulty each side keeps half its armour, rounded down: 25 becomes 12.
		for (int side = 0; side < CombatUnit::SIDES; ++side)
			alien->setArmor(side, alien->getArmor(side) / 2);
	}
	joinBattle(alien);
	return alien;
}

void BattleMapGenerator::deployNeutrals(int maximum)
{
	if (maximum <= 0)
		return;
	// Draws between half the maximum and the maximum, so 5 gives 2 to 5 and 1 may give none. The
	// tile count is the upper limit.
	const int count = std::min(RNG::generate(maximum / 2, maximum), _battle.getTileCount());
	const std::vector<std::string> types = _terrain != nullptr ? _terrain->getCivilianTypes() : std::vector<std::string>();
	if (types.empty())
	{
		// Missing civilian types are worth a warning only if the draw asked for civilians.
		if (count > 0)
		{
			Log(LOG_WARNING) << "Mission " << _battle.getMissionType() << ": terrain "
							 << (_terrain != nullptr ? _terrain->getName() : std::string("(none)"))
							 << " has no civilian types; no civilians";
		}
		return;
	}
	for (int n = 0; n < count; ++n)
	{
		// Each civilian draws its own type. One that has no rule or no place is not drawn again,
		// so fewer than count may appear.
		const std::string &type = types[size_t(RNG::generate(0, int(types.size()) - 1))];
		const RuleUnit *rule = _rules.getUnit(type);
		if (rule == nullptr)
		{
			Log(LOG_WARNING) << "Mission " << _battle.getMissionType() << ": no unit rule for the civilian " << type;
			continue;
		}
		if (spawnCivilian(rule) == nullptr)
		{
			Log(LOG_WARNING) << "Mission " << _battle.getMissionType() << ": no place for the civilian " << type
							 << "; it is left out";
		}
	}
}

CombatUnit *BattleMapGenerator::spawnCivilian(const RuleUnit *rule)
{
	const RuleArmor *armor = _rules.getArmor(rule->getArmor());
	if (armor == nullptr)
	{
		Log(LOG_WARNING) << "Civilian " << rule->getType() << ": no armour " << rule->getArmor() << "; it is left out";
		return nullptr;
	}
	auto *civilian = new CombatUnit(rule, CombatUnit::FACTION_NEUTRAL, _unitId++, armor, 0);
	RouteNode *node = _battle.pickSpawnNode(0, civilian);
	// Standing beside a friend is the way out only when no node was found; a node whose position
	// refuses the civilian means it is left out.
	const bool placed =
		node != nullptr ? _battle.tryPlaceUnit(civilian, node->getPosition(), false) : placeBesideFriend(civilian);
	if (!placed)
	{
		delete civilian;
		return nullptr;
	}
	// The node is null for a civilian placed beside a friend, so makeCivilianMind has to accept
	// that.
	if (makeCivilianMind)
		civilian->replaceAIState(makeCivilianMind(_battle, *civilian, node));
	face(civilian, RNG::generate(0, 7));
	joinBattle(civilian);
	return civilian;
}

}
