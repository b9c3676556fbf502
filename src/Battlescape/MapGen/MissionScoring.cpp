/*
 * Turns a finished battle into a score and into changes to the campaign. scoreMission drives the
 * work: it finds the craft or base that fought, settles the UFO, terror site or alien base, counts
 * survivors, tallies the units, then gathers the loot and refills the craft. Points go through
 * tallyStat into the lines that getTotal adds up, while goods go through store into the stores of
 * _base. The order matters, because later steps read _aborted, _success, _survivors, _returning
 * and _base as earlier ones left them.
 */
#include "MissionScoring.h"
#include <algorithm>
#include <cstdint>
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Vehicle.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Geoscape/BaseDestruction.h"
#include "Geoscape/InterceptionHost.h"
#include "Geoscape/NoticeSink.h"
#include "Geoscape/QuietWorldMap.h"
#include "Rules/MapData.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

// The first two are compared with the battle's mission type; the next two are keys of score lines.
// ALIEN_ALLOYS is both a score line and the item stored from it.
const char *const BASE_DEFENSE = "STR_BASE_DEFENSE";
const char *const ALIEN_BASE_ASSAULT = "STR_ALIEN_BASE_ASSAULT";
const char *const LIVE_ALIENS = "STR_LIVE_ALIENS_RECOVERED";
const char *const CRAFT_LOST = "STR_KERU_CRAFT_LOST";
const char *const ALIEN_ALLOYS = "STR_ALIEN_ALLOYS";

/// Item kinds (battleType).
const int BT_FIREARM = 1, BT_AMMO = 2, BT_MELEE = 3, BT_CORPSE = 11;
/// Special types of tile parts.
const int EXIT_AREA = 1, BASE_CONTROL = 3;

/// The lines a part of each special type scores on, with the points per part.
struct PartLine
{
	int special;
	const char *line;
	int points;
};
// Type 3 is also BASE_CONTROL, so the part that resolveAlienBase looks for scores on the
// navigation line when tiles are recovered.
const PartLine PART_LINES[] = {{2, "STR_UFO_POWER_SOURCE", 20}, {3, "STR_UFO_NAVIGATION", 5},
	{4, "STR_UFO_CONSTRUCTION", 2}, {5, "STR_ALIEN_FOOD", 2}, {6, "STR_ALIEN_REPRODUCTION", 2},
	{7, "STR_ALIEN_ENTERTAINMENT", 2}, {8, "STR_ALIEN_SURGERY", 2}, {9, "STR_EXAMINATION_ROOM", 2},
	{10, ALIEN_ALLOYS, 1}};

// Gives 0 for a missing tile or a tile without a floor, which matches no special type tested here.
int floorSpecial(const MapTile *tile)
{
	const MapData *floor = tile != nullptr ? tile->partData(MapTile::FLOOR) : nullptr;
	return floor != nullptr ? floor->getSpecialType() : 0;
}

// Takes the pointer out of the list without deleting the object; that stays with the caller. An
// object not in the list changes nothing.
template <class T>
void eraseFirst(std::vector<T *> &list, const T *object)
{
	auto found = std::find(list.begin(), list.end(), object);
	if (found != list.end())
		list.erase(found);
}

}

// The battle is taken from the campaign once, here. The notice and interception hosts may be null,
// and the recovery heading stays as set unless an alien base was assaulted.
MissionScoring::MissionScoring(Campaign &campaign, const Ruleset &rules, const Language *language,
	NoticeSink *notices, InterceptionHost *interceptions)
	: _campaign(campaign), _rules(rules), _language(language), _notices(notices), _interceptions(interceptions),
	  _battle(campaign.getBattle()), _recoveryHeading("STR_UFO_RECOVERY")
{
}

// Adds to the line with this key. A key without a line is dropped silently, so scoreMission has to
// create the lines before anything is tallied.
void MissionScoring::tallyStat(const std::string &key, int quantity, int score)
{
	for (StatLine &line : _statLines)
	{
		if (line.item == key)
		{
			line.quantity += quantity;
			line.score += score;
			return;
		}
	}
}

// A line with a quantity of zero adds nothing, even if it holds points. Alloys reduced to zero
// units by storeRecoveryLines therefore drop out of the total.
int MissionScoring::getTotal() const
{
	int total = 0;
	for (const StatLine &line : _statLines)
		if (line.quantity != 0)
			total += line.score;
	return total;
}

// Adds to the newest entry of the region and country found by locate. Each call adds again, so one
// mission should be booked once; a place in no country books for the region alone.
void MissionScoring::bookActivity(int total) const
{
	if (_region != nullptr && !_region->getActivityKeru().empty())
		_region->getActivityKeru().back() += total;
	if (_country != nullptr && !_country->getActivityKeru().empty())
		_country->getActivityKeru().back() += total;
}

// Each bound belongs to the lower rating: -200 is terrible, -199 to 0 poor, 1 to 200 OK, 201 to
// 500 good, and 501 or more excellent.
const char *MissionScoring::ratingKey(int total)
{
	if (total <= -200)
		return "STR_RATING_TERRIBLE";
	if (total <= 0)
		return "STR_RATING_POOR";
	if (total <= 200)
		return "STR_RATING_OK";
	if (total <= 500)
		return "STR_RATING_GOOD";
	return "STR_RATING_EXCELLENT";
}

void MissionScoring::scoreMission()
{
	_statLines.clear();
	for (const char *key : {"STR_ALIENS_KILLED", "STR_ALIEN_CORPSES_RECOVERED", LIVE_ALIENS,
			 "STR_ALIEN_ARTIFACTS_RECOVERED", "STR_ALIEN_BASE_CONTROL_DESTROYED", "STR_CIVILIANS_KILLED_BY_ALIENS",
			 "STR_CIVILIANS_KILLED_BY_KERU_OPERATIVES", "STR_CIVILIANS_SAVED", "STR_KERU_OPERATIVES_KILLED",
			 "STR_KERU_OPERATIVES_MISSING_IN_ACTION", "STR_TANKS_DESTROYED", CRAFT_LOST})
		_statLines.push_back({key, 0, 0, false});
	for (const PartLine &part : PART_LINES)
		_statLines.push_back({part.line, 0, 0, true});
	// The last field marks lines whose quantity storeRecoveryLines puts into the stores, so the
	// key of such a line must also be an item type.
	_statLines.push_back({_rules.getAlienFuel(), 0, 0, true});
	if (_battle == nullptr)
		return;
	// A factor of 0 removes the used places from the containment check in keepLiveAlien, so the
	// limit does not bind.
	_containmentFactor = Options::storageLimitsEnforced ? 1 : 0;
	_aborted = _battle->isAborted();
	// Only a first answer: resolveAlienBase replaces it, since an aborted assault can still have
	// destroyed the base.
	_success = !_aborted;

	// findMission comes first because it turns home the craft that still point at the UFO, which
	// resolveUfo may delete. countSurvivors precedes resolveAlienBase, which reads _survivors, and
	// tallyUnit, which reads the deaths it sets.
	findMission();
	resolveUfo();
	resolveTerrorSite();
	countSurvivors();
	if (_battle->getMissionType() == ALIEN_BASE_ASSAULT)
		resolveAlienBase();
	for (CombatUnit *unit : _battle->getUnits())
		tallyUnit(unit);

	// The craft is lost when nobody survived, or when the squad aborted and no unit got back. With
	// three alive at the abort but none in the exit area, _returning is 0 and the craft goes.
	if (_craft != nullptr && ((_returning == 0 && _aborted) || _survivors == 0))
	{
		tallyStat(CRAFT_LOST, 1, -_craft->getRules()->getScore());
		Base *home = _craft->getBase() != nullptr ? _craft->getBase() : _base;
		std::vector<Soldier *> &crew = *home->getSoldiers();
		for (auto i = crew.begin(); i != crew.end();)
		{
			if ((*i)->getCraft() != _craft)
			{
				++i;
				continue;
			}
			// soldierDies has already moved the fallen from the base's list to the campaign's
			// dead, so only crew still on the list are deleted here.
			delete *i;
			i = crew.erase(i);
		}
		// A hangar must not keep a pointer to the craft deleted below.
		for (BaseFacility *facility : *home->getFacilities())
			if (facility->getCraft() == _craft)
				facility->setCraft(nullptr);
		eraseFirst(*home->getCrafts(), _craft);
		forget(_craft);
		delete _craft;
		_craft = nullptr;
		_title = "STR_CRAFT_IS_LOST";
		// Nothing is recovered or refilled after the loss of the craft, and clip rounds gathered
		// so far are not stored.
		return;
	}

	const bool baseDefence = _battle->getMissionType() == BASE_DEFENSE;
	if (baseDefence && _aborted && _base != nullptr)
		for (const Craft *craft : *_base->getCrafts())
			tallyStat(CRAFT_LOST, 1, -craft->getRules()->getScore());

	// An aborted alien base assault can count as won through _success. Even then recoverTiles gets
	// _aborted and takes only what lies in the exit area.
	const bool won = (!_aborted || _success) && _survivors > 0;
	_title = outcomeTitle(won);
	if (won)
		recoverTiles(_aborted);
	else
	{
		// A defence that is not won costs the base, which also rules out the recovery below.
		if (baseDefence)
			_baseLost = true;
		if (_survivors > 0 && !_baseLost)
			recoverTiles(true);
	}

	// Clips and recovery lines go into the stores before any craft is refilled, because
	// restockCraft draws on those stores.
	storeClips();
	if (_survivors > 0)
		storeRecoveryLines();
	if (_craft != nullptr)
		restockCraft(_base, _craft, true);
	if (baseDefence && !_baseLost && _base != nullptr)
	{
		// Craft that are out keep their load. The base's defence vehicles are deleted only after
		// this loop, since restockCraft compares pointers with that list to decide which vehicles
		// it may delete.
		for (Craft *craft : *_base->getCrafts())
			if (craft->getStatus() != Craft::OUT)
				restockCraft(_base, craft, false);
		_base->deleteDefenseVehicles();
	}
	// Has to be the last step, as it removes the base that the steps above still use.
	if (_baseLost && _campaign.getMonthsPassed() != -1)
		removeLostBase();
}

// The first country containing the point wins. _country is cleared first, so a place outside all
// of them leaves it null.
void MissionScoring::locate(double lon, double lat)
{
	_region = _campaign.findRegionAt(lon, lat);
	_country = nullptr;
	for (Country *country : *_campaign.getCountries())
	{
		if (country->getRules() != nullptr && country->getRules()->containsPoint(lon, lat))
		{
			_country = country;
			break;
		}
	}
}

// Sets _craft, _base, _region and _country from the in-battle flags and clears those flags. It
// reads _aborted, which must be set before the call.
void MissionScoring::findMission()
{
	for (Base *base : *_campaign.getBases())
	{
		for (Craft *craft : *base->getCrafts())
		{
			if (craft->isInBattlescape())
			{
				_craft = craft;
				_base = base;
				locate(craft->getLongitude(), craft->getLatitude());
				craft->setDestination(base);
				craft->setMissionComplete(true);
				craft->setInBattlescape(false);
			}
			else if (const Ufo *ufo = dynamic_cast<const Ufo *>(craft->getDestination()))
			{
				if (ufo->isInBattlescape())
					craft->setDestination(base);
			}
		}
		if (!base->isInBattlescape())
			continue;
		base->setInBattlescape(false);
		_base = base;
		locate(base->getLongitude(), base->getLatitude());
		if (_aborted)
			_baseLost = true;
		// A facility whose block lost every base module is gone; the next one moves into its place.
		std::vector<std::vector<std::pair<int, int>>> &modules = _battle->getModuleMap();
		std::vector<BaseFacility *> &facilities = *base->getFacilities();
		for (size_t i = 0; i < facilities.size();)
		{
			// A negative coordinate turns into a huge unsigned number, fails the bounds test and
			// leaves the facility standing.
			const size_t x = size_t(facilities[i]->getX()), y = size_t(facilities[i]->getY());
			if (x < modules.size() && y < modules[x].size() && modules[x][y].second == 0)
				base->destroyFacility(i);
			else
				++i;
		}
		// Runs once all wrecked facilities are gone, so that connections are judged on the final
		// layout.
		base->destroyDisconnectedFacilities();
	}
	if (_base == nullptr)
	{
		Log(LOG_WARNING) << "No craft or base of the campaign is in the battle: the mission is scored, nothing is stored";
	}
	// The warning is already logged above, so store does not log its own.
	_warnedNoBase = _base == nullptr;
}

// A landed UFO survives an aborted mission; otherwise the UFO in the battle is deleted. Erasing
// invalidates the iterator, so the loop must end there.
void MissionScoring::resolveUfo()
{
	std::vector<Ufo *> &ufos = *_campaign.getUfos();
	for (auto i = ufos.begin(); i != ufos.end(); ++i)
	{
		Ufo *ufo = *i;
		if (!ufo->isInBattlescape())
			continue;
		ufo->setInBattlescape(false);
		if (ufo->getStatus() == Ufo::LANDED && _aborted)
		{
			// It lifts off at the next five-second step.
			ufo->setSecondsRemaining(5);
			continue;
		}
		forget(ufo);
		ufos.erase(i);
		delete ufo;
		return;
	}
}

// The site in the battle is removed whatever the outcome, aborted or not.
void MissionScoring::resolveTerrorSite()
{
	std::vector<TerrorSite *> &sites = *_campaign.getTerrorSites();
	for (auto i = sites.begin(); i != sites.end(); ++i)
	{
		if (!(*i)->isInBattlescape())
			continue;
		TerrorSite *site = *i;
		forget(site);
		sites.erase(i);
		delete site;
		return;
	}
}

// One player unit that is awake and still on its own side keeps the whole squad counted. With four
// alive, three unconscious and one under alien control, out equals _survivors and all four are set
// to dead.
void MissionScoring::countSurvivors()
{
	int out = 0;
	_survivors = 0;
	for (const CombatUnit *unit : _battle->getUnits())
	{
		if (unit->getOriginalFaction() != CombatUnit::FACTION_PLAYER || unit->getStatus() == CombatUnit::STATUS_DEAD)
			continue;
		++_survivors;
		if (unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS || unit->getFaction() == CombatUnit::FACTION_HOSTILE)
			++out;
	}
	if (out != _survivors)
		return;
	// A squad all knocked out or taken over by the aliens does not come back.
	_survivors = 0;
	for (CombatUnit *unit : _battle->getUnits())
	{
		if (unit->getOriginalFaction() == CombatUnit::FACTION_PLAYER && unit->getStatus() != CombatUnit::STATUS_DEAD)
		{
			// tallyUnit then counts these units as killed, not missing, and sends soldiers to
			// soldierDies.
			unit->setHealth(0);
			unit->setStatus(CombatUnit::STATUS_DEAD);
		}
	}
}

void MissionScoring::resolveAlienBase()
{
	_recoveryHeading = "STR_ALIEN_BASE_RECOVERY";
	bool destroyed = true;
	// With survivors and no abort the base counts as destroyed without a look at the map.
	// Otherwise a single control part left standing saves it.
	if (_aborted || _survivors == 0)
	{
		for (int i = 0; i < _battle->getTileCount() && destroyed; ++i)
		{
			const MapData *object = _battle->getTile(i)->partData(MapTile::OBJECT);
			if (object != nullptr && object->getSpecialType() == BASE_CONTROL)
				destroyed = false;
		}
	}
	_success = destroyed;
	std::vector<AlienBase *> &bases = *_campaign.getAlienBases();
	for (auto i = bases.begin(); i != bases.end(); ++i)
	{
		AlienBase *alienBase = *i;
		if (!alienBase->isInBattlescape())
			continue;
		if (!destroyed)
		{
			alienBase->setInBattlescape(false);
			return;
		}
		tallyStat("STR_ALIEN_BASE_CONTROL_DESTROYED", 1, 500);
		// Missions run from this base lose their pointer to it before it is deleted.
		for (AlienMission *mission : _campaign.getAlienMissions())
			if (mission->getAlienBase() == alienBase)
				mission->setAlienBase(nullptr);
		forget(alienBase);
		bases.erase(i);
		delete alienBase;
		return;
	}
}

// A unit without a tile is never in the exit area.
bool MissionScoring::inExitArea(const CombatUnit &unit) const
{
	return floorSpecial(unit.getTile()) == EXIT_AREA;
}

// Gives the unit a tile if it has none, then scores it by its original faction, so mind control
// does not change whose loss it is.
void MissionScoring::tallyUnit(CombatUnit *unit)
{
	std::string type = unit->getType();
	if (!unit->getSpawnUnit().empty())
		type = unit->getSpawnUnit();
	if (unit->getTile() == nullptr)
	{
		// A unit carried as a body stands where its body lies.
		Position position = unit->getPosition();
		if (position == Position(-1, -1, -1))
		{
			// The search does not stop at the first match: if several items refer to the unit, the
			// last one with an owner or a tile sets the position.
			for (const CombatItem *item : _battle->getItems())
			{
				if (item->getUnit() != unit)
					continue;
				if (item->getOwner() != nullptr)
					position = item->getOwner()->getPosition();
				else if (item->getTile() != nullptr)
					position = item->getTile()->getPosition();
			}
		}
		MapTile *tile = _battle->tileAt(position);
		unit->setTile(tile);
		if (tile == nullptr)
			unit->setFloating(false);
		else
			unit->updateFloatingState(_battle->tileAt(position - Position(0, 0, 1)));
	}

	const int value = unit->getValue();
	const bool dead = unit->getStatus() == CombatUnit::STATUS_DEAD;
	const bool byPlayer = unit->getKilledBy() == CombatUnit::FACTION_PLAYER;
	const bool soldier = _campaign.findSoldierById(unit->getId()) != nullptr;
	switch (unit->getOriginalFaction())
	{
	// Aliens killed by others score nothing. Unconscious ones are skipped here, as collectItems
	// scores them through their body item.
	case CombatUnit::FACTION_HOSTILE:
		if (dead)
		{
			if (byPlayer)
				tallyStat("STR_ALIENS_KILLED", 1, value);
		}
		else if ((!_aborted || inExitArea(*unit)) && unit->getFaction() == CombatUnit::FACTION_PLAYER &&
			unit->getStatus() != CombatUnit::STATUS_UNCONSCIOUS)
			recoverControlledAlien(unit, type);
		break;
	case CombatUnit::FACTION_PLAYER:
		if (dead)
		{
			tallyStat(soldier ? "STR_KERU_OPERATIVES_KILLED" : "STR_TANKS_DESTROYED", 1, -value);
			if (soldier)
				soldierDies(unit);
		}
		else if (!_aborted ||
			(inExitArea(*unit) && (_battle->getMissionType() != BASE_DEFENSE || _success)))
		{
			++_returning;
			returnUnit(unit);
		}
		else
		{
			tallyStat("STR_KERU_OPERATIVES_MISSING_IN_ACTION", 1, -value);
			if (soldier)
				soldierDies(unit);
		}
		break;
	case CombatUnit::FACTION_NEUTRAL:
		// The division drops fractions: a value of 10 costs 10 + 2 * 3 = 16 points. Civilians left
		// behind by an abort, or by a squad without survivors, count as killed by aliens.
		if (dead && byPlayer)
			tallyStat("STR_CIVILIANS_KILLED_BY_KERU_OPERATIVES", 1, -(value + 2 * (value / 3)));
		else if (!dead && !_aborted && _survivors > 0)
			tallyStat("STR_CIVILIANS_SAVED", 1, value);
		else
			tallyStat("STR_CIVILIANS_KILLED_BY_ALIENS", 1, -value);
		break;
	default:
		break;
	}
}

// Moves the soldier from the base's list to the campaign's dead, which hold the pointer from then
// on. One not on this base's list is left untouched.
void MissionScoring::soldierDies(CombatUnit *unit)
{
	if (_base == nullptr)
		return;
	std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	Soldier *soldier = _campaign.findSoldierById(unit->getId());
	auto found = std::find(soldiers.begin(), soldiers.end(), soldier);
	if (found == soldiers.end())
		return;
	soldier->setMissions(soldier->getMissions() + 1);
	soldier->setKills(soldier->getKills() + unit->getKills());
	soldier->markDead(new DeathRecord(*_campaign.getTime()));
	_campaign.getDeadSoldiers()->push_back(soldier);
	soldiers.erase(found);
}

// A unit with a soldier record has its inventory collected; any other is treated as a tank and
// goes back into the stores as an item, with its remaining rounds.
void MissionScoring::returnUnit(CombatUnit *unit)
{
	unit->updateSoldierAfterMission(&_campaign);
	if (Soldier *soldier = _campaign.findSoldierById(unit->getId()))
	{
		// What the soldier carries comes home, bodies included.
		collectItems(_base, unit->getInventory());
		const bool psi = Options::psiStrengthEval && _campaign.hasDiscoveredAll(_rules.getPsiRequirements());
		soldier->refreshStatString(_rules.getStatStrings(), psi);
		return;
	}
	const std::string &type = unit->getType();
	const RuleItem *rule = _rules.getItem(type);
	if (rule == nullptr)
	{
		Log(LOG_WARNING) << "The tank " << type << " has no item rule: it is not stored";
		return;
	}
	store(type, 1);
	const CombatItem *weapon = unit->getItem("STR_RIGHT_HAND");
	const CombatItem *ammo = weapon != nullptr ? weapon->getAmmoItem() : nullptr;
	if (rule->getCompatibleAmmo().empty() || ammo == nullptr)
		return;
	// The stores count tank ammunition in rounds.
	const int rounds = ammo->getAmmoQuantity();
	if (rounds > 0)
		store(rule->getCompatibleAmmo().front(), rounds);
}

// With spawn set, the armor is that of the unit it would spawn. The result is empty when no armor
// rule is found.
std::string MissionScoring::corpseOf(const CombatUnit &unit, bool spawn) const
{
	const RuleArmor *armor = unit.getArmorRule();
	if (spawn && !unit.getSpawnUnit().empty())
	{
		const RuleUnit *spawned = _rules.getUnit(unit.getSpawnUnit());
		armor = spawned != nullptr ? _rules.getArmor(spawned->getArmor()) : nullptr;
	}
	return armor != nullptr ? armor->getCorpseGeo() : std::string();
}

void MissionScoring::recoverControlledAlien(CombatUnit *unit, const std::string &type)
{
	// What it carries is left on its tile, where the tile's collection picks it up; a unit on
	// no tile keeps it.
	if (MapTile *tile = unit->getTile())
	{
		RuleInventory *ground = _rules.getInventory("STR_GROUND");
		// Loops over a copy, because moving an item away may change the unit's own list.
		for (CombatItem *item : std::vector<CombatItem *>(unit->getInventory()))
		{
			if (item->getRules() == nullptr || item->getRules()->isFixed())
				continue;
			item->moveToOwner(nullptr);
			tile->addItem(item, ground);
		}
	}
	const std::string corpse = corpseOf(*unit, true);
	tallyStat(LIVE_ALIENS, 1, 10);
	// If research has no use for the alien, it is sold where the options allow it; otherwise its
	// corpse is stored.
	if (keepLiveAlien(type, corpse, unit->getValue()))
		return;
	if (!Options::canSellLiveAliens)
	{
		store(corpse, 1);
		return;
	}
	const RuleItem *rule = _rules.getItem(type);
	if (rule == nullptr)
	{
		Log(LOG_WARNING) << "The live alien " << type << " has no item rule: it is not sold";
		return;
	}
	_campaign.changeFunds(rule->getSellCost());
}

// Returns true when the alien has been dealt with, even if it died or could not be stored; false
// leaves it to the caller.
bool MissionScoring::keepLiveAlien(const std::string &type, const std::string &corpse, int value)
{
	const RuleResearch *project = _rules.getResearch(type);
	if (project == nullptr || !_campaign.canStartResearch(project, &_rules, _campaign.getDiscoveredResearch()))
		return false;
	// The caller has already given 10 points, so this brings the alien to twice its value: for a
	// value of 20, 10 + 30 = 40. The quantity is 0 because the caller counted it.
	tallyStat(LIVE_ALIENS, 0, 2 * value - 10);
	if (_base == nullptr)
	{
		store(type, 1);
		return true;
	}
	if (_base->getAvailableContainment() == 0)
	{
		// The alien dies for want of a place to keep it.
		_noContainment = true;
		store(corpse, 1);
		return true;
	}
	if (_rules.getItem(type) == nullptr)
	{
		Log(LOG_WARNING) << "The live alien " << type << " has no item rule: it is not stored";
		return true;
	}
	store(type, 1);
	// With 10 places, 11 used and a factor of 1 the result is -1, so containment is exceeded. The
	// product is taken in 64 bits so that it cannot overflow.
	_containmentExceeded = int64_t(_base->getAvailableContainment()) -
		int64_t(_base->getUsedContainment()) * _containmentFactor < 0;
	return true;
}

// store and keepLiveAlien work on _base, so it is switched to the given base for the loop and put
// back at the end.
void MissionScoring::collectItems(Base *base, const std::vector<CombatItem *> &items)
{
	Base *const mission = _base;
	_base = base;
	const std::string fuel = _rules.getAlienFuel();
	for (CombatItem *item : items)
	{
		const RuleItem *rule = item->getRules();
		if (rule == nullptr)
			continue;
		if (rule->getType() == fuel)
		{
			// The fuel reaches the stores through its line.
			tallyStat(fuel, 50, 5);
			continue;
		}
		const CombatUnit *body = rule->getBattleType() == BT_CORPSE ? item->getUnit() : nullptr;
		// Scoring comes before the recoverable test below, so an item that cannot be stored may
		// still earn points. The player's own property earns none.
		if (rule->getRecoveryPoints() != 0 && !item->isPlayerProperty())
		{
			if (body != nullptr && body->getStatus() == CombatUnit::STATUS_DEAD)
			{
				tallyStat("STR_ALIEN_CORPSES_RECOVERED", 1, body->getValue());
				store(corpseOf(*body, false), 1);
			}
			else if (body != nullptr && body->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
			{
				if (body->getOriginalFaction() == CombatUnit::FACTION_HOSTILE)
				{
					tallyStat(LIVE_ALIENS, 1, 10);
					const std::string corpse = corpseOf(*body, false);
					if (!keepLiveAlien(body->getType(), corpse, body->getValue()))
						store(corpse, 1);
				}
				else if (body->getOriginalFaction() == CombatUnit::FACTION_NEUTRAL)
					tallyStat("STR_CIVILIANS_SAVED", 1, body->getValue());
			}
			else if (!_campaign.hasDiscovered(rule->getType()))
				tallyStat("STR_ALIEN_ARTIFACTS_RECOVERED", 1, rule->getRecoveryPoints());
		}
		if (!rule->isRecoverable() || rule->isFixed())
			continue;
		switch (rule->getBattleType())
		{
		case BT_FIREARM:
		case BT_MELEE:
		{
			const CombatItem *ammo = item->getAmmoItem();
			// A weapon listed as its own ammunition has no separate clip to count.
			if (ammo != nullptr && ammo != item && ammo->getRules() != nullptr && ammo->getRules()->getClipSize() > 0)
				_clipRounds[ammo->getRules()] += ammo->getAmmoQuantity();
			store(rule->getType(), 1);
			break;
		}
		case BT_AMMO:
			// Whole clips are counted once every round is in.
			_clipRounds[rule] += item->getAmmoQuantity();
			break;
		// Bodies are stored above under the name from corpseOf, not under their item type.
		case BT_CORPSE:
			break;
		default:
			store(rule->getType(), 1);
			break;
		}
	}
	_base = mission;
}

// With exitAreaOnly set, tile parts are neither scored nor recovered; only items on exit floors
// are taken.
void MissionScoring::recoverTiles(bool exitAreaOnly)
{
	for (int i = 0; i < _battle->getTileCount(); ++i)
	{
		MapTile *tile = _battle->getTile(i);
		if (exitAreaOnly)
		{
			if (floorSpecial(tile) == EXIT_AREA)
				collectItems(_base, tile->getItems());
			continue;
		}
		for (int part = 0; part < MapTile::PARTS; ++part)
		{
			const MapData *data = tile->partData(part);
			if (data == nullptr)
				continue;
			for (const PartLine &line : PART_LINES)
				if (line.special == data->getSpecialType())
					tallyStat(line.line, 1, line.points);
		}
		collectItems(_base, tile->getItems());
	}
}

// Rounds are pooled by clip type and rounded down: 12 and 13 rounds of a 20-round clip make 25, so
// one clip is stored and 5 rounds are lost.
void MissionScoring::storeClips()
{
	for (const auto &entry : _clipRounds)
	{
		const int size = entry.first->getClipSize();
		if (size <= 0)
		{
			Log(LOG_WARNING) << "The clip " << entry.first->getType() << " holds " << size
							 << " rounds: its recovered rounds are not stored";
			continue;
		}
		const int clips = entry.second / size;
		if (clips > 0)
			store(entry.first->getType(), clips);
	}
}

void MissionScoring::storeRecoveryLines()
{
	// Parts needed for one unit of alloys. Outside an alien base, 25 parts give 2 units and 2
	// points, while 9 give nothing.
	const int parts = _battle->getMissionType() == ALIEN_BASE_ASSAULT ? 150 : 10;
	for (StatLine &line : _statLines)
	{
		if (line.item == ALIEN_ALLOYS)
		{
			line.quantity /= parts;
			line.score /= parts;
		}
	}
	for (const StatLine &line : _statLines)
		if (line.recovery && line.quantity > 0)
			store(line.item, line.quantity);
}

// Draws the craft's cargo and vehicles from the base's stores again and records each shortage in
// _missingItems. ownsVehicles says that the craft's old vehicles are its own to delete.
void MissionScoring::restockCraft(Base *base, Craft *craft, bool ownsVehicles)
{
	if (base == nullptr || craft == nullptr)
		return;
	ItemStock &stores = *base->getItems();
	const std::wstring name = _language != nullptr ? craft->getName(_language) : std::wstring();
	// A copy, since the loop removes items from the craft's own stock.
	const std::map<std::string, int> cargo = craft->getItems()->getContents();
	for (const auto &entry : cargo)
	{
		const int stored = stores.getItem(entry.first);
		if (stored >= entry.second)
		{
			stores.removeItem(entry.first, entry.second);
			continue;
		}
		// With 10 on board and 6 in store, the 6 are taken, the craft drops to 6 and 4 are
		// recorded as missing.
		const int missing = entry.second - stored;
		stores.removeItem(entry.first, stored);
		craft->getItems()->removeItem(entry.first, missing);
		_missingItems.push_back({entry.first, missing, name});
	}

	// The old vehicles are counted by type before they are deleted, and new ones are built from
	// the stores to match.
	std::map<std::string, int> counts;
	std::vector<Vehicle *> &vehicles = *craft->getVehicles();
	const std::vector<Vehicle *> &defence = base->getVehicles();
	for (Vehicle *vehicle : vehicles)
	{
		if (vehicle->getRules() != nullptr)
			++counts[vehicle->getRules()->getType()];
		// A defended base's list deletes its vehicles; any other is the craft's own.
		if (ownsVehicles || std::find(defence.begin(), defence.end(), vehicle) == defence.end())
			delete vehicle;
	}
	vehicles.clear();

	for (const auto &entry : counts)
	{
		const std::string &type = entry.first;
		const int count = entry.second;
		const RuleItem *rule = _rules.getItem(type);
		if (rule == nullptr)
		{
			Log(LOG_WARNING) << "The tank " << type << " has no item rule: the craft is not refilled with it";
			continue;
		}
		// The size is the armor's side squared, so a side of 2 gives 4; 4 is also used when no
		// unit or armor rule is found.
		int size = 4;
		if (const RuleUnit *unit = _rules.getUnit(type))
			if (const RuleArmor *armor = _rules.getArmor(unit->getArmor()))
				size = armor->getSize() * armor->getSize();
		const int stored = stores.getItem(type);
		int canAdd = std::min(count, stored);
		if (stored < count)
			_missingItems.push_back({type, count - stored, name});
		if (rule->getCompatibleAmmo().empty())
		{
			for (int i = 0; i < canAdd; ++i)
				vehicles.push_back(new Vehicle(rule, rule->getClipSize(), size));
			stores.removeItem(type, canAdd);
			continue;
		}
		const std::string &ammoType = rule->getCompatibleAmmo().front();
		const RuleItem *ammo = _rules.getItem(ammoType);
		// Also keeps the division by perVehicle below from dividing by zero.
		if (ammo == nullptr || ammo->getClipSize() <= 0)
		{
			Log(LOG_WARNING) << "The tank ammunition " << ammoType
							 << " has no item rule or no rounds per clip: the craft is not refilled with " << type;
			continue;
		}
		const int perVehicle = ammo->getClipSize();
		const int ammoStored = stores.getItem(ammoType);
		const int64_t needed = int64_t(count) * perVehicle;
		if (ammoStored < needed)
			_missingItems.push_back({ammoType, int(std::min<int64_t>(needed - ammoStored, INT32_MAX)), name});
		// Each tank needs a full load. For 3 tanks at 30 rounds with 70 in store, 20 rounds are
		// reported missing and 70 / 30 = 2 tanks are loaded, taking 60 rounds.
		canAdd = std::min(canAdd, ammoStored / perVehicle);
		for (int i = 0; i < canAdd; ++i)
		{
			vehicles.push_back(new Vehicle(rule, perVehicle, size));
			stores.removeItem(ammoType, perVehicle);
		}
		stores.removeItem(type, std::max(canAdd, 0));
	}
}

void MissionScoring::removeLostBase()
{
	// Stands in for the world map when scoring runs without one.
	QuietWorldMap none;
	NoticeSink &notices = _notices != nullptr ? *_notices : none;
	InterceptionHost &interceptions = _interceptions != nullptr ? *_interceptions : none;
	if (_base == nullptr)
		return;
	// The retaliation is found from the base's place, so it goes first.
	BaseDestruction::removeRetaliation(_campaign, *_base, notices, interceptions);
	BaseDestruction::removeBase(_campaign, _base, notices, interceptions);
	// Cleared so that nothing later follows a pointer into the removed base.
	_base = nullptr;
	_craft = nullptr;
}

// Without a base the goods are dropped, with one warning at most.
void MissionScoring::store(const std::string &item, int quantity)
{
	if (_base != nullptr)
	{
		_base->getItems()->addItem(item, quantity);
		return;
	}
	if (!_warnedNoBase)
	{
		Log(LOG_WARNING) << "The mission has no base: what it recovers is not stored";
	}
	_warnedNoBase = true;
}

// Has to run before the object is deleted, so that no notice or interception still refers to it.
void MissionScoring::forget(const void *object) const
{
	if (_notices != nullptr)
		_notices->dropNoticesNaming(object);
	if (_interceptions != nullptr)
		_interceptions->closeInterceptionsOf(object);
}

// The title depends on the mission type; types not named here get the UFO recovery titles.
std::string MissionScoring::outcomeTitle(bool won) const
{
	const std::string type = _battle->getMissionType();
	if (type == BASE_DEFENSE)
		return won ? "STR_BASE_IS_SAVED" : "STR_BASE_IS_LOST";
	if (type == "STR_TERROR_MISSION")
		return won ? "STR_ALIENS_DEFEATED" : "STR_TERROR_CONTINUES";
	if (type == ALIEN_BASE_ASSAULT || type == "STR_MARS_CYDONIA_LANDING" || type == "STR_MARS_THE_FINAL_ASSAULT")
		return won ? "STR_ALIEN_BASE_DESTROYED" : "STR_ALIEN_BASE_STILL_INTACT";
	return won ? "STR_UFO_IS_RECOVERED" : "STR_UFO_IS_NOT_RECOVERED";
}

}
