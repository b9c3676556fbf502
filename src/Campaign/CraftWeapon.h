#pragma once
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class RuleCraftWeapon;
class CraftProjectile;
class Ruleset;

/// A weapon on one of a craft's mounts, with its rounds.
class CraftWeapon
{
public:
	CraftWeapon(const RuleCraftWeapon *rule, int ammo);
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const RuleCraftWeapon *getRules() const { return _rule; }
	int getAmmo() const { return _ammo; }
	/// Clamped to 0 and the rule's most rounds.
	void setAmmo(int ammo);
	bool isRearming() const { return _rearming; }
	void setRearming(bool rearming) { _rearming = rearming; }
	/// One rearming step with that many clips at hand of that size; returns the clips
	/// the step needs (more than are at hand when the base runs short).
	int rearm(int available, int clipSize);
	/// A new shot of this weapon's kind; the caller places it and owns it.
	CraftProjectile *fire() const;
	/// The loaded rounds as whole clips, for unloading and selling.
	int getClipsLoaded(const Ruleset *rules) const;

private:
	const RuleCraftWeapon *_rule;
	int _ammo;
	bool _rearming;
};

}
