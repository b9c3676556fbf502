#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionCraftWeapon;
class Text;
class TextList;

/// A craft weapon's article: its picture, four figures of its rule and the body text.
class ArticleStateCraftWeapon : public ArticleState
{
public:
	explicit ArticleStateCraftWeapon(ArticleDefinitionCraftWeapon *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	TextList *getStats() const { return _lstInfo; }

private:
	Text *_txtTitle, *_txtInfo;
	TextList *_lstInfo;
};

}
