#pragma once
#include <memory>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Ruleset;
class RuleTerrain;

/// A kind of the player's craft.
class RuleCraft
{
public:
	explicit RuleCraft(const std::string &type);
	~RuleCraft();
	RuleCraft(const RuleCraft &) = delete;
	RuleCraft &operator=(const RuleCraft &) = delete;
	/// Reads one entry. A sprite number above the built-in ones gets the mod offset; a
	/// list order of 0 takes the one the rule set passes. Throws Exception naming the
	/// craft for a terrain without a name, negative mounts or capacities, a repair or
	/// refuel rate below 1, or a deployment entry that is not x, y, z and a facing 0 to 7.
	void load(const YAML::Node &node, Ruleset *ruleset, int modOffset, int listOrder);
	const std::string &getType() const { return _type; }
	const std::vector<std::string> &getRequirements() const { return _requires; }
	int getSprite() const { return _sprite; }
	int getFuelMax() const { return _fuelMax; }
	int getDamageMax() const { return _damageMax; }
	int getSpeedMax() const { return _speedMax; }
	int getAccel() const { return _accel; }
	int getWeapons() const { return _weapons; }
	int getSoldiers() const { return _soldiers; }
	int getVehicles() const { return _vehicles; }
	int getCostBuy() const { return _costBuy; }
	int getCostRent() const { return _costRent; }
	int getCostSell() const { return _costSell; }
	std::string getRefuelItem() const { return _refuelItem; }
	int getRepairRate() const { return _repairRate; }
	int getRefuelRate() const { return _refuelRate; }
	int getRadarRange() const { return _radarRange; }
	int getTransferTime() const { return _transferTime; }
	int getScore() const { return _score; }
	/// The craft's own battle terrain, or none.
	RuleTerrain *getBattlescapeTerrainData() const { return _battlescapeTerrainData.get(); }
	bool isSpacecraft() const { return _spacecraft; }
	int getListOrder() const { return _listOrder; }
	int getMaxItems() const { return _maxItems; }
	/// Where the squad stands in the craft's block: x, y, z and facing per entry.
	const std::vector<std::vector<int>> &getDeployment() const { return _deployment; }

private:
	std::string _type;
	std::vector<std::string> _requires;
	int _sprite, _fuelMax, _damageMax, _speedMax, _accel, _weapons, _soldiers, _vehicles;
	int _costBuy, _costRent, _costSell;
	std::string _refuelItem;
	int _repairRate, _refuelRate, _radarRange, _transferTime, _score;
	std::unique_ptr<RuleTerrain> _battlescapeTerrainData;
	bool _spacecraft;
	int _listOrder, _maxItems;
	std::vector<std::vector<int>> _deployment;
};

}
