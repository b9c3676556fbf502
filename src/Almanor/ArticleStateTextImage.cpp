#include "ArticleStateTextImage.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

ArticleStateTextImage::ArticleStateTextImage(ArticleDefinitionTextImage *article) : ArticleState(article->getId())
{
	// A width from a rule file that no text surface can have is kept to the screen.
	const int width = clampToScreen(article->getTextWidth(), 320);
	_txtTitle = new Text(width, 48, 5, 22);

	setPalette("PAL_ALMANOR");
	initLayout();
	add(_txtTitle);

	drawPicture(article->getImageId());

	for (TextButton *button : {_btnOk, _btnPrev, _btnNext})
		button->setColor(83);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(244);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup(article->getTitle()));

	// The body starts below the lines the title has been laid out in.
	_txtInfo = new Text(width, 162, 5, 23 + _txtTitle->getTextHeight());
	add(_txtInfo);
	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	centerAllSurfaces();
}

}
