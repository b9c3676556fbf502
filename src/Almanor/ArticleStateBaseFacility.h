#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionBaseFacility;
class Surface;
class Text;
class TextList;

/// A base facility's article: its picture on the base grid, its costs and defence, and the
/// body text.
class ArticleStateBaseFacility : public ArticleState
{
public:
	explicit ArticleStateBaseFacility(ArticleDefinitionBaseFacility *article);

	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }
	Surface *getPicture() const { return _image; }
	TextList *getStats() const { return _lstInfo; }

private:
	Text *_txtTitle, *_txtInfo;
	Surface *_image;
	TextList *_lstInfo;
};

}
