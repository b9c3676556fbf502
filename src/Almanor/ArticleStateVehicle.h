#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionVehicle;
class Text;
class TextList;

/// A rover's article: the figures of its unit, its armour and its weapon, and the body text.
class ArticleStateVehicle : public ArticleState
{
public:
	explicit ArticleStateVehicle(ArticleDefinitionVehicle *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	TextList *getStats() const { return _lstStats; }

private:
	Text *_txtTitle, *_txtInfo;
	TextList *_lstStats;
};

}
