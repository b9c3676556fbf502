/*
 * Tracks the rounds of a mounted weapon and whether it is being rearmed. rearm() adds one step of
 * rounds and reports the clips needed, which the caller compares with its stock and takes from it;
 * a full weapon clears its own mark. fire() makes a shot but leaves the round count to the caller.
 */
#include "CraftWeapon.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "CraftProjectile.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

CraftWeapon::CraftWeapon(const RuleCraftWeapon *rule, int ammo) : _rule(rule), _ammo(ammo), _rearming(false)
{
}

void CraftWeapon::load(const SaveNode &node)
{
	readKeyNotNegative(node, "ammo", _ammo);
	readKey(node, "rearming", _rearming);
}

void CraftWeapon::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", _rule->getType());
	writeKey(out, "ammo", _ammo);
	if (_rearming)
		writeKey(out, "rearming", _rearming);
	out << YAML::EndMap;
}

void CraftWeapon::setAmmo(int ammo)
{
	_ammo = std::max(0, std::min(ammo, _rule->getAmmoMax()));
}

int CraftWeapon::rearm(int available, int clipSize)
{
	const int ammoMax = _rule->getAmmoMax();
	const int rate = _rule->getRearmRate();
	int needed = 0;
	// With 40 of 100 rounds, rate 50 and clips of 10, a step needs 5 clips and gains 50; with only
	// 3 at hand it gains 30 but still returns 5, which tells the caller of the shortage.
	if (clipSize >= 1)
		needed = std::min(std::max(int((int64_t(ammoMax) - _ammo) / clipSize), 1), rate / clipSize);
	// In 64 bits: a saved round count can be anything.
	const int64_t gained = available < needed ? int64_t(available) * clipSize : int64_t(rate);
	_ammo = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(_ammo) + gained, ammoMax)));
	if (_ammo >= ammoMax)
	{
		_ammo = ammoMax;
		_rearming = false;
	}
	return needed;
}

CraftProjectile *CraftWeapon::fire() const
{
	return new CraftProjectile(_rule);
}

int CraftWeapon::getClipsLoaded(const Ruleset *rules) const
{
	const RuleItem *clip = rules->getItem(_rule->getClipItem());
	if (clip && clip->getClipSize() > 0)
		return int(std::floor(double(_ammo) / clip->getClipSize()));
	if (_rule->getRearmRate() <= 0)
		return 0;
	return int(std::floor(double(_ammo) / _rule->getRearmRate()));
}

}
