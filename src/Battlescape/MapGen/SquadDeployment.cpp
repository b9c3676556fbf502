/*
 * Puts the player's vehicles and soldiers on the map and hands out their equipment. deploySquad
 * places each unit through placeSquadUnit, which also settles on one equipment cell, then lays the
 * items of the craft or base there and empties this pile in steps, first by saved layouts, then
 * automatically. An item in the ground section is free to take; another slot marks it as taken,
 * even while it sits in the pile. The order matters: units before items, weapons before clips.
 */
#include <algorithm>
#include "BattleMapGenerator.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/RouteNode.h"
#include "Battlescape/Screens/Inventory.h"
#include "Battlescape/TileEngine.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Campaign/Vehicle.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "Rules/MapData.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

const int BT_NONE = 0, BT_FIREARM = 1, BT_AMMO = 2, BT_MELEE = 3, BT_GRENADE = 4, BT_PROXIMITY = 5, BT_FLARE = 10,
		  BT_CORPSE = 11;
const char *const GROUND = "STR_GROUND", *const RIGHT_HAND = "STR_RIGHT_HAND";

bool isWeapon(const RuleItem *rule)
{
	return rule->getBattleType() == BT_FIREARM || rule->getBattleType() == BT_MELEE;
}

/// Whether the unit takes part in the handing out and the weights: the player's, one cell
/// across and not a live terrorist.
bool carriesInventory(const CombatUnit *unit)
{
	return unit->getFaction() == CombatUnit::FACTION_PLAYER && unit->hasInventory();
}

void face(CombatUnit *unit, int direction)
{
	unit->setDirection(direction);
	unit->setTargetDirection(direction);
	unit->setDirectionTurret(direction);
}

}

// Start-area floor with no object on it and a cost below 255 for movement type 0. A null tile
// gives false, so callers need not check for it first.
bool BattleMapGenerator::isStartCell(const MapTile *tile)
{
	const MapData *floor = tile != nullptr ? tile->partData(MapTile::FLOOR) : nullptr;
	return floor != nullptr && floor->getSpecialType() == START_AREA && tile->partData(MapTile::OBJECT) == nullptr
		&& floor->getTUCost(0) < 255;
}

// Enters an item in the battle's list unless it lay on the equipment cell before the squad's
// things came. Those count as listed already, and a second entry would have the battle hold the
// same pointer twice.
void BattleMapGenerator::listItem(CombatItem *item)
{
	if (std::find(_listedOnTile.begin(), _listedOnTile.end(), item) == _listedOnTile.end())
		_battle.getItems().push_back(item);
}

void BattleMapGenerator::joinBattle(CombatUnit *unit)
{
	// Read before the call, because after a throw the unit must not be looked into; the clean-up
	// compares its pointer without following it.
	const Position at = unit->getPosition();
	const int size = unit->getSize();
	try
	{
		_battle.addUnit(unit);
	}
	catch (...)
	{
		// The unit is gone: its cells must not point at it.
		for (int x = 0; x < size; ++x)
		{
			for (int y = 0; y < size; ++y)
			{
				MapTile *tile = _battle.tileAt(at + Position(x, y, 0));
				if (tile != nullptr && tile->getUnit() == unit)
					tile->setUnit(nullptr);
			}
		}
		if (_equipmentTile != nullptr && _equipmentTile->getUnit() == unit)
			_equipmentTile->setUnit(nullptr);
		throw;
	}
}

void BattleMapGenerator::deploySquad()
{
	RuleInventory *ground = _rules.getInventory(GROUND);
	if (_craft != nullptr)
		_base = _craft->getBase();

	if (!_squadOnly)
	{
		// Vehicles go before the soldiers and so get first pick of the cells. The first unit
		// placed becomes the selected one if there is none yet.
		const std::vector<Vehicle *> *vehicles =
			_craft != nullptr ? _craft->getVehicles() : _base != nullptr ? &_base->getVehicles() : nullptr;
		for (size_t i = 0; vehicles != nullptr && i < vehicles->size(); ++i)
		{
			CombatUnit *unit = addVehicleUnit((*vehicles)[i]);
			if (unit != nullptr && _battle.getSelectedUnit() == nullptr)
				_battle.setSelectedUnit(unit);
		}
	}

	if (_base != nullptr)
	{
		for (Soldier *soldier : *_base->getSoldiers())
		{
			const Craft *own = soldier->getCraft();
			// With a craft, its own crew goes. Without one the base's soldiers fight: the wounded
			// stay out, as do those whose craft is away, but the crew of a craft at home joins in.
			const bool goes = _craft != nullptr
				? own == _craft
				: soldier->getWoundRecovery() == 0 && (own == nullptr || own->getStatus() != "STR_OUT");
			if (!goes)
				continue;
			CombatUnit *unit = placeSquadUnit(new CombatUnit(soldier, CombatUnit::FACTION_PLAYER));
			if (unit != nullptr && _battle.getSelectedUnit() == nullptr)
				_battle.setSelectedUnit(unit);
		}
	}

	// Until the battle starts the whole squad stands at its equipment.
	if (_equipmentTile != nullptr)
	{
		const MapTile *below = _battle.tileAt(_equipmentTile->getPosition() - Position(0, 0, 1));
		for (CombatUnit *unit : _battle.getUnits())
		{
			if (unit->getFaction() != CombatUnit::FACTION_PLAYER)
				continue;
			unit->setTile(_equipmentTile);
			unit->updateFloatingState(below);
			// Each unit overwrites the one before, so the cell ends up pointing at the last player
			// unit while all of them have it as their tile.
			_equipmentTile->setUnit(unit);
			unit->setVisible(false);
		}
	}

	if (_equipmentTile == nullptr || ground == nullptr)
	{
		// Items laid on no cell would be lost, and a base would lose the stores it gave.
		if (_craft != nullptr || _base != nullptr)
		{
			Log(LOG_WARNING) << "Mission " << _battle.getMissionType()
							 << ": no start-area cell for the squad's equipment; none is brought";
		}
		return;
	}
	_listedOnTile = _equipmentTile->getItems();
	const auto lay = [this, ground](const RuleItem *rule, int quantity)
	{
		for (int i = 0; i < quantity; ++i)
			_equipmentTile->addItem(new CombatItem(rule, _battle.getItemIdCounter()), ground);
	};
	if (_craft != nullptr)
	{
		for (const auto &entry : _craft->getItems()->getContents())
		{
			if (const RuleItem *rule = _rules.getItem(entry.first))
				lay(rule, entry.second);
		}
	}
	else if (_base != nullptr)
	{
		// A copy: what goes leaves the stores.
		const std::map<std::string, int> stores = _base->getItems()->getContents();
		for (const auto &entry : stores)
		{
			const RuleItem *rule = _rules.getItem(entry.first);
			if (rule == nullptr || rule->getBigSprite() < 0 || rule->getBattleType() == BT_NONE
				|| rule->getBattleType() == BT_CORPSE || rule->isFixed()
				|| !_campaign.hasDiscoveredAll(rule->getRequirements()))
				continue;
			lay(rule, entry.second);
			_base->getItems()->removeItem(entry.first, entry.second);
		}
		// The crafts at home bring their cargo too; it stays aboard as well.
		for (const Craft *craft : *_base->getCrafts())
		{
			if (craft->getStatus() == "STR_OUT")
				continue;
			for (const auto &entry : craft->getItems()->getContents())
			{
				if (const RuleItem *rule = _rules.getItem(entry.first))
					lay(rule, entry.second);
			}
		}
	}

	std::vector<CombatItem *> &pile = _equipmentTile->getItems();
	// Clips wait until the weapons are done: a layout weapon takes its named clip from the ground
	// and loadGroundWeapons fills the others, so handing out loose clips first could leave weapons
	// empty. Handled items stay in the pile for now, under another slot.
	for (size_t i = 0; i < pile.size(); ++i)
	{
		if (pile[i]->getRules()->getBattleType() != BT_AMMO)
			equipFromLayout(pile[i]);
	}
	loadGroundWeapons();
	for (size_t i = 0; i < pile.size(); ++i)
	{
		if (pile[i]->getRules()->getBattleType() == BT_AMMO)
			equipFromLayout(pile[i]);
	}

	// Soldiers without a saved layout are served automatically; one with a layout is left as the
	// layout equipped it.
	std::vector<CombatUnit *> takers;
	for (CombatUnit *unit : _battle.getUnits())
	{
		if (unit->getSize() == 1 && unit->getRank() != "STR_LIVE_TERRORIST" && unit->getSoldier() != nullptr
			&& unit->getSoldier()->getEquipmentLayout()->empty())
			takers.push_back(unit);
	}
	// Four rounds: two-handed weapons, one-handed weapons, clips, then the rest, where leftover
	// clips may go out as seconds. With 3 like clips and 2 soldiers whose weapons accept them,
	// round three gives one to each and round four gives the third to the first soldier, if
	// strength and room allow.
	for (int pass = 0; pass < 4; ++pass)
	{
		for (size_t i = 0; i < pile.size();)
		{
			CombatItem *item = pile[i];
			const RuleItem *rule = item->getRules();
			bool wanted = item->getSlot() == ground;
			if (pass == 0)
				wanted = wanted && isWeapon(rule) && rule->isTwoHanded();
			else if (pass == 1)
				wanted = wanted && isWeapon(rule) && !rule->isTwoHanded();
			else if (pass == 2)
				wanted = wanted && rule->getBattleType() == BT_AMMO;
			else
				wanted = wanted && !isWeapon(rule) && (rule->getBattleType() != BT_FLARE || _globeShade >= FLARE_SHADE);
			bool taken = false;
			for (size_t u = 0; wanted && !taken && u < takers.size(); ++u)
				taken = autoEquip(item, takers[u], pass == 3);
			if (taken)
			{
				pile.erase(pile.begin() + std::ptrdiff_t(i));
				item->setTile(nullptr);
			}
			else
				++i;
		}
	}

	// What nobody took lies on the ground for the inventory screen.
	std::vector<CombatItem *> left;
	for (CombatItem *item : pile)
	{
		if (item->getSlot() == ground)
		{
			listItem(item);
			left.push_back(item);
		}
		else
			item->setTile(nullptr);
	}
	pile.swap(left);
	_listedOnTile.clear();
}

CombatUnit *BattleMapGenerator::addVehicleUnit(const Vehicle *vehicle)
{
	const RuleItem *weapon = vehicle->getRules();
	const RuleUnit *rule = weapon != nullptr ? _rules.getUnit(weapon->getType()) : nullptr;
	const RuleArmor *armor = rule != nullptr ? _rules.getArmor(rule->getArmor()) : nullptr;
	if (armor == nullptr)
	{
		Log(LOG_WARNING) << "Mission " << _battle.getMissionType() << ": no unit or armour for the vehicle "
						 << (weapon != nullptr ? weapon->getType() : std::string("?")) << "; it stays behind";
		return nullptr;
	}
	CombatUnit *unit = placeSquadUnit(new CombatUnit(rule, CombatUnit::FACTION_PLAYER, _unitId++, armor, 0));
	if (unit == nullptr)
		return nullptr;
	// The gun must be in the hand before the clip comes, because autoEquip looks for the clip's
	// weapon there. An item it refuses has no other owner and is deleted here.
	auto *gun = new CombatItem(weapon, _battle.getItemIdCounter());
	if (!autoEquip(gun, unit, false))
		delete gun;
	if (!weapon->getCompatibleAmmo().empty())
	{
		if (const RuleItem *ammo = _rules.getItem(weapon->getCompatibleAmmo().front()))
		{
			auto *clip = new CombatItem(ammo, _battle.getItemIdCounter());
			// A count of -1 becomes 255; other counts are taken over unchanged, so a vehicle with
			// 8 rounds gets a clip of 8.
			if (autoEquip(clip, unit, false))
				clip->setAmmoQuantity(vehicle->getAmmo() == -1 ? 255 : vehicle->getAmmo());
			else
				delete clip;
		}
	}
	unit->setTurretType(weapon->getTurretType());
	return unit;
}

// Takes over the unit: it comes back placed and joined to the battle, or is deleted and null
// returned when no cell is found for it. Without a craft, and in the two assaults named below,
// spawn nodes decide the place; otherwise the craft's cells do.
CombatUnit *BattleMapGenerator::placeSquadUnit(CombatUnit *unit)
{
	const std::string mission = _battle.getMissionType();
	if (_craft == nullptr || mission == "STR_ALIEN_BASE_ASSAULT" || mission == "STR_MARS_THE_FINAL_ASSAULT")
	{
		bool placed = false;
		// Here each unit placed moves the equipment cell to its own position, so the last one
		// decides. The search beside a friend runs when no node was found, but not in base
		// defence.
		if (RouteNode *node = _battle.pickSpawnNode(SQUAD_RANK, unit))
		{
			placed = _battle.tryPlaceUnit(unit, node->getPosition(), false);
			if (placed)
				_equipmentTile = _battle.tileAt(node->getPosition());
		}
		else if (mission != "STR_BASE_DEFENSE" && placeBesideFriend(unit))
		{
			placed = true;
			_equipmentTile = _battle.tileAt(unit->getPosition());
		}
		if (placed)
		{
			face(unit, RNG::generate(0, 7));
			joinBattle(unit);
			if (TileEngine *engine = _battle.getTileEngine())
				engine->updateUnitVision(unit);
			unit->setRankNumber();
			return unit;
		}
	}
	else
	{
		const Position &craft = _craftPosition;
		const std::vector<std::vector<int>> &cells = _craft->getRules()->getDeployment();
		for (size_t i = 0; !_squadOnly && i < cells.size(); ++i)
		{
			// Holds x, y, level and facing relative to the craft: {3, 4, 1, 2} with the craft at
			// (2, 1, 0) gives x 3 + 2 * CELL, y 4 + CELL, level 1 and facing 2. A facing outside 0
			// to 7 is ignored.
			const std::vector<int> &cell = cells[i];
			if (cell.size() < 4)
				continue;
			const Position p(cell[0] + CELL * craft.x, cell[1] + CELL * craft.y, cell[2] + craft.z);
			MapTile *tile = _battle.tileAt(p);
			if (!isStartCell(tile))
				continue;
			// The first start cell met becomes the equipment cell whether or not this unit fits on
			// it, and later units keep it.
			if (_equipmentTile == nullptr)
				_equipmentTile = tile;
			if (_battle.tryPlaceUnit(unit, p, false))
			{
				joinBattle(unit);
				if (cell[3] >= 0 && cell[3] < 8)
					face(unit, cell[3]);
				unit->setRankNumber();
				return unit;
			}
		}
		// Beyond the craft's listed cells the squad fills its start area in cell order.
		for (int i = 0; i < _battle.getTileCount(); ++i)
		{
			MapTile *tile = _battle.getTile(i);
			if (!isStartCell(tile))
				continue;
			if (_equipmentTile == nullptr)
				_equipmentTile = tile;
			if (_battle.tryPlaceUnit(unit, tile->getPosition(), false))
			{
				joinBattle(unit);
				unit->setRankNumber();
				return unit;
			}
		}
	}
	delete unit;
	return nullptr;
}

// Gives the item to the first unit, in battle order, whose layout wants its type in a place still
// free. With two like grenades and a soldier with two entries for them, the first fills entry one;
// the second finds that place taken and goes to entry two.
bool BattleMapGenerator::equipFromLayout(CombatItem *item)
{
	RuleInventory *ground = _rules.getInventory(GROUND);
	if (item->getSlot() == nullptr || item->getSlot() != ground)
		return false;
	const std::string &type = item->getRules()->getType();
	for (CombatUnit *unit : _battle.getUnits())
	{
		if (unit->getSize() > 1 || unit->getSoldier() == nullptr)
			continue;
		for (const LayoutEntry *entry : *unit->getSoldier()->getEquipmentLayout())
		{
			if (entry->getItemType() != type)
				continue;
			// A layout saved under sections that the rules no longer have is passed over.
			RuleInventory *section = _rules.getInventory(entry->getSlot());
			if (section == nullptr || unit->getItem(entry->getSlot(), entry->getSlotX(), entry->getSlotY()) != nullptr)
				continue;
			if (entry->getAmmoItem() != "NONE")
			{
				CombatItem *loaded = nullptr;
				for (CombatItem *clip : _equipmentTile->getItems())
				{
					// setAmmoItem stands last because it loads the weapon as it tests, so the clip
					// must already be known to be free and of the named type. If none loads, this
					// entry is passed over.
					if (clip != item && clip->getSlot() == ground && clip->getRules()->getType() == entry->getAmmoItem()
						&& item->setAmmoItem(clip) == CombatItem::AMMO_LOADED)
					{
						loaded = clip;
						break;
					}
				}
				if (loaded == nullptr)
					continue;
				listItem(loaded);
				loaded->setPlayerProperty(true);
				loaded->setSlot(_rules.getInventory(RIGHT_HAND));
			}
			item->moveToOwner(unit);
			item->setSlot(section);
			item->setSlotX(entry->getSlotX());
			item->setSlotY(entry->getSlotY());
			const int battleType = item->getRules()->getBattleType();
			if (Options::includePrimeStateInSavedLayout && (battleType == BT_GRENADE || battleType == BT_PROXIMITY))
				item->setFuseTimer(entry->getFuseTimer());
			// The squad brought it, as it brought what it was handed automatically: the
			// recovery must not score it.
			item->setPlayerProperty(true);
			listItem(item);
			return true;
		}
	}
	return false;
}

// Tries to give the item to the unit. On false nobody holds it and the caller must keep or delete
// it. The weight stays 0 for units that fail carriesInventory, so load does not hold them back.
bool BattleMapGenerator::autoEquip(CombatItem *item, CombatUnit *unit, bool allowSecondClip)
{
	const RuleItem *rule = item->getRules();
	const bool capable = carriesInventory(unit);
	int weight = 0;
	if (capable)
	{
		weight = rule->getWeight() + unit->getCarriedWeight();
		const CombatItem *ammo = item->getAmmoItem();
		if (ammo != nullptr && ammo != item)
			weight += ammo->getRules()->getWeight();
	}
	if (capable && rule->getCompatibleAmmo().empty())
	{
		int same = 0;
		for (const CombatItem *carried : unit->getInventory())
		{
			if (carried->getRules()->getType() == rule->getType())
				++same;
		}
		// One of a type that takes no ammo is enough, so a second like grenade is refused. With
		// allowSecondClip a clip passes while one is carried and is refused at two.
		if (same > 0 && !(rule->getBattleType() == BT_AMMO && allowSecondClip && same < 2))
			return false;
	}

	const bool soldierRefused = unit->getSoldier() != nullptr && !_allowAutoEquip;
	const int strength = unit->getStats().strength;
	RuleInventory *rightHand = _rules.getInventory(RIGHT_HAND);
	const auto generalPlacement = [&]()
	{
		if (soldierRefused || weight > strength)
			return false;
		for (const std::string &name : _rules.getInvsList())
		{
			RuleInventory *section = _rules.getInventory(name);
			if (section == nullptr || section->getType() != RuleInventory::SLOT)
				continue;
			for (const RuleSlot &slot : section->getSlots())
			{
				if (!Inventory::overlapsItem(unit, item, section, slot.x, slot.y)
					&& section->itemFits(rule, slot.x, slot.y))
				{
					item->moveToOwner(unit);
					item->setSlot(section);
					item->setSlotX(slot.x);
					item->setSlotY(slot.y);
					return true;
				}
			}
		}
		return false;
	};

	bool placed = false;
	const int battleType = rule->getBattleType();
	if (battleType == BT_FIREARM || battleType == BT_MELEE)
	{
		// An empty weapon is refused to a unit that passes carriesInventory; other units may take
		// the gun empty and have it loaded afterwards.
		const bool unloaded = item->getAmmoItem() == nullptr && capable;
		if (!unloaded && !soldierRefused && rightHand != nullptr && unit->getItem(RIGHT_HAND) == nullptr
			&& weight <= strength * HAND_LOAD)
		{
			item->moveToOwner(unit);
			item->setSlot(rightHand);
			placed = true;
		}
	}
	else if (battleType == BT_AMMO)
	{
		CombatItem *weapon = rightHand != nullptr ? unit->getItem(RIGHT_HAND) : nullptr;
		const std::vector<std::string> *accepts = weapon != nullptr ? &weapon->getRules()->getCompatibleAmmo() : nullptr;
		if (accepts != nullptr && std::find(accepts->begin(), accepts->end(), rule->getType()) != accepts->end())
		{
			// For a player's weapon that is not fixed, the clip becomes a spare in some section.
			// Otherwise an empty weapon is loaded, and the clip goes to a section if the weapon is
			// loaded already or refuses it. setAmmoItem stands last so that it runs just where
			// loading is wanted.
			if ((!weapon->getRules()->isFixed() && unit->getFaction() == CombatUnit::FACTION_PLAYER)
				|| weapon->getAmmoItem() != nullptr || weapon->setAmmoItem(item) != CombatItem::AMMO_LOADED)
				placed = generalPlacement();
			else
			{
				item->setSlot(rightHand);
				placed = true;
			}
		}
	}
	else
		placed = generalPlacement();

	if (placed)
		listItem(item);
	item->setPlayerProperty(unit->getFaction() == CombatUnit::FACTION_PLAYER);
	return placed;
}

// Loads each empty weapon of the pile with the first ground clip it accepts, then sweeps out what
// has left the ground section. Weapons handed out by a layout are still in the pile, so one saved
// without ammo is filled too. The equipment cell must exist; deploySquad checks that first.
void BattleMapGenerator::loadGroundWeapons()
{
	RuleInventory *ground = _rules.getInventory(GROUND);
	RuleInventory *rightHand = _rules.getInventory(RIGHT_HAND);
	std::vector<CombatItem *> &pile = _equipmentTile->getItems();
	for (CombatItem *weapon : pile)
	{
		const RuleItem *rule = weapon->getRules();
		if (!isWeapon(rule) || rule->isFixed() || rule->getCompatibleAmmo().empty() || weapon->getAmmoItem() != nullptr)
			continue;
		for (CombatItem *clip : pile)
		{
			if (clip != weapon && clip->getSlot() == ground && weapon->setAmmoItem(clip) == CombatItem::AMMO_LOADED)
			{
				listItem(clip);
				clip->setPlayerProperty(true);
				clip->setSlot(rightHand);
				break;
			}
		}
	}
	std::vector<CombatItem *> left;
	for (CombatItem *item : pile)
	{
		if (item->getSlot() == ground)
			left.push_back(item);
		else
			item->setTile(nullptr);
	}
	pile.swap(left);
}

}
