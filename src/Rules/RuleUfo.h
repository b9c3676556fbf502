#pragma once
#include <memory>
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class Ruleset;
class RuleTerrain;

/// A kind of UFO.
class RuleUfo
{
public:
	explicit RuleUfo(const std::string &type);
	~RuleUfo();
	RuleUfo(const RuleUfo &) = delete;
	RuleUfo &operator=(const RuleUfo &) = delete;
	/// Reads one entry; throws Exception naming the UFO for a terrain without a name.
	void load(const YAML::Node &node, Ruleset *ruleset);
	std::string getType() const { return _type; }
	std::string getSize() const { return _size; }
	/// 2 to 6 for the five size names from "STR_VERY_SMALL" up, else 0.
	int getRadius() const;
	int getSprite() const { return _sprite; }
	int getDamageMax() const { return _damageMax; }
	int getSpeedMax() const { return _speedMax; }
	int getAccel() const { return _accel; }
	int getPower() const { return _power; }
	int getRange() const { return _range; }
	int getScore() const { return _score; }
	int getReload() const { return _reload; }
	int getBreakOffTime() const { return _breakOffTime; }
	/// The UFO's own battle terrain, or none.
	RuleTerrain *getBattlescapeTerrainData() const { return _battlescapeTerrainData.get(); }
	std::string getModSprite() const { return _modSprite; }

private:
	std::string _type, _size;
	int _sprite, _damageMax, _speedMax, _accel, _power, _range, _score, _reload, _breakOffTime;
	std::unique_ptr<RuleTerrain> _battlescapeTerrainData;
	std::string _modSprite;
};

}
