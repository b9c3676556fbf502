#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class RuleCraftWeapon;

/// A weapon on one of a craft's mounts, with its rounds.
class CraftWeapon
{
public:
	CraftWeapon(const RuleCraftWeapon *rule, int ammo);
	void load(const YAML::Node &node);
	YAML::Node save() const;

	const RuleCraftWeapon *getRules() const { return _rule; }
	int getAmmo() const { return _ammo; }
	/// Clamped to 0 and the rule's most rounds.
	void setAmmo(int ammo);
	bool isRearming() const { return _rearming; }
	void setRearming(bool rearming) { _rearming = rearming; }

private:
	const RuleCraftWeapon *_rule;
	int _ammo;
	bool _rearming;
};

}
