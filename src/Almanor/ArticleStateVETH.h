#pragma once
#include "ArticleState.h"

namespace Orvane
{

class ArticleDefinitionVETH;
class Text;
class TextButton;

/// The sibling edition's article: a picture over a fixed backdrop, the title in a frame along
/// the top, the body at the right and small buttons at the bottom right.
class ArticleStateVETH : public ArticleState
{
public:
	explicit ArticleStateVETH(ArticleDefinitionVETH *article);

	TextButton *getFrame() const { return _btnFrame; }
	Text *getTitle() const { return _txtTitle; }
	Text *getBody() const { return _txtInfo; }

private:
	TextButton *_btnFrame;
	Text *_txtTitle, *_txtInfo;
};

}
