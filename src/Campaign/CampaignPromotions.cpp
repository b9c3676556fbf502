// The campaign's promotions after a mission: kept apart from the rest of the campaign.
#include <algorithm>
#include <cstdint>
#include "Base.h"
#include "Campaign.h"
#include "Soldier.h"
#include "Transfer.h"
#include "Engine/Options.h"

namespace Orvane
{

namespace
{

// Ranks the campaign's soldiers and fills vacancies in the upper ranks. promoteSoldiers works from
// commander down to sergeant, asking inspectRank how many hold a rank and who scores best in the
// rank below. The order matters: a colonel raised to commander leaves a gap that the next step can
// fill in the same call.
enum Rank
{
	RANK_SQUADDIE = 1,
	RANK_SERGEANT = 2,
	RANK_CAPTAIN = 3,
	RANK_COLONEL = 4,
	RANK_COMMANDER = 5
};

/// How strongly a soldier deserves the next rank. Wide, so hostile save values cannot overflow.
int64_t soldierScore(const Soldier *soldier)
{
	const UnitStats &s = soldier->getCurrentStats();
	int64_t score = (int64_t(s.tu) + 2 * int64_t(s.firing)) * 3
		+ (int64_t(s.health) + 2 * int64_t(s.bravery) + 2 * int64_t(s.reactions) + s.stamina) * 2
		+ int64_t(s.melee) + s.strength + s.throwing
		+ 10 * (int64_t(soldier->getKills()) + soldier->getMissions());
	if (s.psiSkill > 0)
		score += int64_t(s.psiStrength) + 2 * int64_t(s.psiSkill);
	return score;
}

}

std::pair<int, Soldier *> Campaign::inspectRank(int rank) const
{
	int count = 0;
	Soldier *best = nullptr;
	int64_t bestScore = 0;
	const auto visit = [&](Soldier *soldier)
	{
		if (soldier == nullptr || soldier->getRank() != rank)
			return;
		count++;
		const int64_t score = soldierScore(soldier);
		// Strictly greater than a start of 0: a tie keeps the soldier met first, and if no score
		// is positive the result has a count but a null soldier.
		if (score > bestScore)
		{
			bestScore = score;
			best = soldier;
		}
	};
	for (const Base *base : _bases)
	{
		for (Soldier *soldier : *base->getSoldiers())
			visit(soldier);
		for (const Transfer *transfer : *base->getTransfers())
			visit(transfer->getSoldier());
	}
	return {count, best};
}

bool Campaign::promoteSoldiers(const std::vector<Soldier *> &participants)
{
	size_t soldiers = 0;
	for (const Base *base : _bases)
		soldiers += base->getSoldiers()->size();
	const int total = static_cast<int>(soldiers);

	const auto mayPromote = [&participants](const Soldier *soldier)
	{
		return !Options::fieldPromotions
			|| std::find(participants.begin(), participants.end(), soldier) != participants.end();
	};
	bool promoted = false;
	const auto fill = [&](int rank, bool roomLeft)
	{
		// Only the best soldier below is considered, so if mayPromote refuses that one, nobody is
		// promoted to this rank.
		const std::pair<int, Soldier *> below = inspectRank(rank - 1);
		if (roomLeft && below.first > 0 && below.second != nullptr && mayPromote(below.second))
		{
			below.second->promoteRank();
			promoted = true;
		}
	};
	fill(RANK_COMMANDER, inspectRank(RANK_COMMANDER).first == 0);
	// Integer division sets the quota: 22 soldiers allow no colonel, 23 allow one, 46 allow two.
	fill(RANK_COLONEL, inspectRank(RANK_COLONEL).first < total / 23);
	fill(RANK_CAPTAIN, inspectRank(RANK_CAPTAIN).first < total / 11);
	fill(RANK_SERGEANT, inspectRank(RANK_SERGEANT).first < total / 5);
	return promoted;
}

}
