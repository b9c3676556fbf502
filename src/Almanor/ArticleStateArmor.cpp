/*
 * Builds an armour's screen in one pass in the constructor: widgets, palette, shared layout,
 * picture, texts, then the list of figures. The rule is looked up by the article's id; without one
 * the title and body still appear and the list stays empty. Rows go through addStat and addGap,
 * which keep _row equal to the number of rows added so far, because the colour of a value is set
 * by row number.
 */
#include "ArticleStateArmor.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ArticleStateArmor::ArticleStateArmor(ArticleDefinitionArmor *article) : ArticleState(article->getId())
{
	const RuleArmor *armor = game->getRuleset()->getArmor(article->getId());

	_txtTitle = new Text(300, 17, 5, 24);
	_image = new Surface(320, 200, 0, 0);
	_lstInfo = new TextList(150, 96, 150, 46);
	_txtInfo = new Text(300, 56, 8, 150);

	setPalette("PAL_BATTLEPEDIA");
	initLayout();
	add(_txtTitle);
	// Over the title and the buttons wherever the picture is not transparent.
	add(_image);
	add(_lstInfo);
	add(_txtInfo);

	if (armor != nullptr)
	{
		// The picture of the soldier wearing it, where there is one, else of the armour alone.
		const std::string worn = armor->getSpriteInventory() + "M0.SPK";
		// The disk is asked just when the pack returns no surface; either hit selects the worn
		// name.
		const bool hasWorn = game->getResourcePack()->getSurface(worn) != nullptr ||
			PlatformFiles::fileExists(PlatformFiles::locateDataFile("UFOGRAPH/" + worn));
		drawPicture(hasWorn ? worn : armor->getSpriteInventory() + ".SPK", _image);
	}

	setButtonColor(15);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(239);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_lstInfo->setColor(239);
	_lstInfo->setColumns(2, 125, 25);
	_lstInfo->setDot(true);

	if (armor == nullptr)
	{
		warn("no armour of that name");
		centerAllSurfaces();
		return;
	}

	addStat("STR_FRONT_ARMOR", armor->getFrontArmor());
	// The rule holds one side value, which is shown for both left and right.
	addStat("STR_LEFT_ARMOR", armor->getSideArmor());
	addStat("STR_RIGHT_ARMOR", armor->getSideArmor());
	addStat("STR_REAR_ARMOR", armor->getRearArmor());
	addStat("STR_UNDER_ARMOR", armor->getUnderArmor());
	addGap();

	for (int type = 0; type < RuleArmor::DAMAGE_TYPES; ++type)
	{
		const std::string name = getDamageTypeText(type);
		// Rounding comes before the test and the cast: 0.29f times 100 is just under 29, which a
		// bare cast would cut to 28.
		const double percent = std::round(static_cast<double>(armor->getDamageModifier(type)) * 100.0);
		// A factor no percentage can show is left out with the ones that change nothing.
		if (name == "STR_UNKNOWN" || !std::isfinite(percent) || percent == 100.0)
			continue;
		// Clamped while still a double, since converting one outside the range of int is
		// undefined.
		addStat(name, Text::formatPercentage(static_cast<int>(std::clamp<double>(percent, INT_MIN, INT_MAX))));
	}
	addGap();

	const UnitStats &bonus = armor->getStats();
	const std::pair<const char *, int> stats[] = {{"STR_TIME_UNITS", bonus.tu}, {"STR_STAMINA", bonus.stamina},
		{"STR_HEALTH", bonus.health}, {"STR_BRAVERY", bonus.bravery}, {"STR_REACTIONS", bonus.reactions},
		{"STR_FIRING_ACCURACY", bonus.firing}, {"STR_THROWING_ACCURACY", bonus.throwing},
		{"STR_STRENGTH", bonus.strength}, {"STR_PSIONIC_STRENGTH", bonus.psiStrength},
		{"STR_PSIONIC_SKILL", bonus.psiSkill}};
	for (const auto &stat : stats)
		addStat(stat.first, stat.second, true);

	centerAllSurfaces();
}

void ArticleStateArmor::addStat(const std::string &name, int value, bool plus)
{
	if (value == 0)
		return;
	std::wstring text = std::to_wstring(value);
	// A negative value already has its sign from to_wstring.
	if (plus && value > 0)
		text = L"+" + text;
	addStat(name, text);
}

void ArticleStateArmor::addStat(const std::string &name, const std::wstring &value)
{
	_lstInfo->addRow(2, game->getLanguage()->lookup(name).text(), value);
	_lstInfo->setCellColor(_row, 1, 244);
	++_row;
}

void ArticleStateArmor::addGap()
{
	_lstInfo->addRow(0);
	// An empty row counts as well: after five armour values in rows 0 to 4 and a gap in row 5, the
	// next value is coloured in row 6.
	++_row;
}

}
