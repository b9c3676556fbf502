/*
 * Turns a click on the base grid into a new facility in the base's list. The constructor hands the
 * grid view the base and the facility's size; the view then tracks the hovered cell and judges
 * whether the spot is allowed. A click checks the spot, then the money, and only then builds,
 * updates the queue, pays and closes. The build and refuse steps stand apart so that the
 * starting-facility screen can use them with its own click rules.
 */
#include "PlaceFacilityState.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include "BaseView.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 MAIN_COLOR = 218, FIGURE_COLOR = 208, REFUSAL_COLOR = 241;
const int BACKGROUND_BLOCK = 6;

}

PlaceFacilityState::PlaceFacilityState(Base *base, const RuleBaseFacility *rule) : State(false), _base(base), _rule(rule)
{
	_window = new Window(this, 128, 160, 192, 40);
	_view = new BaseView();
	_btnCancel = new TextButton(112, 16, 200, 176);
	_txtFacility = new Text(110, 9, 202, 50);
	_txtCostLabel = new Text(110, 9, 202, 62);
	_txtCost = new Text(110, 17, 202, 70);
	_txtTimeLabel = new Text(110, 9, 202, 90);
	_txtTime = new Text(110, 17, 202, 98);
	_txtMaintenanceLabel = new Text(110, 9, 202, 118);
	_txtMaintenance = new Text(110, 17, 202, 126);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_view);
	add(_btnCancel);
	for (Text *text : {_txtFacility, _txtCostLabel, _txtCost, _txtTimeLabel, _txtTime, _txtMaintenanceLabel, _txtMaintenance})
		add(text);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(MAIN_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_view->setSpriteSet(game->getResourcePack()->getSpriteSet("BASEBITS.PCK"));
	_view->setBase(_base);
	// The selector must match the rule's size, so that the player sees the cells the facility will
	// cover.
	_view->setSelectorSize(_rule->getSize());
	_view->setClickHandler(InputHandler(&PlaceFacilityState::onGridClick), SDL_BUTTON_LEFT);

	_btnCancel->setColor(MAIN_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&PlaceFacilityState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&PlaceFacilityState::onCancel), Options::keyCancel);

	for (Text *text : {_txtFacility, _txtCostLabel, _txtTimeLabel, _txtMaintenanceLabel})
		text->setColor(MAIN_COLOR);
	for (Text *text : {_txtCost, _txtTime, _txtMaintenance})
	{
		text->setColor(FIGURE_COLOR);
		text->setBig();
	}
	_txtFacility->setText(language->lookup(_rule->getType()));
	_txtCostLabel->setText(language->lookup("STR_COST_UC"));
	_txtCost->setText(Text::formatFunding(_rule->getBuildCost()));
	_txtTimeLabel->setText(language->lookup("STR_CONSTRUCTION_TIME_UC"));
	// A negative build time is shown as 0 days; cast straight to unsigned, -1 would read as
	// 4294967295.
	_txtTime->setText(translatePlural("STR_DAY", static_cast<unsigned>(std::max(_rule->getBuildTime(), 0))));
	_txtMaintenanceLabel->setText(language->lookup("STR_MAINTENANCE_UC"));
	_txtMaintenance->setText(Text::formatFunding(_rule->getMonthlyCost()));
}

PlaceFacilityState::~PlaceFacilityState() = default;

// The pop comes before the push, so that the message replaces this screen on top of the stack. The
// palette is still read after the pop, so popState must leave this object alive until the handler
// returns.
void PlaceFacilityState::refuse(const std::string &key)
{
	game->popState();
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup(key), _palette, REFUSAL_COLOR, "BACK01.SCR", BACKGROUND_BLOCK));
}

// The cell is taken from the view at the moment of the call, so callers check canPlace first. The
// base's list takes over the new object.
void PlaceFacilityState::build(int days)
{
	auto *facility = new BaseFacility(_rule, _base);
	facility->setX(_view->getGridX());
	facility->setY(_view->getGridY());
	facility->setBuildTime(days);
	_base->getFacilities()->push_back(facility);
}

void PlaceFacilityState::onGridClick(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	if (!_view->canPlace(_rule))
	{
		refuse("STR_CANNOT_BUILD_HERE");
		return;
	}
	// A missing campaign counts as having no money, which also guards the payment below. Funds
	// equal to the cost are enough: 300000 against 300000 builds and leaves 0.
	if (campaign == nullptr || campaign->getFunds() < _rule->getBuildCost())
	{
		refuse("STR_NOT_ENOUGH_MONEY");
		return;
	}
	// This is asked before building, while the new facility is not yet in the list the view looks
	// at.
	const bool waits = Options::allowBuildingQueue && _view->wouldQueue(_rule);
	// A waiting facility's days are those of the neighbours it waits for, found below.
	build(waits ? INT_MAX : _rule->getBuildTime());
	// With the option on, the queue is worked out again after each placement, which replaces the
	// INT_MAX placeholder of a waiting facility.
	if (Options::allowBuildingQueue)
		_view->recomputeQueue();
	campaign->changeFunds(-int64_t(_rule->getBuildCost()));
	game->popState();
}

void PlaceFacilityState::onCancel(InputEvent *)
{
	game->popState();
}

}
