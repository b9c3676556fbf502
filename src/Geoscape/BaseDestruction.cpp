/*
 * Takes a destroyed base and its region's retaliation mission out of the campaign. Interceptions
 * and notices that hold an object's address are dropped before that object is deleted, so none is
 * left pointing at freed memory. removeRetaliation() reads the base's position and so has to run
 * before removeBase() deletes the base.
 */
#include "BaseDestruction.h"
#include <algorithm>
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Region.h"
#include "Campaign/Ufo.h"
#include "InterceptionHost.h"
#include "NoticeSink.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleRegion.h"

namespace Orvane
{

namespace
{

void forget(const void *object, NoticeSink &notices, InterceptionHost &interceptions)
{
	interceptions.closeInterceptionsOf(object);
	notices.dropNoticesNaming(object);
}

}

void BaseDestruction::removeRetaliation(Campaign &campaign, const Base &base, NoticeSink &notices,
	InterceptionHost &interceptions)
{
	const Region *region = campaign.findRegionAt(base.getLongitude(), base.getLatitude());
	if (region == nullptr)
		return;
	std::vector<AlienMission *> &missions = campaign.getAlienMissions();
	auto found = std::find_if(missions.begin(), missions.end(), [region](const AlienMission *mission) {
		return mission->getRegion() == region->getRules()->getType() &&
			mission->getRules()->getType() == "STR_ALIEN_RETALIATION";
	});
	if (found == missions.end())
		return;
	AlienMission *mission = *found;
	std::vector<Ufo *> &ufos = *campaign.getUfos();
	// The UFOs go before the mission they point to through getMission(). erase() returns the next
	// position, so i is advanced by hand only past UFOs that stay.
	for (auto i = ufos.begin(); i != ufos.end();)
	{
		Ufo *ufo = *i;
		if (ufo->getMission() != mission)
		{
			++i;
			continue;
		}
		forget(ufo, notices, interceptions);
		i = ufos.erase(i);
		delete ufo;
	}
	missions.erase(std::find(missions.begin(), missions.end(), mission));
	delete mission;
}

void BaseDestruction::removeBase(Campaign &campaign, Base *base, NoticeSink &notices, InterceptionHost &interceptions)
{
	std::vector<Base *> &bases = *campaign.getBases();
	auto found = std::find(bases.begin(), bases.end(), base);
	if (found == bases.end())
		return;
	// The crafts are deleted along with the base, so what refers to them has to go first too.
	for (Craft *craft : *base->getCrafts())
		forget(craft, notices, interceptions);
	forget(base, notices, interceptions);
	bases.erase(found);
	delete base;
}

}
