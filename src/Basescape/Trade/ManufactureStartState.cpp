/*
 * Shows what one unit of a manufacture rule takes in hours, money, space and materials, and offers
 * to start it if the base can. Everything is worked out once in the constructor, including whether
 * the start button is visible, so later changes in funds or stock do not show. Starting opens the
 * allocation pop-up on top of this screen, and that pop-up closes both when it is done.
 */
#include "ManufactureStartState.h"
#include <initializer_list>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "ManufactureInfoState.h"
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

const Uint8 WINDOW_COLOR = 218, TEXT_COLOR = 218, FIGURE_COLOR = 208, LIST_COLOR = 208, ARROW_COLOR = 241;
const int BACKGROUND_BLOCK = 6;

}

bool ManufactureStartState::canStart(const Base &base, const RuleManufacture &rule, int funds)
{
	// Funds must exceed the cost, not just match it: at a cost of 50000, exactly 50000 is refused
	// and 50001 passes. A base with no free workshop space is refused whatever its funds.
	if (funds <= rule.getManufactureCost() || base.getFreeWorkshops() <= 0)
		return false;
	// Each material must be in stock in full for one unit, so 4 held against 5 needed refuses the
	// start. A rule without materials passes straight through the loop.
	for (const auto &need : rule.getRequiredItems())
		if (base.getItems()->getItem(need.first) < need.second)
			return false;
	return true;
}

ManufactureStartState::ManufactureStartState(Base *base, const RuleManufacture *rule)
	: State(false), _base(base), _rule(rule)
{
	_window = new Window(this, 320, 160, 0, 20, POPUP_NONE);
	_txtTitle = new Text(320, 17, 0, 30);
	_txtHours = new Text(290, 9, 16, 50);
	_txtCost = new Text(290, 9, 16, 60);
	_txtSpace = new Text(290, 9, 16, 70);
	_btnCancel = new TextButton(136, 16, 16, 155);
	_txtMaterials = new Text(290, 9, 16, 84);
	_txtItem = new Text(60, 16, 30, 92);
	_txtRequired = new Text(60, 16, 155, 92);
	_txtAvailable = new Text(60, 16, 230, 92);
	_lstMaterials = new TextList(270, 40, 30, 108);
	_btnStart = new TextButton(136, 16, 168, 155);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_txtTitle);
	add(_txtHours);
	add(_txtCost);
	add(_txtSpace);
	add(_btnCancel);
	add(_txtMaterials);
	add(_txtItem);
	add(_txtRequired);
	add(_txtAvailable);
	add(_lstMaterials);
	add(_btnStart);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK17.SCR"));

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup(_rule->getName()));

	_txtHours->setColor(TEXT_COLOR);
	_txtHours->setText(language->lookup("STR_ENGINEER_HOURS_TO_PRODUCE_ONE_UNIT").withArg(_rule->getManufactureTime()));
	_txtCost->setColor(TEXT_COLOR);
	_txtCost->setSecondaryColor(FIGURE_COLOR);
	_txtCost->setText(language->lookup("STR_COST_PER_UNIT_").withArg(Text::formatFunding(_rule->getManufactureCost())));
	_txtSpace->setColor(TEXT_COLOR);
	_txtSpace->setSecondaryColor(FIGURE_COLOR);
	_txtSpace->setText(language->lookup("STR_WORK_SPACE_REQUIRED").withArg(_rule->getRequiredSpace()));

	_btnCancel->setColor(TEXT_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&ManufactureStartState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&ManufactureStartState::onCancel), Options::keyCancel);

	_txtMaterials->setColor(TEXT_COLOR);
	_txtMaterials->setAlign(1);
	_txtMaterials->setText(language->lookup("STR_SPECIAL_MATERIALS_REQUIRED"));
	const struct
	{
		Text *text;
		const char *key;
	} headings[] = {{_txtItem, "STR_ITEM_REQUIRED"}, {_txtRequired, "STR_UNITS_REQUIRED"}, {_txtAvailable, "STR_UNITS_AVAILABLE"}};
	for (const auto &heading : headings)
	{
		heading.text->setColor(TEXT_COLOR);
		heading.text->setWordWrap(true);
		heading.text->setText(language->lookup(heading.key));
	}

	_lstMaterials->setColor(LIST_COLOR);
	_lstMaterials->setArrowColor(ARROW_COLOR);
	_lstMaterials->setColumns(3, 140, 75, 55);
	_lstMaterials->setBackground(_window);
	// The materials in item-name order, as the rule keeps them.
	for (const auto &need : _rule->getRequiredItems())
	{
		// Puts the need for one unit beside the base's stock, the same two numbers that decide
		// whether the start is allowed.
		_lstMaterials->addRow(3, language->lookup(need.first).text(), std::to_wstring(need.second),
			std::to_wstring(_base->getItems()->getItem(need.first)));
		// The row just added is the last one, hence the count less one. Its name takes the text
		// colour while the two numbers keep the list's.
		_lstMaterials->setCellColor(_lstMaterials->getRows() - 1, 0, TEXT_COLOR);
	}
	// Without materials the caption, the three headings and the list are all hidden together, so
	// no empty table is left standing.
	const bool materials = !_rule->getRequiredItems().empty();
	// The list type is spelled out because the parts are pointers to different widget classes,
	// from which a plain braced list could not deduce a common type.
	for (Surface *part : std::initializer_list<Surface *>{_txtMaterials, _txtItem, _txtRequired, _txtAvailable, _lstMaterials})
		part->setVisible(materials);

	_btnStart->setColor(TEXT_COLOR);
	_btnStart->setText(language->lookup("STR_START_PRODUCTION"));
	_btnStart->setClickHandler(InputHandler(&ManufactureStartState::onStart), SDL_BUTTON_LEFT);
	_btnStart->setKeyPressHandler(InputHandler(&ManufactureStartState::onStart), Options::keyOk);
	const Campaign *campaign = game->getCampaign();
	// The null test comes first because the funds are read from the campaign; without one the
	// production cannot be started.
	const bool startable = campaign != nullptr && canStart(*_base, *_rule, campaign->getFunds());
	_btnStart->setVisible(startable);
}

ManufactureStartState::~ManufactureStartState() = default;

void ManufactureStartState::onCancel(InputEvent *)
{
	// Nothing has been changed or paid at this point, so cancelling only has to close the screen.
	game->popState();
}

void ManufactureStartState::onStart(InputEvent *)
{
	// This screen stays on the stack on purpose. Passing the rule rather than a production makes
	// the pop-up treat it as new, and it then removes this screen as well on closing; popping here
	// too would take away one screen too many.
	game->pushState(new ManufactureInfoState(_base, _rule));
}

}
