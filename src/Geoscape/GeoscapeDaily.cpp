/*
 * Carries the campaign through one day, first base by base and then for the alien bases. A
 * finished research job sets off the longest chain: the topic and perhaps a free bonus are
 * recorded, the notices about them are queued, and rival jobs on the same topic are deleted.
 * Nothing is shown from here directly; news goes out as queued notices, so the order of the calls
 * is the order in which the player's news is queued. Jobs are plain pointers that this code
 * deletes itself, so they must leave each list that holds them first.
 */
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Region.h"
#include "Campaign/ResearchJob.h"
#include "Campaign/Soldier.h"
#include "Engine/ClampToInt.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "FrontEnd/SaveGameState.h"
#include "GeoscapeUpdates.h"
#include "NoticeSink.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Rules/StatString.h"

namespace Orvane
{

namespace
{

// Keys of the two missions that the alien base steps look up in the rules; without the rule a step
// logs a warning and does nothing.
const char *const ALIEN_BASE = "STR_ALIEN_BASE";
const char *const ALIEN_SUPPLY = "STR_ALIEN_SUPPLY";
/// Item battle type of firearms.
const int FIREARM = 1;

}

void GeoscapeUpdates::runDailyUpdate()
{
	for (Base *base : *_campaign.getBases())
	{
		// Construction runs ahead of training, so both see the facilities as they stand after
		// today's countdown.
		advanceConstruction(*base);
		advanceResearch(*base);
		for (Soldier *soldier : *base->getSoldiers())
			if (soldier->getWoundRecovery() > 0)
				soldier->setWoundRecovery(soldier->getWoundRecovery() - 1);
		trainPsionicsDaily(*base);
	}
	// Scored before the supply missions are drawn, and after all the bases have had their day.
	addAlienBaseActivity();
	spawnAlienSupplyMissions();

	// Queued last, the save follows the day's news.
	const int day = _campaign.getTime()->getDay();
	// An ironman campaign is saved on these days whatever the autosave option says; other
	// campaigns need the option.
	if (day == 10 || day == 20)
	{
		if (_campaign.isIronman())
			queue(SaveGameNotice{SaveKind::Ironman});
		else if (Options::autosave)
			queue(SaveGameNotice{SaveKind::AutoWorldMap});
	}
}

void GeoscapeUpdates::advanceConstruction(Base &base)
{
	for (BaseFacility *facility : *base.getFacilities())
	{
		// A build time of 0 means finished. Skipping it here keeps the time from going negative
		// and lets the notice go out once, on the day the time falls from 1 to 0.
		if (facility->getBuildTime() <= 0)
			continue;
		facility->setBuildTime(facility->getBuildTime() - 1);
		if (facility->getBuildTime() == 0)
			queue(ProductionCompleteNotice{&base, _language.lookup(facility->getRules()->getType()).text(),
				ProductionCompleteNotice::FACILITY_BUILT});
	}
}

void GeoscapeUpdates::advanceResearch(Base &base)
{
	// Finished jobs are gathered first because completeResearch takes jobs off the very list this
	// loop walks.
	std::vector<ResearchJob *> finished;
	for (ResearchJob *project : *base.getResearch())
	{
		// Added in 64 bits and clamped, so a huge total cannot wrap round to a negative one and
		// leave the topic unfinished.
		project->setSpent(clampToInt(int64_t(project->getSpent()) + project->getAssigned()));
		if (project->getSpent() >= project->getCost())
			finished.push_back(project);
	}
	// The list is read anew on each pass, since completeResearch may strike out other jobs that
	// were waiting in it.
	while (!finished.empty())
	{
		ResearchJob *project = finished.front();
		finished.erase(finished.begin());
		completeResearch(base, project, finished);
	}
}

// Takes over the job and deletes it on both ways out. The finished list comes by reference so that
// a job deleted here as a duplicate also leaves the caller's queue.
void GeoscapeUpdates::completeResearch(Base &base, ResearchJob *project, std::vector<ResearchJob *> &finished)
{
	const RuleResearch *topic = project->getRules();
	// Off the base's list before anything else, or the search for duplicates at the end would find
	// this very job and delete it twice.
	base.removeResearch(project);
	if (topic == nullptr)
	{
		delete project;
		return;
	}
	// A topic that shares its name with a unit counts as a live alien; this decides both the
	// corpse and whether other jobs on the topic survive.
	const RuleUnit *liveAlien = _rules.getUnit(topic->getName());

	// The interrogated alien leaves its body behind.
	if (Options::spendResearchedItems && topic->needItem() && liveAlien != nullptr)
	{
		const RuleArmor *armor = _rules.getArmor(liveAlien->getArmor());
		if (armor == nullptr)
			Log(LOG_WARNING) << "The alien " << topic->getName() << " wears the armour '" << liveAlien->getArmor()
							 << "' that the rules lack; no corpse is stored";
		else if (!armor->getCorpseGeo().empty())
			base.getItems()->addItem(armor->getCorpseGeo());
	}

	const RuleResearch *bonus = nullptr;
	std::vector<const RuleResearch *> candidates;
	// Names already discovered or unknown to the rules drop out, so the draw below is among real
	// news only.
	for (const std::string &name : topic->getGetOneFree())
		if (!_campaign.hasDiscovered(name))
			if (const RuleResearch *free = _rules.getResearch(name))
				candidates.push_back(free);
	// Guards the draw: with no candidates its upper bound would be -1.
	if (!candidates.empty())
	{
		bonus = candidates[static_cast<size_t>(RNG::generate(0, static_cast<int>(candidates.size()) - 1))];
		_campaign.recordResearchDone(bonus, &_rules);
		if (!bonus->getLookup().empty())
			if (const RuleResearch *filed = _rules.getResearch(bonus->getLookup()))
				_campaign.recordResearchDone(filed, &_rules);
	}

	// A topic known already, say through a bonus, completes without being shown again.
	const std::string &shownName = topic->getLookup().empty() ? topic->getName() : topic->getLookup();
	// This must be asked after the bonus is recorded and before the topic is. Asked later, the
	// topic would look known already and would not be shown.
	const RuleResearch *shown = _campaign.hasDiscovered(shownName) ? nullptr : topic;
	_campaign.recordResearchDone(topic, &_rules);
	if (!topic->getLookup().empty())
		if (const RuleResearch *filed = _rules.getResearch(topic->getLookup()))
			_campaign.recordResearchDone(filed, &_rules);

	queue(ResearchCompleteNotice{shown, bonus});
	std::vector<const RuleResearch *> newResearch;
	std::vector<const RuleManufacture *> newManufacture;
	// Asked only after the topic is recorded. The topic is passed, not the bonus, so the lists are
	// built around what the finished job opens.
	_campaign.listResearchUnlockedBy(newResearch, topic, &_rules, &base);
	_campaign.listManufactureUnlockedBy(newManufacture, topic, &_rules);
	_notices.resetTimeSpeed();
	if (shown != nullptr && needsAmmunitionResearch(*topic))
		queue(ResearchRequiredNotice{_rules.getItem(topic->getName())});
	// Queued even when the list is empty, unlike the manufacture notice below.
	queue(NewPossibleResearchNotice{&base, newResearch});
	if (!newManufacture.empty())
		queue(NewPossibleManufactureNotice{&base, newManufacture});

	// Only one base may finish an ordinary topic; every base may question its own live alien.
	if (liveAlien == nullptr)
	{
		for (Base *other : *_campaign.getBases())
		{
			std::vector<ResearchJob *> &projects = *other->getResearch();
			auto same = std::find_if(projects.begin(), projects.end(),
				[topic](const ResearchJob *p) { return p->getRules() != nullptr && p->getRules()->getName() == topic->getName(); });
			if (same == projects.end())
				continue;
			ResearchJob *gone = *same;
			other->removeResearch(gone);
			// The duplicate may belong to this same base and be waiting as finished; left in, the
			// caller's loop would later use a deleted job.
			finished.erase(std::remove(finished.begin(), finished.end(), gone), finished.end());
			delete gone;
		}
	}
	delete project;
}

// True when the topic is a firearm whose manufacture requires its first listed ammunition and some
// requirement is still undiscovered. Say a rifle needs the rifle and its clip: with the rifle just
// recorded and the clip unknown the answer is true, with both known it is false.
bool GeoscapeUpdates::needsAmmunitionResearch(const RuleResearch &topic) const
{
	const RuleItem *weapon = _rules.getItem(topic.getName());
	if (weapon == nullptr || weapon->getBattleType() != FIREARM || weapon->getCompatibleAmmo().empty())
		return false;
	const RuleManufacture *making = _rules.getManufacture(topic.getName());
	if (making == nullptr || making->getRequirements().empty())
		return false;
	// The first entry alone stands for the weapon's ammunition; other kinds are not looked at.
	const std::string &ammo = weapon->getCompatibleAmmo().front();
	if (_rules.getItem(ammo) == nullptr)
		return false;
	const std::vector<std::string> &needs = making->getRequirements();
	return std::find(needs.begin(), needs.end(), ammo) != needs.end() && !_campaign.hasDiscoveredAll(needs);
}

void GeoscapeUpdates::trainPsionicsDaily(Base &base)
{
	if (base.getAvailablePsiLabs() <= 0 || !Options::anytimePsiTraining)
		return;
	// Worked out once for the base, as it is the same for its soldiers; it needs both the option
	// and the research.
	const bool psiStrengthKnown = Options::psiStrengthEval && _campaign.hasDiscoveredAll(_rules.getPsiRequirements());
	const std::vector<StatString *> statStrings = _rules.getStatStrings();
	for (Soldier *soldier : *base.getSoldiers())
	{
		soldier->dailyPsiTraining();
		soldier->refreshStatString(statStrings, psiStrengthKnown);
	}
}

void GeoscapeUpdates::addAlienBaseActivity()
{
	const std::vector<AlienBase *> &alienBases = *_campaign.getAlienBases();
	// Leaving before the rule is looked up means a campaign without alien bases never logs the
	// warning about a missing rule.
	if (alienBases.empty())
		return;
	const RuleAlienMission *rule = _rules.getAlienMission(ALIEN_BASE);
	if (rule == nullptr)
	{
		if (!_warnedNoAlienBaseRule)
		{
			Log(LOG_WARNING) << "The rules hold no alien mission " << ALIEN_BASE << "; alien bases score nothing";
		}
		_warnedNoAlienBaseRule = true;
		return;
	}
	// Integer division: a rule worth 55 points scores 5 a day for each base, and one worth less
	// than 10 scores nothing.
	for (const AlienBase *alienBase : alienBases)
		addAlienActivity(_campaign, alienBase->getLongitude(), alienBase->getLatitude(), rule->getPoints() / 10);
}

void GeoscapeUpdates::spawnAlienSupplyMissions()
{
	const std::vector<AlienBase *> &alienBases = *_campaign.getAlienBases();
	if (alienBases.empty())
		return;
	const RuleAlienMission *rule = _rules.getAlienMission(ALIEN_SUPPLY);
	if (rule == nullptr)
	{
		if (!_warnedNoSupplyRule)
		{
			Log(LOG_WARNING) << "The rules hold no alien mission " << ALIEN_SUPPLY << "; alien bases order no supplies";
		}
		_warnedNoSupplyRule = true;
		return;
	}
	// Copied: a new mission must not disturb the walk over the bases.
	const std::vector<AlienBase *> ordering = alienBases;
	for (AlienBase *alienBase : ordering)
	{
		// The values 0 to 5 go on, six of the hundred from 0 to 99, drawn afresh for each base.
		if (RNG::generate(0, 99) >= 6)
			continue;
		// A mission with no region would reach the region lookups with an empty name.
		const Region *region = _campaign.findRegionAt(alienBase->getLongitude(), alienBase->getLatitude());
		if (region == nullptr)
		{
			Log(LOG_WARNING) << "The alien base " << alienBase->getId() << " lies in no region; it orders no supplies";
			continue;
		}
		// The first wave's timer may be read only when the rule has a wave; otherwise the
		// countdown is 0.
		const uint32_t countdown =
			rule->getWaveCount() > 0 ? AlienMission::waveCountdown(rule->getWave(0).timer) : 0;
		AlienMission *mission =
			AlienMission::start(_campaign, _rules, *rule, region->getRules()->getType(), alienBase->getRace(), countdown);
		// The start may yield no mission, and then there is nothing to tie to the base.
		if (mission != nullptr)
			mission->setAlienBase(alienBase);
	}
}

}
