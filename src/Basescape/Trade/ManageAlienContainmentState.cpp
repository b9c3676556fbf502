/*
 * Lets the player mark live aliens at a base for removal and applies the marks only on
 * confirmation. The constructor lists the alien items in stock, and from then on a list row, its
 * type and its mark share one index. Arrow and wheel input changes the current row's mark and the
 * running total, after which the figures and the visibility of both buttons are worked out again.
 * Until confirmation the stock stays untouched, so the displayed figures are the base's own
 * numbers corrected by the marks. Confirming takes the aliens out, pays for them or stores
 * corpses, and can lead on to the sell screen if the stores are then too full.
 */
#include "ManageAlienContainmentState.h"
#include "Engine/ClampToInt.h"
#include <algorithm>
#include <climits>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/ItemStock.h"
#include "Campaign/ResearchJob.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "Rules/RuleResearch.h"
#include "Rules/RuleUnit.h"
#include "Rules/Ruleset.h"
#include "SellState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

}

ManageAlienContainmentState::ManageAlienContainmentState(Base *base, int origin)
	: QuantityControls(true), _base(base), _origin(origin), _totalMarked(0), _researchCount(0), _overcrowded(false)
{
	const bool battle = origin == SellState::ORIGIN_BATTLE;
	_color = battle ? 239 : 218;
	_color2 = battle ? 138 : 208;
	const Uint8 titleColor = battle ? 133 : 218;
	const Ruleset *rules = game->getRuleset();
	const Language *language = game->getLanguage();

	if (Options::storageLimitsEnforced)
	{
		// Counts projects that need an item and are named after a unit, which is how a project on
		// a live alien is recognised here. With store limits off the count stays 0, so nothing is
		// later subtracted from the used figure.
		for (const ResearchJob *project : *_base->getResearch())
			if (project->getRules()->needItem() && rules->getUnit(project->getRules()->getName()) != nullptr)
				++_researchCount;
	}
	// Decided once, before any mark, and kept while the screen is open: marking enough aliens
	// later does not bring Cancel back. Exactly full cells, such as 10 used of 10, do not count as
	// overcrowded.
	_overcrowded = Options::storageLimitsEnforced && _base->getAvailableContainment() < _base->getUsedContainment();

	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	// When overcrowded the remove button is the only way out, so it takes the width of both
	// buttons.
	_btnOk = _overcrowded ? new TextButton(288, 16, 16, 176) : new TextButton(148, 16, 8, 176);
	_btnCancel = new TextButton(148, 16, 164, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtAvailable = new Text(190, 9, 10, 24);
	_txtUsed = new Text(110, 9, 136, 24);
	_txtItem = new Text(120, 9, 10, 41);
	_txtLiveAliens = new Text(54, 18, 136, 32);
	_txtDeadAliens = new Text(54, 18, 220, 32);
	_lstAliens = new TextList(280, 112, 8, 53);

	setPalette(battle ? "PAL_GEOSCAPE" : "PAL_BASESCAPE", battle ? 0 : 1);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtAvailable);
	add(_txtUsed);
	add(_txtItem);
	add(_txtLiveAliens);
	add(_txtDeadAliens);
	add(_lstAliens);
	centerAllSurfaces();

	_window->setColor(_color);
	_window->setBackground(game->getResourcePack()->getSurface(battle ? "BACK01.SCR" : "BACK05.SCR"));

	_btnOk->setColor(_color);
	_btnOk->setText(language->lookup("STR_REMOVE_SELECTED"));
	_btnOk->setClickHandler(InputHandler(&ManageAlienContainmentState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ManageAlienContainmentState::onOkClick), Options::keyOk);

	_btnCancel->setColor(_color);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&ManageAlienContainmentState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&ManageAlienContainmentState::onCancelClick), Options::keyCancel);
	if (_overcrowded)
	{
		_btnOk->setVisible(false);
		_btnCancel->setVisible(false);
	}

	_txtTitle->setColor(titleColor);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_MANAGE_CONTAINMENT"));

	for (Text *figure : {_txtAvailable, _txtUsed})
	{
		figure->setColor(_color);
		figure->setSecondaryColor(_color2);
	}

	_txtItem->setColor(_color);
	_txtItem->setText(language->lookup("STR_ALIEN"));
	for (const auto &heading : {std::make_pair(_txtLiveAliens, "STR_LIVE_ALIENS"), std::make_pair(_txtDeadAliens, "STR_DEAD_ALIENS")})
	{
		heading.first->setColor(_color);
		heading.first->setWordWrap(true);
		heading.first->setVerticalAlign(2);
		heading.first->setText(language->lookup(heading.second));
	}

	_lstAliens->setColor(_color2);
	_lstAliens->setArrowColor(_color);
	_lstAliens->setArrowColumn(184, ARROW_HORIZONTAL);
	_lstAliens->setColumns(3, 150, 84, 46);
	_lstAliens->setSelectable(true);
	_lstAliens->setBackground(_window);
	_lstAliens->setLeftMargin(2);
	// The left arrow removes fewer, the right one (and the wheel up) more.
	setQuantityList(_lstAliens, [this](Arrow arrow, int steps) {
		if (arrow == Arrow::Second)
			increase(steps);
		else
			decrease(steps);
	}, true, true);

	// Going through the rule set's list gives the rows its item order. The null test on the item
	// rule also matters later, because confirmation reads the sell price of a listed type without
	// testing again.
	for (const std::string &type : rules->getItemsList())
	{
		const int held = _base->getItems()->getItem(type);
		const RuleItem *item = rules->getItem(type);
		if (held <= 0 || item == nullptr || !item->isAlien())
			continue;
		// The type and its row are added together; anything that adds, skips or sorts rows must do
		// the same to both, or marks would land on the wrong alien.
		_aliens.push_back(type);
		_lstAliens->addRow(3, std::wstring(language->lookup(type)), std::to_wstring(held), std::wstring(L"0"));
	}
	// The marks must have their full size before the first refresh, which indexes them if the list
	// already has a current row.
	_marked.assign(_aliens.size(), 0);
	updateStrings();
}

ManageAlienContainmentState::~ManageAlienContainmentState() = default;

std::string ManageAlienContainmentState::getAlienType(int row) const
{
	return row >= 0 && size_t(row) < _aliens.size() ? _aliens[size_t(row)] : std::string();
}

int ManageAlienContainmentState::heldOf(int row) const
{
	// Has no range check of its own, so callers must pass a valid row. The stock is read afresh on
	// each call and still includes marked aliens.
	return _base->getItems()->getItem(_aliens[size_t(row)]);
}

int ManageAlienContainmentState::getAvailableFigure() const
{
	// Marked aliens count as already gone. With 10 cells, 13 used and 2 marked this gives -1; a
	// third mark brings it to 0. The sum is made in 64 bits and then clamped, so extreme values
	// cannot wrap round.
	return clampToInt(int64_t(_base->getAvailableContainment()) - _base->getUsedContainment() + _totalMarked);
}

int ManageAlienContainmentState::getUsedFigure() const
{
	// Aliens under research are left out of the figure shown, although they still weigh on the
	// available one. With 13 used, 1 project and 2 marked it shows 10.
	return clampToInt(int64_t(_base->getUsedContainment()) - _researchCount - _totalMarked);
}

bool ManageAlienContainmentState::removeAllowed() const
{
	if (!Options::storageLimitsEnforced || getAvailableFigure() >= 0)
		return true;
	// When the excess lies beyond the listed aliens (on its way, under research, or the cells
	// lost), no marking brings the figure to 0; the player must still be able to leave.
	int64_t listed = 0;
	// Adds up what would be freed if every listed alien went. With 10 cells and 20 used, 8 listed
	// aliens leave -2 even then, so leaving is allowed at once. With 13 used the same 8 would
	// leave 5, so the player must first mark 3.
	for (size_t row = 0; row < _aliens.size(); ++row)
		listed += heldOf(int(row));
	return _totalMarked >= listed || int64_t(_base->getAvailableContainment()) - _base->getUsedContainment() + listed < 0;
}

void ManageAlienContainmentState::increase(int n)
{
	const int row = getCurrentRow();
	if (row < 0 || size_t(row) >= _aliens.size())
		return;
	// Only aliens not yet marked can be added: with 5 held, 3 marked and a step of 10, just 2 more
	// are marked. This keeps each mark between 0 and the number held.
	const int left = heldOf(row) - _marked[size_t(row)];
	if (n < 1 || left < 1)
		return;
	const int m = std::min(n, left);
	_marked[size_t(row)] += m;
	// The total must change by the same amount as the row's mark, since both figures and the
	// permission to leave rely on it rather than adding up the rows.
	_totalMarked += m;
	updateStrings();
}

void ManageAlienContainmentState::decrease(int n)
{
	const int row = getCurrentRow();
	if (row < 0 || size_t(row) >= _aliens.size())
		return;
	if (n < 1 || _marked[size_t(row)] < 1)
		return;
	// Limited by the row's own mark, so a large step stops at 0 and cannot eat into the marks of
	// other rows through the total.
	const int m = std::min(n, _marked[size_t(row)]);
	_marked[size_t(row)] -= m;
	_totalMarked -= m;
	updateStrings();
}

void ManageAlienContainmentState::updateStrings()
{
	const Language *language = game->getLanguage();
	const int row = getCurrentRow();
	// Without a valid current row only the figures and buttons are refreshed. No other row needs
	// redrawing, because a mark changes only on the current one.
	if (row >= 0 && size_t(row) < _aliens.size())
	{
		const unsigned r = unsigned(row);
		const int stay = heldOf(row) - _marked[r];
		_lstAliens->setCellText(r, 1, std::to_wstring(stay));
		_lstAliens->setCellText(r, 2, std::to_wstring(_marked[r]));
		// A row with no alien left to stay switches to the primary colour, and back again once a
		// mark is taken off.
		_lstAliens->setRowColor(r, stay == 0 ? _color : _color2);
	}
	_txtAvailable->setText(language->lookup("STR_SPACE_AVAILABLE").withArg(std::to_wstring(getAvailableFigure())));
	_txtUsed->setText(language->lookup("STR_SPACE_USED").withArg(std::to_wstring(getUsedFigure())));

	// Permission is worked out after every change, so the remove button can appear or vanish while
	// the player is marking.
	const bool cancel = !_overcrowded, remove = removeAllowed();
	if (!cancel && _btnCancel->getVisible())
		_btnCancel->releaseButtons(this);
	_btnCancel->setVisible(cancel);
	// The release comes before hiding and only if the button was showing, so a button does not
	// disappear while still held down.
	if (!remove && _btnOk->getVisible())
		_btnOk->releaseButtons(this);
	_btnOk->setVisible(remove);
}

std::string ManageAlienContainmentState::corpseOf(const std::string &type) const
{
	const Ruleset *rules = game->getRuleset();
	const RuleUnit *unit = rules->getUnit(type);
	// The corpse is found in steps, from the alien type to its unit rule, to that unit's armour,
	// to the armour's corpse item. A missing unit or armour ends the search with a warning.
	const RuleArmor *armour = unit != nullptr ? rules->getArmor(unit->getArmor()) : nullptr;
	if (armour == nullptr)
	{
		Log(LOG_WARNING) << "Live alien " << type << " has no unit or armour rule: it leaves no corpse";
		return std::string();
	}
	const std::string corpse = armour->getCorpseGeo();
	if (!corpse.empty() && rules->getItem(corpse) == nullptr)
	{
		Log(LOG_WARNING) << "Live alien " << type << " leaves the corpse " << corpse << ", which no item rule has";
		return std::string();
	}
	// May be empty without a warning, when the armour names no corpse; the caller then adds
	// nothing to the stores.
	return corpse;
}

void ManageAlienContainmentState::onOkClick(InputEvent *)
{
	const Ruleset *rules = game->getRuleset();
	Campaign *campaign = game->getCampaign();
	for (size_t row = 0; row < _aliens.size(); ++row)
	{
		const int quantity = _marked[row];
		if (quantity <= 0)
			continue;
		const std::string &type = _aliens[row];
		// The alien leaves the stock before its corpse is looked up, so a type without a corpse is
		// still removed.
		_base->getItems()->removeItem(type, quantity);
		if (Options::canSellLiveAliens)
		{
			// The price is widened before multiplying, so a large batch cannot overflow an int.
			// Without a campaign the aliens go but no money is booked.
			if (campaign != nullptr)
				campaign->changeFunds(int64_t(rules->getItem(type)->getSellCost()) * quantity);
		}
		else
		{
			const std::string corpse = corpseOf(type);
			if (!corpse.empty())
				_base->getItems()->addItem(corpse, quantity);
		}
	}
	// Closing comes before the pushes, so the sell screen takes this one's place. Members are
	// still read below, so this object has to outlive the call.
	game->popState();

	if (Options::storageLimitsEnforced && _base->storesOverfull())
	{
		const bool battle = _origin == SellState::ORIGIN_BATTLE;
		game->pushState(new SellState(_base, _origin));
		// Pushed last and therefore on top: the player reads the message first and finds the sell
		// screen beneath it. Corpses just added can be what overfills the stores.
		game->pushState(new ErrorMessageState(
			game->getLanguage()->lookup("STR_STORAGE_EXCEEDED").withArg(_base->getName(game->getLanguage())), _palette,
			battle ? 133 : 241, battle ? "BACK01.SCR" : "BACK13.SCR", battle ? 0 : 6));
	}
}

void ManageAlienContainmentState::onCancelClick(InputEvent *)
{
	game->popState();
}

}
