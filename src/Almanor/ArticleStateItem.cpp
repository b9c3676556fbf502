/*
 * Shows an item in one of two layouts picked by its battle type: a firearm gets a table of shot
 * modes and its ammunition, while other items get a taller body text and, for types 2 to 5, their
 * own damage. The constructor makes the widgets first and then adds, colours and fills them,
 * testing the same conditions or the pointers again at each stage. fillSlot writes one damage
 * entry, and isAmmoAvailable holds back ammunition the campaign has not researched.
 */
#include "ArticleStateItem.h"
#include <string>
#include "ArticleDefinition.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

namespace
{

const int FIREARM = 1;

bool hasDamageColumn(int battleType)
{
	return battleType >= 1 && battleType <= 5;
}

}

ArticleStateItem::ArticleStateItem(ArticleDefinitionItem *article) : ArticleState(article->getId())
{
	const Ruleset *rules = game->getRuleset();
	const RuleItem *item = rules->getItem(article->getId());
	// A missing item gets -1, which is neither a firearm nor in the damage range, so the plain
	// layout is built.
	const int battleType = item != nullptr ? item->getBattleType() : -1;
	const bool firearm = battleType == FIREARM;
	// An empty list for ammo to refer to when there is no item; it has to live as long as ammo
	// does.
	const std::vector<std::string> noAmmo;
	const std::vector<std::string> &ammo = item != nullptr ? item->getCompatibleAmmo() : noAmmo;

	_txtTitle = new Text(148, 32, 5, 24);
	_image = new Surface(32, 48, 157, 5);
	if (firearm)
	{
		_txtShotType = new Text(100, 17, 8, 66);
		_txtAccuracy = new Text(50, 17, 104, 66);
		_txtTuCost = new Text(60, 17, 158, 66);
		_lstInfo = new TextList(204, 55, 8, 82);
		// Three kinds of ammunition fill the slots down to the body's right half.
		_txtInfo = new Text(ammo.size() < 3 ? 300 : 180, 56, 8, 138);
	}
	else
	{
		_txtInfo = new Text(300, 125, 8, 67);
	}
	for (int k = 0; k < AMMO_SLOTS; ++k)
	{
		// A step of 49 leaves one pixel between pictures 48 high: slot 1 has its picture at y 65,
		// the type at 69 and the power at 89.
		_txtAmmoType[k] = new Text(82, 16, 194, 20 + 49 * k);
		_txtAmmoDamage[k] = new Text(82, 17, 194, 40 + 49 * k);
		_imageAmmo[k] = new Surface(32, 48, 280, 16 + 49 * k);
	}
	if (hasDamageColumn(battleType))
		_txtDamage = new Text(82, 10, 194, 7);
	if (firearm)
		_txtAmmo = new Text(50, 10, 268, 7);

	setPalette("PAL_BATTLEPEDIA");
	initLayout();
	add(_txtTitle);
	add(_image);
	if (firearm)
	{
		add(_txtShotType);
		add(_txtAccuracy);
		add(_txtTuCost);
		add(_lstInfo);
	}
	add(_txtInfo);
	for (Text *text : _txtAmmoType)
		add(text);
	for (Text *text : _txtAmmoDamage)
		add(text);
	for (Surface *picture : _imageAmmo)
		add(picture);
	if (_txtDamage != nullptr)
		add(_txtDamage);
	if (_txtAmmo != nullptr)
		add(_txtAmmo);

	drawPicture("BACK08.SCR");

	setButtonColor(144);

	const Language *language = game->getLanguage();
	_txtTitle->setColor(239);
	_txtTitle->setBig();
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup(article->getTitle()));

	_txtInfo->setColor(239);
	_txtInfo->setWordWrap(true);
	_txtInfo->setText(language->lookup(article->getText()));

	for (int k = 0; k < AMMO_SLOTS; ++k)
	{
		_txtAmmoType[k]->setColor(239);
		_txtAmmoType[k]->setAlign(1);
		_txtAmmoType[k]->setVerticalAlign(1);
		_txtAmmoType[k]->setWordWrap(true);
		_txtAmmoDamage[k]->setColor(32);
		_txtAmmoDamage[k]->setAlign(1);
		_txtAmmoDamage[k]->setBig();
	}

	if (item == nullptr)
	{
		warn("no item of that name");
		centerAllSurfaces();
		return;
	}

	SpriteSet *bigObs = game->getResourcePack()->getSpriteSet("BIGOBS.PCK");
	if (bigObs != nullptr)
		item->drawHandSprite(bigObs, _image);
	else
		warn("sprite set BIGOBS.PCK not found");

	if (firearm)
	{
		const std::pair<Text *, const char *> headers[] = {
			{_txtShotType, "STR_SHOT_TYPE"}, {_txtAccuracy, "STR_ACCURACY_UC"}, {_txtTuCost, "STR_TIME_UNIT_COST"}};
		for (const auto &header : headers)
		{
			header.first->setColor(239);
			header.first->setWordWrap(true);
			header.first->setText(language->lookup(header.second));
		}

		_lstInfo->setColor(244);
		_lstInfo->setBig();
		_lstInfo->setColumns(3, 100, 52, 52);
		struct Shot
		{
			const char *name;
			int accuracy, cost;
		};
		const Shot shots[] = {{"STR_SHOT_TYPE_AUTO", item->getAccuracyAuto(), item->getTUAuto()},
			{"STR_SHOT_TYPE_SNAP", item->getAccuracySnap(), item->getTUSnap()},
			{"STR_SHOT_TYPE_AIMED", item->getAccuracyAimed(), item->getTUAimed()}};
		for (const Shot &shot : shots)
		{
			// A mode with no cost gets no row, so row numbers may not follow the shots array; the
			// colour below goes by the list's own count.
			if (shot.cost <= 0)
				continue;
			// A cost of 30 reads 30%, and a flat rate drops the last character to leave 30.
			std::wstring cost = Text::formatPercentage(shot.cost);
			// A flat rate costs so many time units, not a share of them.
			if (item->getFlatRate())
				cost.pop_back();
			_lstInfo->addRow(3, language->lookup(shot.name).text(), Text::formatPercentage(shot.accuracy), cost);
			_lstInfo->setCellColor(_lstInfo->getRows() - 1, 0, 239);
		}
	}

	if (_txtDamage != nullptr)
	{
		_txtDamage->setColor(239);
		_txtDamage->setAlign(1);
		_txtDamage->setText(language->lookup("STR_DAMAGE_UC"));
	}
	if (_txtAmmo != nullptr)
	{
		_txtAmmo->setColor(239);
		_txtAmmo->setAlign(1);
		_txtAmmo->setText(language->lookup("STR_AMMO"));
	}

	// A firearm with no ammunition list falls to the other branch and shows its own damage in slot
	// 0.
	if (firearm && !ammo.empty())
	{
		// The slot is the position in the list: kinds past the last slot are not shown, and one
		// skipped below leaves its slot blank instead of moving the next one up.
		for (int k = 0; k < AMMO_SLOTS && k < static_cast<int>(ammo.size()); ++k)
		{
			const RuleItem *kind = rules->getItem(ammo[k]);
			if (kind == nullptr)
			{
				warn("no ammunition " + ammo[k]);
				continue;
			}
			if (!isAmmoAvailable(*kind))
				continue;
			fillSlot(k, *kind, true);
			if (bigObs != nullptr)
				kind->drawHandSprite(bigObs, _imageAmmo[k]);
		}
	}
	else if (hasDamageColumn(battleType))
	{
		fillSlot(0, *item, firearm);
	}

	centerAllSurfaces();
}

void ArticleStateItem::fillSlot(int slot, const RuleItem &item, bool pellets)
{
	_txtAmmoType[slot]->setText(game->getLanguage()->lookup(getDamageTypeText(item.getDamageType())));
	std::wstring power = std::to_wstring(item.getPower());
	// Power 22 with 8 pellets reads 22x8.
	if (pellets && item.getShotgunPellets() != 0)
		power += L"x" + std::to_wstring(item.getShotgunPellets());
	_txtAmmoDamage[slot]->setText(power);
}

bool ArticleStateItem::isAmmoAvailable(const RuleItem &ammo) const
{
	const ArticleDefinition *article = game->getRuleset()->getArticle(ammo.getType());
	// The article's requirements win even when they are empty; the item's own count just when it
	// has no article.
	const std::vector<std::string> &research = article != nullptr ? article->getRequirements() : ammo.getRequirements();
	if (research.empty())
		return true;
	// Reached only when research is needed, so without a campaign such ammunition stays hidden,
	// while a kind that needs none has already passed.
	const Campaign *campaign = game->getCampaign();
	return campaign != nullptr && campaign->hasDiscoveredAll(research);
}

}
