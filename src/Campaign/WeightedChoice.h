#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"

namespace Orvane
{

/// Names with integer weights, drawn at random in proportion to their weight.
class WeightedChoice
{
public:
	WeightedChoice();

	/// Replaces the weight of a name; 0 removes it. Throws Exception when the total
	/// would grow past what a draw can cover.
	void set(const std::string &name, uint32_t weight);
	/// Every pair of a map goes through set; a weight that is not an unsigned
	/// number throws the YAML library's conversion error.
	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	/// A name drawn by weight; empty when the total is 0.
	std::string pickRandom() const;
	/// The heaviest name (the last in name order among equals); empty when the total is 0.
	std::string pickHeaviest() const;

	uint32_t getTotalWeight() const { return _totalWeight; }
	const std::map<std::string, uint32_t> &getChoices() const { return _choices; }

private:
	std::map<std::string, uint32_t> _choices;
	uint32_t _totalWeight;
};

}
