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

/// One key and its value, into the map being written.
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const T &value)
{
	out << YAML::Key << key << YAML::Value << value;
}

inline void writeKey(YAML::Emitter &out, const char *key, double value)
{
	out << YAML::Key << key << YAML::Value << savedDouble(value);
}

/// A list of numbers or texts; an empty one is written as [].
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const std::vector<T> &values)
{
	out << YAML::Key << key << YAML::Value << YAML::BeginSeq;
	for (const T &value : values)
		out << value;
	out << YAML::EndSeq;
}

/// A map of names to numbers, in name order; an empty one is written as {}.
template <typename T>
void writeKey(YAML::Emitter &out, const char *key, const std::map<std::string, T> &values)
{
	out << YAML::Key << key << YAML::Value << YAML::BeginMap;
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
	out << YAML::Key << key << YAML::Value << YAML::BeginSeq;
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
