/*
 * Carries a campaign forward by clock steps and reports what happens as notices. advanceClockTick
 * asks the game clock how long a period has just ended and runs that period's update followed by
 * the shorter ones, down to the five-second step that moves UFOs and crafts. The updates change
 * the campaign's own lists in place, so anything deleted is first passed to forget, which closes
 * fight windows and drops notices that still point at it. Notices go out through queue, which also
 * sets the pause flag that ends the current tick. Fights are handed to the interception host, and
 * its zoom state, copied into _zooming, decides whether flying objects move.
 */
#include "GeoscapeUpdates.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/AlienStrategy.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/GameClock.h"
#include "Campaign/ItemStock.h"
#include "Campaign/MonthlySettlement.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/ClampToInt.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "GlobeShading.h"
#include "InterceptionHost.h"
#include "LandMap.h"
#include "NoticeSink.h"
#include "Rules/RuleAlienMission.h"
#include "Rules/RuleAlienRace.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfo.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/StatString.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

// The trajectory id that onAssaultRun looks for. A UFO on it is never a spotter of bases, and
// crafts following it are sent home without a question once it has landed or been destroyed and is
// no longer detected.
const char *const GeoscapeUpdates::RETALIATION_ASSAULT_RUN = "__RETALIATION_ASSAULT_RUN";

namespace
{

/// Interception windows the world map holds at most.
const size_t MaxInterceptions = 4;

// A UFO without a trajectory counts as not on the run, so callers need no null check of their own.
bool onAssaultRun(const Ufo &ufo)
{
	return ufo.getTrajectory() != nullptr && ufo.getTrajectory()->getId() == GeoscapeUpdates::RETALIATION_ASSAULT_RUN;
}

// Decides whether losing a UFO is worth a notice, whether an expired terror site stays open and
// whether a waypoint is kept.
bool followed(const Target &target)
{
	return !target.getFollowers()->empty();
}

const char *const TERROR = "STR_ALIEN_TERROR";
const char *const RETALIATION = "STR_ALIEN_RETALIATION";
// Discovering this starts the monthly retaliation before the month that the difficulty would set.
const char *const THE_MARTIAN_SOLUTION = "STR_THE_MARTIAN_SOLUTION";
/// Seconds in the countdowns of sites and wrecks.
const uint32_t HALF_HOUR = 1800;

// The last entry is the running month, and an empty history gets one first because back() needs an
// element. The sum is made in 64 bits so that it cannot overflow before it is clamped.
void addTo(std::vector<int> &months, int64_t points)
{
	if (months.empty())
		months.push_back(0);
	months.back() = clampToInt(int64_t(months.back()) + points);
}

}

// Region and country are searched separately, and each search stops at its first match, so
// overlapping areas never score one event twice. A point that no country contains scores for its
// region alone.
void GeoscapeUpdates::addAlienActivity(Campaign &campaign, double lon, double lat, int points)
{
	for (Region *region : *campaign.getRegions())
	{
		if (region->getRules()->containsPoint(lon, lat))
		{
			addTo(region->getActivityAlien(), points);
			break;
		}
	}
	for (Country *country : *campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
			addTo(country->getActivityAlien(), points);
			break;
		}
	}
}

// Only references are kept, so everything passed in must outlive this object.
GeoscapeUpdates::GeoscapeUpdates(Campaign &campaign, const Ruleset &rules, const LandMap &land,
	const Language &language, NoticeSink &notices, InterceptionHost &interceptions)
	: _campaign(campaign), _rules(rules), _land(land), _language(language), _notices(notices),
	  _interceptions(interceptions)
{
}

// The flag does not interrupt the step in progress: its remaining updates still run, and
// advanceClockTick stops before the next one.
void GeoscapeUpdates::queue(const Notice &notice)
{
	_clockPaused = true;
	_notices.queueNotice(notice);
}

// Must be called while the object still exists and before it is deleted, since windows and notices
// hold plain pointers to it.
void GeoscapeUpdates::forget(const void *object)
{
	_interceptions.closeInterceptionsOf(object);
	_notices.dropNoticesNaming(object);
}

// Runs up to the given number of five-second steps and gives up the rest once something pauses the
// clock. With 12 steps asked for and a notice queued in the third, the other nine are dropped, not
// saved for the next call.
void GeoscapeUpdates::advanceClockTick(int steps)
{
	GameClock &clock = *_campaign.getTime();
	for (int i = 0; i < steps && !_clockPaused; ++i)
	{
		// Each period's update runs with every shorter one after it.
		switch (clock.advance())
		{
		case CLOCK_MONTH:
			runMonthlyUpdate();
			[[fallthrough]];
		case CLOCK_DAY:
			runDailyUpdate();
			[[fallthrough]];
		case CLOCK_HOUR:
			runHourlyUpdate();
			[[fallthrough]];
		case CLOCK_30_MINUTES:
			runHalfHourUpdate();
			[[fallthrough]];
		case CLOCK_10_MINUTES:
			runTenMinuteUpdate();
			[[fallthrough]];
		case CLOCK_5_SECONDS:
			runFiveSecondUpdate();
			break;
		}
	}
	// A pause made by a notice lasts for this call only. Waiting fight windows keep the clock
	// stopped, so the next call does nothing until they are gone.
	_clockPaused = _interceptions.hasQueuedInterceptions();
}

// A month count of -1 marks a campaign that has not begun. Setting it to 0 first makes a second
// call return at once, so the opening missions and costs come only once.
void GeoscapeUpdates::runFirstTick()
{
	if (_campaign.getMonthsPassed() != -1)
		return;
	_campaign.setMonthsPassed(0);
	createMonthlyAlienMissions(true);
	createMonthlyTerrorMission();

	// The month opens with the bases' running costs charged, but not the staff of the first
	// base, who are paid from the first month's end.
	const int64_t funds = _campaign.getFunds();
	int64_t personnel = 0;
	if (!_campaign.getBases()->empty())
	{
		const Base &first = *_campaign.getBases()->front();
		personnel = int64_t(first.getTotalScientists()) * _rules.getCostScientist() +
			int64_t(first.getTotalEngineers()) * _rules.getCostEngineer() +
			int64_t(first.getSoldiers()->size()) * _rules.getCostSoldier();
	}
	// Staff pay is added back because the total maintenance is taken off whole. With funds of
	// 1000, staff pay of 300 and maintenance of 500, the result is 800 and 200 is booked as
	// spending. The sum is 64-bit and clamped, so the booked amount matches the funds really set.
	const int64_t wanted = funds + personnel - _campaign.getTotalMaintenance();
	const int64_t next = std::clamp<int64_t>(wanted, INT_MIN, INT_MAX);
	if (next < funds)
		_campaign.getExpenditures().back() += static_cast<int>(std::min<int64_t>(funds - next, INT_MAX));
	else
		_campaign.getIncomes().back() += static_cast<int>(std::min<int64_t>(next - funds, INT_MAX));
	_campaign.setFunds(static_cast<int>(next));
}

// The month is counted first because the mission count, the races and the retaliation date all
// depend on it. The books are closed before the settlement is made for the report.
void GeoscapeUpdates::runMonthlyUpdate()
{
	_campaign.addMonth();
	createMonthlyAlienMissions(false);
	// From the sixth month passed, two missions are started each month instead of one.
	if (_campaign.getMonthsPassed() > 5)
		createMonthlyAlienMissions(false);
	createMonthlyTerrorMission();
	// At difficulty 2 retaliation begins once 12 months have passed, at difficulty 0 once 14 have.
	bool retaliation = _campaign.getMonthsPassed() >= 14 - _campaign.getDifficulty() ||
		_campaign.hasDiscovered(THE_MARTIAN_SOLUTION);
	bool psi = false;
	for (Base *base : *_campaign.getBases())
	{
		// Bases are tried in list order until one call returns true, and the rest of the month's
		// bases are then passed over.
		if (retaliation)
			retaliation = !retaliateAgainst(*base);
		// The call stands before the "or" on purpose: the other way round, the first base that
		// trained would keep all later bases from training.
		psi = trainPsionics(*base) || psi;
	}
	_notices.resetTimeSpeed();
	_campaign.closeMonthFinances();
	queue(MonthlyReportNotice{psi, MonthlySettlement::settle(_campaign)});

	std::vector<AlienBase *> &alienBases = *_campaign.getAlienBases();
	// Twenty of the hundred possible draws reveal a base, and only the first undiscovered one in
	// the list, so at most one is given away here each month.
	if (!alienBases.empty() && RNG::generate(0, 99) < 20)
	{
		for (AlienBase *alienBase : alienBases)
		{
			if (!alienBase->isDiscovered())
			{
				alienBase->setDiscovered(true);
				queue(AlienBaseNotice{alienBase});
				break;
			}
		}
	}
}

// Returns true when the month's search is to end, whether or not a mission started. False means
// that this base cannot be the reason, as it lies in no region or its region already has a
// retaliation running, and the next base may be tried.
bool GeoscapeUpdates::retaliateAgainst(const Base &base)
{
	const Region *region = _campaign.findRegionAt(base.getLongitude(), base.getLatitude());
	if (region == nullptr)
		return false;
	const std::string &name = region->getRules()->getType();
	const std::vector<AlienMission *> &missions = _campaign.getAlienMissions();
	if (std::any_of(missions.begin(), missions.end(), [&name](const AlienMission *m) {
			return m->getRules() != nullptr && m->getRules()->getType() == RETALIATION && m->getRegion() == name;
		}))
		return false;
	// Whatever stops this retaliation stops the month's: there is one a month.
	const RuleAlienMission *rule = missionRule(RETALIATION);
	if (rule == nullptr)
		return true;
	std::vector<std::string> races;
	for (const std::string &race : _rules.getAlienRacesList())
		if (const RuleAlienRace *r = _rules.getAlienRace(race); r != nullptr && r->canRetaliate())
			races.push_back(race);
	if (races.empty())
	{
		Log(LOG_WARNING) << "No alien race retaliates: no retaliation against " << name << " this month";
		return true;
	}
	// Every race that can retaliate has the same chance. The list is known not to be empty here,
	// so the upper bound of the draw is never -1.
	const std::string &race = races[static_cast<size_t>(RNG::generate(0, static_cast<int>(races.size()) - 1))];
	AlienMission::start(_campaign, _rules, *rule, name, race, 150);
	return true;
}

// Tells whether the base held a training month, which the monthly report mentions, even if no
// soldier was enrolled. With training allowed at any time the monthly round is skipped altogether.
bool GeoscapeUpdates::trainPsionics(Base &base)
{
	if (base.getAvailablePsiLabs() <= 0 || Options::anytimePsiTraining)
		return false;
	const bool psiStrengthKnown = Options::psiStrengthEval && _campaign.hasDiscoveredAll(_rules.getPsiRequirements());
	const std::vector<StatString *> statStrings = _rules.getStatStrings();
	for (Soldier *soldier : *base.getSoldiers())
	{
		if (!soldier->isInPsiTraining())
			continue;
		soldier->monthlyPsiTraining();
		// The label is rebuilt after the training because it may depend on the stats just changed.
		soldier->refreshStatString(statStrings, psiStrengthKnown);
	}
	return true;
}

// Returns null after logging when the rules lack the mission, so callers must check before they
// start one.
const RuleAlienMission *GeoscapeUpdates::missionRule(const std::string &type) const
{
	const RuleAlienMission *rule = _rules.getAlienMission(type);
	if (rule == nullptr)
	{
		Log(LOG_WARNING) << "The rules hold no alien mission " << type << "; none is started";
	}
	return rule;
}

// The first month's mission is fixed: the first kind in the rules, in the region of the first
// base, with that kind's top race. Later months draw region and mission from the alien strategy
// and take the race and countdown from the mission's own waves.
void GeoscapeUpdates::createMonthlyAlienMissions(bool firstMonth)
{
	AlienStrategy &strategy = _campaign.getAlienStrategy();
	std::string region, type, race;
	const RuleAlienMission *rule = nullptr;
	uint32_t countdown = 150;
	if (firstMonth)
	{
		const std::vector<Base *> &bases = *_campaign.getBases();
		// With no base, or a base outside all regions, this stays null and the region is drawn
		// instead.
		const Region *home = bases.empty() ? nullptr
			: _campaign.findRegionAt(bases.front()->getLongitude(), bases.front()->getLatitude());
		if (home != nullptr)
		{
			region = home->getRules()->getType();
		}
		else
		{
			Log(LOG_WARNING) << "The first base lies in no region; the first mission's region is drawn";
			region = strategy.chooseRandomRegion(&_rules);
		}
		if (region.empty())
		{
			Log(LOG_WARNING) << "The rules hold no region for the aliens' first mission; none is started";
			return;
		}
		const std::vector<std::string> &kinds = _rules.getAlienMissionList();
		if (kinds.empty())
		{
			Log(LOG_WARNING) << "The rules hold no alien missions; the aliens start none";
			return;
		}
		type = kinds.front();
		rule = missionRule(type);
		if (rule != nullptr)
			race = rule->getTopRace();
	}
	else
	{
		region = strategy.chooseRandomRegion(&_rules);
		type = strategy.chooseRandomMission(region);
		if (region.empty() || type.empty())
		{
			Log(LOG_WARNING) << "The alien strategy holds no mission for the region '" << region << "'; none is started";
			return;
		}
		rule = missionRule(type);
		if (rule != nullptr && rule->getWaveCount() > 0)
		{
			// The month picks the race, and a negative count is raised to 0 because the cast to
			// unsigned would turn it into a huge month.
			race = rule->pickRace(static_cast<uint32_t>(std::max(0, _campaign.getMonthsPassed())));
			countdown = AlienMission::waveCountdown(rule->getWave(0).timer);
		}
	}
	if (rule != nullptr)
		AlienMission::start(_campaign, _rules, *rule, region, race, countdown);
	// The drawn pair is struck from the strategy even if its rule was missing and nothing started,
	// so a later month does not draw the same entry again.
	strategy.removeMission(region, type);
}

// Draws regions at random until one has cities and no terror mission running. It stops after 40
// draws so that it ends even when no region qualifies, and that month then has no terror mission.
void GeoscapeUpdates::createMonthlyTerrorMission()
{
	const RuleAlienMission *rule = missionRule(TERROR);
	const std::vector<std::string> &regions = _rules.getRegionsList();
	if (rule == nullptr || regions.empty())
		return;
	const std::vector<AlienMission *> &missions = _campaign.getAlienMissions();
	for (int tries = 0; tries < 40; ++tries)
	{
		const std::string &name = regions[static_cast<size_t>(RNG::generate(0, static_cast<int>(regions.size()) - 1))];
		const RuleRegion *region = _rules.getRegion(name);
		if (region == nullptr)
		{
			Log(LOG_WARNING) << "The region " << name << " has no rule; no terror there";
			continue;
		}
		if (region->getCities().empty() ||
			std::any_of(missions.begin(), missions.end(), [&name](const AlienMission *m) {
				return m->getRules() != nullptr && m->getRules()->getType() == TERROR && m->getRegion() == name;
			}))
			continue;
		AlienMission::start(_campaign, _rules, *rule, name,
			rule->pickRace(static_cast<uint32_t>(std::max(0, _campaign.getMonthsPassed()))), 150);
		return;
	}
}

// Missions act first, so a UFO they add this half hour is already watched below. Finished missions
// are removed in a separate pass, which keeps the indexes of the first loop valid.
void GeoscapeUpdates::runHalfHourUpdate()
{
	std::vector<AlienMission *> &missions = _campaign.getAlienMissions();
	// By index: a mission's step may add to the campaign.
	for (size_t i = 0; i < missions.size(); ++i)
		missions[i]->think(_campaign, _rules, _land);
	for (auto i = missions.begin(); i != missions.end();)
	{
		if ((*i)->isOver())
		{
			delete *i;
			i = missions.erase(i);
		}
		else
		{
			++i;
		}
	}

	advanceCrashSites(*_campaign.getUfos());
	for (Base *base : *_campaign.getBases())
		refuelCrafts(*base);
	for (Ufo *ufo : *_campaign.getUfos())
		if (ufo->getStatus() == Ufo::FLYING || ufo->getStatus() == Ufo::LANDED)
			watchUfo(*ufo);

	std::vector<TerrorSite *> &sites = *_campaign.getTerrorSites();
	for (auto i = sites.begin(); i != sites.end();)
	{
		// advanceTerrorSite has already deleted the site when it returns true, so the entry may
		// only be erased here, not read.
		if (advanceTerrorSite(*i))
			i = sites.erase(i);
		else
			++i;
	}
}

// A wreck with 4000 seconds left goes to 2200, then 400, and at the third half hour is marked
// destroyed. It is only marked here: removeDestroyedUfos deletes it in the five-second step.
void GeoscapeUpdates::advanceCrashSites(std::vector<Ufo *> &ufos)
{
	for (Ufo *ufo : ufos)
	{
		if (ufo->getStatus() != Ufo::CRASHED)
			continue;
		if (ufo->getSecondsRemaining() >= HALF_HOUR)
			ufo->setSecondsRemaining(ufo->getSecondsRemaining() - HALF_HOUR);
		else
			ufo->setStatus(Ufo::DESTROYED);
	}
}

// A craft that needs no item refuels freely; otherwise each call uses up one item from the base's
// store.
void GeoscapeUpdates::refuelCrafts(Base &base)
{
	for (Craft *craft : *base.getCrafts())
	{
		if (craft->getStatus() != Craft::REFUELLING)
			continue;
		const std::string item = craft->getRules()->getRefuelItem();
		if (item.empty())
		{
			craft->refuel();
		}
		else if (base.getItems()->getItem(item) > 0)
		{
			base.getItems()->removeItem(item);
			craft->refuel();
			craft->setLowFuel(false);
		}
		else if (!craft->getLowFuel())
		{
			queue(CraftErrorNotice{_language.lookup("STR_NOT_ENOUGH_ITEM_TO_REFUEL_CRAFT_AT_BASE")
					.withArg(_language.lookup(item).text())
					.withArg(craft->getName(&_language))
					.withArg(base.getName(&_language))
					.text()});
			// What fuel is left still flies; an empty craft waits, silent, for the item.
			if (craft->getFuel() > 0)
				craft->setStatus(Craft::READY);
			else
				craft->setLowFuel(true);
		}
	}
}

// Scores the UFO whether it is seen or not, then updates its detection. An unseen UFO is tested
// with detect and a seen one with insideRadarRange. The first case returns early, so one call
// never both finds and loses a UFO.
void GeoscapeUpdates::watchUfo(Ufo &ufo)
{
	const int points = ufo.getStatus() == Ufo::LANDED ? 2 : 1;
	addAlienActivity(_campaign, ufo.getLongitude(), ufo.getLatitude(), points);

	const std::vector<Base *> &bases = *_campaign.getBases();
	auto craftSees = [&ufo](Base &base) {
		for (const Craft *craft : *base.getCrafts())
			if (craft->getStatus() == Craft::OUT && craft->insideRadarRange(&ufo))
				return true;
		return false;
	};
	if (!ufo.getDetected())
	{
		bool seen = false;
		for (Base *base : bases)
		{
			// The loop goes on after a first sighting because a later base may still return 2. If
			// one base returns 1 and the next 2, the UFO is reported once, as hyper-detected.
			// Crafts are asked only while nothing has seen it.
			const int radar = base->detect(&ufo);
			if (radar > 0)
				seen = true;
			if (radar == 2)
				ufo.setHyperDetected(true);
			if (!seen)
				seen = craftSees(*base);
			if (radar == 2)
				break;
		}
		if (seen)
		{
			ufo.setDetected(true);
			queue(UfoDetectedNotice{&ufo, true, ufo.getHyperDetected()});
		}
		return;
	}
	bool inSight = false;
	for (Base *base : bases)
	{
		const int radar = base->insideRadarRange(&ufo);
		if (radar > 0)
			inSight = true;
		if (radar == 2)
		{
			ufo.setHyperDetected(true);
			break;
		}
		if (!inSight)
			inSight = craftSees(*base);
		// Once the UFO is in sight and already hyper-detected, no further base can change the
		// outcome.
		if (inSight && ufo.getHyperDetected())
			break;
	}
	if (!inSight)
	{
		ufo.setDetected(false);
		ufo.setHyperDetected(false);
		if (followed(ufo))
			queue(UfoLostNotice{ufo.getName(&_language)});
	}
}

// Returns true once the site has expired and been deleted. With 1800 seconds left it drops to 0
// and stays open, and it expires at the next half hour unless a craft is following it.
bool GeoscapeUpdates::advanceTerrorSite(TerrorSite *site)
{
	if (site->getSecondsRemaining() >= HALF_HOUR)
	{
		site->setSecondsRemaining(site->getSecondsRemaining() - HALF_HOUR);
		return false;
	}
	// A crew on its way holds the site open.
	if (followed(*site))
		return false;
	const RuleAlienMission *terror = _rules.getAlienMission(TERROR);
	// The flag limits this warning to one, however many sites expire later.
	if (terror == nullptr && !_warnedNoTerrorRule)
	{
		Log(LOG_WARNING) << "The rules hold no alien mission " << TERROR << "; expired terror sites score nothing";
		_warnedNoTerrorRule = true;
	}
	// A rule worth 10 points costs 1000 when its site expires, scored for one region and one
	// country.
	const int64_t points = terror != nullptr ? int64_t(terror->getPoints()) * 100 : 0;
	const double lon = site->getLongitude(), lat = site->getLatitude();
	if (Region *region = _campaign.findRegionAt(lon, lat))
		addTo(region->getActivityAlien(), points);
	for (Country *country : *_campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
			addTo(country->getActivityAlien(), points);
			break;
		}
	}
	forget(site);
	delete site;
	return true;
}

// Burns fuel for every craft that is out, then looks for bases that UFOs have spotted.
void GeoscapeUpdates::runTenMinuteUpdate()
{
	for (Base *base : *_campaign.getBases())
	{
		for (Craft *craft : *base->getCrafts())
		{
			if (craft->getStatus() != Craft::OUT)
				continue;
			craft->setFuel(clampToInt(int64_t(craft->getFuel()) - craft->getFuelConsumption()));
			// A craft is turned back once only, since the flag set here blocks the next check. It
			// then has a destination, so it no longer searches for alien bases below.
			if (!craft->getLowFuel() && craft->getFuel() <= craft->getFuelLimit(base))
			{
				craft->setLowFuel(true);
				craft->setDestination(base);
				queue(LowFuelNotice{craft});
			}
			if (craft->getDestination() == nullptr)
				discoverAlienBases(*craft);
		}
	}
	spotRetaliationTargets();
}

void GeoscapeUpdates::discoverAlienBases(const Craft &craft)
{
	for (AlienBase *alienBase : *_campaign.getAlienBases())
	{
		const double d = craft.getDistance(alienBase);
		if (d > DISCOVERY_RADIUS)
			continue;
		// Every base within reach takes its draw, found already or not.
		const int roll = RNG::generate(0, 99);
		// The chance falls in a straight line from 50 in 100 directly above the base to 0 at the
		// edge of the radius. At half the radius it is 25, so rolls of 0 to 24 succeed.
		if (roll < static_cast<int>(50.0 - 50.0 * d / DISCOVERY_RADIUS) && !alienBase->isDiscovered())
			alienBase->setDiscovered(true);
	}
}

// With aggressive retaliation every spotted base is marked. Otherwise bases are collected by
// region, and a later base in the list replaces an earlier one.
void GeoscapeUpdates::spotRetaliationTargets()
{
	const std::vector<Ufo *> &ufos = *_campaign.getUfos();
	const int difficulty = _campaign.getDifficulty();
	if (Options::aggressiveRetaliation)
	{
		for (Base *base : *_campaign.getBases())
			if (findRetaliationSpotter(ufos, *base, difficulty) != nullptr)
				base->setRetaliationTarget(true);
		return;
	}
	// One base per region: the last one spotted there.
	std::map<std::string, Base *> spotted;
	for (Base *base : *_campaign.getBases())
	{
		if (findRetaliationSpotter(ufos, *base, difficulty) == nullptr)
			continue;
		const Region *region = _campaign.findRegionAt(base->getLongitude(), base->getLatitude());
		// Bases that lie in no region share the empty key and so count as one region.
		spotted[region != nullptr ? region->getRules()->getType() : std::string()] = base;
	}
	markRetaliationTargets(spotted);
}

// Returns the first UFO whose draw succeeds, or null. Each UFO in range makes its own draw, so
// several near one base raise its risk.
Ufo *GeoscapeUpdates::findRetaliationSpotter(const std::vector<Ufo *> &ufos, const Base &base, int difficulty)
{
	for (Ufo *ufo : ufos)
	{
		const AlienMission *mission = ufo->getMission();
		const bool retaliating = mission != nullptr && mission->getRules() != nullptr &&
			mission->getRules()->getType() == RETALIATION;
		if (!retaliating && !Options::aggressiveRetaliation)
			continue;
		if (onAssaultRun(*ufo))
			continue;
		// The half is an integer division: with a maximum of 75 the limit is 37, so a UFO with 37
		// damage still spots and one with 38 does not.
		if (ufo->getDamage() > ufo->getRules()->getDamageMax() / 2)
			continue;
		if (!(ufo->getDistance(&base) < SPOTTING_RADIUS))
			continue;
		if (RNG::generate(0, 99) < base.getDetectionChance(difficulty))
			return ufo;
	}
	return nullptr;
}

void GeoscapeUpdates::markRetaliationTargets(const std::map<std::string, Base *> &spotted)
{
	for (const auto &entry : spotted)
		entry.second->setRetaliationTarget(true);
}

// UFOs move before crafts, so crafts act on where their targets are now. Destroyed UFOs and unused
// waypoints go last, when both loops over them are done.
void GeoscapeUpdates::runFiveSecondUpdate()
{
	if (_campaign.getBases()->empty())
	{
		queue(DefeatNotice{});
		return;
	}
	// Only a craft that reaches its UFO starts the zoom to a fight, so the UFOs all see the
	// zoom as it stood when the step began.
	_zooming = _interceptions.isZooming();
	prepareUfoSteps();
	// When a UFO ends the step early, crafts stand still and nothing is cleaned up until a later
	// step.
	if (!advanceUfos())
		return;
	prepareCraftSteps();
	for (Base *base : *_campaign.getBases())
		advanceCrafts(*base);
	removeDestroyedUfos();
	removeUnusedWaypoints();
}

// Flying UFOs do not move during a zoom, so nothing is worked out for them then.
void GeoscapeUpdates::prepareUfoSteps()
{
	if (_zooming)
		return;
	_ufoSteps.workOut();
}

void GeoscapeUpdates::prepareCraftSteps()
{
	if (_zooming)
		return;
	_craftSteps.workOut();
}

// Returns false when a destroyed UFO or an undefended base ends the step for everything after it.
// A zoom holds back only flying UFOs; landed and crashed ones keep counting down.
bool GeoscapeUpdates::advanceUfos()
{
	for (Ufo *ufo : *_campaign.getUfos())
	{
		switch (ufo->getStatus())
		{
		case Ufo::FLYING:
		{
			if (_zooming)
				break;
			if (!ufo->advanceFiveSeconds(&_ufoSteps))
				break;
			// The mission may add a terror site or change the detection, so both are noted before
			// the call and compared after it. A new site is taken from the end of the list.
			const size_t sites = _campaign.getTerrorSites()->size();
			AlienMission *mission = ufo->getMission();
			const bool detected = ufo->getDetected();
			if (mission != nullptr)
				mission->ufoReachedWaypoint(*ufo, _campaign, _rules);
			// An assault UFO that lands gives no lost notice, as advanceCrafts quietly turns its
			// followers home.
			if (detected != ufo->getDetected() && followed(*ufo) &&
				!(onAssaultRun(*ufo) && ufo->getStatus() == Ufo::LANDED))
				queue(UfoLostNotice{ufo->getName(&_language)});
			if (_campaign.getTerrorSites()->size() > sites)
			{
				TerrorSite *site = _campaign.getTerrorSites()->back();
				const RuleCity *city = _rules.getCityAt(site->getLongitude(), site->getLatitude());
				if (city == nullptr)
				{
					Log(LOG_WARNING) << "No city lies at the terror site " << site->getId()
									 << "; it is announced without one";
				}
				queue(AlienTerrorNotice{site, city != nullptr ? city->getName() : std::string()});
			}
			if (ufo->getStatus() == Ufo::DESTROYED)
				return false;
			if (Base *base = dynamic_cast<Base *>(ufo->getDestination()))
			{
				const int r = RNG::generate(0, 48);
				// The mission's next spawn is put off by 12000 (r = 0) to 13440 (r = 48).
				if (mission != nullptr && !mission->isOver())
					mission->setSpawnCountdown(static_cast<uint32_t>(30 * (r + 400)));
				// Clearing the destination keeps the UFO from attacking the same base again at its
				// next step.
				ufo->setDestination(nullptr);
				base->setupDefenses();
				_notices.resetTimeSpeed();
				// The defenses are read only after setupDefenses has filled them. A base that has
				// some gets the notice and the other UFOs still move; one without is resolved at
				// once.
				if (!base->getDefenses().empty())
				{
					queue(BaseDefenseNotice{base, ufo});
					break;
				}
				resolveBaseAttack(*base, *ufo);
				return false;
			}
			break;
		}
		case Ufo::LANDED:
			ufo->advanceFiveSeconds();
			if (ufo->getSecondsRemaining() == 0)
			{
				const bool detected = ufo->getDetected();
				if (AlienMission *mission = ufo->getMission())
				{
					mission->ufoLifting(*ufo, _campaign);
				}
				if (detected != ufo->getDetected() && followed(*ufo))
					queue(UfoLostNotice{ufo->getName(&_language)});
			}
			break;
		case Ufo::CRASHED:
			ufo->advanceFiveSeconds();
			if (ufo->getSecondsRemaining() == 0)
			{
				ufo->setDetected(false);
				ufo->setStatus(Ufo::DESTROYED);
			}
			break;
		default:
			break;
		}
	}
	return true;
}

// Removes crafts damaged beyond their limit, then corrects the course of those chasing a UFO,
// moves them and handles arrivals.
void GeoscapeUpdates::advanceCrafts(Base &base)
{
	std::vector<Craft *> &crafts = *base.getCrafts();
	for (auto i = crafts.begin(); i != crafts.end();)
	{
		Craft *craft = *i;
		if (craft->getDamage() >= craft->getRules()->getDamageMax())
		{
			// destroyCraft must come first, while soldiers, windows and notices can still be
			// matched to the craft's pointer.
			destroyCraft(*craft);
			i = crafts.erase(i);
			delete craft;
			continue;
		}
		if (Ufo *ufo = craft->getDestination() != nullptr ? craft->getDestination()->asUfo() : nullptr)
		{
			if (!ufo->getDetected())
			{
				if (onAssaultRun(*ufo) && (ufo->getStatus() == Ufo::LANDED || ufo->getStatus() == Ufo::DESTROYED))
				{
					craft->setDestination(craft->getBase());
				}
				else
				{
					// The player chooses what the craft does at the last place the UFO was seen.
					craft->setDestination(nullptr);
					// The waypoint travels with the notice and is not added to the campaign's list
					// here: nothing is heading for it yet, so removeUnusedWaypoints would delete
					// it at the end of this step.
					auto *waypoint = new Waypoint();
					waypoint->setLongitude(ufo->getLongitude());
					waypoint->setLatitude(ufo->getLatitude());
					waypoint->setId(ufo->getId());
					queue(GeoscapeCraftNotice{craft, waypoint});
				}
			}
			else if (ufo->getStatus() == Ufo::DESTROYED)
			{
				craft->setDestination(craft->getBase());
			}
		}
		// During a zoom crafts do not move, but the arrival test still runs, so a craft already at
		// its UFO can join the fight being opened.
		const bool mayHaveArrived = _zooming || craft->think(&_craftSteps);
		if (mayHaveArrived && craft->getDestination() != nullptr && craft->isAtDestination())
		{
			craftArrived(*craft);
			// An arrival may have started the zoom, and reading it again makes the crafts later in
			// the list stand still within this same step.
			_zooming = _interceptions.isZooming();
		}
		++i;
	}
}

// Takes the craft's score from one country and one region, settles its soldiers and clears
// references to it. The caller removes it from the base and deletes it.
void GeoscapeUpdates::destroyCraft(Craft &craft)
{
	const RuleCraft &rule = *craft.getRules();
	const double lon = craft.getLongitude(), lat = craft.getLatitude();
	for (Country *country : *_campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
			// Unlike addTo, this skips an empty history instead of starting one.
			if (!country->getActivityKeru().empty())
				country->getActivityKeru().back() -= rule.getScore();
			break;
		}
	}
	for (Region *region : *_campaign.getRegions())
	{
		if (region->getRules()->containsPoint(lon, lat))
		{
			if (!region->getActivityKeru().empty())
				region->getActivityKeru().back() -= rule.getScore();
			break;
		}
	}
	if (Base *base = craft.getBase())
	{
		std::vector<Soldier *> &soldiers = *base->getSoldiers();
		for (auto i = soldiers.begin(); i != soldiers.end();)
		{
			Soldier *soldier = *i;
			if (soldier->getCraft() != &craft)
			{
				++i;
			}
			else if (rule.getSoldiers() > 0)
			{
				soldier->markDead(new DeathRecord(*_campaign.getTime()));
				// The soldier is moved to the campaign's list of the dead, not deleted, so the
				// base's list must let go of the pointer next.
				_campaign.getDeadSoldiers()->push_back(soldier);
				i = soldiers.erase(i);
			}
			else
			{
				// A craft that carries nobody kills nobody, but its crew list must not point at it.
				soldier->setCraft(nullptr);
				++i;
			}
		}
	}
	forget(&craft);
}

void GeoscapeUpdates::confirmLanding(Craft &craft, double lon, double lat)
{
	const TextureAndShade ground = getTextureAndShadeAt(_land, *_campaign.getTime(), lon, lat, Options::globeSeasons);
	_notices.resetTimeSpeed();
	queue(ConfirmLandingNotice{&craft, ground.texture, ground.shade});
}

// Measures the angle between the two at the globe's centre, in radians, by the spherical law of
// cosines. A cosine one rounding step below 1 gives about 1.5e-8, which the limit of 1e-7 still
// accepts as the same point.
bool GeoscapeUpdates::closeEnoughToFight(const Craft &craft, const Ufo &ufo)
{
	// At one point the cosine can come out a hair past 1 (no angle) or the angle a hair above 0.
	const double lonU = ufo.getLongitude(), latU = ufo.getLatitude();
	const double lonC = craft.getLongitude(), latC = craft.getLatitude();
	const double cosine = std::cos(latU) * std::cos(latC) * std::cos(lonU - lonC) + std::sin(latU) * std::sin(latC);
	return std::acos(std::clamp(cosine, -1.0, 1.0)) < 1e-7;
}

// The kind of destination decides what happens. Wherever it returns or does nothing, the craft
// keeps its destination and is tested again at a later step.
void GeoscapeUpdates::craftArrived(Craft &craft)
{
	Target *destination = craft.getDestination();
	Base *home = craft.getBase();
	if (Ufo *ufo = dynamic_cast<Ufo *>(destination))
	{
		if (ufo->getStatus() == Ufo::FLYING)
		{
			if (_interceptions.getInterceptionCount() >= MaxInterceptions || craft.isInDogfight() ||
				!closeEnoughToFight(craft, *ufo))
				return;
			// Without a window to fight in, the craft keeps following.
			if (!_interceptions.queueInterception(craft, *ufo))
				return;
			// Only the first craft to arrive starts the zoom and pauses the clock; one that
			// arrives while it runs just adds its window to the queue.
			if (!_interceptions.isInterceptionStarting())
			{
				_clockPaused = true;
				_notices.resetTimeSpeed();
				_interceptions.startInterceptions(ufo->getLongitude(), ufo->getLatitude());
			}
			_interceptions.playMusic("GMINTER");
			return;
		}
		// Either soldiers or vehicles are enough to land at a UFO. A craft with neither turns home
		// from a wreck but stays with a landed UFO, which may take off again.
		const bool crew = craft.getRules()->getSoldiers() > 0 && craft.getNumSoldiers() > 0;
		if (crew || !craft.getVehicles()->empty())
		{
			if (!craft.isInDogfight())
				confirmLanding(craft, ufo->getLongitude(), ufo->getLatitude());
		}
		else if (ufo->getStatus() != Ufo::LANDED)
		{
			craft.setDestination(home);
		}
	}
	else if (dynamic_cast<Waypoint *>(destination) != nullptr)
	{
		queue(CraftPatrolNotice{&craft});
		// With the destination cleared the craft patrols, and the waypoint, if no other craft
		// heads for it, is removed at the end of the step.
		craft.setDestination(nullptr);
	}
	else if (auto *site = dynamic_cast<TerrorSite *>(destination))
	{
		if (craft.getRules()->getSoldiers() > 0 && craft.getNumSoldiers() > 0)
			confirmLanding(craft, site->getLongitude(), site->getLatitude());
		else
			craft.setDestination(home);
	}
	else if (auto *alienBase = dynamic_cast<AlienBase *>(destination))
	{
		if (!alienBase->isDiscovered())
			return;
		if (craft.getNumSoldiers() > 0)
			confirmLanding(craft, alienBase->getLongitude(), alienBase->getLatitude());
		else
			craft.setDestination(home);
	}
}

// The search finds the first destroyed UFO, and the loop goes on from there, so a list without any
// is read once and left unchanged.
void GeoscapeUpdates::removeDestroyedUfos()
{
	std::vector<Ufo *> &ufos = *_campaign.getUfos();
	// Most steps destroy none.
	for (auto i = std::find_if(ufos.begin(), ufos.end(), [](const Ufo *ufo) { return ufo->getStatus() == Ufo::DESTROYED; });
		 i != ufos.end();)
	{
		Ufo *ufo = *i;
		if (ufo->getStatus() != Ufo::DESTROYED)
		{
			++i;
			continue;
		}
		// Waiting windows go as well as open ones: none may outlive its UFO.
		forget(ufo);
		i = ufos.erase(i);
		delete ufo;
	}
}

// Runs after the crafts have moved, so a waypoint reached in this step is already free of that
// craft.
void GeoscapeUpdates::removeUnusedWaypoints()
{
	std::vector<Waypoint *> &waypoints = *_campaign.getWaypoints();
	for (auto i = waypoints.begin(); i != waypoints.end();)
	{
		if (followed(**i))
		{
			++i;
			continue;
		}
		delete *i;
		i = waypoints.erase(i);
	}
}

}
