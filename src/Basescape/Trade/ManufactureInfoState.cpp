/*
 * Edits one production in place: buttons, held arrows and the mouse wheel lead to four methods
 * that move engineers or units, each limiting its step before it writes and then redrawing the
 * figures. Both constructors share the same widget setup, and a remembered rule marks the
 * production as new, which decides whether confirming charges for a unit and how many screens
 * close. The production pointer is null once production has been stopped, so the handlers and the
 * methods that change something test it first. Sums that could pass the range of an int are made
 * in 64 bits.
 */
#include "ManufactureInfoState.h"
#include "Engine/ClampToInt.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Production.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleManufacture.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 241, TEXT_COLOR = 241, FIGURE_COLOR = 208, BUTTON_COLOR = 246;
const int BACKGROUND_BLOCK = 6;
const char *const CRAFT_CATEGORY = "STR_CRAFT";

}

ManufactureInfoState::ManufactureInfoState(Base *base, const RuleManufacture *rule)
	: QuantityControls(false), _base(base), _newRule(rule), _production(new Production(rule, 1))
{
	// The base gets the production before OK is pressed, so leaving without it means stopping the
	// production, not just closing the pop-up.
	_base->addProduction(_production);
	// Has to follow the production's creation, whose name and sell choice it reads, and precede
	// the refresh, which writes to the widgets it makes.
	build();
	refreshFigures();
}

ManufactureInfoState::ManufactureInfoState(Base *base, Production *production)
	: QuantityControls(false), _base(base), _newRule(nullptr), _production(production)
{
	build();
	refreshFigures();
}

ManufactureInfoState::~ManufactureInfoState() = default;

void ManufactureInfoState::build()
{
	// The two wheel areas split the window into halves, x 0 to 159 for engineers and 160 to 319
	// for units, so the wheel acts on the side under the pointer.
	_engineersArea = new InteractiveSurface(160, 150, 0, 25);
	_unitsArea = new InteractiveSurface(160, 150, 160, 25);
	_window = new Window(this, 320, 150, 0, 25, POPUP_BOTH);
	_txtTitle = new Text(320, 17, 0, 35);
	_txtAvailable = new Text(200, 9, 16, 55);
	_txtSpace = new Text(200, 9, 16, 65);
	_txtEngineersLabel = new Text(112, 32, 16, 75);
	_txtEngineers = new Text(40, 16, 128, 83);
	_txtUnitsLabel = new Text(104, 32, 168, 75);
	_txtUnits = new Text(40, 16, 272, 83);
	_txtEngineersMore = new Text(90, 9, 40, 113);
	_txtEngineersLess = new Text(90, 9, 40, 133);
	_btnEngineersMore = new ArrowButton(ARROW_LARGE_UP, 13, 14, 132, 109);
	_btnEngineersLess = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, 132, 131);
	_txtUnitsMore = new Text(90, 9, 192, 113);
	_txtUnitsLess = new Text(90, 9, 192, 133);
	_btnUnitsMore = new ArrowButton(ARROW_LARGE_UP, 13, 14, 284, 109);
	_btnUnitsLess = new ArrowButton(ARROW_LARGE_DOWN, 13, 14, 284, 131);
	_btnOk = new TextButton(136, 16, 168, 150);
	_btnStop = new TextButton(136, 16, 16, 150);
	_btnSell = new ToggleTextButton(60, 16, 244, 56);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_engineersArea);
	add(_unitsArea);
	add(_window);
	add(_txtTitle);
	add(_txtAvailable);
	add(_txtSpace);
	add(_txtEngineersLabel);
	add(_txtEngineers);
	add(_txtUnitsLabel);
	add(_txtUnits);
	add(_txtEngineersMore);
	add(_txtEngineersLess);
	add(_btnEngineersMore);
	add(_btnEngineersLess);
	add(_txtUnitsMore);
	add(_txtUnitsLess);
	add(_btnUnitsMore);
	add(_btnUnitsLess);
	add(_btnOk);
	add(_btnStop);
	add(_btnSell);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK17.SCR"));

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup(_production->getRules()->getName()));

	for (Text *figure : {_txtAvailable, _txtSpace, _txtEngineers, _txtUnits})
	{
		figure->setColor(TEXT_COLOR);
		figure->setSecondaryColor(FIGURE_COLOR);
	}
	_txtEngineers->setBig();
	_txtUnits->setBig();

	const struct
	{
		Text *text;
		const char *key;
	} labels[] = {{_txtEngineersLabel, "STR_ENGINEERS__ALLOCATED"}, {_txtUnitsLabel, "STR_UNITS_TO_PRODUCE"}};
	for (const auto &label : labels)
	{
		label.text->setColor(TEXT_COLOR);
		label.text->setBig();
		label.text->setWordWrap(true);
		label.text->setVerticalAlign(1);
		label.text->setText(language->lookup(label.key));
	}
	for (Text *more : {_txtEngineersMore, _txtUnitsMore})
	{
		more->setColor(TEXT_COLOR);
		more->setText(language->lookup("STR_INCREASE_UC"));
	}
	for (Text *less : {_txtEngineersLess, _txtUnitsLess})
	{
		less->setColor(TEXT_COLOR);
		less->setText(language->lookup("STR_DECREASE_UC"));
	}

	for (ArrowButton *arrow : {_btnEngineersMore, _btnEngineersLess, _btnUnitsMore, _btnUnitsLess})
		arrow->setColor(WINDOW_COLOR);
	// The timers tick in the order the buttons are added.
	const size_t engineersMore = addQuantityButton(_btnEngineersMore, [this](int n) { addEngineers(n); });
	const size_t engineersLess = addQuantityButton(_btnEngineersLess, [this](int n) { removeEngineers(n); });
	// This index is kept in a member because a refused craft order must later stop this button's
	// timer.
	_unitsMoreButton = addQuantityButton(_btnUnitsMore, [this](int n) { addUnits(n); });
	const size_t unitsLess = addQuantityButton(_btnUnitsLess, [this](int n) { removeUnits(n); });
	addWheelArea(_engineersArea, engineersMore, engineersLess);
	addWheelArea(_unitsArea, _unitsMoreButton, unitsLess);
	// A count at the largest int has nothing to repeat towards.
	setRepeatAllowed(_unitsMoreButton, [this] { return _production != nullptr && _production->getAmountTotal() < INT_MAX; });
	// The units' clicks differ from a plain count: the endless run comes and goes with them.
	_btnUnitsMore->setClickHandler(InputHandler(&ManufactureInfoState::onUnitsMoreClick), 0);
	// Both unit buttons register with button 0 rather than the left one, and their handlers tell
	// left from right themselves.
	_btnUnitsLess->setClickHandler(InputHandler(&ManufactureInfoState::onUnitsLessClick), 0);

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&ManufactureInfoState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ManufactureInfoState::onOk), Options::keyOk);
	// The cancel key confirms too: it keeps the changes and, for a new production, pays for the
	// first unit. Only the stop button abandons the work.
	_btnOk->setKeyPressHandler(InputHandler(&ManufactureInfoState::onOk), Options::keyCancel);

	_btnStop->setColor(BUTTON_COLOR);
	_btnStop->setText(language->lookup("STR_STOP_PRODUCTION"));
	_btnStop->setClickHandler(InputHandler(&ManufactureInfoState::onStop), SDL_BUTTON_LEFT);

	_btnSell->setColor(WINDOW_COLOR);
	_btnSell->setText(language->lookup("STR_SELL_PRODUCTION"));
	// The toggle starts from the stored choice and is not read again until confirmation.
	_btnSell->setPressed(_production->getSellItems());
}

bool ManufactureInfoState::isCraft() const
{
	return _production->getRules()->getCategory() == CRAFT_CATEGORY;
}

int ManufactureInfoState::leastAmount() const
{
	// With 3 units finished the order can go down to 4, so one unit always remains to be made. The
	// clamp holds the result at the largest int if the finished count is already there.
	return clampToInt(int64_t(_production->getUnitsFinished()) + 1);
}

void ManufactureInfoState::refreshFigures()
{
	if (_production == nullptr)
		return;
	const Language *language = game->getLanguage();
	_txtAvailable->setText(language->lookup("STR_ENGINEERS_AVAILABLE_UC").withArg(_base->getEngineers()));
	_txtSpace->setText(language->lookup("STR_WORKSHOP_SPACE_AVAILABLE_UC").withArg(_base->getFreeWorkshops()));
	_txtEngineers->setText(L">\x01" + std::to_wstring(_production->getAssignedEngineers()));
	// An endless run shows the infinity sign in place of the total, which is still stored and
	// shows again when the run ends.
	_txtUnits->setText(L">\x01" + (_production->getInfiniteAmount() ? std::wstring(L"\u221E") : std::to_wstring(_production->getAmountTotal())));
}

void ManufactureInfoState::addEngineers(int n)
{
	if (_production == nullptr)
		return;
	const int free = _base->getEngineers(), space = _base->getFreeWorkshops();
	if (n < 1 || free <= 0 || space <= 0)
		return;
	// Each engineer takes one place in the workshops, so the smallest of the three counts decides.
	// Asking for 10 with 7 free engineers and 4 free places moves 4 and leaves 3 free.
	const int k = std::min({n, free, space});
	_production->setAssignedEngineers(clampToInt(int64_t(_production->getAssignedEngineers()) + k));
	// The free engineers fall by exactly what the production gained; changing one side alone would
	// create or lose staff.
	_base->setEngineers(free - k);
	refreshFigures();
}

void ManufactureInfoState::removeEngineers(int n)
{
	if (_production == nullptr)
		return;
	const int assigned = _production->getAssignedEngineers();
	if (n < 1 || assigned <= 0)
		return;
	// Limited to those assigned, so asking for 10 back from 6 returns 6 and leaves none.
	const int k = std::min(n, assigned);
	_production->setAssignedEngineers(assigned - k);
	_base->setEngineers(clampToInt(int64_t(_base->getEngineers()) + k));
	refreshFigures();
}

void ManufactureInfoState::addUnits(int n)
{
	if (_production == nullptr || n < 1)
		return;
	const int64_t hangarsFree = int64_t(_base->getAvailableHangars()) - _base->getUsedHangars();
	// Hangars used beyond the capacity refuse as full ones do, rather than lowering the order.
	if (isCraft() && hangarsFree <= 0)
	{
		// The repeat has to stop before the message opens, or a button still held could ask again
		// and stack up further messages.
		getButtonTimer(_unitsMoreButton)->stop();
		game->pushState(new ErrorMessageState(game->getLanguage()->lookup("STR_NO_FREE_HANGARS_FOR_CRAFT_PRODUCTION"), _palette,
			TEXT_COLOR, "BACK17.SCR", BACKGROUND_BLOCK));
		return;
	}
	// The room left below the largest int limits the step. A craft is limited by hangars as well:
	// a step of 10 with 2 hangars free adds 2.
	int64_t k = std::min<int64_t>(n, int64_t(INT_MAX) - _production->getAmountTotal());
	if (isCraft())
		k = std::min(k, hangarsFree);
	if (k < 1)
		return;
	_production->setAmountTotal(clampToInt(int64_t(_production->getAmountTotal()) + k));
	refreshFigures();
}

void ManufactureInfoState::removeUnits(int n)
{
	if (_production == nullptr || n < 1)
		return;
	// An order already at or below its least (an endless run that went past it) stays.
	const int64_t k = std::min<int64_t>(n, int64_t(_production->getAmountTotal()) - leastAmount());
	// With 8 ordered, 3 finished and a step of 10, the least is 4, so 4 units come off. When
	// nothing can come off, the figures are not redrawn here either.
	if (k < 1)
		return;
	_production->setAmountTotal(clampToInt(int64_t(_production->getAmountTotal()) - k));
	refreshFigures();
}

void ManufactureInfoState::onUnitsMoreClick(InputEvent *action)
{
	if (_production == nullptr)
		return;
	const Uint8 button = action->getDetails()->button.button;
	// A right click turns on the endless run and leaves the stored total as it is. A left click
	// during an endless run does nothing.
	if (button == SDL_BUTTON_RIGHT && !_production->getInfiniteAmount())
	{
		_production->setInfiniteAmount(true);
		refreshFigures();
	}
	if (button == SDL_BUTTON_LEFT && !_production->getInfiniteAmount())
		addUnits(1);
}

void ManufactureInfoState::onUnitsLessClick(InputEvent *action)
{
	if (_production == nullptr)
		return;
	const Uint8 button = action->getDetails()->button.button;
	if (button == SDL_BUTTON_RIGHT)
	{
		// A right click ends the endless run and cuts the order straight to its least, so with 5
		// finished it becomes 6.
		_production->setInfiniteAmount(false);
		_production->setAmountTotal(leastAmount());
		refreshFigures();
	}
	if (button == SDL_BUTTON_LEFT)
	{
		_production->setInfiniteAmount(false);
		// An endless run may have finished more units than were ordered. With 5 finished and a
		// total of 3, the total first rises to 6, and the step below then finds nothing to take.
		// With a total of 10 it simply becomes 9.
		if (_production->getAmountTotal() < leastAmount())
		{
			_production->setAmountTotal(leastAmount());
			refreshFigures();
		}
		removeUnits(1);
		// Back from endless with nothing to take away, the count still has to show.
		refreshFigures();
	}
}

void ManufactureInfoState::close()
{
	game->popState();
	// A new production was opened from the requirements screen, which must still lie directly
	// below for the second pop to remove the right one. The member is read after the first pop, so
	// this object has to survive that call.
	if (_newRule != nullptr)
		game->popState();
}

void ManufactureInfoState::confirm()
{
	if (_production == nullptr)
		return;
	Campaign *campaign = game->getCampaign();
	// A running production is not charged when its pop-up is confirmed again, and without a
	// campaign there are no funds to charge.
	if (_newRule != nullptr && campaign != nullptr)
		_production->chargeNextUnit(_base, campaign);
	_production->setSellItems(_btnSell->getPressed());
	close();
}

void ManufactureInfoState::stopProduction()
{
	if (_production == nullptr)
		return;
	// The base must let go of the pointer before the object is deleted, or it would be left
	// holding a dead one. Deleting here means that a production on the base's list is owned
	// through that list, not by this pop-up.
	_base->removeProduction(_production);
	delete _production;
	// Later calls see null and return early, so a second click or a late repeat cannot reach the
	// deleted production.
	_production = nullptr;
	// A new production stopped here has cost nothing, since payment happens only on confirmation;
	// the requirements screen closes with it.
	close();
}

void ManufactureInfoState::onOk(InputEvent *)
{
	confirm();
}

void ManufactureInfoState::onStop(InputEvent *)
{
	stopProduction();
}

}
