/*
 * Confirms and carries out the dismissal of one soldier, who is known by position in the base's
 * list and not by pointer. Cancel only closes; OK returns the armour's item to the stores, takes
 * the soldier out of the list and destroys the object, in that order.
 */
#include "SackSoldierState.h"
#include <cstddef>
#include "Campaign/Base.h"
#include "Campaign/ItemStock.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 241, BUTTON_COLOR = 246, TEXT_COLOR = 218;
const int BACKGROUND_BLOCK = 6;
const size_t NAME_LIMIT = 20;

}

SackSoldierState::SackSoldierState(Base *base, size_t index) : State(false), _base(base), _index(index)
{
	_window = new Window(this, 152, 80, 84, 60, POPUP_NONE);
	_btnOk = new TextButton(44, 16, 100, 115);
	_btnCancel = new TextButton(44, 16, 176, 115);
	_txtTitle = new Text(142, 9, 89, 75);
	_txtSoldier = new Text(142, 9, 89, 85);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtSoldier);
	centerAllSurfaces();

	const Language *language = game->getLanguage();

	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&SackSoldierState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&SackSoldierState::onOk), Options::keyOk);

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&SackSoldierState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&SackSoldierState::onCancel), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SACK"));

	_txtSoldier->setColor(TEXT_COLOR);
	_txtSoldier->setAlign(1);
	// An index outside the list throws std::out_of_range here, so the screen cannot open for a
	// soldier who does not exist.
	_txtSoldier->setText(_base->getSoldiers()->at(_index)->getDisplayName(true, NAME_LIMIT));
}

SackSoldierState::~SackSoldierState() = default;

void SackSoldierState::onOk(InputEvent *)
{
	std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	// The index is checked again because the list is read afresh on each confirmation; if it no
	// longer fits, the screen just closes.
	if (_index < soldiers.size())
	{
		Soldier *soldier = soldiers[_index];
		// The item name is copied while the soldier still exists. A soldier without armour yields
		// an empty name and so returns nothing.
		const std::string item = soldier->getArmor() != nullptr ? soldier->getArmor()->getStoreItem() : std::string();
		// An armour that names no item at all has nothing to give back either.
		if (!item.empty() && item != "STR_NONE")
			_base->getItems()->addItem(item, 1);
		// The pointer leaves the list before the object is deleted, so the list does not hold a
		// dangling entry. Later soldiers move down one place: with five soldiers, removing index 2
		// puts the former 3 and 4 at 2 and 3. Indexes kept elsewhere must allow for that.
		soldiers.erase(soldiers.begin() + static_cast<std::ptrdiff_t>(_index));
		delete soldier;
	}
	game->popState();
}

void SackSoldierState::onCancel(InputEvent *)
{
	game->popState();
}

}
