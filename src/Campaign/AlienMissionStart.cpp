/*
 * Creates a mission, fills it in and hands it to the campaign. A kind without waves is turned away
 * before an id is taken, so a refusal uses up no number.
 */
#include "AlienMission.h"
#include "Campaign.h"
#include "Engine/Logger.h"
#include "Rules/RuleAlienMission.h"

namespace Orvane
{

AlienMission *AlienMission::start(Campaign &campaign, const Ruleset &rules, const RuleAlienMission &rule,
	const std::string &region, const std::string &race, uint32_t countdown)
{
	// A mission without waves would never send a UFO nor ever end.
	if (rule.getWaveCount() == 0)
	{
		Log(LOG_WARNING) << "The alien mission " << rule.getType() << " has no waves; none is started in "
						 << region;
		return nullptr;
	}
	auto *mission = new AlienMission(&rule);
	mission->setId(campaign.takeNextId("ALIEN_MISSIONS"));
	mission->setRegion(&rules, region);
	mission->setRace(race);
	mission->setSpawnCountdown(countdown);
	// The list keeps the mission; the returned pointer lets the caller finish it.
	campaign.getAlienMissions().push_back(mission);
	return mission;
}

}
