#include "AlienMission.h"

namespace Orvane
{

AlienMission::AlienMission(const RuleAlienMission *rule) : _rule(rule)
{
}

AlienMission::~AlienMission()
{
}

}
