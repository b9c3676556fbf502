#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <yaml-cpp/yaml.h>
#include "Campaign/SaveNode.h"
#include "Engine/Exception.h"
#include "Position.h"

namespace Orvane
{

/// Reads the entry into value and answers true; an entry that is not there, or a value that
/// does not convert to the field's type, keeps what the field held and answers false.
template <typename T>
bool readValue(const SaveNode &entry, T &value)
{
	if (!entry)
		return false;
	try
	{
		value = entry.as<T>();
		return true;
	}
	catch (const YAML::Exception &)
	{
		return false;
	}
}

/// A cell: exactly three whole numbers, x, y and z in that order.
inline bool readValue(const SaveNode &entry, Position &value)
{
	if (!entry.IsSequence() || entry.size() != 3)
		return false;
	Position read;
	const SaveNode *xyz = entry.begin();
	if (!readValue(xyz[0], read.x) || !readValue(xyz[1], read.y) || !readValue(xyz[2], read.z))
		return false;
	value = read;
	return true;
}

/// What a value of the type must be, for a message.
template <typename T>
const char *kindOfValue()
{
	if (std::is_same<T, bool>::value)
		return "true or false";
	if (std::is_integral<T>::value)
		return "a whole number";
	if (std::is_floating_point<T>::value)
		return "a number";
	if (std::is_same<T, std::string>::value)
		return "a text";
	return "a list of whole numbers";
}
template <>
inline const char *kindOfValue<Position>()
{
	return "a cell of three whole numbers";
}

/// The error for an entry that is there but does not convert: the record holding it is refused.
template <typename T>
[[noreturn]] void refuseValue(const std::string &key, const SaveNode &entry)
{
	const std::string shown = entry.IsScalar() ? entry.Scalar() : entry.IsSequence() ? "a list" : "a map";
	throw Exception("'" + key + "' " + shown + " is not " + kindOfValue<T>());
}

/// node[key], read as readValue does; an entry that is there but does not convert refuses
/// the record, naming the key: a missing key keeps what the field held.
template <typename T>
bool readOrKeep(const SaveNode &node, const char *key, T &value)
{
	const SaveNode &entry = node[key];
	if (!entry)
		return false;
	if (!readValue(entry, value))
		refuseValue<T>(key, entry);
	return true;
}

/// The entry of a list at that place, as readOrKeep reads a key; list names the list for
/// the message.
template <typename T>
bool readOrKeep(const SaveNode &node, const char *list, size_t index, T &value)
{
	const SaveNode &entries = node[list];
	if (!entries)
		return false;
	if (!entries.IsSequence())
		throw Exception("'" + std::string(list) + "' " + (entries.IsScalar() ? entries.Scalar() : "a map") + " is not a list");
	if (index >= entries.size())
		return false;
	if (!readValue(entries.begin()[index], value))
		refuseValue<T>(std::string(list) + "[" + std::to_string(index) + "]", entries.begin()[index]);
	return true;
}

/// A cell the record must have: the YAML library's conversion error when it has none.
inline Position requiredPosition(const SaveNode &entry)
{
	Position position;
	if (!readValue(entry, position))
		throw YAML::TypedBadConversion<Position>(entry.Mark());
	return position;
}

}
