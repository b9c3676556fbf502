/*
 * Builds a vehicle's page in one constructor, joining rules from several tables. The article's id
 * names both the unit, which gives the stats and the armour, and the item, which gives the
 * weapon's power or its ammunition. A missing unit ends the page after its texts, while missing
 * armour, item or ammunition costs only the rows that depend on it, each with a warning.
 */
#include "ArticleStateVehicle.h"
#include <string>
#include "ArticleDefinition.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ArticleStateVehicle::ArticleStateVehicle(ArticleDefinitionVehicle *article) : ArticleState(article->getId())
{
	const Ruleset *rules = game->getRuleset();
	const RuleUnit *unit = rules->getUnit(article->getId());

	_txtTitle = new Text(310, 17, 5, 23);
	// The list shows all eleven rows a vehicle with ammunition has, 10 pixels a row in the
	// game's small font, with room for its arrows on the screen; the body starts below it.
	_txtInfo = new Text(300, 40, 10, 160);
	_lstStats = new TextList(290, 110, 10, 48);

	setPalette("PAL_ALMANOR");
	initLayout();
	add(_txtTitle);
	add(_txtInfo);
	add(_lstStats);

	drawPicture("BACK10.SCR");

	setButtonColor(80);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(244);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	_lstStats->setColor(244);
	_lstStats->setColumns(2, 175, 115);
	_lstStats->setDot(true);
	// Takes a string id for the name but finished text for the value, so values that are names
	// must be looked up by the caller.
	auto addRow = [&](const char *name, const std::wstring &value) {
		_lstStats->addRow(2, language->lookup(name).text(), value);
	};
	if (unit == nullptr)
	{
		warn("no unit of that name");
		// This early way out needs its own centring, as it skips the one at the end.
		centerAllSurfaces();
		return;
	}
	addRow("STR_TIME_UNITS", std::to_wstring(unit->getStats().tu));
	addRow("STR_HEALTH", std::to_wstring(unit->getStats().health));
	if (const RuleArmor *armor = rules->getArmor(unit->getArmor()))
	{
		addRow("STR_FRONT_ARMOR", std::to_wstring(armor->getFrontArmor()));
		// The rules hold one side value, so left and right show the same number.
		addRow("STR_LEFT_ARMOR", std::to_wstring(armor->getSideArmor()));
		addRow("STR_RIGHT_ARMOR", std::to_wstring(armor->getSideArmor()));
		addRow("STR_REAR_ARMOR", std::to_wstring(armor->getRearArmor()));
		addRow("STR_UNDER_ARMOR", std::to_wstring(armor->getUnderArmor()));
	}
	else
	{
		warn("no armour " + unit->getArmor() + " for its unit");
	}
	addRow("STR_WEAPON", language->lookup(article->getWeapon()));

	const RuleItem *item = rules->getItem(article->getId());
	if (item == nullptr)
	{
		warn("no item of that name for its weapon's power");
	}
	else if (item->getCompatibleAmmo().empty())
	{
		addRow("STR_WEAPON_POWER", std::to_wstring(item->getPower()));
	}
	else if (const RuleItem *ammo = rules->getItem(item->getCompatibleAmmo().front()))
	{
		// With ammunition the power is that of the first compatible kind, not the weapon's own.
		// Its three rows complete the eleven: two stats, five armour rows, the weapon and these.
		addRow("STR_WEAPON_POWER", std::to_wstring(ammo->getPower()));
		addRow("STR_AMMUNITION", language->lookup(ammo->getName()));
		addRow("STR_ROUNDS", std::to_wstring(ammo->getClipSize()));
	}
	else
	{
		warn("no ammunition " + item->getCompatibleAmmo().front());
	}

	centerAllSurfaces();
}

}
