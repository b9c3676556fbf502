/*
 * Shows the running productions of one base as a table, below figures for engineers, workshop
 * space and funds. The constructor builds and styles the widgets and fills the table once; init()
 * fills it again, so changes made in a screen pushed from here appear on return. Rows follow the
 * order of the base's production list, and a click uses the row number as an index into that same
 * list, so the two must stay in step. The code here reads the base and leaves changes to the
 * screens it pushes.
 */
#include "ManufactureState.h"
#include <algorithm>
#include <cstdint>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Production.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "ManufactureInfoState.h"
#include "NewManufactureListState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleManufacture.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 246, BUTTON_COLOR = 218, TEXT_COLOR = 246, FIGURE_COLOR = 208, HEADING_COLOR = 241,
	LIST_COLOR = 218, ARROW_COLOR = 249;
const int BACKGROUND_BLOCK = 6;
// Stands in for a number in both the units cell and the time cell of an order without end.
const wchar_t *const ENDLESS = L"\u221E";

}

ManufactureState::ManufactureState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnNew = new TextButton(148, 16, 8, 176);
	_btnOk = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtAvailable = new Text(150, 9, 8, 24);
	_txtAllocated = new Text(150, 9, 160, 24);
	_txtSpace = new Text(150, 9, 8, 34);
	_txtFunds = new Text(150, 9, 160, 34);
	_txtItem = new Text(80, 9, 10, 52);
	_txtEngineers = new Text(56, 18, 112, 44);
	_txtProduced = new Text(56, 18, 168, 44);
	_txtCost = new Text(44, 27, 222, 44);
	_txtTimeLeft = new Text(60, 27, 260, 44);
	_lstManufacture = new TextList(288, 90, 8, 80);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnNew);
	add(_btnOk);
	add(_txtTitle);
	add(_txtAvailable);
	add(_txtAllocated);
	add(_txtSpace);
	add(_txtFunds);
	add(_txtItem);
	add(_txtEngineers);
	add(_txtProduced);
	add(_txtCost);
	add(_txtTimeLeft);
	add(_lstManufacture);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK17.SCR"));

	_btnNew->setColor(BUTTON_COLOR);
	_btnNew->setText(language->lookup("STR_NEW_PRODUCTION"));
	_btnNew->setClickHandler(InputHandler(&ManufactureState::onNewProduction), SDL_BUTTON_LEFT);

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ManufactureState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ManufactureState::onOk), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_CURRENT_PRODUCTION"));

	for (Text *figure : {_txtAvailable, _txtAllocated, _txtSpace, _txtFunds})
	{
		figure->setColor(TEXT_COLOR);
		figure->setSecondaryColor(FIGURE_COLOR);
	}
	const Campaign *campaign = game->getCampaign();
	// A missing campaign counts as funds of 0, so the screen can be built without one.
	_txtFunds->setText(language->lookup("STR_CURRENT_FUNDS").withArg(Text::formatFunding(campaign != nullptr ? campaign->getFunds() : 0)));

	// Pairs each heading with its language key. Word wrap is on for all but the item heading,
	// which is 9 high where the others are 18 or 27.
	const struct
	{
		Text *text;
		const char *key;
	} headings[] = {{_txtItem, "STR_ITEM"}, {_txtEngineers, "STR_ENGINEERS__ALLOCATED"}, {_txtProduced, "STR_UNITS_PRODUCED"},
		{_txtCost, "STR_COST__PER__UNIT"}, {_txtTimeLeft, "STR_DAYS_HOURS_LEFT"}};
	for (const auto &heading : headings)
	{
		heading.text->setColor(HEADING_COLOR);
		heading.text->setWordWrap(heading.text != _txtItem);
		heading.text->setText(language->lookup(heading.key));
	}

	_lstManufacture->setColor(LIST_COLOR);
	_lstManufacture->setArrowColor(ARROW_COLOR);
	// The widths add up to 286 and so fit the list's 288. refreshList() has to give each row the
	// same five cells.
	_lstManufacture->setColumns(5, 115, 15, 52, 56, 48);
	_lstManufacture->setAlign(2);
	_lstManufacture->setAlign(0, 0);
	_lstManufacture->setSelectable(true);
	_lstManufacture->setWordWrap(true);
	_lstManufacture->setLeftMargin(2);
	_lstManufacture->setBackground(_window);
	_lstManufacture->setClickHandler(InputHandler(&ManufactureState::onSelectProduction), SDL_BUTTON_LEFT);

	refreshList();
}

ManufactureState::~ManufactureState() = default;

void ManufactureState::init()
{
	State::init();
	refreshList();
}

// A selling order with 3 of 10 units finished reads "$3/10"; the same order without selling reads
// "3/10". An endless order shows the sign for endless after the slash, whatever its total is.
std::wstring ManufactureState::unitsCell(const Production &production)
{
	std::wstring cell = production.getSellItems() ? L"$" : L"";
	cell += std::to_wstring(production.getUnitsFinished()) + L"/";
	cell += production.getInfiniteAmount() ? std::wstring(ENDLESS) : std::to_wstring(production.getAmountTotal());
	return cell;
}

std::wstring ManufactureState::timeLeftCell(const Production &production)
{
	// Tested before the engineers, so an endless order shows its sign even when nobody works on
	// it.
	if (production.getInfiniteAmount())
		return ENDLESS;
	const int engineers = production.getAssignedEngineers();
	// Also keeps the division below from dividing by zero.
	if (engineers <= 0)
		return L"-";
	// In 64 bits: the hours of a large order overflow an int. Work beyond the order (a rule
	// without a time) leaves nothing to do rather than a time below zero.
	const int64_t work = int64_t(production.getRules()->getManufactureTime()) * production.getAmountTotal() - production.getTimeSpent();
	// The division rounds down. With 100 hours a unit, 5 units and 120 hours spent, 380 hours of
	// work remain; 7 engineers need 54 hours, shown as "2/6". Less than one full hour reads "0/0".
	const int64_t hours = std::max<int64_t>(0, work / engineers);
	return std::to_wstring(hours / 24) + L"/" + std::to_wstring(hours % 24);
}

void ManufactureState::refreshList()
{
	const Language *language = game->getLanguage();
	// Without this, each return to the screen would add the same rows again below the old ones.
	_lstManufacture->clearList();
	int64_t allocated = 0;
	for (const Production *production : *_base->getProductions())
	{
		// Summed over the rows in 64 bits, so the total cannot overflow where the single counts
		// fit an int.
		allocated += production->getAssignedEngineers();
		// One row for each production, with none left out: onSelectProduction() depends on it to
		// find the production by row number.
		_lstManufacture->addRow(5, language->lookup(production->getRules()->getName()).text(),
			std::to_wstring(production->getAssignedEngineers()), unitsCell(*production),
			Text::formatFunding(production->getRules()->getManufactureCost()), timeLeftCell(*production));
	}
	_txtAvailable->setText(language->lookup("STR_ENGINEERS_AVAILABLE").withArg(_base->getEngineers()));
	_txtAllocated->setText(language->lookup("STR_ENGINEERS_ALLOCATED").withArg(std::to_wstring(allocated)));
	_txtSpace->setText(language->lookup("STR_WORKSHOP_SPACE_AVAILABLE").withArg(_base->getFreeWorkshops()));
}

void ManufactureState::onNewProduction(InputEvent *)
{
	// Pushed on top rather than in place of this screen, which is still there when the list
	// closes.
	game->pushState(new NewManufactureListState(_base));
}

void ManufactureState::onOk(InputEvent *)
{
	game->popState();
}

void ManufactureState::onSelectProduction(InputEvent *)
{
	const std::vector<Production *> &productions = *_base->getProductions();
	// The list is read again at the click. A row number at or past its end, as with a base that
	// produces nothing, opens nothing.
	const unsigned row = _lstManufacture->getSelectedRow();
	if (row < productions.size())
		game->pushState(new ManufactureInfoState(_base, productions[row]));
}

}
