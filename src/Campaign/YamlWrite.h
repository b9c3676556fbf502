#pragma once
#include <map>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// The text a save holds for a double: the shortest of 15, 16 or 17 significant digits
/// that reads back as the same value where the plain form needs all 17 (0.1, not
/// 0.10000000000000001), else the plain form.
std::string savedDouble(double value);

/// Starts the value of key in the map being written. Keys are the program's own plain
/// words: they go out as they stand, the way the emitter writes a number, without its
/// test of each character for the need of quotes, which took most of the time of a save.
inline void beginKey(YAML::Emitter &out, const char *key)
{
	out << YAML::Key;
	out.WriteIntegralType(key);
	out << YAML::Value;
}

/// One key and its value, into the map being written.
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const T &value)
{
	beginKey(out, key);
	out << value;
}

inline void writeKey(YAML::Emitter &out, const char *key, double value)
{
	beginKey(out, key);
	out << savedDouble(value);
}

/// A list of numbers or texts; an empty one is written as [].
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const std::vector<T> &values)
{
	beginKey(out, key);
	out << YAML::BeginSeq;
	for (const T &value : values)
		out << value;
	out << YAML::EndSeq;
}

/// A map of names to numbers, in name order; an empty one is written as {}.
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const std::map<std::string, T> &values)
{
	beginKey(out, key);
	out << YAML::BeginMap;
	for (const auto &entry : values)
		out << YAML::Key << entry.first << YAML::Value << entry.second;
	out << YAML::EndMap;
}

/// Each object's record under key, written only when there is any.
template <typename List, typename Save>
void writeList(YAML::Emitter &out, const char *key, const List &list, Save save)
{
	if (list.empty())
		return;
	beginKey(out, key);
	out << YAML::BeginSeq;
	for (const auto &object : list)
		save(*object);
	out << YAML::EndSeq;
}

/// The record that save writes, as a node, for the callers that work on nodes.
template <typename Save>
YAML::Node recordNode(Save save)
{
	YAML::Emitter out;
	save(out);
	return YAML::Load(std::string(out.c_str(), out.size()));
}

}
