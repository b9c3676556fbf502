/*
 * Turns a sprite or sound number from a rule entry into the number the game stores; a missing or
 * non-integer value leaves the field untouched.
 */
#include "ModOffset.h"
#include <cstdint>
#include <limits>
#include "Engine/Exception.h"

namespace Orvane
{

void loadModNumber(const YAML::Node &entry, const char *key, int &field, int lastBuiltIn, int modOffset,
	const std::string &rule, int scale)
{
	const YAML::Node value = entry[key];
	if (!value || !value.IsScalar())
		return;
	int64_t number;
	try
	{
		number = value.as<int>();
	}
	catch (const YAML::BadConversion &)
	{
		return;
	}
	// Scaled in 64 bits, so the product can't overflow before the range check. With lastBuiltIn 13
	// and offset 1000, 13 stays 13 and 14 becomes 1014.
	number *= scale;
	if (number > lastBuiltIn)
		number += modOffset;
	if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
		throw Exception(rule + ": '" + key + "' " + value.Scalar() + " is out of range");
	field = static_cast<int>(number);
}

}
