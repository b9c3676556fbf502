#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// A weapon mounted on crafts.
class RuleCraftWeapon
{
public:
	explicit RuleCraftWeapon(const std::string &type);
	/// Reads one entry; sprite and sound numbers above the built-in ones get the mod
	/// offset. Throws Exception naming the weapon for a rearm rate below 1.
	void load(const YAML::Node &node, int modOffset);
	const std::string &getType() const { return _type; }
	int getSprite() const { return _sprite; }
	int getSound() const { return _sound; }
	int getDamage() const { return _damage; }
	int getRange() const { return _range; }
	int getAccuracy() const { return _accuracy; }
	int getReloadCautious() const { return _reloadCautious; }
	int getReloadStandard() const { return _reloadStandard; }
	int getReloadAggressive() const { return _reloadAggressive; }
	int getAmmoMax() const { return _ammoMax; }
	int getRearmRate() const { return _rearmRate; }
	int getProjectileType() const { return _projectileType; }
	int getProjectileSpeed() const { return _projectileSpeed; }
	std::string getLauncherItem() const { return _launcher; }
	std::string getClipItem() const { return _clip; }

private:
	std::string _type;
	int _sprite, _sound, _damage, _range, _accuracy, _reloadCautious, _reloadStandard, _reloadAggressive;
	int _ammoMax, _rearmRate, _projectileSpeed, _projectileType;
	std::string _launcher, _clip;
};

}
