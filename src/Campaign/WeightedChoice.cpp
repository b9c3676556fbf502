/*
 * Keeps a map of names to weights in step with a running total of those weights. Changes made by
 * code or read from a save both go through set, which stores no zero weight. The picks rely on
 * this: a total of 0 means the map is empty.
 */
#include "WeightedChoice.h"
#include "YamlWrite.h"
#include <climits>
#include "Engine/Exception.h"
#include "Engine/RNG.h"

namespace Orvane
{

WeightedChoice::WeightedChoice() : _totalWeight(0)
{
}

void WeightedChoice::set(const std::string &name, uint32_t weight)
{
	auto found = _choices.find(name);
	const uint32_t old = (found == _choices.end()) ? 0 : found->second;
	// The draw takes a signed range: a larger total would wrap and skew every pick.
	const uint64_t total = uint64_t(_totalWeight) - old + weight;
	// Checked before anything changes, so a throw leaves map and total as they were. With a total
	// of 10, raising a weight from 4 to 6 gives 10 - 4 + 6 = 12.
	if (total > uint64_t(INT_MAX))
		throw Exception("Weight of " + name + " makes the total weight too large");
	_totalWeight = uint32_t(total);
	if (weight == 0)
	{
		if (found != _choices.end())
			_choices.erase(found);
	}
	else
	{
		_choices[name] = weight;
	}
}

void WeightedChoice::load(const SaveNode &node)
{
	if (!node || !node.IsMap())
		return;
	// Names already held but absent from the node stay; a throw midway keeps the pairs set before
	// it.
	for (size_t i = 0; i < node.size(); ++i)
		set(node.keyAt(i).as<std::string>(), node.valueAt(i).as<uint32_t>());
}

void WeightedChoice::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	for (const auto &choice : _choices)
		out << YAML::Key << choice.first << YAML::Value << choice.second;
	out << YAML::EndMap;
}

std::string WeightedChoice::pickRandom() const
{
	if (_totalWeight == 0)
		return "";
	uint32_t roll = uint32_t(RNG::generate(0, int(_totalWeight)));
	for (const auto &choice : _choices)
	{
		if (choice.second >= roll)
			return choice.first;
		roll -= choice.second;
	}
	// Unreachable while the total is the sum of the weights.
	return _choices.rbegin()->first;
}

std::string WeightedChoice::pickHeaviest() const
{
	if (_totalWeight == 0)
		return "";
	auto best = _choices.begin();
	for (auto i = _choices.begin(); i != _choices.end(); ++i)
	{
		if (i->second >= best->second)
			best = i;
	}
	return best->first;
}

}
