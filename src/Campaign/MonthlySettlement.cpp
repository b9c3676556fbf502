#include "MonthlySettlement.h"
#include "Campaign.h"
#include "Country.h"
#include "Engine/ClampToInt.h"
#include "Region.h"
#include "Rules/RuleCountry.h"

namespace Orvane
{

namespace
{

/// The entry back places before the end of the list; a month the list lacks counts as 0.
/// Each list is read from its own end, so a saved list shorter than the others is safe.
int fromEnd(const std::vector<int> &list, size_t back)
{
	return list.size() > back ? list[list.size() - 1 - back] : 0;
}

}

MonthlySettlement MonthlySettlement::settle(Campaign &campaign)
{
	// Every list holds the new month at its end: 1 back is the month that ended, 2 back the
	// month before it.
	const size_t ended = 1, before = 2;
	MonthlySettlement result;
	int64_t lastRating = 0, keruTotal = 0, alienTotal = 0;
	for (Region *region : *campaign.getRegions())
	{
		region->beginMonth();
		const std::vector<int> &keru = region->getActivityKeru(), &alien = region->getActivityAlien();
		if (keru.size() > 2)
			lastRating += int64_t(fromEnd(keru, before)) - fromEnd(alien, before);
		keruTotal += fromEnd(keru, ended);
		alienTotal += fromEnd(alien, ended);
	}

	std::vector<int> &scores = campaign.getResearchScores();
	if (campaign.getMonthsPassed() > 1 && scores.size() > ended)
		scores[scores.size() - 1 - ended] = clampToInt(int64_t(scores[scores.size() - 1 - ended]) + 400);
	keruTotal += fromEnd(scores, ended);
	if (scores.size() > 2)
		lastRating += fromEnd(scores, before);

	for (Country *country : *campaign.getCountries())
	{
		const std::string &name = country->getRules()->getType();
		// A pact signed this month is named before the month end makes it take effect.
		if (country->getNewPact())
			result.pact.push_back(name);
		country->newMonth(clampToInt(keruTotal), clampToInt(alienTotal));
		const std::vector<int> &funding = country->getFunding();
		result.fundingChange += int64_t(fromEnd(funding, 0)) - fromEnd(funding, 1);
		if (!country->getPact())
		{
			if (country->getSatisfaction() == 1)
				result.unhappy.push_back(name);
			else if (country->getSatisfaction() == 3)
				result.happy.push_back(name);
		}
	}
	result.rating = clampToInt(keruTotal - alienTotal);
	result.lastMonthsRating = clampToInt(lastRating);

	const int limit = dissatisfiedAt(campaign.getDifficulty());
	bool warned = false;
	if (result.lastMonthsRating <= limit && result.rating <= limit)
	{
		result.gameOver = true;
	}
	else if (campaign.getFunds() <= DEBT_LIMIT)
	{
		if (campaign.getWarned())
			result.gameOver = true;
		else
			result.debtWarning = warned = true;
	}
	if (result.gameOver)
	{
		result.happy.clear();
		result.unhappy.clear();
		result.pact.clear();
	}
	campaign.setWarned(warned);
	return result;
}

}
