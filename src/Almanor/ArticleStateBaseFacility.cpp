#include "ArticleStateBaseFacility.h"
#include <algorithm>
#include <climits>
#include <string>
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

/// Width and height of the picture, and of one cell of the base grid.
const int PICTURE = 64, CELL = 32;

/// Draws frame first + n of the set at (x, y) of the picture; a frame the set lacks is skipped.
void drawFrame(const SpriteSet &set, long long frame, int x, int y, Surface *picture)
{
	if (frame < INT_MIN || frame > INT_MAX)
		return;
	Surface *sprite = set.getFrame(static_cast<int>(frame));
	if (sprite == nullptr)
		return;
	sprite->setX(x);
	sprite->setY(y);
	sprite->blit(picture);
}

}

ArticleStateBaseFacility::ArticleStateBaseFacility(ArticleDefinitionBaseFacility *article)
	: ArticleState(article->getId())
{
	const RuleBaseFacility *facility = game->getRuleset()->getBaseFacility(article->getId());

	_txtTitle = new Text(200, 17, 10, 24);
	_image = new Surface(PICTURE, PICTURE, 232, 16);
	_txtInfo = new Text(300, 90, 10, 104);
	// Tall enough for the five rows of a defence in the game's small font, 10 pixels a row.
	_lstInfo = new TextList(200, 50, 10, 42);

	setPalette("PAL_BASESCAPE");
	initLayout();
	add(_txtTitle);
	add(_image);
	add(_txtInfo);
	add(_lstInfo);

	drawPicture("BACK09.SCR");

	SpriteSet *set = game->getResourcePack()->getSpriteSet("BASEBITS.PCK");
	if (set == nullptr)
		warn("sprite set BASEBITS.PCK not found");
	if (facility != nullptr && set != nullptr)
	{
		// A single cell stands in the middle of the picture, with the facility over its shape.
		const int size = facility->getSize();
		const int margin = size == 1 ? (PICTURE - CELL) / 2 : 0;
		// Cells past the picture's edge would draw nothing.
		const int shown = std::clamp(size, 0, PICTURE / CELL);
		for (int r = 0; r < shown; ++r)
		{
			for (int c = 0; c < shown; ++c)
			{
				const long long n = static_cast<long long>(r) * size + c;
				const int x = margin + CELL * c, y = margin + CELL * r;
				drawFrame(*set, facility->getSpriteShape() + n, x, y, _image);
				if (size == 1)
					drawFrame(*set, facility->getSpriteFacility() + n, x, y, _image);
			}
		}
	}

	setButtonColor(64);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(218);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(218);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_lstInfo->setColor(218);
	_lstInfo->setColumns(2, 140, 60);
	_lstInfo->setDot(true);
	if (facility == nullptr)
	{
		warn("no base facility of that name");
	}
	else
	{
		auto addRow = [&](const char *name, const std::wstring &value) {
			_lstInfo->addRow(2, language->lookup(name).text(), value);
			_lstInfo->setCellColor(_lstInfo->getRows() - 1, 1, 208);
		};
		addRow("STR_CONSTRUCTION_TIME", translatePlural("STR_DAY", static_cast<unsigned>(std::max(0, facility->getBuildTime()))));
		addRow("STR_CONSTRUCTION_COST", Text::formatFunding(facility->getBuildCost()));
		addRow("STR_MAINTENANCE_COST", Text::formatFunding(facility->getMonthlyCost()));
		if (facility->getDefenseValue() > 0)
		{
			addRow("STR_DEFENSE_VALUE", std::to_wstring(facility->getDefenseValue()));
			addRow("STR_HIT_RATIO", Text::formatPercentage(facility->getHitRatio()));
		}
	}

	centerAllSurfaces();
}

}
