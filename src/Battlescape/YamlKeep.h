#pragma once
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// Reads node[key] into value and answers true; an absent key, or a value that does not
/// convert to the field's type, keeps what the field held and answers false. Battle records
/// are read this forgivingly.
template <typename Key, typename T>
bool readOrKeep(const YAML::Node &node, const Key &key, T &value)
{
	const YAML::Node entry = node[key];
	if (!entry)
		return false;
	try
	{
		T read;
		if (!YAML::convert<T>::decode(entry, read))
			return false;
		value = read;
		return true;
	}
	catch (const YAML::Exception &)
	{
		return false;
	}
}

/// Starts the value of a key of the record being written. The keys are our own plain words:
/// they go out as they stand, without the emitter's test of each character for the need of
/// quotes, which takes most of the time of writing a battle.
inline YAML::Emitter &saveKey(YAML::Emitter &out, const char *key)
{
	out << YAML::Key;
	out.WriteIntegralType(key);
	return out << YAML::Value;
}

/// The record that save writes into an emitter, as a node, for callers that work on nodes.
template <typename Record>
YAML::Node savedNode(const Record &record)
{
	YAML::Emitter out;
	record.save(out);
	return YAML::Load(std::string(out.c_str(), out.size()));
}

}
