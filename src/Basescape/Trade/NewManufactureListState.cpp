/*
 * Offers the manufacture a base can start and passes the chosen rule on to the requirements
 * pop-up. The campaign supplies the startable rules, the selected category narrows them down to
 * rows, and the name behind each row is kept in a parallel list. A click goes from row to name to
 * rule, then tests hangars and workshop space before the next pop-up opens. Both init() and a
 * change of category rebuild the rows through refreshList().
 */
#include "NewManufactureListState.h"
#include <algorithm>
#include <cstdint>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "ManufactureStartState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleManufacture.h"
#include "Widgets/ComboBox.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 241, BUTTON_COLOR = 218, TEXT_COLOR = 241, LIST_COLOR = 208, ARROW_COLOR = 241;
const Uint8 REFUSAL_COLOR = 241;
const int BACKGROUND_BLOCK = 6;
// Serves as a label key and as the mark for no filter: refreshList() compares the selected
// category with it.
const char *const ALL_ITEMS = "STR_ALL_ITEMS";
const char *const CRAFT_CATEGORY = "STR_CRAFT";

}

NewManufactureListState::NewManufactureListState(Base *base) : State(false), _base(base)
{
	_window = new Window(this, 320, 156, 0, 22, POPUP_BOTH);
	_btnOk = new TextButton(304, 16, 8, 154);
	_txtTitle = new Text(320, 17, 0, 30);
	_txtItem = new Text(156, 9, 10, 62);
	_txtCategory = new Text(130, 9, 166, 62);
	_lstManufacture = new TextList(288, 80, 8, 70);
	_cbxCategory = new ComboBox(this, 146, 166, 46);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtItem);
	add(_txtCategory);
	add(_lstManufacture);
	add(_cbxCategory);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK17.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&NewManufactureListState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NewManufactureListState::onOk), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_PRODUCTION_ITEMS"));

	_txtItem->setColor(TEXT_COLOR);
	_txtItem->setText(language->lookup("STR_ITEM"));
	_txtCategory->setColor(TEXT_COLOR);
	_txtCategory->setText(language->lookup("STR_CATEGORY"));

	_lstManufacture->setColor(LIST_COLOR);
	_lstManufacture->setArrowColor(ARROW_COLOR);
	_lstManufacture->setColumns(2, 156, 130);
	_lstManufacture->setSelectable(true);
	_lstManufacture->setLeftMargin(2);
	_lstManufacture->setBackground(_window);
	_lstManufacture->setClickHandler(InputHandler(&NewManufactureListState::onSelectRule), SDL_BUTTON_LEFT);

	// The categories of what the base could start when the pop-up opened, in order of first
	// appearance; they are not rebuilt when the startable rules change.
	_categories.push_back(ALL_ITEMS);
	if (const Campaign *campaign = game->getCampaign())
		campaign->listStartableManufacture(_base, game->getRuleset(), _startable);
	// Searching before adding drops duplicates and keeps the order: categories A, B, A give the
	// options "all", A, B.
	for (const RuleManufacture *rule : _startable)
		if (std::find(_categories.begin(), _categories.end(), rule->getCategory()) == _categories.end())
			_categories.push_back(rule->getCategory());
	_cbxCategory->setColor(WINDOW_COLOR);
	// The box gets the options in the order of _categories, because refreshList() uses the
	// selected position as an index into that vector. The rows themselves are left to init().
	_cbxCategory->setOptions(_categories);
	_cbxCategory->onChange(InputHandler(&NewManufactureListState::onCategory));
}

NewManufactureListState::~NewManufactureListState() = default;

void NewManufactureListState::init()
{
	State::init();
	refreshList();
}

void NewManufactureListState::refreshList()
{
	// The rules, the row names and the visible rows are emptied together. Without a campaign all
	// three stay empty instead of keeping old entries.
	_startable.clear();
	_shown.clear();
	_lstManufacture->clearList();
	if (const Campaign *campaign = game->getCampaign())
		campaign->listStartableManufacture(_base, game->getRuleset(), _startable);
	const unsigned selected = _cbxCategory->getSelected();
	// A selection outside the options falls back to the first one, which shows everything.
	const std::string &category = selected < _categories.size() ? _categories[selected] : _categories.front();
	const Language *language = game->getLanguage();
	for (const RuleManufacture *rule : _startable)
	{
		if (category != ALL_ITEMS && rule->getCategory() != category)
			continue;
		_lstManufacture->addRow(2, language->lookup(rule->getName()).text(), language->lookup(rule->getCategory()).text());
		// Added right after its row, and skipped rules add neither, so the row number and the
		// index into _shown agree.
		_shown.push_back(rule->getName());
	}
}

void NewManufactureListState::refuse(const std::string &key)
{
	// The message lies on top of this pop-up and borrows its palette and background.
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup(key), _palette, REFUSAL_COLOR, "BACK17.SCR", BACKGROUND_BLOCK));
}

void NewManufactureListState::onOk(InputEvent *)
{
	game->popState();
}

void NewManufactureListState::onCategory(InputEvent *)
{
	// The new choice needs no passing on, as refreshList() reads it from the box.
	refreshList();
}

void NewManufactureListState::onSelectRule(InputEvent *)
{
	const unsigned row = _lstManufacture->getSelectedRow();
	if (row >= _shown.size())
		return;
	// A filtered row number is not an index into _startable. With rules A, B, C and only B and C
	// shown, row 0 is B, which sits at index 1; the name bridges the two.
	auto found = std::find_if(_startable.begin(), _startable.end(),
		[this, row](const RuleManufacture *rule) { return rule->getName() == _shown[row]; });
	if (found == _startable.end())
		return;
	// The hangar test comes first, so a craft that lacks both hangar and space is refused for the
	// hangar. Space that fits exactly is enough: 10 required with 10 free goes on to the
	// requirements.
	const RuleManufacture *rule = *found;
	// Hangars used beyond the capacity refuse a craft as full ones do: let through, the
	// order could only shrink.
	if (rule->getCategory() == CRAFT_CATEGORY && _base->getUsedHangars() >= _base->getAvailableHangars())
		refuse("STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION");
	else if (rule->getRequiredSpace() > _base->getFreeWorkshops())
		refuse("STR_NOT_ENOUGH_WORK_SPACE");
	else
		game->pushState(new ManufactureStartState(_base, rule));
}

}
