/*
 * Offers the craft weapons whose launchers lie in the base's stores and exchanges the chosen one
 * for whatever the slot holds. The vector _weapons runs parallel to the rows, with null for the
 * first, so the selected row is the index of the choice. onSelectWeapon settles stores, slot and
 * craft status together, returning the old weapon's items before it takes the new launcher. Craft
 * and slot are kept as indices and checked when a row is chosen.
 */
#include "CraftWeaponsState.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/ItemStock.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 246, LIST_COLOR = 218;
const int BACKGROUND_BLOCK = 4;

}

CraftWeaponsState::CraftWeaponsState(Base *base, size_t craft, size_t slot)
	: State(false), _base(base), _craft(craft), _slot(slot)
{
	// Wide enough for our longest weapon name and "Not Available" side by side, with room between
	// the headings; they stand over their columns, and two lines of our small font take 19 pixels.
	_window = new Window(this, 296, 160, 12, 20, POPUP_BOTH);
	_btnCancel = new TextButton(140, 16, 90, 156);
	_txtTitle = new Text(284, 17, 18, 28);
	_txtArmament = new Text(76, 9, 28, 52);
	_txtQuantity = new Text(46, 9, 160, 52);
	_txtAmmunition = new Text(62, 19, 212, 44);
	_lstWeapons = new TextList(264, 80, 20, 68);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtArmament);
	add(_txtQuantity);
	add(_txtAmmunition);
	add(_lstWeapons);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK14.SCR"));

	_btnCancel->setColor(COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&CraftWeaponsState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&CraftWeaponsState::onCancel), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SELECT_ARMAMENT"));

	const std::pair<Text *, const char *> headings[] = {{_txtArmament, "STR_ARMAMENT"},
		{_txtQuantity, "STR_QUANTITY_UC"}, {_txtAmmunition, "STR_AMMUNITION_AVAILABLE"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}
	_txtAmmunition->setWordWrap(true);

	_lstWeapons->setColor(LIST_COLOR);
	_lstWeapons->setArrowColor(COLOR);
	// With the list at x 20 and a margin of 8, the columns start at 28, 28 + 132 = 160 and 160 +
	// 52 = 212, which are the x positions of the three headings.
	_lstWeapons->setColumns(3, 132, 52, 62);
	_lstWeapons->setSelectable(true);
	_lstWeapons->setBackground(_window);
	_lstWeapons->setLeftMargin(8);
	_lstWeapons->setClickHandler(InputHandler(&CraftWeaponsState::onSelectWeapon), SDL_BUTTON_LEFT);

	// Each entry pushed here goes with one addRow; a row without its entry would shift the choices
	// after it.
	_weapons.push_back(nullptr);
	_lstWeapons->addRow(1, language->lookup("STR_NONE_UC").text());
	const Ruleset *rules = game->getRuleset();
	const ItemStock &stores = *_base->getItems();
	for (const std::string &type : rules->getCraftWeaponsList())
	{
		const RuleCraftWeapon *weapon = rules->getCraftWeapon(type);
		if (weapon == nullptr || weapon->getLauncherItem().empty())
			continue;
		const int launchers = stores.getItem(weapon->getLauncherItem());
		if (launchers <= 0)
			continue;
		_weapons.push_back(weapon);
		// A weapon that uses no clip item shows words instead of a number. One whose clips have
		// merely run out shows 0 and can still be chosen.
		const std::wstring clips = weapon->getClipItem().empty() ? language->lookup("STR_NOT_AVAILABLE").text()
																  : std::to_wstring(stores.getItem(weapon->getClipItem()));
		_lstWeapons->addRow(3, language->lookup(type).text(), std::to_wstring(launchers), clips);
	}
}

CraftWeaponsState::~CraftWeaponsState() = default;

void CraftWeaponsState::onCancel(InputEvent *)
{
	game->popState();
}

// A row beyond the offered weapons is ignored and leaves the pop-up open. A craft or slot that no
// longer exists changes nothing, but the pop-up closes.
void CraftWeaponsState::onSelectWeapon(InputEvent *)
{
	const unsigned row = _lstWeapons->getSelectedRow();
	if (row >= _weapons.size())
		return;
	std::vector<Craft *> &crafts = *_base->getCrafts();
	if (_craft < crafts.size() && _slot < crafts[_craft]->getWeapons()->size())
	{
		Craft *craft = crafts[_craft];
		// A reference to the craft's own slot, so that the assignments below reach the craft; a
		// copy would leave the slot pointing at the deleted weapon.
		CraftWeapon *&mounted = (*craft->getWeapons())[_slot];
		ItemStock &stores = *_base->getItems();
		if (mounted != nullptr)
		{
			const RuleCraftWeapon *old = mounted->getRules();
			// A weapon no item stands for (as a mod may give a craft) has nothing to go back.
			if (!old->getLauncherItem().empty())
				stores.addItem(old->getLauncherItem());
			// The clips have to be counted before the weapon is deleted.
			const int clips = mounted->getClipsLoaded(game->getRuleset());
			if (!old->getClipItem().empty() && clips > 0)
				stores.addItem(old->getClipItem(), clips);
			delete mounted;
			mounted = nullptr;
		}
		// Choosing the type already mounted is an exchange like any other: 2 launchers in store
		// become 3 with the old one and 2 again with the new, which starts without ammunition.
		// Choosing none leaves the slot null and the craft's status as it was. Only a READY craft
		// turns to REARMING; one in another status keeps it.
		if (const RuleCraftWeapon *chosen = _weapons[row])
		{
			mounted = new CraftWeapon(chosen, 0);
			mounted->setRearming(true);
			stores.removeItem(chosen->getLauncherItem());
			if (craft->getStatus() == Craft::READY)
				craft->setStatus(Craft::REARMING);
		}
	}
	game->popState();
}

}
