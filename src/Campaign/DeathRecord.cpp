/*
 * Saves and restores a soldier's time of death, held as its own copy of the clock under the key
 * time.
 */
#include "DeathRecord.h"
#include "YamlWrite.h"

namespace Orvane
{

DeathRecord::DeathRecord(const GameClock &time) : _time(time)
{
}

DeathRecord::~DeathRecord() = default;

void DeathRecord::load(const SaveNode &node)
{
	_time.load(node["time"]);
}

void DeathRecord::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	beginKey(out, "time");
	_time.save(out);
	out << YAML::EndMap;
}

}
