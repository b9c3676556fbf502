#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane
{

class Campaign;

/// How a month ended for the council, settled once the month's finances are closed: every
/// region opens a new month, every country decides its funding, the month is rated and the
/// campaign may be lost. The monthly report shows it.
struct MonthlySettlement
{
	/// Funds at or below this for two month ends in a row lose the campaign.
	static constexpr int DEBT_LIMIT = -1000000;

	int rating = 0;
	int lastMonthsRating = 0;
	/// The countries' funding of the new month less that of the old, all together.
	int64_t fundingChange = 0;
	/// Country rule names, in campaign order; a country in a pact is neither happy nor unhappy.
	std::vector<std::string> happy, unhappy, pact;
	bool gameOver = false;
	/// The council warns of the debt this time; the next month end in debt loses the campaign.
	bool debtWarning = false;

	/// Settles the month that closeMonthFinances has just closed. Changes the regions, the
	/// countries, the month's score and the warned flag of the campaign.
	static MonthlySettlement settle(Campaign &campaign);
	/// The rating at or below which the council is dissatisfied, by difficulty.
	static int dissatisfiedAt(int difficulty) { return (difficulty - 9) * 100; }
};

}
