/*
 * Lists the items that could not be replaced after a mission, one row for each entry handed to the
 * constructor. Everything is filled in during construction, and OK or either of its keys only pops
 * the screen, which uncovers the state below it.
 */
#include "CannotReequipState.h"
#include <string>
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

CannotReequipState::CannotReequipState(std::vector<MissingItem> missing) : State(true)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(120, 18, 100, 174);
	auto *title = new Text(220, 32, 50, 8);
	auto *item = new Text(142, 9, 10, 50);
	auto *quantity = new Text(88, 9, 152, 50);
	auto *craft = new Text(74, 9, 218, 50);
	_lstItems = new TextList(288, 112, 8, 58);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_btnOk);
	add(title);
	add(item);
	add(quantity);
	add(craft);
	add(_lstItems);
	centerAllSurfaces();

	const Language &language = *game->getLanguage();
	_window->setColor(239);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));
	_btnOk->setColor(133);
	_btnOk->setText(language.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CannotReequipState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CannotReequipState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&CannotReequipState::onOk), Options::keyCancel);
	title->setColor(133);
	title->setSecondaryColor(133);
	title->setBig();
	title->setAlign(1);
	title->setWordWrap(true);
	title->setText(language.lookup("STR_NOT_ENOUGH_EQUIPMENT_TO_FULLY_RE_EQUIP_SQUAD"));
	// Pairs each heading with its language key, so that the three share one colour setup.
	const std::pair<Text *, const char *> headings[] = {
		{item, "STR_ITEM"}, {quantity, "STR_QUANTITY_UC"}, {craft, "STR_CRAFT"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(239);
		heading.first->setSecondaryColor(239);
		heading.first->setText(language.lookup(heading.second));
	}
	_lstItems->setColor(138);
	_lstItems->setSecondaryColor(138);
	// The widths add up to the list's own 288. With the list at 8 and a margin of 2, the third
	// column starts at 8 + 2 + 162 + 46 = 218, where the craft heading stands.
	_lstItems->setColumns(3, 162, 46, 80);
	_lstItems->setSelectable(true);
	_lstItems->setBackground(_window);
	_lstItems->setLeftMargin(2);

	// The item is a language key and is looked up, while the craft is already display text and
	// goes in as it is. An empty vector leaves just the headings.
	for (const MissingItem &entry : missing)
		_lstItems->addRow(3, language.lookup(entry.item).text(), std::to_wstring(entry.quantity), entry.craft);
}

CannotReequipState::~CannotReequipState() = default;

void CannotReequipState::onOk(InputEvent *)
{
	game->popState();
}

}
