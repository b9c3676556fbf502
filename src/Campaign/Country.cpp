/*
 * Keeps a country's monthly funding and activity lists, oldest month first, and decides at each
 * month's end what it pays next. During a month the setters overwrite the last entries; newMonth()
 * then weighs those entries against the world totals, appends the next month's entries and drops
 * the oldest beyond Campaign::MONTHS_KEPT. A pact overrides the outcome and brings the funding to
 * 0.
 */
#include "Country.h"
#include "Engine/ClampToInt.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include "Campaign.h"
#include "Engine/RNG.h"
#include "Rules/RuleCountry.h"
#include "YamlRead.h"
#include "YamlWrite.h"

namespace Orvane
{

namespace
{
// A saved list may be empty: its current month then counts as 0.
int current(const std::vector<int> &list)
{
	return list.empty() ? 0 : list.back();
}

void setCurrent(std::vector<int> &list, int value)
{
	if (list.empty())
		list.push_back(value);
	else
		list.back() = value;
}

}

Country::Country(const RuleCountry *rule) : _rule(rule), _pact(false), _newPact(false), _satisfaction(2)
{
}

void Country::load(const SaveNode &node)
{
	readKey(node, "funding", _funding);
	readKey(node, "activityKeru", _activityKeru);
	readKey(node, "activityAlien", _activityAlien);
	readKey(node, "pact", _pact);
	readKey(node, "newPact", _newPact);
}

void Country::save(YAML::Emitter &out) const
{
	out << YAML::BeginMap;
	writeKey(out, "type", _rule->getType());
	writeKey(out, "funding", _funding);
	writeKey(out, "activityKeru", _activityKeru);
	writeKey(out, "activityAlien", _activityAlien);
	// A pact in force hides a pending one, so at most one of the two keys is written.
	if (_pact)
		writeKey(out, "pact", true);
	else if (_newPact)
		writeKey(out, "newPact", true);
	out << YAML::EndMap;
}

void Country::setActivityKeru(int activity)
{
	setCurrent(_activityKeru, activity);
}

void Country::setActivityAlien(int activity)
{
	setCurrent(_activityAlien, activity);
}

void Country::newMonth(int keruTotal, int alienTotal)
{
	// Sums in 64 bits, so that the values of a hostile save cannot overflow.
	_satisfaction = 2;
	const int64_t funding = current(_funding);
	const int64_t keru = keruTotal / 10 + int64_t(current(_activityKeru));
	const int64_t alien = alienTotal / 20 + int64_t(current(_activityAlien));
	// 5 % to 20 % of the funding, in whole thousands.
	int64_t change = ((funding / 1000) * RNG::generate(5, 20) / 100) * 1000;

	// The lead must exceed 30 and a roll must confirm it: with keru 35 and alien 70, a roll from 0
	// to 70 has to beat 35. Small funding can round change to 0, and then nothing is cut.
	if (alien > keru + 30)
	{
		if (RNG::generate(0, clampToInt(alien)) > keru && change != 0)
		{
			change = -change;
			_satisfaction = 1;
		}
	}
	else if (keru > alien + 30)
	{
		if (RNG::generate(0, clampToInt(keru)) > alien)
		{
			const int64_t cap = int64_t(_rule->getFundingCap()) * 1000;
			if (funding + change > cap)
				change = cap - funding;
			if (change != 0)
				_satisfaction = 3;
		}
	}

	if (_newPact && !_pact)
	{
		_pact = true;
		_newPact = false;
		// Added before the new month's 0 is appended, so the 150 count for the month being closed.
		setCurrent(_activityAlien, clampToInt(int64_t(current(_activityAlien)) + 150));
	}

	if (_pact)
		_funding.push_back(0);
	else if (_satisfaction == 2)
		_funding.push_back(int(funding));
	else
		_funding.push_back(clampToInt(funding + change));
	_activityAlien.push_back(0);
	_activityKeru.push_back(0);

	for (std::vector<int> *list : {&_activityAlien, &_activityKeru, &_funding})
		if (list->size() > Campaign::MONTHS_KEPT)
			list->erase(list->begin());
}

}
