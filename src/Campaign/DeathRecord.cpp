#include "DeathRecord.h"

namespace Orvane
{

DeathRecord::DeathRecord(const GameClock &time) : _time(time)
{
}

DeathRecord::~DeathRecord() = default;

void DeathRecord::load(const YAML::Node &node)
{
	_time.load(node["time"]);
}

YAML::Node DeathRecord::save() const
{
	YAML::Node node;
	node["time"] = _time.save();
	return node;
}

}
