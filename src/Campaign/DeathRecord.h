#pragma once
#include <yaml-cpp/yaml.h>
#include "SaveNode.h"
#include "GameClock.h"

namespace Orvane
{

/// When a soldier died: a copy of the campaign clock at that moment.
class DeathRecord
{
public:
	explicit DeathRecord(const GameClock &time);
	virtual ~DeathRecord();

	void load(const SaveNode &node);
	void save(YAML::Emitter &out) const;

	const GameClock &getTime() const { return _time; }

private:
	GameClock _time;
};

}
