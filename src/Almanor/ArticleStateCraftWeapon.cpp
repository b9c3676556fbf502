/*
 * Shows a craft weapon by joining an article, which gives the picture and texts, with the rule of
 * the same id, which gives four figures. The constructor does it all in order: make the widgets,
 * set the palette, add them above the background, draw, then fill them. Without a rule the list
 * stays empty and the texts are still shown.
 */
#include "ArticleStateCraftWeapon.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ArticleStateCraftWeapon::ArticleStateCraftWeapon(ArticleDefinitionCraftWeapon *article)
	: ArticleState(article->getId())
{
	const RuleCraftWeapon *weapon = game->getRuleset()->getCraftWeapon(article->getId());

	_txtTitle = new Text(200, 32, 5, 24);
	_txtInfo = new Text(310, 32, 5, 160);
	_lstInfo = new TextList(250, 111, 5, 80);

	setPalette("PAL_BATTLEPEDIA");
	initLayout();
	add(_txtTitle);
	add(_txtInfo);
	add(_lstInfo);

	drawPicture(article->getImageId());

	setButtonColor(16);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(239);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_lstInfo->setColor(239);
	_lstInfo->setBig();
	_lstInfo->setColumns(2, 180, 70);
	_lstInfo->setDot(true);
	if (weapon == nullptr)
	{
		warn("no craft weapon of that name");
	}
	else
	{
		// Values and names are matched by position, so an entry added to one needs its partner in
		// the other and a higher loop bound.
		const std::wstring values[] = {Text::formatNumber(weapon->getDamage()),
			language->lookup("STR_KILOMETERS").withArg(weapon->getRange()), Text::formatPercentage(weapon->getAccuracy()),
			language->lookup("STR_SECONDS").withArg(weapon->getReloadStandard())};
		const char *const names[] = {"STR_DAMAGE", "STR_RANGE", "STR_ACCURACY", "STR_RE_LOAD_TIME"};
		for (unsigned row = 0; row < 4; ++row)
		{
			_lstInfo->addRow(2, language->lookup(names[row]).text(), values[row]);
			// The list starts empty, so the loop counter is also the number of the row just added.
			_lstInfo->setCellColor(row, 1, 244);
		}
	}

	centerAllSurfaces();
}

}
