#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionText;
class Text;

/// An article of a title and a body text over the encyclopaedia's plain background.
class ArticleStateText : public ArticleState
{
public:
	explicit ArticleStateText(ArticleDefinitionText *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }

private:
	Text *_txtTitle, *_txtInfo;
};

}
