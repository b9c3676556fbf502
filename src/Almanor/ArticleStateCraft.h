#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionCraft;
class Text;

/// A craft's article: its picture, the figures of its rule in the box the article gives and
/// the body text in another.
class ArticleStateCraft : public ArticleState
{
public:
	explicit ArticleStateCraft(ArticleDefinitionCraft *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	Text *getStats() const { return _txtStats; }

private:
	Text *_txtTitle, *_txtInfo, *_txtStats;
};

}
