/*
 * Owns the objects of a running game and keeps its money books, identifiers and lookups. The five
 * money lists run month by month with the last entry still open: changeFunds moves the balance and
 * books the difference there, and closeMonthFinances settles the balance and opens a new entry in
 * every list. Because all of this works on the last entry, none of the lists may be empty.
 */
#include "Campaign.h"
#include <algorithm>
#include <cstdint>
#include "AlienBase.h"
#include "AlienMission.h"
#include "AlienStrategy.h"
#include "Base.h"
#include "Battlescape/Battlefield.h"
#include "Country.h"
#include "Engine/ClampToInt.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "GameClock.h"
#include "Region.h"
#include "Rules/RuleRegion.h"
#include "Rules/RuleResearch.h"
#include "Soldier.h"
#include "TerrorSite.h"
#include "Ufo.h"
#include "Waypoint.h"

namespace Orvane
{

Campaign::Campaign()
	: _difficulty(0), _ironman(false), _time(new GameClock(0, 0, 12, 6, 1, 1, 1999)), _funds(1, 0),
	  _maintenance(1, 0), _researchScores(1, 0), _incomes(1, 0), _expenditures(1, 0), _globeLon(0.0),
	  _globeLat(0.0), _globeZoom(0), _alienStrategy(new AlienStrategy()), _debugMode(false), _warned(false),
	  _monthsPassed(-1), _selectedBase(0)
{
}

Campaign::~Campaign()
{
	// The battle's units refer to the soldiers of the bases.
	delete _battle;
	delete _time;
	for (Country *country : _countries)
		delete country;
	for (Region *region : _regions)
		delete region;
	for (Base *base : _bases)
		delete base;
	for (Ufo *ufo : _ufos)
		delete ufo;
	for (Waypoint *waypoint : _waypoints)
		delete waypoint;
	for (TerrorSite *site : _terrorSites)
		delete site;
	for (AlienBase *base : _alienBases)
		delete base;
	delete _alienStrategy;
	for (AlienMission *mission : _alienMissions)
		delete mission;
	for (Soldier *soldier : _deadSoldiers)
		delete soldier;
}

void Campaign::setBattle(Battlefield *battle)
{
	// Setting the battle already held must not delete it, or the pointer kept below would dangle.
	if (battle != _battle)
		delete _battle;
	_battle = battle;
}

std::string Campaign::ironmanFileName() const
{
	if (!_ironman || _name.empty())
		return std::string();
	// Once the campaign has a file, later saves go to it, even if the campaign is renamed.
	if (!_fileName.empty())
		return _fileName;
	// A new name must not take over the save of another campaign.
	const std::string base = PlatformFiles::safeFileName(Language::wideToFileName(_name));
	return PlatformFiles::freeFileName(Options::getUserFolder(), base, ".sav");
}

void Campaign::changeFunds(int64_t change)
{
	const int before = getFunds();
	// The balance is clamped first and only the real movement is booked: at 2147483000, a change
	// of 1000 stops at 2147483647 and books 647 as income.
	const int after = clampToInt(int64_t(before) + change);
	setFunds(after);
	if (after < before)
		_expenditures.back() = clampToInt(int64_t(_expenditures.back()) + (int64_t(before) - after));
	else
		_incomes.back() = clampToInt(int64_t(_incomes.back()) + (int64_t(after) - before));
}

void Campaign::setTime(const GameClock &time)
{
	*_time = time;
}

int Campaign::takeNextId(const std::string &kind)
{
	// emplace inserts 1 only for a new kind and otherwise finds the stored counter. The reference
	// writes the increment back into the map.
	int &next = _ids.emplace(kind, 1).first->second;
	const int id = next;
	// The sum is made in 64 bits, since adding 1 to the largest int would overflow.
	next = int(int64_t(next) + 1);
	return id;
}

int64_t Campaign::getCountriesFunding() const
{
	// A country read from a save with no months of funding has none to add.
	int64_t total = 0;
	for (const Country *country : _countries)
		if (!country->getFunding().empty())
			total += country->getFunding().back();
	return total;
}

void Campaign::closeMonthFinances()
{
	auto funding = [this]() { return int(getCountriesFunding()); };
	// In 64 bits, handed back as 32-bit values: a hostile save wraps instead of overflowing.
	_funds.back() = int(int64_t(_funds.back()) + funding() - getTotalMaintenance());
	// The new month starts from the settled balance: 1000 with 600 funding and 400 maintenance
	// becomes 1200, stored for both the closed month and the new one.
	_funds.push_back(_funds.back());
	// Maintenance is filled in only as its month closes, so the open month shows 0 until then.
	_maintenance.back() = getTotalMaintenance();
	_maintenance.push_back(0);
	// Income and expenditure of the new month open with the same funding and running costs just
	// applied to the balance, and changeFunds adds to them.
	_incomes.push_back(funding());
	_expenditures.push_back(getTotalMaintenance());
	_researchScores.push_back(0);
	// Every list has just grown by one, so dropping one oldest entry holds a full list at its
	// limit.
	for (std::vector<int> *list : {&_incomes, &_expenditures, &_researchScores, &_funds, &_maintenance})
		if (list->size() > MONTHS_KEPT)
			list->erase(list->begin());
}

int Campaign::getTotalMaintenance() const
{
	int64_t total = 0;
	for (const Base *base : _bases)
		total += base->getMonthlyMaintenance();
	return int(total);
}

Soldier *Campaign::findSoldierById(int id) const
{
	for (const Base *base : _bases)
		for (Soldier *soldier : *base->getSoldiers())
			if (soldier->getId() == id)
				return soldier;
	return nullptr;
}

Region *Campaign::findRegionAt(double lon, double lat) const
{
	// Where regions overlap, their order in the list decides.
	for (Region *region : _regions)
		if (region->getRules()->containsPoint(lon, lat))
			return region;
	return nullptr;
}

}
