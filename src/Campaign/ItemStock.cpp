/*
 * Counts items by type in a sorted map where a missing entry means none. Removal erases a used-up
 * entry instead of leaving a zero, and loading drops zero quantities, so the totals and the save
 * can walk the map without filtering. The empty type is ignored when adding, removing or loading,
 * and reads as 0.
 */
#include "ItemStock.h"
#include "YamlWrite.h"
#include <cstdint>
#include "Engine/Exception.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

ItemStock::ItemStock()
{
}

void ItemStock::addItem(const std::string &type, int quantity)
{
	if (type.empty())
		return;
	int &stored = _qty[type];
	// Wraps rather than overflows on absurd quantities from a hostile save.
	stored = int(int64_t(stored) + quantity);
}

void ItemStock::removeItem(const std::string &type, int quantity)
{
	if (type.empty())
		return;
	auto found = _qty.find(type);
	if (found == _qty.end())
		return;
	// Taking 3 of 5 leaves 2; taking 5 or more erases the entry, so a request beyond the stock is
	// cut to what is there without telling the caller.
	if (quantity < found->second)
		found->second = int(int64_t(found->second) - quantity);
	else
		_qty.erase(found);
}

int ItemStock::getItem(const std::string &type) const
{
	if (type.empty())
		return 0;
	auto found = _qty.find(type);
	return found == _qty.end() ? 0 : found->second;
}

int ItemStock::getTotalQuantity() const
{
	int64_t total = 0;
	for (const auto &entry : _qty)
		total += entry.second;
	return int(total);
}

double ItemStock::getTotalSize(const Ruleset *rules) const
{
	double total = 0.0;
	for (const auto &entry : _qty)
	{
		// A type the rules lack takes no room rather than crashing the query.
		if (const RuleItem *rule = rules->getItem(entry.first))
			total += rule->getSize() * entry.second;
	}
	return total;
}

void ItemStock::load(const SaveNode &node)
{
	// Filled aside and swapped in at the end, so an entry that throws leaves the old stock intact.
	// An absent or null node skips the loop and so empties the stock.
	std::map<std::string, int> loaded;
	if (node && !node.IsNull() && !node.IsMap())
		throw Exception("an item list is not a map of item names to quantities");
	if (node && node.IsMap())
	{
		for (size_t i = 0; i < node.size(); ++i)
		{
			const std::string type = node.keyAt(i).as<std::string>();
			const int quantity = node.valueAt(i).as<int>();
			if (quantity < 0)
				throw Exception("item " + type + ": quantity " + std::to_string(quantity) + " is out of range (0 or more)");
			// Only positive quantities are ever stored; an item without any is none.
			if (!type.empty() && quantity > 0)
				loaded[type] = quantity;
		}
	}
	_qty.swap(loaded);
}

void ItemStock::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	for (const auto &entry : _qty)
		out << YAML::Key << entry.first << YAML::Value << entry.second;
	out << YAML::EndMap;
}

}
