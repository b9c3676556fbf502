/*
 * Plays a campaign without screens, giving fixed answers where a player would decide. runDay()
 * repeats a cycle of advancing the clock, counting new UFOs and calling settle(), until midnight
 * or defeat. Notices and interceptions are only queued when they arrive, and settle() works
 * through them once the clock has stopped advancing, so nothing is deleted in the middle of an
 * update. A campaign must be set by start() or adopt() before any day is run.
 */
#include "CampaignSimulator.h"
#include <algorithm>
#include <array>
#include <limits>
#include "BaseDefenseSequence.h"
#include "BaseDestruction.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/GameClock.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Dogfight.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "FrontEnd/SaveGameState.h"
#include "LandMap.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

namespace
{

// Indexed by the variant's index(), so the names must keep the order of its alternatives. A
// missing name would leave a null pointer at the end, and one too many would not compile.
const std::array<const char *, std::variant_size_v<Notice>> NoticeKinds = {"defeat", "ufoLost", "ufoDetected",
	"terror", "craftLostUfo", "landing", "patrol", "lowFuel", "craftError", "baseDestroyed", "baseDefense",
	"researchComplete", "researchRequired", "newResearch", "newManufacture", "production", "itemsArriving",
	"monthlyReport", "alienBase", "save", "message", "sell"};

/// Virtual milliseconds a fight may last before it is given up.
constexpr uint32_t FightCap = 3600000;
/// Ticks one day may take: a notice pauses the clock, so a busy day has many.
constexpr int TicksPerDayCap = 100000;

// One weapon with ammunition is enough; an empty slot is a null pointer.
bool armed(const Craft &craft)
{
	return std::any_of(craft.getWeapons()->begin(), craft.getWeapons()->end(),
		[](const CraftWeapon *weapon) { return weapon != nullptr && weapon->getAmmo() > 0; });
}

}

CampaignSimulator::CampaignSimulator(const Ruleset &rules, const LandMap &land, const Language &language)
	: _rules(rules), _land(land), _language(language)
{
}

CampaignSimulator::~CampaignSimulator()
{
	// The updates were built on the campaign and on this object, so they go before either.
	_updates.reset();
}

// Needs _campaign to be set. Notices and fights left from an earlier campaign point into it, so
// they are discarded unanswered. UFOs already present count as known and do not add to the spawned
// ones.
void CampaignSimulator::attach()
{
	_notices.clear();
	_fights.clear();
	_lost = false;
	_updates = std::make_unique<GeoscapeUpdates>(*_campaign, _rules, _land, _language, *this, *this);
	_knownUfos.assign(_campaign->getUfos()->begin(), _campaign->getUfos()->end());
	std::sort(_knownUfos.begin(), _knownUfos.end());
}

// Compares sorted lists of addresses: with A and B known and B and C present now, C is counted and
// A simply drops out. It has to run before settle(), whose answers may delete UFOs.
void CampaignSimulator::countNewUfos()
{
	_nowUfos.assign(_campaign->getUfos()->begin(), _campaign->getUfos()->end());
	std::sort(_nowUfos.begin(), _nowUfos.end());
	for (const Ufo *ufo : _nowUfos)
		if (!std::binary_search(_knownUfos.begin(), _knownUfos.end(), ufo))
			++_counts.ufosSpawned;
	_knownUfos.swap(_nowUfos);
}

void CampaignSimulator::start(uint64_t seed, const std::pair<double, double> *base)
{
	// Seeded before newSave(), so that anything drawn at random there depends on the seed too.
	RNG::setSeed(seed);
	// The old updates refer to the old campaign, which reset() deletes.
	_updates.reset();
	_campaign.reset(_rules.newSave());
	if (base != nullptr && !_campaign->getBases()->empty())
	{
		Base *first = _campaign->getBases()->front();
		first->setLongitude(base->first);
		first->setLatitude(base->second);
	}
	attach();
	_updates->runFirstTick();
	countNewUfos();
	settle();
}

// Takes ownership of the campaign. Unlike start(), it neither seeds the generator nor runs a first
// tick.
void CampaignSimulator::adopt(std::unique_ptr<Campaign> campaign)
{
	_updates.reset();
	_campaign = std::move(campaign);
	attach();
}

bool CampaignSimulator::runDay()
{
	if (_lost)
		return false;
	const GameClock &clock = *_campaign->getTime();
	const int day = clock.getDay();
	for (int tick = 0; tick < TicksPerDayCap && !_lost; ++tick)
	{
		// Up to the next half hour, when missions spawn UFOs: each new one is seen before it can go.
		const int secondOfHalfHour = (clock.getMinute() % 30) * 60 + clock.getSecond();
		// A step is five seconds, and adding 4 rounds up. At 10:47:10, 1030 seconds of the half
		// hour have passed and 770 remain, so (770 + 4) / 5 gives 154 steps; exactly on the half
		// hour it gives 360.
		const int steps = (30 * 60 - secondOfHalfHour + 4) / 5;
		_updates->advanceClockTick(steps);
		countNewUfos();
		settle();
		// Ticks are limited to the half hour, so one can end right on midnight. The day has to
		// differ as well, or a call that starts at midnight could take its own start for the end.
		if (clock.getDay() != day && clock.getHour() == 0 && clock.getMinute() == 0 && clock.getSecond() == 0)
			break;
	}
	return !_lost;
}

bool CampaignSimulator::runUntilMonths(int monthsPassed)
{
	// A month has at most 31 days; the cap stops a clock that does not move.
	for (int day = 0; day < 32 * 12 * 100 && _campaign->getMonthsPassed() < monthsPassed; ++day)
		if (!runDay())
			return false;
	return !_lost;
}

void CampaignSimulator::queueNotice(const Notice &notice)
{
	_notices.push_back(notice);
}

// Only addresses are compared, here and in closeInterceptionsOf(), so the object may be of any
// type.
void CampaignSimulator::dropNoticesNaming(const void *object)
{
	_notices.erase(std::remove_if(_notices.begin(), _notices.end(),
					   [object](const Notice &notice) {
						   const std::vector<const void *> names = noticeNames(notice);
						   return std::find(names.begin(), names.end(), object) != names.end();
					   }),
		_notices.end());
}

// The fight waits for settle(), and the request is never refused.
bool CampaignSimulator::queueInterception(Craft &craft, Ufo &ufo)
{
	_fights.emplace_back(&craft, &ufo);
	return true;
}

void CampaignSimulator::closeInterceptionsOf(const void *object)
{
	_fights.erase(std::remove_if(_fights.begin(), _fights.end(),
					  [object](const std::pair<Craft *, Ufo *> &f) { return f.first == object || f.second == object; }),
		_fights.end());
}

void CampaignSimulator::settle()
{
	// Answers may queue more notices and fights; each round takes what waits now.
	for (int round = 0; round < 1000 && (!_notices.empty() || !_fights.empty()); ++round)
	{
		std::vector<std::pair<Craft *, Ufo *>> fights;
		// Swapped into a local list, because fights queued during this loop would otherwise change
		// the vector being walked.
		fights.swap(_fights);
		for (const auto &f : fights)
			fight(*f.first, *f.second);
		while (!_notices.empty())
		{
			// Copied and removed before it is answered: answer() may add or drop notices, which
			// would invalidate a reference into the vector.
			const Notice notice = _notices.front();
			_notices.erase(_notices.begin());
			++_counts.notices[NoticeKinds[notice.index()]];
			answer(notice);
			if (_lost)
				return;
		}
	}
	// Without this the clock would stay where a notice paused it. After a defeat the early return
	// skips it.
	_updates->setClockPaused(false);
}

// Crafts that report a problem, a finished patrol or a possible landing are all sent home, so no
// landing is ever confirmed. A notice that matches no branch is only counted, in settle().
void CampaignSimulator::answer(const Notice &notice)
{
	if (const auto *n = std::get_if<UfoDetectedNotice>(&notice))
	{
		Ufo &ufo = *n->ufo;
		// An id of 0 means none was given yet, so a UFO detected again keeps its number.
		if (ufo.getId() == 0)
			ufo.setId(_campaign->takeNextId("STR_UFO"));
		if (ufo.getAltitude() == "STR_GROUND" && ufo.getLandId() == 0)
			ufo.setLandId(_campaign->takeNextId("STR_LANDING_SITE"));
		++_counts.ufosDetected;
		launchAt(ufo);
	}
	else if (const auto *n = std::get_if<GeoscapeCraftNotice>(&notice))
	{
		// Whoever answers this notice has to delete its waypoint; a null one is harmless to
		// delete.
		delete n->waypoint;
		n->craft->setDestination(n->craft->getBase());
	}
	else if (const auto *n = std::get_if<CraftPatrolNotice>(&notice))
	{
		n->craft->setDestination(n->craft->getBase());
	}
	else if (const auto *n = std::get_if<ConfirmLandingNotice>(&notice))
	{
		n->craft->setDestination(n->craft->getBase());
	}
	else if (const auto *n = std::get_if<BaseDestroyedNotice>(&notice))
	{
		BaseDestruction::removeRetaliation(*_campaign, *n->base, *this, *this);
		BaseDestruction::removeBase(*_campaign, n->base, *this, *this);
		if (_campaign->getBases()->empty())
			_lost = true;
	}
	else if (const auto *n = std::get_if<BaseDefenseNotice>(&notice))
	{
		// The whole sequence runs at once, without the timer of the screen. As there, a UFO that
		// got through is marked destroyed before the attack is resolved.
		BaseDefenseSequence defence(*n->base, *n->ufo);
		for (int step = 0; step < 100000 && !defence.isOver(); ++step)
			defence.nextStep();
		if (n->ufo->getStatus() != Ufo::DESTROYED)
		{
			n->ufo->setStatus(Ufo::DESTROYED);
			_updates->resolveBaseAttack(*n->base, *n->ufo);
		}
	}
	else if (const auto *n = std::get_if<MonthlyReportNotice>(&notice))
	{
		_counts.rating = n->settlement.rating;
		if (n->settlement.gameOver)
			_lost = true;
	}
	else if (const auto *n = std::get_if<SaveGameNotice>(&notice))
	{
		if (_autosaves)
		{
			// An ironman campaign keeps to its own file, as in the game.
			std::string name = _campaign->ironmanFileName();
			if (n->kind != SaveKind::Ironman || name.empty())
				name = Campaign::AUTOSAVE_GEOSCAPE;
			_campaign->save(name);
		}
	}
	else if (std::holds_alternative<DefeatNotice>(notice))
	{
		_lost = true;
	}
}

// Sends the nearest ready and armed craft of any base. Of two at the same distance the first found
// wins, and with no candidate the UFO is left alone.
void CampaignSimulator::launchAt(Ufo &ufo)
{
	Craft *nearest = nullptr;
	double best = std::numeric_limits<double>::infinity();
	for (Base *base : *_campaign->getBases())
		for (Craft *craft : *base->getCrafts())
		{
			if (craft->getStatus() != "STR_READY" || !armed(*craft))
				continue;
			const double distance = craft->getDistance(&ufo);
			if (distance < best)
			{
				best = distance;
				nearest = craft;
			}
		}
	if (nearest != nullptr)
		nearest->launch(&ufo, *_campaign);
}

void CampaignSimulator::fight(Craft &craft, Ufo &ufo)
{
	// Checked again because an earlier fight of the same round may have brought the UFO down since
	// this one was queued.
	if (ufo.getStatus() != Ufo::FLYING || craft.isInDogfight())
		return;
	++_counts.fights;
	uint32_t now = 0;
	// The fight reads its time from now, which the loop moves on by 5 ms per tick. An hour of
	// virtual time, at most 720000 ticks, thus passes without any waiting.
	Dogfight dogfight(*_campaign, _rules, _land, craft, ufo, [&now] { return now; }, Options::dogfightSpeed);
	dogfight.selectMode(Dogfight::AGGRESSIVE);
	while (!dogfight.isClosed() && now < FightCap)
	{
		now += 5;
		dogfight.tick();
	}
	if (!dogfight.isClosed())
		dogfight.close();
	// The UFO was flying on entry, so any other status now means that this fight ended its flight,
	// and it is counted once.
	if (ufo.getStatus() != Ufo::FLYING)
		++_counts.ufosDowned;
}

}
