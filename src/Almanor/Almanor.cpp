/*
 * Works out which articles may be read, finds one of them by pointer or by name, and puts its
 * screen on the game's state stack. Both ways of opening settle an index first and then go through
 * show, while next and previous share replaceArticle and differ only in the step function they
 * hand it. The calls are linked by currentArticleIndex, a place in a list that is rebuilt each
 * time, so it may be -1 or lie past the end of a shorter list.
 */
#include "Almanor.h"
#include <algorithm>
#include "AlmanorStartState.h"
#include "ArticleDefinition.h"
#include "ArticleStateArmor.h"
#include "ArticleStateBaseFacility.h"
#include "ArticleStateCraft.h"
#include "ArticleStateCraftWeapon.h"
#include "ArticleStateItem.h"
#include "ArticleStateText.h"
#include "ArticleStateTextImage.h"
#include "ArticleStateUfo.h"
#include "ArticleStateVETH.h"
#include "ArticleStateVehicle.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Rules/Ruleset.h"

namespace Orvane
{
namespace Almanor
{

const std::string SECTION_NAMES[9] = {ArticleDefinition::SECTIONS[0], ArticleDefinition::SECTIONS[1],
	ArticleDefinition::SECTIONS[2], ArticleDefinition::SECTIONS[3], ArticleDefinition::SECTIONS[4],
	ArticleDefinition::SECTIONS[5], ArticleDefinition::SECTIONS[6], ArticleDefinition::SECTIONS[7],
	ArticleDefinition::SECTIONS[8]};

int currentArticleIndex = -1;

namespace
{

/// The section whose articles are never offered.
const std::string HIDDEN_SECTION = ArticleDefinition::SECTIONS[9];

// The hidden section is tested first, so an article there stays out even when it requires nothing.
// The campaign is looked at only for articles with requirements, which is why it may be null.
bool isAvailable(const ArticleDefinition &article, const Campaign *campaign)
{
	if (article.getSection() == HIDDEN_SECTION)
		return false;
	if (article.getRequirements().empty())
		return true;
	return campaign != nullptr && campaign->hasDiscoveredAll(article.getRequirements());
}

/// Shows the screen at the given position of the available list in place of the article on
/// top, stepping on past the articles without a screen. Nothing changes when none has one.
void replaceArticle(Game *game, int (*step)(int index, int count))
{
	const std::vector<ArticleDefinition *> articles = getAvailableArticles(game->getCampaign(), game->getRuleset());
	const int count = static_cast<int>(articles.size());
	int index = currentArticleIndex;
	// At most one full round: with 3 articles and index 1, next tries 2, 0 and then 1 itself, so
	// an article that alone has a screen is replaced by a fresh one. An empty list skips the loop,
	// so step never gets a count of 0.
	for (int tries = 0; tries < count; ++tries)
	{
		index = step(index, count);
		if (ArticleState *state = createArticleState(articles[index]))
		{
			currentArticleIndex = index;
			// Popped only now that a replacement exists. The article's screen must be on top,
			// since whatever is there goes.
			game->popState();
			game->pushState(state);
			return;
		}
	}
}

int nextIndex(int index, int count)
{
	// As unsigned numbers, -1 lies above the last index: it steps to the first.
	return static_cast<unsigned>(index) < static_cast<unsigned>(count - 1) ? index + 1 : 0;
}

// An index past the end of a shorter list also lands on the last: with 5 articles, 7 gives 4, and
// 5 gives 4 by plain subtraction.
int prevIndex(int index, int count)
{
	// From the first article, and from nothing found (-1), to the last.
	return index <= 0 || index > count ? count - 1 : index - 1;
}

/// Pushes the article's screen and makes index the current one; an article without a screen
/// changes nothing.
void show(Game *game, ArticleDefinition *article, int index)
{
	ArticleState *state = article != nullptr ? createArticleState(article) : nullptr;
	if (state == nullptr)
		return;
	currentArticleIndex = index;
	game->pushState(state);
}

}

void open(Game *game)
{
	game->pushState(new AlmanorStartState());
}

std::vector<ArticleDefinition *> getAvailableArticles(const Campaign *campaign, const Ruleset *rules)
{
	std::vector<ArticleDefinition *> articles;
	for (const std::string &id : rules->getArticleIds())
	{
		ArticleDefinition *article = rules->getArticle(id);
		if (article != nullptr && isAvailable(*article, campaign))
			articles.push_back(article);
	}
	return articles;
}

std::vector<ArticleDefinition *> getSectionArticles(const Campaign *campaign, const Ruleset *rules,
	const std::string &section)
{
	std::vector<ArticleDefinition *> articles = getAvailableArticles(campaign, rules);
	articles.erase(std::remove_if(articles.begin(), articles.end(),
					   [&section](const ArticleDefinition *article) { return article->getSection() != section; }),
		articles.end());
	return articles;
}

// One pass tries all three matches on an article before going to the next, so place in the list
// decides first. Searching X where A (requires X) stands before X gives 0 and turns the id into A;
// with X before A it gives 0 and the id stays X.
int findArticleIndex(const Campaign *campaign, const Ruleset *rules, std::string &id)
{
	const std::vector<ArticleDefinition *> articles = getAvailableArticles(campaign, rules);
	const std::string suffixed = id + "_UC";
	for (size_t p = 0; p < articles.size(); ++p)
	{
		const ArticleDefinition &article = *articles[p];
		const std::vector<std::string> &requirements = article.getRequirements();
		if (std::find(requirements.begin(), requirements.end(), id) != requirements.end())
		{
			id = article.getId();
			return static_cast<int>(p);
		}
		if (article.getId() == id)
			return static_cast<int>(p);
		if (article.getId() == suffixed)
		{
			id = suffixed;
			return static_cast<int>(p);
		}
	}
	return -1;
}

// The type id must agree with the article's real class, as the casts are not checked at run time.
ArticleState *createArticleState(ArticleDefinition *article)
{
	switch (article->getTypeId())
	{
	case 1: return new ArticleStateCraft(static_cast<ArticleDefinitionCraft *>(article));
	case 2: return new ArticleStateCraftWeapon(static_cast<ArticleDefinitionCraftWeapon *>(article));
	case 3: return new ArticleStateVehicle(static_cast<ArticleDefinitionVehicle *>(article));
	case 4: return new ArticleStateItem(static_cast<ArticleDefinitionItem *>(article));
	case 5: return new ArticleStateArmor(static_cast<ArticleDefinitionArmor *>(article));
	case 6: return new ArticleStateBaseFacility(static_cast<ArticleDefinitionBaseFacility *>(article));
	case 7: return new ArticleStateTextImage(static_cast<ArticleDefinitionTextImage *>(article));
	case 8: return new ArticleStateText(static_cast<ArticleDefinitionText *>(article));
	case 9: return new ArticleStateUfo(static_cast<ArticleDefinitionUfo *>(article));
	case 10: return new ArticleStateVETH(static_cast<ArticleDefinitionVETH *>(article));
	default: return nullptr;
	}
}

void openArticle(Game *game, ArticleDefinition *article)
{
	const Campaign *campaign = game->getCampaign();
	const Ruleset *rules = game->getRuleset();
	// The article's own place, so that next and previous go on from it; the search by its id
	// could stop earlier, at an article that requires research of the same name.
	const std::vector<ArticleDefinition *> articles = getAvailableArticles(campaign, rules);
	const auto own = std::find(articles.begin(), articles.end(), article);
	int index;
	if (own != articles.end())
	{
		index = static_cast<int>(own - articles.begin());
	}
	else
	{
		// A copy, because the search may rewrite it. Only the index comes from the search: the
		// article passed in is still the one shown, even when the index belongs to another.
		std::string id = article->getId();
		index = findArticleIndex(campaign, rules, id);
	}
	if (index == -1)
	{
		currentArticleIndex = -1;
		return;
	}
	show(game, article, index);
}

void openArticle(Game *game, std::string id)
{
	const int index = findArticleIndex(game->getCampaign(), game->getRuleset(), id);
	if (index == -1)
	{
		currentArticleIndex = -1;
		return;
	}
	// The search may have rewritten the id, so this fetches the article that was found, not the
	// name that was asked for.
	show(game, game->getRuleset()->getArticle(id), index);
}

void openNextArticle(Game *game)
{
	replaceArticle(game, nextIndex);
}

void openPrevArticle(Game *game)
{
	replaceArticle(game, prevIndex);
}

}
}
