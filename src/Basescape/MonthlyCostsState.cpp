/*
 * Builds a base's monthly bill in one pass inside the constructor: prices come from the rules,
 * head counts from the base, and each craft or salary row multiplies the two. The grand total is
 * not summed from these rows but asked of the base, so a change to what a row counts does not
 * reach the total by itself. Nothing is recalculated afterwards, and the one action left is
 * closing the screen.
 */
#include "MonthlyCostsState.h"
#include <cstdint>
#include <string>
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Country.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleCraft.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 HEADING_COLOR = 241, LIST_COLOR = 218, TOTAL_COLOR = 208;
const int BACKGROUND_BLOCK = 6;

}

// The base is read without a check and must exist, while a missing campaign is tolerated: income
// then shows as zero and no craft is held back for research.
MonthlyCostsState::MonthlyCostsState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(300, 20, 10, 170);
	_txtTitle = new Text(310, 17, 5, 12);
	_txtCost = new Text(80, 9, 115, 32);
	_txtQuantity = new Text(55, 9, 195, 32);
	_txtTotal = new Text(60, 9, 249, 32);
	_txtRental = new Text(150, 9, 10, 48);
	_txtSalaries = new Text(150, 9, 10, 80);
	_txtIncome = new Text(150, 9, 10, 136);
	// The lists are placed so that their amounts line up under the total heading at x 249: 10 +
	// 125 + 70 + 44 for crafts and salaries, 10 + 239 for maintenance and 205 + 44 for the total.
	// A changed column width or list position has to keep these sums equal.
	_lstCrafts = new TextList(288, 24, 10, 56);
	_lstSalaries = new TextList(300, 30, 10, 88);
	_lstMaintenance = new TextList(300, 9, 10, 120);
	_lstTotal = new TextList(100, 9, 205, 136);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtCost);
	add(_txtQuantity);
	add(_txtTotal);
	add(_txtRental);
	add(_txtSalaries);
	add(_txtIncome);
	add(_lstCrafts);
	add(_lstSalaries);
	add(_lstMaintenance);
	add(_lstTotal);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	const Ruleset *rules = game->getRuleset();
	Campaign *campaign = game->getCampaign();

	_window->setColor(HEADING_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(HEADING_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	// The button and both keys share one handler, because the screen changes nothing that a cancel
	// would have to undo.
	_btnOk->setClickHandler(InputHandler(&MonthlyCostsState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&MonthlyCostsState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&MonthlyCostsState::onOk), Options::keyCancel);

	_txtTitle->setColor(HEADING_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_MONTHLY_COSTS"));

	// The income line is left out of this table because its text is put together from a label and
	// an amount, and it takes the list colour.
	const std::pair<Text *, const char *> headings[] = {{_txtCost, "STR_COST_PER_UNIT"}, {_txtQuantity, "STR_QUANTITY"},
		{_txtTotal, "STR_TOTAL"}, {_txtRental, "STR_CRAFT_RENTAL"}, {_txtSalaries, "STR_SALARIES"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(HEADING_COLOR);
		heading.first->setText(language->lookup(heading.second));
	}

	// The organisation's income, the same on every base's screen.
	const int64_t income = campaign != nullptr ? campaign->getCountriesFunding() : 0;
	_txtIncome->setColor(LIST_COLOR);
	_txtIncome->setText(language->lookup("STR_INCOME").text() + L"=" + Text::formatFunding(income));

	for (TextList *list : {_lstCrafts, _lstSalaries})
	{
		list->setColor(LIST_COLOR);
		list->setArrowColor(LIST_COLOR);
		list->setColumns(4, 125, 70, 44, 60);
		list->setDot(true);
	}
	// A craft type gets a row when it costs rent and its requirements are discovered, even if the
	// base has none of it; the quantity and the total are then 0.
	for (const std::string &type : rules->getCraftsList())
	{
		const RuleCraft *craft = rules->getCraft(type);
		if (craft == nullptr || craft->getCostRent() == 0)
			continue;
		if (campaign != nullptr && !campaign->hasDiscoveredAll(craft->getRequirements()))
			continue;
		const int count = _base->getCraftCount(type);
		// The rent is widened before the multiplication, since a product of two ints could
		// overflow: 600000 times 4000 is 2400000000, above the 32-bit limit of 2147483647.
		_lstCrafts->addRow(4, language->lookup(type).text(), Text::formatFunding(craft->getCostRent()),
			std::to_wstring(count), Text::formatFunding(int64_t(craft->getCostRent()) * count));
	}

	// These three rows appear even for an empty base. The soldier count is cast because a size_t
	// may not narrow to int inside braces.
	const struct
	{
		const char *key;
		int cost, quantity;
	} salaries[] = {{"STR_SOLDIERS", rules->getCostSoldier(), static_cast<int>(_base->getSoldiers()->size())},
		{"STR_ENGINEERS", rules->getCostEngineer(), _base->getTotalEngineers()},
		{"STR_SCIENTISTS", rules->getCostScientist(), _base->getTotalScientists()}};
	for (const auto &salary : salaries)
	{
		_lstSalaries->addRow(4, language->lookup(salary.key).text(), Text::formatFunding(salary.cost),
			std::to_wstring(salary.quantity), Text::formatFunding(int64_t(salary.cost) * salary.quantity));
	}

	int64_t upkeep = 0;
	// Facilities still under construction add nothing to the upkeep.
	for (const BaseFacility *facility : *_base->getFacilities())
		if (facility->isFinished())
			upkeep += facility->getRules()->getMonthlyCost();
	_lstMaintenance->setColor(LIST_COLOR);
	_lstMaintenance->setColumns(2, 239, 60);
	_lstMaintenance->setDot(true);
	_lstMaintenance->addRow(2, language->lookup("STR_BASE_MAINTENANCE").text(), Text::formatFunding(upkeep));
	// The row has no heading of its own above it, so its label cell takes the heading colour
	// instead.
	_lstMaintenance->setCellColor(0, 0, HEADING_COLOR);

	_lstTotal->setColor(TOTAL_COLOR);
	_lstTotal->setColumns(2, 44, 55);
	_lstTotal->setDot(true);
	_lstTotal->addRow(2, language->lookup("STR_TOTAL").text(), Text::formatFunding(_base->getMonthlyMaintenance()));
}

MonthlyCostsState::~MonthlyCostsState() = default;

void MonthlyCostsState::onOk(InputEvent *)
{
	game->popState();
}

}
