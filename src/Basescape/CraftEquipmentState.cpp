/*
 * Moves items and tanks between a base's stores and one of its craft, and shows the resulting
 * counts and crew space. The constructor builds the rows and, alongside them, the item type of
 * each row; the arrows then lead through moveToCraft() and moveToStores() to toCraft() and
 * toStores(), which change the craft and the stores and end by redrawing the row. Tanks live in
 * the craft's vehicle list and other items in its item stock, with a running cargo count kept for
 * the cap. The inventory button sets up a temporary battle, which init() removes when this screen
 * is active again.
 */
#include "CraftEquipmentState.h"
#include <algorithm>
#include "Battlescape/Battlefield.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Vehicle.h"
#include "Engine/ClampToInt.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

CraftEquipmentState::Openers CraftEquipmentState::openers;

namespace
{

const Uint8 COLOR = 241, LIST_COLOR = 218, LOADED_COLOR = 208, AMMO_COLOR = 246;
const int BACKGROUND_BLOCK = 2;
const char *const BACKGROUND = "BACK04.SCR";
const int ARROW_COLUMN = 203;
const unsigned STORES_COLUMN = 1, CRAFT_COLUMN = 2;
/// Battle types: craft equipment, clips of ammunition, corpses.
const int BT_NONE = 0, BT_AMMO = 2, BT_CORPSE = 11;

// Months passed of -1 mark the campaign of the set-up game; with no campaign at all the answer is
// no.
bool setupGame()
{
	const Campaign *campaign = State::game->getCampaign();
	return campaign != nullptr && campaign->getMonthsPassed() == -1;
}

/// Colours the pointer and the frame counter for the screens they are drawn over.
void paintCursor(Uint8 color)
{
	if (Cursor *cursor = State::game->getCursor())
		cursor->setColor(color);
	if (FpsCounter *counter = State::game->getFpsCounter())
		counter->setColor(color);
}

}

CraftEquipmentState::CraftEquipmentState(Base *base, size_t craft)
	: QuantityControls(true), _base(base), _craftIndex(craft), _setupGame(setupGame()), _crew(0), _cargo(0)
{
	const Craft *shown = getCraft();
	_crew = shown != nullptr ? shown->getNumSoldiers() : 0;
	// The OK button may span the full width only when neither of the two buttons to its left will
	// be shown: no crew means no inventory button, and outside the set-up game there is no unload
	// button.
	const bool wideOk = _crew == 0 && !_setupGame;

	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = wideOk ? new TextButton(288, 16, 16, 176) : new TextButton(148, 16, 164, 176);
	_btnUnload = new TextButton(148, 16, 8, 176);
	// Shares its rectangle with the unload button. The visibility conditions below exclude each
	// other, since one needs the set-up game and the other needs its absence, so the two never
	// show together.
	_btnInventory = new TextButton(148, 16, 8, 176);
	_txtTitle = new Text(300, 17, 16, 7);
	_txtItem = new Text(144, 9, 16, 32);
	_txtStores = new Text(150, 9, 160, 32);
	// One pixel above the headings' line, which the descenders of these texts would touch.
	_txtAvailable = new Text(110, 9, 16, 23);
	_txtUsed = new Text(110, 9, 130, 23);
	_txtCrew = new Text(71, 9, 244, 23);
	_lstEquipment = new TextList(288, 128, 8, 40);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnUnload);
	add(_btnInventory);
	add(_txtTitle);
	add(_txtItem);
	add(_txtStores);
	add(_txtAvailable);
	add(_txtUsed);
	add(_txtCrew);
	add(_lstEquipment);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface(BACKGROUND));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CraftEquipmentState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftEquipmentState::onOk), Options::keyCancel);

	_btnUnload->setColor(COLOR);
	_btnUnload->setText(language->lookup("STR_UNLOAD_CRAFT"));
	_btnUnload->setClickHandler(InputHandler(&CraftEquipmentState::unloadCraft), SDL_BUTTON_LEFT);
	_btnUnload->setVisible(_setupGame);

	_btnInventory->setColor(COLOR);
	_btnInventory->setText(language->lookup("STR_INVENTORY"));
	_btnInventory->setClickHandler(InputHandler(&CraftEquipmentState::openInventory), SDL_BUTTON_LEFT);
	_btnInventory->setVisible(_crew > 0 && !_setupGame);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_EQUIPMENT_FOR_CRAFT").withArg(shown != nullptr ? shown->getName(language) : std::wstring()));
	_txtItem->setColor(COLOR);
	_txtItem->setText(language->lookup("STR_ITEM"));
	_txtStores->setColor(COLOR);
	_txtStores->setText(language->lookup("STR_STORES"));
	for (Text *figure : {_txtAvailable, _txtUsed, _txtCrew})
	{
		figure->setColor(COLOR);
		figure->setSecondaryColor(LOADED_COLOR);
	}
	// The character 1 switches to the second colour, so the number stands out.
	_txtCrew->setText(std::wstring(language->lookup("STR_SOLDIERS_UC")) + L">\x01" + std::to_wstring(_crew));

	_lstEquipment->setColor(LIST_COLOR);
	_lstEquipment->setArrowColor(COLOR);
	_lstEquipment->setArrowColumn(ARROW_COLUMN, ARROW_HORIZONTAL);
	_lstEquipment->setColumns(3, 156, 83, 41);
	_lstEquipment->setSelectable(true);
	_lstEquipment->setBackground(_window);
	_lstEquipment->setLeftMargin(8);
	// The left arrow unloads, the right one (and the wheel up) loads.
	setQuantityList(_lstEquipment, [this](Arrow arrow, int steps) {
		if (arrow == Arrow::Second)
			moveToCraft(steps);
		else
			moveToStores(steps);
	}, true);

	const Ruleset *rules = game->getRuleset();
	const Campaign *campaign = game->getCampaign();
	// Summed in 64 bits so that large counts cannot overflow on the way; the total is clamped to
	// an int after the loop.
	int64_t cargo = 0;
	for (const std::string &type : rules->getItemsList())
	{
		const RuleItem *item = rules->getItem(type);
		if (item == nullptr)
			continue;
		const int aboard = shown != nullptr ? onCraft(shown, item) : 0;
		// Counted before the filter below, so cargo that gets no row, such as an item not yet
		// researched, still uses up the craft's item cap.
		if (!item->isFixed())
			cargo += aboard;
		const int stores = _base->getItems()->getItem(type);
		// A row needs a picture, a battle type other than none or corpse, its research done and at
		// least one piece in the stores or aboard. A kind with none in the stores but some aboard
		// must be listed, or it could not be unloaded.
		if (item->getBigSprite() < 0 || item->getBattleType() == BT_NONE || item->getBattleType() == BT_CORPSE ||
			(campaign != nullptr && !campaign->hasDiscoveredAll(item->getRequirements())) || (stores <= 0 && aboard <= 0))
			continue;
		std::wstring name = language->lookup(type);
		if (item->getBattleType() == BT_AMMO)
			name = L"  " + name;
		// Read before the row is added, so it is the index the new row will get. The type is
		// pushed in the same pass, which keeps _items[row] in step with the list; the arrow
		// handlers find their item that way.
		const unsigned row = _lstEquipment->getRows();
		_items.push_back(type);
		_lstEquipment->addRow(3, name, _setupGame ? std::wstring(L"-") : std::to_wstring(stores), std::to_wstring(aboard));
		_lstEquipment->setRowColor(row, rowColor(item, aboard));
	}
	_cargo = clampToInt(cargo);
	showSpace();
}

CraftEquipmentState::~CraftEquipmentState() = default;

Craft *CraftEquipmentState::getCraft() const
{
	return _base->getCraftAt(_craftIndex);
}

void CraftEquipmentState::init()
{
	// Runs each time the screen is activated, so it also undoes what openInventory() set up: the
	// battle, the craft's battle state and the pointer's colour.
	QuantityControls::init();
	// Back from the inventory: its battle was only ever for dressing the crew.
	if (Campaign *campaign = game->getCampaign(); campaign != nullptr && campaign->getBattle() != nullptr)
		campaign->setBattle(nullptr);
	if (Craft *craft = getCraft())
		craft->setInBattlescape(false);
	paintCursor(CURSOR);
}

// Fixed items are the tanks and are counted among the vehicles; everything else is counted in the
// craft's own stock. Loading and unloading make the same distinction.
int CraftEquipmentState::onCraft(const Craft *craft, const RuleItem *item) const
{
	return item->isFixed() ? craft->getVehicleCount(item->getType()) : craft->getItems()->getItem(item->getType());
}

Uint8 CraftEquipmentState::rowColor(const RuleItem *item, int aboard) const
{
	if (aboard > 0)
		return LOADED_COLOR;
	return item->getBattleType() == BT_AMMO ? AMMO_COLOR : LIST_COLOR;
}

int CraftEquipmentState::tankSize(const RuleItem *item) const
{
	const Ruleset *rules = game->getRuleset();
	const RuleUnit *unit = rules->getUnit(item->getType());
	const RuleArmor *armor = unit != nullptr ? rules->getArmor(unit->getArmor()) : nullptr;
	// Without a unit there is no armour to measure, so the default of 4 spaces applies. With one,
	// a side of 2 gives 2 * 2 = 4.
	if (unit == nullptr)
		return DEFAULT_TANK_SIZE;
	// Widened to 64 bits so that the square cannot overflow before it is clamped.
	const int64_t side = armor != nullptr ? armor->getSize() : 0;
	// An armour of size 0 (or a unit without its armour) still takes a space.
	return std::max(1, clampToInt(side * side));
}

void CraftEquipmentState::showSpace()
{
	const Craft *craft = getCraft();
	const int used = craft != nullptr ? craft->getSpaceUsed() : 0;
	const int room = craft != nullptr ? craft->getRules()->getSoldiers() : 0;
	const Language *language = game->getLanguage();
	// Subtracted in 64 bits and not cut off at 0: with room for 14 and 10 used it shows 4, and a
	// craft filled beyond its room shows a negative number.
	_txtAvailable->setText(language->lookup("STR_SPACE_AVAILABLE").withArg(clampToInt(int64_t(room) - used)));
	_txtUsed->setText(language->lookup("STR_SPACE_USED").withArg(used));
}

// Reads the counts back from the craft and the stores instead of taking them from the caller, so a
// request that was cut down or refused still leaves the true figures in the row.
void CraftEquipmentState::updateRow(size_t row)
{
	const Craft *craft = getCraft();
	const RuleItem *item = game->getRuleset()->getItem(_items[row]);
	if (craft == nullptr || item == nullptr)
		return;
	const int aboard = onCraft(craft, item);
	const unsigned r = static_cast<unsigned>(row);
	_lstEquipment->setCellText(r, STORES_COLUMN, _setupGame ? std::wstring(L"-") : std::to_wstring(_base->getItems()->getItem(_items[row])));
	_lstEquipment->setCellText(r, CRAFT_COLUMN, std::to_wstring(aboard));
	_lstEquipment->setRowColor(r, rowColor(item, aboard));
	showSpace();
}

void CraftEquipmentState::refuse(const std::wstring &message)
{
	// A held arrow must not keep refusing.
	getArrowTimer(Arrow::Second)->stop();
	game->pushState(new ErrorMessageState(message, getPalette(), COLOR, BACKGROUND, BACKGROUND_BLOCK));
}

void CraftEquipmentState::moveToCraft(int n)
{
	// The current row may be none, given as a negative number, so the sign is tested before the
	// conversion to an unsigned index.
	const int row = getCurrentRow();
	if (row >= 0 && size_t(row) < _items.size())
		toCraft(size_t(row), n);
}

void CraftEquipmentState::moveToStores(int n)
{
	const int row = getCurrentRow();
	if (row >= 0 && size_t(row) < _items.size())
		toStores(size_t(row), n);
}

// Loads up to n pieces of the row's item. The request is cut in turn by the stock, then for tanks
// by space, slots and rounds, and for other items by the cargo cap; what is left after that is
// moved.
void CraftEquipmentState::toCraft(size_t row, int n)
{
	Craft *craft = getCraft();
	const Ruleset *rules = game->getRuleset();
	const std::string &type = _items[row];
	const RuleItem *item = rules->getItem(type);
	if (craft == nullptr || item == nullptr)
		return;
	ItemStock *stores = _base->getItems();
	int stock = stores->getItem(type);
	// The stores are no limit here, so the stock is set to the request itself. The open-ended
	// request has to become a fixed load first, as nothing else would bound it.
	if (_setupGame)
	{
		if (n == AS_MUCH_AS_POSSIBLE)
			n = SETUP_GAME_LOAD;
		stock = n;
	}
	if (n < 1 || stock < 1)
		return;
	n = std::min(n, stock);
	const Language *language = game->getLanguage();
	if (item->isFixed())
	{
		const int size = tankSize(item);
		const RuleCraft *rule = craft->getRules();
		// The tighter of crew space and tank slots decides. With 14 spaces of which 8 are used and
		// tanks of size 4, (14 - 8) / 4 gives 1; with 3 slots and 1 tank aboard 2 are free, so one
		// more tank fits.
		const int64_t room = std::min<int64_t>((int64_t(rule->getSoldiers()) - craft->getSpaceUsed()) / size,
			int64_t(rule->getVehicles()) - int64_t(craft->getVehicles()->size()));
		if (room < 1)
			return;
		n = clampToInt(std::min<int64_t>(n, room));
		if (!item->getCompatibleAmmo().empty())
		{
			const std::string &ammoType = item->getCompatibleAmmo().front();
			const RuleItem *ammo = rules->getItem(ammoType);
			// Rounds that come in no clip can arm no tank.
			const int clip = ammo != nullptr ? ammo->getClipSize() : 0;
			// Each tank needs a full clip, so the division rounds down: 70 rounds with clips of 30
			// arm 2 tanks and 10 rounds stay behind. If 3 tanks were asked for, 2 board without a
			// message; the refusal comes only when not even one can be armed.
			const int armable = clip < 1 ? 0 : _setupGame ? n : stores->getItem(ammoType) / clip;
			const int tanks = std::min(armable, n);
			if (tanks < 1)
			{
				refuse(language->lookup("STR_NOT_ENOUGH_AMMO_TO_ARM_HWP").withArg(language->lookup(ammoType)));
			}
			else
			{
				for (int i = 0; i < tanks; ++i)
				{
					if (!_setupGame)
					{
						// The rounds leave the stores together with the tank they arm, so the
						// stores' loss matches what the new vehicle carries.
						stores->removeItem(ammoType, clip);
						stores->removeItem(type);
					}
					craft->getVehicles()->push_back(new Vehicle(item, clip, size));
				}
			}
		}
		else
		{
			for (int i = 0; i < n; ++i)
			{
				// A kind that names no ammunition boards with the clip size of its own rule and
				// takes no rounds from the stores.
				craft->getVehicles()->push_back(new Vehicle(item, item->getClipSize(), size));
				if (!_setupGame)
					stores->removeItem(type);
			}
		}
	}
	else
	{
		const int cap = craft->getRules()->getMaxItems();
		// A cap below 1 means no cap. The sum is taken in 64 bits because a large request added to
		// the cargo could overflow an int.
		if (cap >= 1 && int64_t(_cargo) + n > cap)
		{
			refuse(translatePlural("STR_NO_MORE_EQUIPMENT_ALLOWED", static_cast<unsigned>(cap)));
			// The message does not cancel the move; the part that still fits goes aboard. With a
			// cap of 80, 75 aboard and 10 requested, 5 are loaded. Cargo already over the cap
			// gives 0, never a negative amount.
			n = std::max(0, cap - _cargo);
		}
		if (n > 0)
		{
			craft->getItems()->addItem(type, n);
			_cargo = clampToInt(int64_t(_cargo) + n);
			if (!_setupGame)
				stores->removeItem(type, n);
		}
	}
	updateRow(row);
}

// Unloads up to n pieces, limited to what is aboard. In the set-up game the craft loses its load
// but the stores gain nothing, matching toCraft(), which takes nothing from them there.
void CraftEquipmentState::toStores(size_t row, int n)
{
	Craft *craft = getCraft();
	const Ruleset *rules = game->getRuleset();
	const std::string &type = _items[row];
	const RuleItem *item = rules->getItem(type);
	if (craft == nullptr || item == nullptr)
		return;
	ItemStock *stores = _base->getItems();
	const int aboard = onCraft(craft, item);
	if (n < 1 || aboard < 1)
		return;
	n = std::min(n, aboard);
	std::vector<Vehicle *> &tanks = *craft->getVehicles();
	if (item->isFixed() && !item->getCompatibleAmmo().empty())
	{
		// Every tank of the kind comes off with its rounds; those that stay board again,
		// armed afresh.
		const std::string &ammoType = item->getCompatibleAmmo().front();
		// The list holds plain pointers, so each tank is deleted before its entry is erased. The
		// iterator moves on only for tanks that stay, because erase() already returns the
		// following one.
		for (auto it = tanks.begin(); it != tanks.end();)
		{
			if ((*it)->getRules() == nullptr || (*it)->getRules()->getType() != type)
			{
				++it;
				continue;
			}
			const int rounds = (*it)->getAmmo() == -1 ? UNKNOWN_AMMO : (*it)->getAmmo();
			// The set-up game's stores are saved with its base: unloading must not breed rounds.
			if (!_setupGame && rounds > 0)
				stores->addItem(ammoType, rounds);
			delete *it;
			it = tanks.erase(it);
		}
		// The whole kind has just come off, so all of it is credited, not only n. This must happen
		// before the call below, which draws the staying tanks and their rounds from the stores
		// again.
		if (!_setupGame)
			stores->addItem(type, aboard);
		// With 3 tanks aboard and 1 to unload, all 3 came off and 2 board again here. The removed
		// tanks must be out of the vehicle list by now, or their space and slots would still count
		// as taken.
		if (aboard > n)
			toCraft(row, aboard - n);
	}
	else if (item->isFixed())
	{
		if (!_setupGame)
			stores->addItem(type, n);
		// Tanks without separate ammunition are interchangeable here, so the first n of the kind
		// in the list are removed and the rest stay untouched.
		int left = n;
		for (auto it = tanks.begin(); it != tanks.end() && left > 0;)
		{
			if ((*it)->getRules() == nullptr || (*it)->getRules()->getType() != type)
			{
				++it;
				continue;
			}
			delete *it;
			it = tanks.erase(it);
			--left;
		}
	}
	else
	{
		craft->getItems()->removeItem(type, n);
		// Keeps the running count equal to the cargo aboard; n was limited to that amount above,
		// so the same number leaves both.
		_cargo -= n;
		if (!_setupGame)
			stores->addItem(type, n);
	}
	updateRow(row);
}

void CraftEquipmentState::onOk(InputEvent *)
{
	game->popState();
}

void CraftEquipmentState::unloadCraft(InputEvent *)
{
	// Each row's request is cut to what is aboard, and rows with nothing aboard return early.
	for (size_t row = 0; row < _items.size(); ++row)
		toStores(row, AS_MUCH_AS_POSSIBLE);
}

void CraftEquipmentState::openInventory(InputEvent *)
{
	Craft *craft = getCraft();
	Campaign *campaign = game->getCampaign();
	if (craft == nullptr || campaign == nullptr || craft->getRules()->getSoldiers() == 0 || _crew <= 0)
		return;
	// Tested before the battle is created, so that giving up here leaves no battle set in the
	// campaign.
	if (openers.inventory == nullptr)
	{
		Log(LOG_WARNING) << "No battle inventory: the crew cannot be dressed before the mission";
		return;
	}
	// The battle is put into the campaign first, since the generator is handed the campaign, not
	// the battle, and the inventory works on the campaign's current battle.
	campaign->setBattle(new Battlefield());
	{
		// The extra block ends the generator's life before the inventory screen is created.
		BattleMapGenerator generator(*game->getRuleset(), *campaign, game->getResourcePack());
		generator.buildEquipmentBattle(craft);
	}
	paintCursor(INVENTORY_CURSOR);
	if (Screen *screen = game->getScreen())
		screen->clear();
	game->pushState(openers.inventory());
}

}
