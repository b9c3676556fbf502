/*
 * Runs the inventory screen around the Inventory widget: unit name, statistics, paper doll, item
 * details and equipment templates. The constructor builds the widgets, and init fills them for the
 * battle's selected unit, again after each change of unit. Item moves happen inside the widget,
 * whose click and hover handlers then refresh the texts here. With free moves, closing stores the
 * soldiers' layouts and puts the units on their tiles. Unit changes, copying, pasting and closing
 * are refused while an item is held.
 */
#include "InventoryState.h"
#include <SDL.h>
#include "Battlescape/BattleScreen.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/TileEngine.h"
#include "Campaign/Campaign.h"
#include "Campaign/LayoutEntry.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Engine/Screen.h"
#include "Engine/SpriteSet.h"
#include "Engine/TranslatedText.h"
#include "BattlescapeState.h"
#include "Inventory.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleInventory.h"
#include "Rules/RuleItem.h"
#include "Rules/Ruleset.h"
#include "UnitInfoState.h"
#include "WarningMessage.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

const int MEDIKIT = 6;
/// Sound of "BATTLE.CAT" when a template has been put on.
const int PASTE_SOUND = 38;

// The casts narrow to the field types of SDL_Rect, so positions and sizes must fit 16 bits.
void fill(Surface *surface, int x, int y, int w, int h, Uint8 color)
{
	SDL_Rect r = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
	SDL_FillRect(surface->getSurface(), &r, color);
}

// A null rectangle makes SDL fill the whole surface, here with palette index 0.
void clear(Surface *surface)
{
	SDL_FillRect(surface->getSurface(), nullptr, 0);
}

/// An unlimited clip is shown as 255 rounds.
int roundsOf(const CombatItem *item)
{
	return item->getAmmoQuantity();
}

}

// A null parent means that no battle screen lies beneath; the inventory widget is told so. The
// battle may be null as well, and then no unit is shown.
InventoryState::InventoryState(bool movesCostTimeUnits, BattleScreen *parent)
	: State(true), _parent(parent), _tu(movesCostTimeUnits)
{
	_battle = game->getCampaign() != nullptr ? game->getCampaign()->getBattle() : nullptr;
	Screen *screen = game->getScreen();
	// Either the base resolution becomes the 320 by 200 of the layout, or, for a battle that has
	// no tile engine yet, the battlescape scale is applied. The destructor undoes this by the same
	// two conditions.
	if (Options::maximizeInfoScreens)
	{
		Options::baseXResolution = 320;
		Options::baseYResolution = 200;
		if (screen != nullptr)
			screen->resetDisplay(false);
	}
	else if (_battle != nullptr && _battle->getTileEngine() == nullptr)
	{
		Screen::updateScale(Options::battlescapeScale, Options::battlescapeScale, Options::baseXBattlescape,
			Options::baseYBattlescape, true);
		if (screen != nullptr)
			screen->resetDisplay(false);
	}

	_bg = new Surface(320, 200, 0, 0);
	_soldier = new Surface(320, 200, 0, 0);
	_txtName = new Text(210, 17, 28, 6);
	// The weight takes the line at 24 when more statistics are shown, which moves the time units
	// down to 32. The accuracy has that line too, but the two never show together: one needs moves
	// that cost time units, the other free moves.
	_txtTus = new Text(40, 9, 245, Options::showMoreStatsInInventoryView ? 32 : 24);
	_txtWeight = new Text(70, 9, 245, 24);
	_txtFAcc = new Text(40, 9, 245, 32);
	_txtReact = new Text(40, 9, 245, 40);
	_txtPSkill = new Text(40, 9, 245, 48);
	_txtPStr = new Text(40, 9, 245, 56);
	_txtItem = new Text(160, 9, 128, 140);
	_txtAmmo = new Text(66, 24, 254, 64);
	_btnOk = new InteractiveSurface(35, 22, 237, 1);
	_btnPrev = new InteractiveSurface(23, 22, 273, 1);
	_btnNext = new InteractiveSurface(23, 22, 297, 1);
	_btnUnload = new InteractiveSurface(32, 25, 288, 32);
	// As wide as the room left of the screen's edge.
	_btnGround = new InteractiveSurface(31, 15, 289, 137);
	_btnRank = new InteractiveSurface(26, 23, 0, 0);
	_btnCreateTemplate = new InteractiveSurface(32, 22, 288, 90);
	_btnApplyTemplate = new InteractiveSurface(32, 22, 288, 113);
	_selAmmo = new Surface(RuleInventory::HAND_W * RuleInventory::SLOT_W, RuleInventory::HAND_H * RuleInventory::SLOT_H,
		272, 88);
	_inv = new Inventory(*game->getRuleset(), game->getResourcePack(), _parent == nullptr);

	setPalette("PAL_BATTLESCAPE");
	for (Surface *s : std::initializer_list<Surface *>{_bg, _soldier, _txtName, _txtTus, _txtWeight, _txtFAcc,
			 _txtReact, _txtPSkill, _txtPStr, _txtItem, _txtAmmo, _btnOk, _btnPrev, _btnNext, _btnUnload, _btnGround,
			 _btnRank, _btnCreateTemplate, _btnApplyTemplate, _selAmmo, _inv})
		add(s);
	// Centring comes after the widgets are added, since it moves the surfaces the state holds.
	centerAllSurfaces();

	drawSurface("TAC01.SCR", _bg);

	_txtName->setBig();
	_txtName->setColor(64);
	_txtName->setHighContrast(true);
	for (Text *t : {_txtTus, _txtWeight, _txtFAcc, _txtReact, _txtPSkill, _txtPStr, _txtAmmo})
	{
		t->setColor(64);
		t->setSecondaryColor(16);
		t->setHighContrast(true);
	}
	_txtAmmo->setAlign(1);
	_txtItem->setColor(48);
	_txtItem->setHighContrast(true);

	_btnOk->setClickHandler(InputHandler(&InventoryState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&InventoryState::onOk), Options::keyCancel);
	_btnOk->setKeyPressHandler(InputHandler(&InventoryState::onOk), Options::keyBattleInventory);
	_btnPrev->setClickHandler(InputHandler(&InventoryState::onPreviousUnit), 0);
	_btnPrev->setKeyPressHandler(InputHandler(&InventoryState::onPreviousUnit), Options::keyBattlePrevUnit);
	_btnNext->setClickHandler(InputHandler(&InventoryState::onNextUnit), 0);
	_btnNext->setKeyPressHandler(InputHandler(&InventoryState::onNextUnit), Options::keyBattleNextUnit);
	_btnUnload->setClickHandler(InputHandler(&InventoryState::onUnload), 0);
	_btnGround->setClickHandler(InputHandler(&InventoryState::onGroundScroll), 0);
	_btnRank->setClickHandler(InputHandler(&InventoryState::onUnitStats), 0);
	_btnCreateTemplate->setClickHandler(InputHandler(&InventoryState::onCopyTemplate), 0);
	_btnCreateTemplate->setKeyPressHandler(InputHandler(&InventoryState::onCopyTemplate), Options::keyInvCreateTemplate);
	_btnApplyTemplate->setClickHandler(InputHandler(&InventoryState::onPasteTemplate), 0);
	_btnApplyTemplate->setKeyPressHandler(InputHandler(&InventoryState::onPasteTemplate), Options::keyInvApplyTemplate);
	// Each button carries its text key as tooltip, so one pair of handlers serves them by asking
	// the sender.
	const std::pair<InteractiveSurface *, const char *> tooltips[] = {{_btnOk, "STR_OK"},
		{_btnPrev, "STR_PREVIOUS_UNIT"}, {_btnNext, "STR_NEXT_UNIT"}, {_btnUnload, "STR_UNLOAD_WEAPON"},
		{_btnGround, "STR_SCROLL_RIGHT"}, {_btnRank, "STR_UNIT_STATS"},
		{_btnCreateTemplate, "STR_CREATE_INVENTORY_TEMPLATE"}, {_btnApplyTemplate, "STR_APPLY_INVENTORY_TEMPLATE"}};
	for (const auto &t : tooltips)
	{
		t.first->setTooltip(t.second);
		t.first->setEnterHandler(InputHandler(&InventoryState::onTooltipEnter));
		t.first->setLeaveHandler(InputHandler(&InventoryState::onTooltipLeave));
	}
	updateTemplateButtons();
	// Templates are offered just while moves are free.
	_btnCreateTemplate->setVisible(!_tu);
	_btnApplyTemplate->setVisible(!_tu);

	_inv->draw();
	_inv->setMovesCostTimeUnits(_tu);
	_inv->setUnit(_battle != nullptr ? _battle->getSelectedUnit() : nullptr);
	_inv->setGroundScrollColumn(999);
	_inv->layOutGround(true);
	_inv->setClickHandler(InputHandler(&InventoryState::onInventoryClick), 0);
	_inv->setOverHandler(InputHandler(&InventoryState::onInventoryHover));
	_inv->setLeaveHandler(InputHandler(&InventoryState::onInventoryLeave));

	_txtTus->setVisible(_tu);
	_txtWeight->setVisible(Options::showMoreStatsInInventoryView);
	// These four statistics belong to equipping with free moves; while moves cost time units, the
	// time units are shown instead.
	const bool more = Options::showMoreStatsInInventoryView && !_tu;
	for (Text *t : {_txtFAcc, _txtReact, _txtPSkill, _txtPStr})
		t->setVisible(more);
	_currentTooltip.clear();
}

// Frees the template and restores the display. With a tile engine the battle goes on, so the scale
// needs restoring just when this screen had maximized it; without one, the geoscape's scale is set
// in either case.
InventoryState::~InventoryState()
{
	clearTemplate();
	Screen *screen = game->getScreen();
	if (_battle != nullptr && _battle->getTileEngine() != nullptr)
	{
		if (Options::maximizeInfoScreens)
		{
			Screen::updateScale(Options::battlescapeScale, Options::battlescapeScale, Options::baseXBattlescape,
				Options::baseYBattlescape, true);
			if (screen != nullptr)
				screen->resetDisplay(false);
		}
		// Whatever was left on the ground must lie on a floor; the light and sight follow.
		TileEngine *engine = _battle->getTileEngine();
		const CombatUnit *selected = _battle->getSelectedUnit();
		if (selected != nullptr && selected->getTile() != nullptr)
			engine->dropToFloor(selected->getTile());
		engine->applyTerrainLight();
		engine->updateAllVision();
	}
	else
	{
		Screen::updateScale(Options::geoscapeScale, Options::geoscapeScale, Options::baseXGeoscape,
			Options::baseYGeoscape, true);
		if (screen != nullptr)
			screen->resetDisplay(false);
	}
}

CombatUnit *InventoryState::unit() const
{
	return _battle != nullptr ? _battle->getSelectedUnit() : nullptr;
}

void InventoryState::drawSurface(const std::string &name, Surface *target) const
{
	ResourcePack *pack = game->getResourcePack();
	Surface *picture = pack != nullptr ? pack->getSurface(name) : nullptr;
	if (picture == nullptr)
		return;
	// The pack hands out a shared picture, and blit draws at the picture's own position, so a
	// position left by an earlier use has to be reset.
	picture->setX(0);
	picture->setY(0);
	picture->blit(target);
}

// Builds the name from sprite, gender letter and look: "MAN_1" with gender 0 and look 2 gives
// "MAN_1M2.SPK". The result is joined to a folder path, so a sprite that is empty or contains a
// slash, backslash, colon or ".." gives an empty name.
std::string InventoryState::paperDollName(const std::string &inventorySprite, int gender, int look)
{
	if (inventorySprite.empty() || inventorySprite.find_first_of("/\\:") != std::string::npos
		|| inventorySprite.find("..") != std::string::npos)
		return "";
	return inventorySprite + (gender == 0 ? "M" : "F") + std::to_string(look) + ".SPK";
}

void InventoryState::drawPaperDoll(CombatUnit *unit)
{
	// Cleared first, so that it stays empty on each path that draws no picture.
	_dollShown.clear();
	const RuleArmor *armour = unit->getArmorRule();
	if (armour == nullptr)
		return;
	ResourcePack *pack = game->getResourcePack();
	Soldier *soldier = game->getCampaign() != nullptr ? game->getCampaign()->findSoldierById(unit->getId()) : nullptr;
	// The unit's own soldier counts when the id finds none or a different one. A unit without a
	// soldier gets neither badge nor a picture by gender and look.
	if (soldier == nullptr || soldier != unit->getSoldier())
		soldier = unit->getSoldier();
	std::string name;
	if (soldier != nullptr)
	{
		if (pack != nullptr)
		{
			if (SpriteSet *bits = pack->getSpriteSet("BASEBITS.PCK"))
			{
				// The badges follow one another by rank from frame 42, so rank 3 takes frame 45.
				if (Surface *badge = bits->getFrame(42 + soldier->getRank()))
				{
					badge->setX(0);
					badge->setY(0);
					badge->blit(_btnRank);
				}
			}
		}
		name = paperDollName(armour->getSpriteInventory(), soldier->getGender(), soldier->getLook());
		if (name.empty())
		{
			Log(LOG_WARNING) << "Armour " << armour->getType() << ": the inventory picture \""
							 << armour->getSpriteInventory() << "\" is not a plain file name";
			return;
		}
		const std::string file = PlatformFiles::locateDataFile("UFOGRAPH/" + name);
		// With neither a file nor a pack picture for this gender and look, the armour's common
		// picture is used.
		if (!PlatformFiles::fileExists(file) && (pack == nullptr || pack->getSurface(name) == nullptr))
			name = armour->getSpriteInventory() + ".SPK";
	}
	else
	{
		// The doll name is built here just to test that the sprite is a plain file name; the
		// picture itself is looked up without gender, look or extension.
		name = paperDollName(armour->getSpriteInventory(), 0, 0).empty() ? "" : armour->getSpriteInventory();
	}
	if (pack != nullptr && !name.empty() && pack->getSurface(name) != nullptr)
	{
		drawSurface(name, _soldier);
		_dollShown = name;
	}
}

void InventoryState::init()
{
	State::init();
	// onOk sets _closed before it leaves, so a later init must not touch the units again.
	if (_closed)
		return;
	CombatUnit *u = unit();
	if (u == nullptr)
	{
		onOk(nullptr);
		return;
	}
	// The selected unit may be one that has no inventory. The battle is asked for the next one,
	// and if that has none either, the screen closes.
	if (!u->hasInventory())
	{
		u = _battle->selectNextUnit(1, false, false, true);
		if (u == nullptr || !u->hasInventory())
		{
			onOk(nullptr);
			return;
		}
	}
	// Keeps the map beneath centred on the unit being shown, including after a change of unit.
	if (_parent != nullptr)
		_parent->centerOnPosition(u->getPosition(), false);
	u->setCacheInvalid(true);

	clear(_soldier);
	clear(_btnRank);
	_txtName->setBig();
	_txtName->setText(u->getName(game->getLanguage(), false));
	_inv->setUnit(u);
	_inv->setGroundScrollColumn(999);
	_inv->layOutGround(true);
	drawPaperDoll(u);
	refreshStats();
}

void InventoryState::refreshStats()
{
	// Reads the unit from the widget, not from the battle, so the figures belong to the inventory
	// on display.
	const CombatUnit *u = _inv->getUnit();
	if (u == nullptr)
		return;
	Language *lang = game->getLanguage();
	_txtTus->setText(lang->lookup("STR_TIME_UNITS_SHORT").withArg(u->getTU()));
	const int weight = u->getCarriedWeight(_inv->getHeldItem());
	const UnitStats &stats = u->getStats();
	_txtWeight->setText(lang->lookup("STR_WEIGHT").withArg(weight).withArg(stats.strength));
	// Weight equal to the strength still counts as bearable: with strength 40, a weight of 40
	// keeps colour 16 and 41 turns to 32.
	_txtWeight->setSecondaryColor(weight > stats.strength ? 32 : 16);
	// A unit without full health to measure against shows no accuracy rather than dividing by 0.
	const int accuracy = stats.health > 0 ? stats.firing * u->getHealth() / stats.health : 0;
	_txtFAcc->setText(lang->lookup("STR_ACCURACY_SHORT").withArg(accuracy));
	_txtReact->setText(lang->lookup("STR_REACTIONS_SHORT").withArg(stats.reactions));
	if (stats.psiSkill > 0)
		_txtPSkill->setText(lang->lookup("STR_PSIONIC_SKILL_SHORT").withArg(stats.psiSkill));
	else
		_txtPSkill->setText(L"");
	const Campaign *campaign = game->getCampaign();
	// Psionic strength also shows for a unit without the skill, if the option is on and the
	// required research is done. The skill line depends on the skill alone.
	const bool psiKnown = Options::psiStrengthEval && campaign != nullptr
		&& campaign->hasDiscoveredAll(game->getRuleset()->getPsiRequirements());
	if (stats.psiSkill > 0 || psiKnown)
		_txtPStr->setText(lang->lookup("STR_PSIONIC_STRENGTH_SHORT").withArg(stats.psiStrength));
	else
		_txtPStr->setText(L"");
}

// The entries are allocated here and belong to the caller, which has to delete them. They hold
// copies of types, section ids and cells, not item pointers, so they can outlast the items.
std::vector<LayoutEntry *> InventoryState::layoutOf(const CombatUnit *unit)
{
	std::vector<LayoutEntry *> entries;
	for (const CombatItem *item : unit->getInventory())
	{
		const CombatItem *clip = item->getAmmoItem();
		// A weapon that is its own ammunition is written like an unloaded one, since there is no
		// separate clip to record.
		const std::string ammo = clip == nullptr || clip == item ? "NONE" : clip->getRules()->getType();
		entries.push_back(new LayoutEntry(item->getRules()->getType(),
			item->getSlot() != nullptr ? item->getSlot()->getId() : "", item->getSlotX(), item->getSlotY(), ammo,
			item->getFuseTimer()));
	}
	return entries;
}

void InventoryState::storeLayouts()
{
	if (_battle == nullptr)
		return;
	for (CombatUnit *u : _battle->getUnits())
	{
		Soldier *soldier = u->getSoldier();
		if (soldier == nullptr)
			continue;
		std::vector<LayoutEntry *> *layout = soldier->getEquipmentLayout();
		// The layout holds plain pointers, so the old entries are deleted before the vector is
		// overwritten; otherwise they would leak.
		for (LayoutEntry *entry : *layout)
			delete entry;
		*layout = layoutOf(u);
	}
}

void InventoryState::onOk(InputEvent *)
{
	// A held item keeps the screen open, and _closed stops a second call from popping another
	// screen.
	if (_inv->getHeldItem() != nullptr || _closed)
		return;
	_closed = true;
	// Members are still read below, so the state has to outlive this call.
	game->popState();
	if (_tu || _battle == nullptr)
		return;
	storeLayouts();
	// Until now the squad stands at its equipment: the selected unit's tile is the pile of
	// what nobody took, which the re-linking below takes away from it.
	CombatUnit *selected = _battle->getSelectedUnit();
	MapTile *tile = selected != nullptr ? selected->getTile() : nullptr;
	_battle->placeUnitsOnTiles();
	if (_battle->getTurn() == 1 && tile != nullptr)
	{
		_battle->scatterGroundItems(tile);
		// After the units are placed, the one standing on the pile's tile becomes the selected
		// unit, which need not be the one selected before.
		if (tile->getUnit() != nullptr)
			_battle->setSelectedUnit(tile->getUnit());
	}
}

void InventoryState::onPreviousUnit(InputEvent *)
{
	if (_inv->getHeldItem() != nullptr || _battle == nullptr)
		return;
	// init then shows whatever unit is selected now, and closes the screen if there is none.
	_battle->selectNextUnit(-1, false, false, true);
	init();
}

void InventoryState::onNextUnit(InputEvent *)
{
	if (_inv->getHeldItem() != nullptr || _battle == nullptr)
		return;
	_battle->selectNextUnit(1, false, false, true);
	init();
}

void InventoryState::onUnload(InputEvent *)
{
	if (!_inv->unloadHeldWeapon())
		return;
	// The unloaded weapon's details may still be on display from the last hover, and the weapon no
	// longer has that clip.
	_txtItem->setText(L"");
	_txtAmmo->setText(L"");
	clear(_selAmmo);
	refreshStats();
}

void InventoryState::onGroundScroll(InputEvent *)
{
	_inv->layOutGround(true);
}

void InventoryState::onUnitStats(InputEvent *)
{
	// The cast gives null when there is no parent or it is a different kind of battle screen.
	if (unit() != nullptr)
		game->pushState(new UnitInfoState(unit(), dynamic_cast<BattlescapeState *>(_parent), true, false));
}

// The template's entries belong to this state. Clearing the vector as well lets the template be
// filled again or cleared twice.
void InventoryState::clearTemplate()
{
	for (LayoutEntry *entry : _template)
		delete entry;
	_template.clear();
}

void InventoryState::updateTemplateButtons()
{
	// The old pictures are wiped first, because the new ones are drawn over them when the template
	// becomes empty or filled.
	clear(_btnCreateTemplate);
	clear(_btnApplyTemplate);
	drawSurface(_template.empty() ? "InvCopy" : "InvCopyActive", _btnCreateTemplate);
	drawSurface(_template.empty() ? "InvPasteEmpty" : "InvPaste", _btnApplyTemplate);
}

void InventoryState::showTemplateButtons()
{
	_btnCreateTemplate->setVisible(!_tu);
	_btnApplyTemplate->setVisible(!_tu);
}

void InventoryState::onCopyTemplate(InputEvent *)
{
	if (_inv->getHeldItem() != nullptr || _inv->getUnit() == nullptr)
		return;
	// The old entries have to be freed before the assignment replaces their pointers.
	clearTemplate();
	_template = layoutOf(_inv->getUnit());
	updateTemplateButtons();
}

// Puts all that the unit carries on its tile, then takes one matching item from there for each
// template entry. Items lying there before are therefore used too, and what the template does not
// name stays on the ground.
void InventoryState::onPasteTemplate(InputEvent *)
{
	CombatUnit *u = _inv->getUnit();
	if (_inv->getHeldItem() != nullptr || _template.empty() || u == nullptr || u->getTile() == nullptr)
		return;
	MapTile *tile = u->getTile();
	const Ruleset *rules = game->getRuleset();
	RuleInventory *ground = _inv->getGround();
	// A copy of the list, so the loop does not depend on the unit's own list while the items
	// change owner.
	const std::vector<CombatItem *> carried = u->getInventory();
	for (CombatItem *item : carried)
	{
		// The previous owner has to be noted before the owner is cleared, or null would be
		// recorded.
		item->setPreviousOwner(item->getOwner());
		item->setOwner(nullptr);
		tile->addItem(item, ground);
	}
	u->getInventory().clear();
	bool complete = true;
	for (const LayoutEntry *entry : _template)
	{
		CombatItem *found = nullptr;
		for (CombatItem *item : tile->getItems())
		{
			// The first item of the same type is taken. As it leaves the tile below, two entries
			// of one type need two items: with a single one on the tile, the second entry finds
			// nothing and the template counts as incomplete.
			if (item->getRules()->getType() == entry->getItemType())
			{
				found = item;
				break;
			}
		}
		if (found == nullptr)
		{
			complete = false;
			continue;
		}
		found->setOwner(u);
		found->setSlot(rules->getInventory(entry->getSlot()));
		found->setSlotX(entry->getSlotX());
		found->setSlotY(entry->getSlotY());
		u->getInventory().push_back(found);
		// Removed after the search loop has ended, so the tile's list does not change while it is
		// being walked.
		tile->removeItem(found);
	}
	// Missing items do not undo the paste; the unit keeps those that were found.
	if (!complete)
		_inv->getWarning()->showMessage(game->getLanguage()->lookup("STR_NOT_ENOUGH_ITEMS_FOR_TEMPLATE"));
	// The tile's items have changed, so the ground needs new cells for them, without turning the
	// page.
	_inv->layOutGround(false);
	refreshStats();
	ResourcePack *pack = game->getResourcePack();
	Sound *sound = pack != nullptr ? pack->getSound("BATTLE.CAT", PASTE_SOUND) : nullptr;
	if (sound != nullptr)
		sound->play();
}

// A click may have moved an item or spent time units, so weight and time units are read again.
void InventoryState::onInventoryClick(InputEvent *)
{
	refreshStats();
}

void InventoryState::onInventoryHover(InputEvent *)
{
	// While an item is held, the details last shown stay as they are.
	if (_inv->getHeldItem() != nullptr)
		return;
	CombatItem *item = _inv->getHoverItem();
	Language *lang = game->getLanguage();
	if (item == nullptr)
	{
		// The item line is shared with the button tooltips, so it is emptied just when no tooltip
		// is using it.
		if (_currentTooltip.empty())
			_txtItem->setText(L"");
		_txtAmmo->setText(L"");
		clear(_selAmmo);
		showTemplateButtons();
		return;
	}
	const RuleItem *rule = item->getRules();
	const Campaign *campaign = game->getCampaign();
	// An unconscious unit lying as an item is shown by its own name. Other items need their
	// research done to be named; without a campaign they are named regardless.
	if (item->getUnit() != nullptr && item->getUnit()->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
		_txtItem->setText(item->getUnit()->getName(lang, false));
	else if (campaign == nullptr || campaign->hasDiscoveredAll(rule->getRequirements()))
		_txtItem->setText(lang->lookup(rule->getName()));
	else
		_txtItem->setText(lang->lookup("STR_ALIEN_ARTIFACT"));

	std::wstring rounds;
	const CombatItem *clip = item->getAmmoItem();
	if (clip != nullptr && clip != item)
	{
		// A filled rectangle with a second one inset by 1 pixel leaves a one-pixel frame around
		// the clip's picture.
		fill(_selAmmo, 0, 0, _selAmmo->getWidth(), _selAmmo->getHeight(), Inventory::OUTLINE);
		fill(_selAmmo, 1, 1, _selAmmo->getWidth() - 2, _selAmmo->getHeight() - 2, 15);
		ResourcePack *pack = game->getResourcePack();
		if (SpriteSet *bigObs = pack != nullptr ? pack->getSpriteSet("BIGOBS.PCK") : nullptr)
			clip->getRules()->drawHandSprite(bigObs, _selAmmo);
		// The template buttons share this part of the screen with the clip's picture, so they give
		// way until no clip is shown.
		_btnCreateTemplate->setVisible(false);
		_btnApplyTemplate->setVisible(false);
		rounds = lang->lookup("STR_AMMO_ROUNDS_LEFT").withArg(roundsOf(clip));
	}
	else
	{
		clear(_selAmmo);
		showTemplateButtons();
	}
	// An item with rounds of its own, or a clip size of -1, shows its own count, replacing a
	// loaded clip's. A weapon that is its own ammunition is left out and shows no count.
	if ((rule->getClipSize() == -1 || item->getAmmoQuantityRaw() > 0) && clip != item)
		rounds = lang->lookup("STR_AMMO_ROUNDS_LEFT").withArg(roundsOf(item));
	else if (rule->getBattleType() == MEDIKIT)
		rounds = lang->lookup("STR_MEDI_KIT_QUANTITIES_LEFT")
					 .withArg(item->getPainKillerQuantity())
					 .withArg(item->getStimulantQuantity())
					 .withArg(item->getHealQuantity());
	_txtAmmo->setText(rounds);
}

void InventoryState::onInventoryLeave(InputEvent *)
{
	_txtItem->setText(L"");
	_txtAmmo->setText(L"");
	clear(_selAmmo);
	showTemplateButtons();
}

void InventoryState::onTooltipEnter(InputEvent *action)
{
	if (!Options::battleTooltips || _inv->getHeldItem() != nullptr || action == nullptr
		|| action->getSender() == nullptr)
		return;
	// The key is remembered so that hovering over an empty cell does not wipe the line, and so
	// that onTooltipLeave can tell whose text is showing.
	_currentTooltip = action->getSender()->getTooltip();
	_txtItem->setText(game->getLanguage()->lookup(_currentTooltip));
}

void InventoryState::onTooltipLeave(InputEvent *action)
{
	if (action == nullptr || action->getSender() == nullptr)
		return;
	// If another button's tooltip has already replaced this one, its text stays.
	if (_currentTooltip == action->getSender()->getTooltip())
	{
		_currentTooltip.clear();
		_txtItem->setText(L"");
	}
}

void InventoryState::handle(InputEvent *action)
{
	State::handle(action);
	const SDL_Event *e = action->getDetails();
	if (e != nullptr && e->type == SDL_MOUSEBUTTONDOWN)
	{
		// Mouse buttons 6 and 7 change the unit wherever the pointer is, after the widgets have
		// had the event.
		if (e->button.button == 6)
			onNextUnit(action);
		else if (e->button.button == 7)
			onPreviousUnit(action);
	}
}

}
