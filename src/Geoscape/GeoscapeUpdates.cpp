#include "GeoscapeUpdates.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Campaign/Craft.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/GameClock.h"
#include "Campaign/Region.h"
#include "Campaign/Soldier.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/RNG.h"
#include "GlobeShading.h"
#include "InterceptionHost.h"
#include "LandMap.h"
#include "NoticeSink.h"
#include "Rules/RuleCity.h"
#include "Rules/RuleCountry.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleUfoTrajectory.h"
#include "Rules/Ruleset.h"

namespace Orvane
{

const char *const GeoscapeUpdates::RETALIATION_ASSAULT_RUN = "__RETALIATION_ASSAULT_RUN";

namespace
{

/// Interception windows the world map holds at most.
const size_t MaxInterceptions = 4;

bool onAssaultRun(const Ufo &ufo)
{
	return ufo.getTrajectory() != nullptr && ufo.getTrajectory()->getId() == GeoscapeUpdates::RETALIATION_ASSAULT_RUN;
}

bool followed(const Target &target)
{
	return !target.getFollowers()->empty();
}

}

GeoscapeUpdates::GeoscapeUpdates(Campaign &campaign, const Ruleset &rules, const LandMap &land,
	const Language &language, NoticeSink &notices, InterceptionHost &interceptions)
	: _campaign(campaign), _rules(rules), _land(land), _language(language), _notices(notices),
	  _interceptions(interceptions)
{
}

void GeoscapeUpdates::queue(const Notice &notice)
{
	_clockPaused = true;
	_notices.queueNotice(notice);
}

void GeoscapeUpdates::forget(const void *object)
{
	_interceptions.closeInterceptionsOf(object);
	_notices.dropNoticesNaming(object);
}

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
	_clockPaused = _interceptions.hasQueuedInterceptions();
}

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
	const int64_t wanted = funds + personnel - _campaign.getTotalMaintenance();
	const int64_t next = std::clamp<int64_t>(wanted, INT_MIN, INT_MAX);
	if (next < funds)
		_campaign.getExpenditures().back() += static_cast<int>(std::min<int64_t>(funds - next, INT_MAX));
	else
		_campaign.getIncomes().back() += static_cast<int>(std::min<int64_t>(next - funds, INT_MAX));
	_campaign.setFunds(static_cast<int>(next));
}

// The longer periods and the missions of the first month belong to the work that follows;
// until then their steps do nothing.
void GeoscapeUpdates::runMonthlyUpdate()
{
}

void GeoscapeUpdates::runDailyUpdate()
{
}

void GeoscapeUpdates::runHourlyUpdate()
{
}

void GeoscapeUpdates::runHalfHourUpdate()
{
}

void GeoscapeUpdates::runTenMinuteUpdate()
{
}

void GeoscapeUpdates::createMonthlyAlienMissions(bool)
{
}

void GeoscapeUpdates::createMonthlyTerrorMission()
{
}

void GeoscapeUpdates::resolveBaseAttack(Base &base, Ufo &ufo)
{
	Log(LOG_INFO) << "UFO " << ufo.getId() << " attacks the base " << Language::wideToUtf8(base.getName(&_language))
				  << "; base attacks are not resolved yet";
}

void GeoscapeUpdates::runFiveSecondUpdate()
{
	if (_campaign.getBases()->empty())
	{
		queue(DefeatNotice{});
		return;
	}
	if (!advanceUfos())
		return;
	for (Base *base : *_campaign.getBases())
		advanceCrafts(*base);
	removeDestroyedUfos();
	removeUnusedWaypoints();
}

bool GeoscapeUpdates::advanceUfos()
{
	for (Ufo *ufo : *_campaign.getUfos())
	{
		switch (ufo->getStatus())
		{
		case Ufo::FLYING:
		{
			if (_interceptions.isZooming())
				break;
			ufo->advanceFiveSeconds();
			if (!ufo->isAtDestination())
				break;
			const size_t sites = _campaign.getTerrorSites()->size();
			AlienMission *mission = ufo->getMission();
			const bool detected = ufo->getDetected();
			if (mission != nullptr)
				mission->ufoReachedWaypoint(*ufo, _campaign, _rules);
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
				if (mission != nullptr && !mission->isOver())
					mission->setSpawnCountdown(static_cast<uint32_t>(30 * (r + 400)));
				ufo->setDestination(nullptr);
				base->setupDefenses();
				_notices.resetTimeSpeed();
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

void GeoscapeUpdates::advanceCrafts(Base &base)
{
	std::vector<Craft *> &crafts = *base.getCrafts();
	for (auto i = crafts.begin(); i != crafts.end();)
	{
		Craft *craft = *i;
		if (craft->getDamage() >= craft->getRules()->getDamageMax())
		{
			destroyCraft(*craft);
			i = crafts.erase(i);
			delete craft;
			continue;
		}
		if (Ufo *ufo = dynamic_cast<Ufo *>(craft->getDestination()))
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
		if (!_interceptions.isZooming())
			craft->think();
		if (craft->getDestination() != nullptr && craft->isAtDestination())
			craftArrived(*craft);
		++i;
	}
}

void GeoscapeUpdates::destroyCraft(Craft &craft)
{
	const RuleCraft &rule = *craft.getRules();
	const double lon = craft.getLongitude(), lat = craft.getLatitude();
	for (Country *country : *_campaign.getCountries())
	{
		if (country->getRules()->containsPoint(lon, lat))
		{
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

bool GeoscapeUpdates::closeEnoughToFight(const Craft &craft, const Ufo &ufo)
{
	// At one point the cosine can come out a hair past 1 (no angle) or the angle a hair above 0.
	const double lonU = ufo.getLongitude(), latU = ufo.getLatitude();
	const double lonC = craft.getLongitude(), latC = craft.getLatitude();
	const double cosine = std::cos(latU) * std::cos(latC) * std::cos(lonU - lonC) + std::sin(latU) * std::sin(latC);
	return std::acos(std::clamp(cosine, -1.0, 1.0)) < 1e-7;
}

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
			if (!_interceptions.isInterceptionStarting())
			{
				_clockPaused = true;
				_notices.resetTimeSpeed();
				_interceptions.startInterceptions(ufo->getLongitude(), ufo->getLatitude());
			}
			_interceptions.playMusic("GMINTER");
			return;
		}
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

void GeoscapeUpdates::removeDestroyedUfos()
{
	std::vector<Ufo *> &ufos = *_campaign.getUfos();
	for (auto i = ufos.begin(); i != ufos.end();)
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
