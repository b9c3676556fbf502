#include "ArticleStateVETH.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

ArticleStateVETH::ArticleStateVETH(ArticleDefinitionVETH *article) : ArticleState(article->getId())
{
	_btnFrame = new TextButton(288, 27, 34, 6);
	_txtTitle = new Text(284, 16, 36, 14);
	_txtInfo = new Text(152, 64, 168, 40);

	struct Place
	{
		TextButton *button;
		int x;
	};
	for (const Place &place : {Place{_btnOk, 227}, Place{_btnPrev, 254}, Place{_btnNext, 281}})
	{
		place.button->setX(place.x);
		place.button->setY(179);
		place.button->setWidth(23);
		// Eleven pixels high: a caption of the small font needs a face seven rows high.
		place.button->setHeight(11);
	}

	setPalette("PAL_BASESCAPE");
	initLayout();
	add(_btnFrame);
	add(_txtTitle);
	add(_txtInfo);

	drawPicture("UP030.BDY");
	drawPicture(article->getImageId());

	for (TextButton *button : {_btnOk, _btnPrev, _btnNext})
		button->setColor(2);
	// Only a frame behind the title: no text and nothing to do when clicked.
	_btnFrame->setColor(148);
	_btnFrame->setHighContrast(true);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(2);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(2);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	centerAllSurfaces();
}

}
