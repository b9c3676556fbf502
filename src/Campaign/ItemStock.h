#pragma once
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

class Ruleset;

/// Items counted by type: a base's stores or a craft's cargo. Every stored quantity
/// stays positive and the empty type is never stored.
class ItemStock
{
public:
	ItemStock();

	void addItem(const std::string &type, int quantity = 1);
	/// Removes the entry once nothing would be left of it.
	void removeItem(const std::string &type, int quantity = 1);
	int getItem(const std::string &type) const;
	int getTotalQuantity() const;
	/// Store space of the whole stock; every type must name an item rule.
	double getTotalSize(const Ruleset *rules) const;

	/// Replaces the whole content with the map in the node.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const std::map<std::string, int> &getContents() const { return _qty; }

private:
	std::map<std::string, int> _qty;
};

}
