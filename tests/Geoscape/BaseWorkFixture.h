#pragma once
#include <string>
#include <vector>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Campaign/LoadedRules.h"
#include "Campaign/Production.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Transfer.h"
#include "Engine/RNG.h"
#include "Rules/RuleResearch.h"
#include "UpdatesFixture.h"

namespace Orvane
{

/// Stores, labs and workshops, research with bonuses, filed results, a firearm and live
/// aliens, for the work the bases do by the hour and by the day.
inline const char *baseWorkRules()
{
	return R"(
facilities:
  - {type: STR_STORE, storage: 10}
  - {type: STR_PSI_LAB, psiLabs: 10}
  - {type: STR_LAB}
items:
  - {type: BOX, size: 1}
  - {type: STR_RIFLE, battleType: 1, compatibleAmmo: [STR_RIFLE_CLIP]}
  - {type: STR_RIFLE_CLIP, battleType: 2}
  - {type: STR_X_CORPSE}
manufacture:
  - {name: BOX, time: 2, cost: 100}
  - {name: STR_RIFLE, time: 10, requires: [STR_RIFLE, STR_RIFLE_CLIP]}
research:
  - {name: STR_PLAIN, cost: 10}
  - {name: STR_PLAIN_NEXT, cost: 10, dependencies: [STR_PLAIN]}
  - {name: STR_RIFLE, cost: 10}
  - {name: STR_RIFLE_CLIP, cost: 10}
  - {name: STR_FREEBIE, cost: 10, getOneFree: [STR_BONUS_A, STR_BONUS_B]}
  - {name: STR_BONUS_A, cost: 10}
  - {name: STR_BONUS_B, cost: 10, lookup: STR_BONUS_FILE}
  - {name: STR_BONUS_FILE, cost: 10}
  - {name: STR_FILED, cost: 10, lookup: STR_FILE}
  - {name: STR_FILE, cost: 10}
  - {name: STR_LIVE_X, cost: 10, needItem: true}
  - {name: STR_LIVE_BARE, cost: 10, needItem: true}
units:
  - {type: STR_LIVE_X, armor: X_ARMOR}
  - {type: STR_LIVE_BARE, armor: NO_SUCH_ARMOR}
armors:
  - {type: X_ARMOR, corpseGeo: STR_X_CORPSE}
)";
}

struct BaseWork : Updates
{
	uint64_t seed = RNG::getSeed();
	OptionSetting storage{Options::storageLimitsEnforced, true};
	OptionSetting spend{Options::spendResearchedItems, true};
	OptionSetting anytime{Options::anytimePsiTraining, true};
	OptionSetting autosave{Options::autosave, true};

	void SetUp() override
	{
		Updates::SetUp();
		rules->loadFile(data.write("Ruleset/work.rul", baseWorkRules()));
		// The clock on the 3rd, no save day.
		*campaign->getTime() = GameClock(0, 0, 12, 1, 3, 1, 1999);
	}
	void TearDown() override
	{
		RNG::setSeed(seed);
		Updates::TearDown();
	}

	/// A base at the place (degrees) from the YAML keys given.
	Base *addBaseAt(double lon, double lat, const std::string &keys)
	{
		return addBase("{lon: " + std::to_string(degrees(lon)) + ", lat: " + std::to_string(degrees(lat)) +
			(keys.empty() ? "" : ", " + keys) + "}");
	}
	static ResearchJob *project(Base *base, const std::string &topic)
	{
		for (ResearchJob *job : *base->getResearch())
			if (job->getRules()->getName() == topic)
				return job;
		return nullptr;
	}
	/// The kinds of the notices queued so far, in order.
	std::vector<std::string> kinds() const
	{
		std::vector<std::string> out;
		for (const Notice &notice : world.notices)
			out.emplace_back(noticeKind(notice));
		return out;
	}
	const RuleResearch *topic(const std::string &name) const { return rules->getResearch(name); }
};

}
