#pragma once
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// The twelve statistics of a fighter. Also the stat bonus of an armour and the
/// bounds of a recruit's rolled statistics.
struct UnitStats
{
	int tu = 0;
	int stamina = 0;
	int health = 0;
	int bravery = 0;
	int reactions = 0;
	int firing = 0;
	int throwing = 0;
	int strength = 0;
	int psiStrength = 0;
	int psiSkill = 0;
	int melee = 0;
	int nightvision = 0;

	/// Takes every value of other that is not 0; a 0 leaves this block's value.
	void merge(const UnitStats &other);
	/// Merges the block a rule file gives under the key, when the key holds a map.
	void mergeFrom(const YAML::Node &block);
};

}

namespace YAML
{

/// A map of any of the twelve keys. Absent keys, and values that are no number, keep
/// the value already in the block, so as<UnitStats>() starts from zeros.
template <>
struct convert<Orvane::UnitStats>
{
	static bool decode(const Node &node, Orvane::UnitStats &stats);
	/// All twelve keys, in block order.
	static Node encode(const Orvane::UnitStats &stats);
};

}
