/*
 * Lists a base's soldiers and leads to the screens about them. The constructor builds the widgets
 * and settles once, in _psi, whether training is offered; init() then rebuilds the rows from the
 * base. Rows follow the base's list one to one, so onSoldierClick() can use the row number as the
 * soldier's index. The base is used throughout without a null check, so it must be a real one.
 */
#include "SoldiersState.h"
#include "Campaign/Base.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "SoldierInfoState.h"
#include "SoldierMemorialState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

// Starts with an empty function, which means no training button. It has to be set before a screen
// is constructed, since the layout is not worked out again.
SoldiersState::Openers SoldiersState::openers;

namespace
{

const Uint8 COLOR = 218, HEADING_COLOR = 241, FREE_COLOR = 246;
const int BACKGROUND_BLOCK = 2;
const size_t NAME_LIMIT = 20;

}

SoldiersState::SoldiersState(Base *base) : State(true), _base(base)
{
	// The option, a free laboratory count above 0 and a screen to open are all needed; if one is
	// missing, the two-button layout is used.
	_psi = Options::anytimePsiTraining && _base->getAvailablePsiLabs() > 0 && openers.psiTraining != nullptr;

	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	if (_psi)
	{
		// Three buttons of 96 with gaps of 8 run from 8 to 312; the two of 148 in the other branch
		// span the same width.
		_btnOk = new TextButton(96, 16, 216, 176);
		_btnPsi = new TextButton(96, 16, 112, 176);
		_btnMemorial = new TextButton(96, 16, 8, 176);
	}
	else
	{
		_btnOk = new TextButton(148, 16, 164, 176);
		// Made even when not offered, in the same place as OK, and hidden below, so the pointer is
		// valid in either layout.
		_btnPsi = new TextButton(148, 16, 164, 176);
		_btnMemorial = new TextButton(148, 16, 8, 176);
	}
	_txtTitle = new Text(310, 17, 5, 8);
	_txtName = new Text(114, 9, 16, 32);
	// A name with its stat string takes up to 21 characters: the name column takes room
	// from the rank's, and the rank's heading moves with it.
	_txtRank = new Text(80, 9, 142, 32);
	_txtCraft = new Text(82, 9, 222, 32);
	_lstSoldiers = new TextList(288, 128, 8, 40);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnPsi);
	add(_btnMemorial);
	add(_txtTitle);
	add(_txtName);
	add(_txtRank);
	add(_txtCraft);
	add(_lstSoldiers);
	centerAllSurfaces();

	const Language *language = game->getLanguage();

	_window->setColor(HEADING_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK02.SCR"));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&SoldiersState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&SoldiersState::onOk), Options::keyCancel);

	_btnPsi->setColor(COLOR);
	_btnPsi->setText(language->lookup("STR_PSIONIC_TRAINING"));
	_btnPsi->setClickHandler(InputHandler(&SoldiersState::onPsiTraining), SDL_BUTTON_LEFT);
	_btnPsi->setVisible(_psi);

	_btnMemorial->setColor(COLOR);
	_btnMemorial->setText(language->lookup("STR_MEMORIAL"));
	_btnMemorial->setClickHandler(InputHandler(&SoldiersState::onMemorial), SDL_BUTTON_LEFT);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SOLDIER_LIST"));

	_txtName->setColor(HEADING_COLOR);
	_txtName->setText(language->lookup("STR_NAME_UC"));
	_txtRank->setColor(HEADING_COLOR);
	_txtRank->setText(language->lookup("STR_RANK"));
	_txtCraft->setColor(HEADING_COLOR);
	_txtCraft->setText(language->lookup("STR_CRAFT"));

	_lstSoldiers->setColor(COLOR);
	_lstSoldiers->setArrowColor(HEADING_COLOR);
	// 126 + 80 + 74 is 280, and the margin of 8 makes up the list's 288. The headings at 142 and
	// 222 follow from these widths, counted from 16, so both must change together.
	_lstSoldiers->setColumns(3, 126, 80, 74);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setLeftMargin(8);
	_lstSoldiers->setClickHandler(InputHandler(&SoldiersState::onSoldierClick), SDL_BUTTON_LEFT);
}

SoldiersState::~SoldiersState() = default;

void SoldiersState::init()
{
	State::init();
	// Clearing goes back to the top; coming back from a soldier's details should not.
	const unsigned scroll = _lstSoldiers->getScroll();
	_lstSoldiers->clearList();

	const Language *language = game->getLanguage();
	unsigned row = 0;
	// No sorting or filtering may be added here alone, because a click takes the row number for
	// the position in this list.
	for (const Soldier *soldier : *_base->getSoldiers())
	{
		_lstSoldiers->addRow(3, soldier->getDisplayName(true, NAME_LIMIT), std::wstring(language->lookup(soldier->getRankWord())),
			soldier->getAssignmentText(language));
		// Colouring needs the row to exist already, so it follows addRow(), and the counter moves
		// on only afterwards.
		if (soldier->getCraft() == nullptr)
			_lstSoldiers->setRowColor(row, FREE_COLOR);
		++row;
	}
	// Position 3 with 10 rows is restored; position 12 with 10 rows left no longer exists, and the
	// list stays at the top.
	if (row > 0 && scroll < row)
		_lstSoldiers->scrollTo(scroll);
}

void SoldiersState::onOk(InputEvent *)
{
	game->popState();
}

void SoldiersState::onPsiTraining(InputEvent *)
{
	// The opener is static and may have changed since the constructor looked at it; calling an
	// empty std::function would throw.
	if (_psi && openers.psiTraining != nullptr)
		game->pushState(openers.psiTraining(_base));
}

void SoldiersState::onMemorial(InputEvent *)
{
	game->pushState(new SoldierMemorialState());
}

void SoldiersState::onSoldierClick(InputEvent *)
{
	const unsigned row = _lstSoldiers->getSelectedRow();
	// Checked against the base's list rather than the rows drawn, since that list is what the
	// number will index.
	if (row < _base->getSoldiers()->size())
		game->pushState(new SoldierInfoState(_base, row));
}

}
