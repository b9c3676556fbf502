#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionTextImage;
class Text;

/// An article of a full-screen picture with a title and a body text beside it, both of the
/// width the article gives; the body starts below however many lines the title takes.
class ArticleStateTextImage : public ArticleState
{
public:
	explicit ArticleStateTextImage(ArticleDefinitionTextImage *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }

private:
	Text *_txtTitle, *_txtInfo;
};

}
