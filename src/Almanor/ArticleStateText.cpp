/*
 * Builds a plain article page in one constructor: the surfaces are created, added once palette and
 * layout are set, then filled with the strings the language holds for the article's title and
 * body.
 */
#include "ArticleStateText.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

ArticleStateText::ArticleStateText(ArticleDefinitionText *article) : ArticleState(article->getId())
{
	_txtTitle = new Text(296, 17, 5, 23);
	_txtInfo = new Text(296, 150, 10, 48);

	setPalette("PAL_ALMANOR");
	initLayout();
	add(_txtTitle);
	add(_txtInfo);

	drawPicture("BACK10.SCR");

	for (TextButton *button : {_btnOk, _btnPrev, _btnNext})
		button->setColor(80);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(244);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	// Runs last, when both texts have been added.
	centerAllSurfaces();
}

}
