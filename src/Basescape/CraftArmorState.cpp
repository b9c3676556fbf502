/*
 * Lists the soldiers of a base with their assignment and armour, and hands a clicked one to the
 * armour choice. The constructor adds one row per soldier in the order of the base's soldier list,
 * so a row number doubles as a soldier index in the rest of the code. Each run of init() rewrites
 * the armour cells alone; names, assignments and row colours stay as the constructor set them.
 */
#include "CraftArmorState.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "CraftSoldiersState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "SoldierArmorState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 218;
const int BACKGROUND_BLOCK = 4;
const size_t NAME_LIMIT = 20;
const unsigned ARMOR_COLUMN = 2;

// Gives an empty string for a soldier without armour, so the cell stays blank and no type is read
// through a null pointer.
std::wstring armorOf(const Soldier *soldier, const Language *language)
{
	return soldier->getArmor() != nullptr ? std::wstring(language->lookup(soldier->getArmor()->getType())) : std::wstring();
}

}

CraftArmorState::CraftArmorState(Base *base, size_t craft) : State(true), _base(base), _craftIndex(craft)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(288, 16, 16, 176);
	_txtTitle = new Text(300, 17, 16, 7);
	_txtName = new Text(114, 9, 16, 32);
	// Names take up to 21 characters; the craft's names are short, so its column gives way.
	_txtCraft = new Text(62, 9, 142, 32);
	_txtArmor = new Text(100, 9, 204, 32);
	_lstSoldiers = new TextList(288, 128, 8, 40);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtName);
	add(_txtCraft);
	add(_txtArmor);
	add(_lstSoldiers);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK14.SCR"));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CraftArmorState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftArmorState::onOk), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_SELECT_ARMOR"));
	const std::pair<Text *, const char *> headings[] = {{_txtName, "STR_NAME_UC"}, {_txtCraft, "STR_CRAFT"}, {_txtArmor, "STR_ARMOR"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}

	_lstSoldiers->setColor(COLOR);
	_lstSoldiers->setArrowColor(COLOR);
	// The widths add up to 280 and the left margin of 8 fills the list's 288. They also place the
	// columns under the headings: 8 + 8 = 16, 16 + 126 = 142 and 142 + 62 = 204.
	_lstSoldiers->setColumns(3, 126, 62, 92);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setLeftMargin(8);
	_lstSoldiers->setClickHandler(InputHandler(&CraftArmorState::onSoldierClick), SDL_BUTTON_LEFT);

	const Craft *shown = getCraft();
	unsigned row = 0;
	for (const Soldier *soldier : *_base->getSoldiers())
	{
		_lstSoldiers->addRow(3, soldier->getDisplayName(true, NAME_LIMIT), soldier->getAssignmentText(language), armorOf(soldier, language));
		// The counter rises once per added row, so it names the row just appended.
		_lstSoldiers->setRowColor(row++, CraftSoldiersState::rowColor(soldier, shown));
	}
}

CraftArmorState::~CraftArmorState() = default;

Craft *CraftArmorState::getCraft() const
{
	return _base->getCraftAt(_craftIndex);
}

void CraftArmorState::init()
{
	State::init();
	const Language *language = game->getLanguage();
	const std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	// The rows were made once but the soldier list is read anew, so both bounds count: with 8 rows
	// and 7 soldiers, rows 0 to 6 are rewritten.
	for (unsigned row = 0; row < _lstSoldiers->getRows() && row < soldiers.size(); ++row)
		_lstSoldiers->setCellText(row, ARMOR_COLUMN, armorOf(soldiers[row], language));
}

void CraftArmorState::onOk(InputEvent *)
{
	game->popState();
}

void CraftArmorState::onSoldierClick(InputEvent *)
{
	const unsigned row = _lstSoldiers->getSelectedRow();
	const std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	if (row >= soldiers.size())
		return;
	// A soldier without a craft passes this test; only one whose craft is out is turned away.
	const Craft *craft = soldiers[row]->getCraft();
	if (craft != nullptr && craft->getStatus() == Craft::OUT)
		return;
	game->pushState(new SoldierArmorState(_base, row));
}

}
