/*
 * Shows a base's soldiers as a list and changes two things through it: which craft a soldier is
 * on, and the order of the base's own soldier vector. A row number is also an index into that
 * vector, because init adds one row per soldier in order. Clicks patch the one row they touch,
 * while moves reorder the vector and end in init, which rebuilds the rows. The craft is held as an
 * index and looked up through getCraft, which may give none. The arrow and wheel handlers check
 * their input and hand over to moveSoldierUp or moveSoldierDown.
 */
#include "CraftSoldiersState.h"
#include <algorithm>
#include <cmath>
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/Soldier.h"
#include "Engine/ClampToInt.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "SoldierInfoState.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 246, BUTTON_COLOR = 218, FIGURE_COLOR = 208;
const int BACKGROUND_BLOCK = 2;
const size_t NAME_LIMIT = 19;
const int ARROW_COLUMN = 192;

Uint8 buttonOf(const InputEvent *action)
{
	return action->getDetails()->button.button;
}

}

// The null test has to come first: with no craft shown, a soldier on no craft would otherwise
// compare equal to it, null to null, and take the colour of ON_THIS_CRAFT.
Uint8 CraftSoldiersState::rowColor(const Soldier *soldier, const Craft *craft)
{
	if (soldier->getCraft() == nullptr)
		return ON_NO_CRAFT;
	return soldier->getCraft() == craft ? ON_THIS_CRAFT : ON_OTHER_CRAFT;
}

// Sets up the widgets and the fixed texts only; the rows and the space figures come from init. The
// title is composed here once, with an empty name when the base has no craft at the index.
CraftSoldiersState::CraftSoldiersState(Base *base, size_t craft) : State(true), _base(base), _craftIndex(craft)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(288, 16, 16, 176);
	_txtTitle = new Text(300, 17, 16, 7);
	_txtName = new Text(114, 9, 16, 32);
	// A name with its stat string takes up to 20 characters: the name column takes room from
	// the rank's, whose words end well before the arrows, and the rank's heading moves with it.
	_txtRank = new Text(80, 9, 142, 32);
	_txtCraft = new Text(84, 9, 224, 32);
	_txtAvailable = new Text(110, 9, 16, 24);
	_txtUsed = new Text(110, 9, 122, 24);
	_lstSoldiers = new TextList(288, 128, 8, 40);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtName);
	add(_txtRank);
	add(_txtCraft);
	add(_txtAvailable);
	add(_txtUsed);
	add(_lstSoldiers);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK02.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CraftSoldiersState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftSoldiersState::onOk), Options::keyCancel);

	const Craft *shown = getCraft();
	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setText(language->lookup("STR_SELECT_SQUAD_FOR_CRAFT").withArg(shown != nullptr ? shown->getName(language) : std::wstring()));

	const std::pair<Text *, const char *> headings[] = {{_txtName, "STR_NAME_UC"}, {_txtRank, "STR_RANK"}, {_txtCraft, "STR_CRAFT"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(COLOR);
		heading.first->setText(language->lookup(heading.second));
	}
	for (Text *figure : {_txtAvailable, _txtUsed})
	{
		figure->setColor(COLOR);
		figure->setSecondaryColor(FIGURE_COLOR);
	}

	_lstSoldiers->setColor(BUTTON_COLOR);
	_lstSoldiers->setArrowColor(COLOR);
	_lstSoldiers->setArrowColumn(ARROW_COLUMN, ARROW_VERTICAL);
	// Each column starts under its heading: the list's x of 8 plus the margin of 8 gives 16 for
	// the name, 16 + 126 = 142 the rank and 142 + 82 = 224 the craft. A changed width needs the
	// headings to its right moved as well.
	_lstSoldiers->setColumns(3, 126, 82, 72);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setLeftMargin(8);
	// The handler tells left from right itself, so it is not tied to one button as the OK button's
	// is.
	_lstSoldiers->setClickHandler(InputHandler(&CraftSoldiersState::onSoldierClick), 0);
	_lstSoldiers->setLeftArrowClickHandler(InputHandler(&CraftSoldiersState::onArrowUp));
	_lstSoldiers->setRightArrowClickHandler(InputHandler(&CraftSoldiersState::onArrowDown));
	_lstSoldiers->setPressHandler(InputHandler(&CraftSoldiersState::onListPress), 0);
}

CraftSoldiersState::~CraftSoldiersState() = default;

Craft *CraftSoldiersState::getCraft() const
{
	return _base->getCraftAt(_craftIndex);
}

void CraftSoldiersState::init()
{
	State::init();
	// Clearing goes back to the top; a reordering must leave the moved soldier where it is.
	const unsigned scroll = _lstSoldiers->getScroll();
	_lstSoldiers->clearList();
	const Craft *craft = getCraft();
	const Language *language = game->getLanguage();
	unsigned row = 0;
	for (const Soldier *soldier : *_base->getSoldiers())
	{
		_lstSoldiers->addRow(3, soldier->getDisplayName(true, NAME_LIMIT), std::wstring(language->lookup(soldier->getRankWord())),
			soldier->getAssignmentText(language));
		_lstSoldiers->setRowColor(row++, rowColor(soldier, craft));
	}
	// With no soldiers there is no row to scroll to.
	if (row > 0)
		_lstSoldiers->scrollTo(scroll);
	_lstSoldiers->draw();
	showSpace();
}

// Needed after every change of assignment. The subtraction is done in 64 bits and then clamped, so
// that it cannot overflow an int. A craft for 14 with 10 places used shows 4 and 10; with no craft
// both figures are 0.
void CraftSoldiersState::showSpace()
{
	const Craft *craft = getCraft();
	const int used = craft != nullptr ? craft->getSpaceUsed() : 0;
	const int room = craft != nullptr ? craft->getRules()->getSoldiers() : 0;
	const Language *language = game->getLanguage();
	_txtAvailable->setText(language->lookup("STR_SPACE_AVAILABLE").withArg(clampToInt(int64_t(room) - used)));
	_txtUsed->setText(language->lookup("STR_SPACE_USED").withArg(used));
}

void CraftSoldiersState::onOk(InputEvent *)
{
	game->popState();
}

// A soldier on this craft is taken off without further tests. One on no craft, or on another that
// is not out, is put on this one if a place is free and he has no wound to recover from, so he can
// pass straight from craft to craft. A refused left click changes no assignment but still runs the
// recolouring and showSpace at the end.
void CraftSoldiersState::onSoldierClick(InputEvent *action)
{
	// The arrows answer for their own column.
	const double x = action->getAbsoluteMouseX();
	if (x >= _lstSoldiers->getArrowsLeftEdge() && x < _lstSoldiers->getArrowsRightEdge())
		return;
	const unsigned row = _lstSoldiers->getSelectedRow();
	std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	Craft *craft = getCraft();
	// Guards both the index into the vector and the craft used below; without a craft even a right
	// click does nothing.
	if (row >= soldiers.size() || craft == nullptr)
		return;
	Soldier *soldier = soldiers[row];
	const Uint8 button = buttonOf(action);
	if (button == SDL_BUTTON_RIGHT)
	{
		game->pushState(new SoldierInfoState(_base, row));
		return;
	}
	if (button != SDL_BUTTON_LEFT)
		return;
	const Language *language = game->getLanguage();
	// Tested before the status, so the refusal for a craft that is out concerns only other crafts.
	if (soldier->getCraft() == craft)
	{
		soldier->setCraft(nullptr);
		_lstSoldiers->setCellText(row, 2, language->lookup("STR_NONE_UC"));
	}
	else if (soldier->getCraft() != nullptr && soldier->getCraft()->getStatus() == Craft::OUT)
	{
		// Not while it is away.
	}
	else if (int64_t(craft->getRules()->getSoldiers()) - craft->getSpaceUsed() > 0 && soldier->getWoundRecovery() == 0)
	{
		soldier->setCraft(craft);
		_lstSoldiers->setCellText(row, 2, craft->getName(language));
	}
	_lstSoldiers->setRowColor(row, rowColor(soldier, craft));
	showSpace();
}

// Finds the row by identity, comparing the sender's pointer with the arrow of one row after
// another. A sender that is none of them yields the row count, which the bounds tests of both
// arrow handlers reject.
unsigned CraftSoldiersState::arrowRow(const InputEvent *action, bool up) const
{
	unsigned row = 0;
	const unsigned rows = _lstSoldiers->getRows();
	const auto *sender = action->getSender();
	while (row < rows && static_cast<const InteractiveSurface *>(up ? _lstSoldiers->getLeftArrow(row) : _lstSoldiers->getRightArrow(row)) != sender)
		++row;
	return row;
}

void CraftSoldiersState::onArrowUp(InputEvent *action)
{
	const unsigned row = arrowRow(action, true);
	const Uint8 button = buttonOf(action);
	if (row == 0 || row >= _lstSoldiers->getRows() || (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT))
		return;
	moveSoldierUp(row, button == SDL_BUTTON_RIGHT, action);
}

void CraftSoldiersState::onArrowDown(InputEvent *action)
{
	const unsigned row = arrowRow(action, false);
	const Uint8 button = buttonOf(action);
	if (row + 1 >= _lstSoldiers->getRows() || (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT))
		return;
	moveSoldierDown(row, button == SDL_BUTTON_RIGHT, action);
}

// The option serves only as a switch here: whatever its size, one wheel event moves the soldier
// one place.
void CraftSoldiersState::onListPress(InputEvent *action)
{
	const Uint8 button = buttonOf(action);
	if ((button != SDL_BUTTON_WHEELUP && button != SDL_BUTTON_WHEELDOWN) || Options::changeValueByMouseWheel == 0)
		return;
	const unsigned row = _lstSoldiers->getSelectedRow();
	const unsigned rows = _lstSoldiers->getRows();
	const double x = action->getAbsoluteMouseX();
	if (row >= rows || x < _lstSoldiers->getArrowsLeftEdge() || x > _lstSoldiers->getArrowsRightEdge())
		return;
	if (button == SDL_BUTTON_WHEELUP && row > 0)
		moveSoldierUp(row, false, action);
	else if (button == SDL_BUTTON_WHEELDOWN && row + 1 < rows)
		moveSoldierDown(row, false, action);
}

// Without an event, or with a negative mouse x, the pointer is left alone, which lets the move
// methods be called with no event at all.
void CraftSoldiersState::warpPointer(const InputEvent *action, int rows)
{
	if (action == nullptr || action->getMouseX() < 0)
		return;
	// One row of the list as the display shows it, so that the pointer stays on the soldier.
	const int height = _lstSoldiers->getRowY(1) - _lstSoldiers->getRowY(0);
	// A row height of 8 at a vertical scale of 2.5 makes a step of 20. Going up one row from y 100
	// with a top band of 10 then ends at 100 + 10 - 20 = 90.
	const int step = static_cast<int>(std::trunc(height * action->getYScale()));
	const int x = action->getMouseX() + action->getLeftBlackBand();
	const int y = action->getMouseY() + action->getTopBlackBand() + rows * step;
	// A negative position cast to Uint16 would wrap round to a huge one, hence the floor of 0.
	SDL_WarpMouse(static_cast<Uint16>(std::max(0, x)), static_cast<Uint16>(std::max(0, y)));
}

void CraftSoldiersState::moveSoldierUp(unsigned row, bool toTop, const InputEvent *action)
{
	std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	if (row == 0 || row >= soldiers.size())
		return;
	// Erasing and inserting keeps the others in their order, which a swap would not: A B C D with
	// row 2 sent to the top becomes C A B D.
	if (toTop)
	{
		Soldier *soldier = soldiers[row];
		soldiers.erase(soldiers.begin() + row);
		soldiers.insert(soldiers.begin(), soldier);
	}
	else
	{
		std::swap(soldiers[row], soldiers[row - 1]);
		// Either the pointer or the list moves, not both. With the list scrolled to 5, row 5 moves
		// up to 4, just out of sight; scrolling to 4 shows the soldier as the first row again,
		// under the resting pointer.
		const unsigned first = _lstSoldiers->getScroll();
		if (row != first)
			warpPointer(action, -1);
		else if (first > 0)
			_lstSoldiers->scrollTo(first - 1);
	}
	// Comes last, since it keeps the scroll position set above and rebuilds the rows from the new
	// order.
	init();
}

void CraftSoldiersState::moveSoldierDown(unsigned row, bool toBottom, const InputEvent *action)
{
	std::vector<Soldier *> &soldiers = *_base->getSoldiers();
	// Adding 1 to the row, rather than taking 1 from the size, keeps the test right for an empty
	// vector, where the unsigned size would wrap.
	if (row + 1 >= soldiers.size())
		return;
	if (toBottom)
	{
		Soldier *soldier = soldiers[row];
		soldiers.erase(soldiers.begin() + row);
		soldiers.push_back(soldier);
	}
	else
	{
		std::swap(soldiers[row], soldiers[row + 1]);
		const unsigned first = _lstSoldiers->getScroll();
		// With 16 rows visible from row 0, last is 15. Row 15 moving down would leave the view, so
		// the list scrolls to 1 if more lines follow; from row 14 the pointer steps down instead.
		const unsigned last = first + _lstSoldiers->getVisibleRows() - 1;
		if (row != last)
			warpPointer(action, 1);
		else if (first + _lstSoldiers->getVisibleRows() < _lstSoldiers->getLines())
			_lstSoldiers->scrollTo(first + 1);
	}
	init();
}

}
