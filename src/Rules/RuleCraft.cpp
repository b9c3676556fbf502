/*
 * Loads craft rules over the values already held, along with the craft's own battle terrain and
 * the places where its units are deployed. Terrain and deployment are built aside and stored only
 * once they are read, but the plain fields are written as they come, so an exception can leave an
 * entry partly applied. The limits are checked last, on the merged values.
 */
#include "RuleCraft.h"
#include "Engine/Exception.h"
#include "RuleTerrain.h"

namespace Orvane
{

namespace
{

/// Sprites above this number are the mod's own.
const int BUILTIN_SPRITES = 4;

}

RuleCraft::RuleCraft(const std::string &type)
	: _type(type), _sprite(-1), _fuelMax(0), _damageMax(0), _speedMax(0), _accel(0), _weapons(0), _soldiers(0),
	  _vehicles(0), _costBuy(0), _costRent(0), _costSell(0), _repairRate(1), _refuelRate(1), _radarRange(600),
	  _transferTime(0), _score(0), _spacecraft(false), _listOrder(0), _maxItems(0)
{
}

// Defaulted here, where RuleTerrain is a complete type, as a unique_ptr needs to delete one.
RuleCraft::~RuleCraft() = default;

void RuleCraft::load(const YAML::Node &node, Ruleset *ruleset, int modOffset, int listOrder)
{
	_type = node["type"].as<std::string>(_type);
	if (const YAML::Node required = node["requires"])
		_requires = required.as<std::vector<std::string>>(_requires);
	// With an offset of 1000, sprite 4 stays 4 and 5 becomes 1005.
	int sprite;
	// Only a number this entry gives gets the offset, so a later file does not add it twice.
	if (node["sprite"] && YAML::convert<int>::decode(node["sprite"], sprite))
		_sprite = sprite > BUILTIN_SPRITES ? sprite + modOffset : sprite;
	_fuelMax = node["fuelMax"].as<int>(_fuelMax);
	_damageMax = node["damageMax"].as<int>(_damageMax);
	_speedMax = node["speedMax"].as<int>(_speedMax);
	_accel = node["accel"].as<int>(_accel);
	_weapons = node["weapons"].as<int>(_weapons);
	_soldiers = node["soldiers"].as<int>(_soldiers);
	_vehicles = node["vehicles"].as<int>(_vehicles);
	_costBuy = node["costBuy"].as<int>(_costBuy);
	_costRent = node["costRent"].as<int>(_costRent);
	_costSell = node["costSell"].as<int>(_costSell);
	_refuelItem = node["refuelItem"].as<std::string>(_refuelItem);
	_repairRate = node["repairRate"].as<int>(_repairRate);
	_refuelRate = node["refuelRate"].as<int>(_refuelRate);
	_radarRange = node["radarRange"].as<int>(_radarRange);
	_transferTime = node["transferTime"].as<int>(_transferTime);
	_score = node["score"].as<int>(_score);

	// Always throws, so the code after a call to it can rely on the condition tested. It names the
	// type read above.
	const auto fail = [this](const std::string &what) { throw Exception("Craft " + _type + ": " + what); };
	if (const YAML::Node terrain = node["battlescapeTerrainData"])
	{
		const YAML::Node name = terrain["name"];
		if (!name)
			fail("battlescapeTerrainData has no name");
		// Loaded before it replaces the member: if load throws, the earlier terrain stays.
		auto rule = std::make_unique<RuleTerrain>(name.as<std::string>());
		rule->load(terrain, ruleset);
		_battlescapeTerrainData = std::move(rule);
		// Read only when the same entry also gives the terrain.
		if (const YAML::Node deployment = node["deployment"])
		{
			// A value of the wrong shape falls back to the current places, which are then checked
			// again.
			std::vector<std::vector<int>> read = deployment.as<std::vector<std::vector<int>>>(_deployment);
			for (const std::vector<int> &place : read)
			{
				// The size is tested first, so place[3] exists. For example, 10, 12, 1, 3 passes,
				// while facing 8 or a fifth number is refused.
				if (place.size() != 4 || place[3] < 0 || place[3] > 7)
					fail("a deployment entry needs x, y, z and a facing 0 to 7");
			}
			_deployment = std::move(read);
		}
	}
	_spacecraft = node["spacecraft"].as<bool>(_spacecraft);
	_listOrder = node["listOrder"].as<int>(_listOrder);
	// 0 means no order of its own; an order stored by an earlier load is kept.
	if (_listOrder == 0)
		_listOrder = listOrder;
	_maxItems = node["maxItems"].as<int>(_maxItems);

	// Mounts and capacities size lists; the rates divide the hours of repair and refuelling.
	if (_weapons < 0 || _soldiers < 0 || _vehicles < 0)
		fail("negative weapons, soldiers or vehicles");
	// Both start at 1, so an entry may leave them out; an explicit 0 is refused.
	if (_repairRate < 1 || _refuelRate < 1)
		fail("repairRate and refuelRate must be at least 1");
}

}
