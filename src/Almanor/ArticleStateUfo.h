#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionUfo;
class Surface;
class Text;
class TextList;

/// A UFO's article: its picture from the interception window, its figures and the body text.
class ArticleStateUfo : public ArticleState
{
public:
	explicit ArticleStateUfo(ArticleDefinitionUfo *article);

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
