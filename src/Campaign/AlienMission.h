#pragma once

namespace Orvane
{

class RuleAlienMission;

/// One alien operation in progress in a region.
class AlienMission
{
public:
	explicit AlienMission(const RuleAlienMission *rule);
	~AlienMission();

	const RuleAlienMission *getRules() const { return _rule; }

private:
	const RuleAlienMission *_rule;
};

}
