// The campaign's research state: what finished projects unlock and what a base may start.
#include <algorithm>
#include <cstdint>
#include "Base.h"
#include "Campaign.h"
#include "Production.h"
#include "ResearchJob.h"
#include "ItemStock.h"
#include "Rules/RuleManufacture.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{
// Decides which research and manufacture a base may start, and carries out the chain set off by a
// finished project. _discovered is the shared state: the queries read it, and recordResearchDone
// adds to it before asking each base what has opened up, because that walk judges projects by the
// updated list. Zero-cost projects found there are finished at once by recursion. canStartResearch
// judges one project in general, while listStartableResearch adds the conditions of the base.
const char *const LEADER_PLUS = "STR_LEADER_PLUS";
const char *const COMMANDER_PLUS = "STR_COMMANDER_PLUS";

bool names(const std::vector<std::string> &list, const std::string &name)
{
	return std::find(list.begin(), list.end(), name) != list.end();
}

/// Interrogating a live alien: a project named like a unit.
bool isLiveAlien(const RuleResearch *research, const Ruleset *rules)
{
	return rules->getUnit(research->getName()) != nullptr;
}

/// Whether a project of that name is among the finished ones, debug mode or not.
bool inList(const std::vector<const RuleResearch *> &list, const std::string &name)
{
	return std::any_of(list.begin(), list.end(),
		[&name](const RuleResearch *rule) { return rule->getName() == name; });
}

/// Expands one project of the unlocked-at-base walk. The projects still being expanded
/// are kept, so that zero-cost projects depending on each other in a ring end the walk
/// instead of recursing for ever.
void unlockedAtBase(const Campaign &campaign, std::vector<const RuleResearch *> &out, const RuleResearch *research,
	const Ruleset *rules, const Base *base, std::vector<const RuleResearch *> &walking)
{
	std::vector<const RuleResearch *> possible;
	campaign.listStartableResearch(base, rules, possible);
	// Pushed before the loop so that a project leading back to itself is not expanded again. With
	// zero-cost A and B depending on each other and both startable, a walk from A lists B, expands
	// B, lists A and stops there.
	walking.push_back(research);
	for (const RuleResearch *p : possible)
	{
		if (!names(p->getDependencies(), research->getName()) && !names(p->getUnlocked(), research->getName()))
			continue;
		// Added before the ring test, so out can hold the same project more than once; callers
		// have to tolerate repeats.
		out.push_back(p);
		if (p->getCost() == 0 && std::find(walking.begin(), walking.end(), p) == walking.end())
			unlockedAtBase(campaign, out, p, rules, base, walking);
	}
	// The list holds only the current path, so a project reached through two separate branches is
	// expanded in both.
	walking.pop_back();
}
}

bool Campaign::hasDiscovered(const std::string &research) const
{
	// An empty name means no research is needed and counts as discovered.
	return research.empty() || _debugMode || inList(_discovered, research);
}

bool Campaign::hasDiscoveredAll(const std::vector<std::string> &research) const
{
	if (research.empty() || _debugMode)
		return true;
	// Each finished project satisfies one entry, so a name given twice needs it twice.
	std::vector<std::string> missing = research;
	for (const RuleResearch *done : _discovered)
	{
		auto found = std::find(missing.begin(), missing.end(), done->getName());
		if (found != missing.end())
			missing.erase(found);
		if (missing.empty())
			return true;
	}
	return false;
}

void Campaign::removePoppedResearch(const RuleResearch *research)
{
	auto found = std::find(_poppedResearch.begin(), _poppedResearch.end(), research);
	if (found != _poppedResearch.end())
		_poppedResearch.erase(found);
}

void Campaign::recordResearchDone(const RuleResearch *research, const Ruleset *rules)
{
	// A project already finished scores no points a second time, but its follow-ups are still
	// looked for below.
	if (std::find(_discovered.begin(), _discovered.end(), research) == _discovered.end())
	{
		_discovered.push_back(research);
		removePoppedResearch(research);
		// The points go to the last entry, the current month.
		if (!_researchScores.empty())
			_researchScores.back() = int(int64_t(_researchScores.back()) + research->getPoints());
	}
	// Without rules the project is recorded alone and no chain follows.
	if (!rules)
		return;
	std::vector<const RuleResearch *> unlocked;
	for (const Base *base : _bases)
		listResearchUnlockedAtBase(unlocked, research, rules, base);
	// Several bases can report the same project; the search of _discovered makes the repeats
	// harmless. The recursion ends because each nested call first adds a project that was not
	// there.
	for (const RuleResearch *next : unlocked)
	{
		// Finishing one can finish a later entry of the list through its own chain.
		if (next->getCost() == 0 && std::find(_discovered.begin(), _discovered.end(), next) == _discovered.end())
			recordResearchDone(next, rules);
	}
}

bool Campaign::canStartResearch(const RuleResearch *research, const Ruleset *rules,
	const std::vector<const RuleResearch *> &unlocked) const
{
	// Null has to be refused first, since the tests further down dereference the project.
	if (!research)
		return false;
	if (_debugMode)
		return true;
	// A project unlocked by a finished one starts without its dependencies being checked.
	if (std::find(unlocked.begin(), unlocked.end(), research) != unlocked.end())
		return true;
	// A live alien that can open one of these two topics stays startable until that topic is
	// finished, whatever its dependencies say.
	if (isLiveAlien(research, rules) && !research->getGetOneFree().empty())
	{
		if (names(research->getUnlocked(), LEADER_PLUS) && !inList(_discovered, LEADER_PLUS))
			return true;
		if (names(research->getUnlocked(), COMMANDER_PLUS) && !inList(_discovered, COMMANDER_PLUS))
			return true;
	}
	for (const std::string &name : research->getGetOneFree())
	{
		const RuleResearch *free = rules->getResearch(name);
		if (std::find(unlocked.begin(), unlocked.end(), free) == unlocked.end())
			return true;
	}
	for (const std::string &name : research->getDependencies())
	{
		if (!inList(_discovered, name))
			return false;
	}
	return true;
}

void Campaign::listStartableResearch(const Base *base, const Ruleset *rules, std::vector<const RuleResearch *> &out) const
{
	// Gathered once for the whole list and handed to canStartResearch, which would otherwise need
	// to rebuild it for each project.
	std::vector<const RuleResearch *> unlocked;
	for (const RuleResearch *done : _discovered)
		for (const std::string &name : done->getUnlocked())
			unlocked.push_back(rules->getResearch(name));

	for (const std::string &name : rules->getResearchList())
	{
		const RuleResearch *research = rules->getResearch(name);
		if (!canStartResearch(research, rules, unlocked))
			continue;
		if (inList(_discovered, research->getName()))
		{
			// Offered again only while it still has something to give.
			bool cull = true;
			for (const std::string &free : research->getGetOneFree())
				if (rules->getResearch(free) && !inList(_discovered, free))
					cull = false;
			// An ordinary project with no free topic left is dropped here. A live alien gets two
			// more chances: with all its free topics known, it is still offered if it unlocks
			// COMMANDER_PLUS and that is not yet finished.
			if (!isLiveAlien(research, rules) && cull)
				continue;
			if (names(research->getUnlocked(), LEADER_PLUS) && !inList(_discovered, LEADER_PLUS))
				cull = false;
			if (names(research->getUnlocked(), COMMANDER_PLUS) && !inList(_discovered, COMMANDER_PLUS))
				cull = false;
			if (cull)
				continue;
		}
		// Only this base's jobs are compared, so a project running at another base does not hide
		// it here.
		const std::vector<ResearchJob *> &jobs = *base->getResearch();
		if (std::any_of(jobs.begin(), jobs.end(), [research](const ResearchJob *job) { return job->getRules() == research; }))
			continue;
		// The item needed is stored under the project's own name, and at least one must be in this
		// base's stores.
		if (research->needItem() && base->getItems()->getItem(research->getName()) < 1)
			continue;
		// Requirements bind even when canStartResearch said yes through an unlock or debug mode,
		// because inList ignores both.
		const std::vector<std::string> &required = research->getRequirements();
		if (!required.empty())
		{
			// Counts entries of the requirement list, so one finished project meets a name given
			// twice, unlike in hasDiscoveredAll.
			const size_t met = std::count_if(required.begin(), required.end(),
				[this](const std::string &need) { return inList(_discovered, need); });
			if (met != required.size())
				continue;
		}
		out.push_back(research);
	}
}

void Campaign::listStartableManufacture(const Base *base, const Ruleset *rules,
	std::vector<const RuleManufacture *> &out) const
{
	const std::vector<Production *> &runs = *base->getProductions();
	for (const std::string &name : rules->getManufactureList())
	{
		const RuleManufacture *manufacture = rules->getManufacture(name);
		// In debug mode this passes for any requirements, leaving the base's current productions
		// as the only filter.
		if (!hasDiscoveredAll(manufacture->getRequirements()))
			continue;
		if (std::any_of(runs.begin(), runs.end(), [manufacture](const Production *run) { return run->getRules() == manufacture; }))
			continue;
		out.push_back(manufacture);
	}
}

void Campaign::listResearchUnlockedAtBase(std::vector<const RuleResearch *> &out, const RuleResearch *research,
	const Ruleset *rules, const Base *base) const
{
	// Starts empty for each walk; results are appended to out, which lets recordResearchDone
	// collect several bases in one list.
	std::vector<const RuleResearch *> walking;
	unlockedAtBase(*this, out, research, rules, base, walking);
}

void Campaign::listResearchUnlockedBy(std::vector<const RuleResearch *> &out, const RuleResearch *research,
	const Ruleset *rules, const Base *base) const
{
	listResearchUnlockedAtBase(out, research, rules, base);
	// Finished zero-cost projects depending on this one are walked too, so what they opened in
	// turn is also reported.
	for (const RuleResearch *done : _discovered)
		if (done->getCost() == 0 && names(done->getDependencies(), research->getName()))
			listResearchUnlockedAtBase(out, done, rules, base);
}

void Campaign::listManufactureUnlockedBy(std::vector<const RuleManufacture *> &out, const RuleResearch *research,
	const Ruleset *rules) const
{
	for (const std::string &name : rules->getManufactureList())
	{
		const RuleManufacture *manufacture = rules->getManufacture(name);
		// The project is itself one of the requirements, so outside debug mode it must already be
		// in _discovered when this is called, or nothing is listed.
		if (names(manufacture->getRequirements(), research->getName()) && hasDiscoveredAll(manufacture->getRequirements()))
			out.push_back(manufacture);
	}
}

}
