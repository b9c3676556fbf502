#pragma once
#include <cstddef>
#include <yaml-cpp/yaml.h>
#include "Campaign/SaveNode.h"
#include "Position.h"

namespace Orvane
{

/// Reads the entry into value and answers true; an entry that is not there, or a value that
/// does not convert to the field's type, keeps what the field held and answers false.
/// Battle records are read this forgivingly.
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

/// node[key], read as readValue does.
template <typename T>
bool readOrKeep(const SaveNode &node, const char *key, T &value)
{
	return readValue(node[key], value);
}

/// The entry of a list at that place, read as readValue does.
template <typename T>
bool readOrKeep(const SaveNode &list, size_t index, T &value)
{
	return list.IsSequence() && index < list.size() && readValue(list.begin()[index], value);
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
