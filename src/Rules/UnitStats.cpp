/*
 * Merges, reads and writes stat blocks by walking one table that pairs each key with a member
 * pointer. A new stat needs an entry in that table, or all three operations pass over it.
 */
#include "UnitStats.h"

namespace Orvane
{

namespace
{

/// The fields with their keys, in block order.
struct Field
{
	const char *key;
	int UnitStats::*value;
};

const Field FIELDS[] = {
	{"tu", &UnitStats::tu},
	{"stamina", &UnitStats::stamina},
	{"health", &UnitStats::health},
	{"bravery", &UnitStats::bravery},
	{"reactions", &UnitStats::reactions},
	{"firing", &UnitStats::firing},
	{"throwing", &UnitStats::throwing},
	{"strength", &UnitStats::strength},
	{"psiStrength", &UnitStats::psiStrength},
	{"psiSkill", &UnitStats::psiSkill},
	{"melee", &UnitStats::melee},
	{"nightvision", &UnitStats::nightvision},
};

}

void UnitStats::merge(const UnitStats &other)
{
	for (const Field &field : FIELDS)
	{
		// A 0 means "not given": merging tu 0 into tu 50 leaves 50, so a merge cannot reset a stat
		// to 0.
		if (other.*field.value != 0)
			this->*field.value = other.*field.value;
	}
}

void UnitStats::mergeFrom(const YAML::Node &block)
{
	// The block is read over zeros, so keys it lacks arrive as 0 and merge skips them.
	if (block && block.IsMap())
		merge(block.as<UnitStats>());
}

}

namespace YAML
{

bool convert<Orvane::UnitStats>::decode(const Node &node, Orvane::UnitStats &stats)
{
	if (!node.IsMap())
		return false;
	for (const Orvane::Field &field : Orvane::FIELDS)
		stats.*field.value = node[field.key].as<int>(stats.*field.value);
	return true;
}

Node convert<Orvane::UnitStats>::encode(const Orvane::UnitStats &stats)
{
	Node node;
	for (const Orvane::Field &field : Orvane::FIELDS)
		node[field.key] = stats.*field.value;
	return node;
}

}
