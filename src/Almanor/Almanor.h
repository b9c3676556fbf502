#pragma once
#include <string>
#include <vector>

namespace Orvane
{

class ArticleDefinition;
class ArticleState;
class Campaign;
class Game;
class Ruleset;

/// The encyclopaedia's ways in and its movement between articles. An article is available
/// once its research is all discovered, unless its section is the one never offered; the
/// list is worked out anew at every use from the rules and the campaign.
namespace Almanor
{

/// The sections that have a button, in their order: every section but the last.
extern const std::string SECTION_NAMES[9];
/// Where the article shown stands in the available list; -1 after an open that found nothing.
extern int currentArticleIndex;

/// Opens the section menu over the screen on top.
void open(Game *game);
/// The available articles, in the rule set's article order. Without a campaign only the
/// articles that need no research are available.
std::vector<ArticleDefinition *> getAvailableArticles(const Campaign *campaign, const Ruleset *rules);
/// The available articles of one section, in the same order.
std::vector<ArticleDefinition *> getSectionArticles(const Campaign *campaign, const Ruleset *rules,
	const std::string &section);
/// The position in the available list of the article the id means, or -1: the first article
/// that requires it (the id becomes that article's), else the one of that id, else the one of
/// the id with "_UC" appended (the id becomes that).
int findArticleIndex(const Campaign *campaign, const Ruleset *rules, std::string &id);
/// A new screen for the article, of its kind; none for a kind that has no screen.
ArticleState *createArticleState(ArticleDefinition *article);
/// Shows the article over the screen on top. An article of a kind without a screen opens
/// nothing and leaves the index as it was.
void openArticle(Game *game, ArticleDefinition *article);
/// Shows the article the id means (a research name or an article id), if any is available.
void openArticle(Game *game, std::string id);
/// Replace the article on top by the next or the previous available one that has a screen,
/// wrapping round at the ends of the list.
void openNextArticle(Game *game);
void openPrevArticle(Game *game);

}

}
