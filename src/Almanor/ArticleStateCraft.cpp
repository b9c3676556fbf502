/*
 * Lays out a craft's screen from two sources: the article supplies the picture, the texts and two
 * boxes, and the craft rule with the same id supplies the figures. The figures are joined into one
 * text of several lines instead of a list. The picture goes into the background, which initLayout
 * has put beneath the texts.
 */
#include "ArticleStateCraft.h"
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Rules/RuleCraft.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"

namespace Orvane
{

ArticleStateCraft::ArticleStateCraft(ArticleDefinitionCraft *article) : ArticleState(article->getId())
{
	const RuleCraft *craft = game->getRuleset()->getCraft(article->getId());
	// A box from the rule file is kept on the screen.
	auto boxedText = [](const ArticleDefinitionRect &rect) {
		// Each number is limited by itself: a width of 500 becomes 320 and a y of -10 becomes 0. A
		// box the article never gave is all zeros and makes a text of no size.
		return new Text(clampToScreen(rect.width, 320), clampToScreen(rect.height, 200), clampToScreen(rect.x, 320),
			clampToScreen(rect.y, 200));
	};

	_txtTitle = new Text(155, 32, 5, 24);
	_txtInfo = boxedText(article->getRectText());
	_txtStats = boxedText(article->getRectStats());

	setPalette("PAL_ALMANOR");
	initLayout();
	add(_txtTitle);
	add(_txtInfo);
	add(_txtStats);

	drawPicture(article->getImageId());

	setButtonColor(239);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(239);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_txtStats->setColor(239);
	_txtStats->setSecondaryColor(244);
	// The stats box stays empty without a rule, while the title and body remain.
	if (craft == nullptr)
	{
		warn("no craft of that name");
	}
	else
	{
		// A line break goes between the seven figures and none after the last.
		std::wstring stats = language->lookup("STR_MAXIMUM_SPEED_UC").withArg(Text::formatNumber(craft->getSpeedMax()));
		stats += L'\n';
		stats += language->lookup("STR_ACCELERATION").withArg(craft->getAccel());
		stats += L'\n';
		stats += language->lookup("STR_FUEL_CAPACITY").withArg(Text::formatNumber(craft->getFuelMax()));
		stats += L'\n';
		stats += language->lookup("STR_WEAPON_PODS").withArg(craft->getWeapons());
		stats += L'\n';
		stats += language->lookup("STR_DAMAGE_CAPACITY_UC").withArg(Text::formatNumber(craft->getDamageMax()));
		stats += L'\n';
		stats += language->lookup("STR_CARGO_SPACE").withArg(craft->getSoldiers());
		stats += L'\n';
		stats += language->lookup("STR_HWP_CAPACITY").withArg(craft->getVehicles());
		_txtStats->setText(stats);
	}

	centerAllSurfaces();
}

}
