/*
 * Keeps the saves read from the user folder, the order in Options::saveOrder and the rows of the
 * list widget in step. init reads the folder into _saves, sortList orders them, and updateList
 * appends a row per save; as it is virtual, a derived list can put a row of its own first.
 * saveAtRow leads back from a row to its save and is right only while rows and _saves share one
 * order. updateList does not clear the widget, so its callers must do that before sorting.
 */
#include "ListGamesState.h"
#include <cstdint>
#include <ctime>
#include "Campaign/Campaign.h"
#include "DeleteGameState.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "OriginStyle.h"
#include "Resources/ResourcePack.h"
#include "SaveList.h"
#include "Widgets/ArrowButton.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

// Leaves the title text and the centring to the derived constructors, which may still add widgets
// that centring here would miss. The rows wait for init, since a virtual call from this
// constructor would not reach a derived updateList.
ListGamesState::ListGamesState(ScreenOrigin origin, unsigned firstSaveRow, bool listReserved)
	: State(false), _origin(origin), _firstSaveRow(firstSaveRow), _listReserved(listReserved)
{
	_btnCancel = new TextButton(80, 16, 120, 172);
	_window = new Window(this, 320, 200, 0, 0, POPUP_BOTH);
	_txtTitle = new Text(310, 17, 5, 7);
	_txtName = new Text(150, 9, 16, 32);
	_txtDate = new Text(110, 9, 204, 32);
	_txtDelete = new Text(310, 9, 5, 23);
	_txtDetails = new Text(288, 16, 16, 156);
	_lstSaves = new TextList(288, 112, 8, 42);
	_sortName = new ArrowButton(ARROW_NONE, 11, 8, 16, 32);
	_sortDate = new ArrowButton(ARROW_NONE, 11, 8, 204, 32);

	OriginStyle::setPalette(*this, _origin, 6);

	add(_window);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtDelete);
	add(_txtName);
	add(_txtDate);
	add(_lstSaves);
	add(_txtDetails);
	add(_sortName);
	add(_sortDate);

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(133);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnCancel->setColor(133);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&ListGamesState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&ListGamesState::onCancelClick), Options::keyCancel);

	_txtTitle->setColor(239);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);

	_txtDelete->setColor(239);
	_txtDelete->setAlign(1);
	_txtDelete->setText(language->lookup("STR_RIGHT_CLICK_TO_DELETE"));

	_txtName->setColor(239);
	_txtName->setText(language->lookup("STR_NAME"));

	_txtDate->setColor(239);
	_txtDate->setText(language->lookup("STR_DATE"));

	_lstSaves->setColor(138);
	_lstSaves->setArrowColor(133);
	_lstSaves->setColumns(3, 188, 60, 40);
	_lstSaves->setLeftMargin(8);
	_lstSaves->setSelectable(true);
	_lstSaves->setBackground(_window);
	_lstSaves->setOverHandler(InputHandler(&ListGamesState::onListOver));
	_lstSaves->setLeaveHandler(InputHandler(&ListGamesState::onListLeave));
	// onRowPress tells the buttons apart itself: the right one here, the left one in the derived
	// lists.
	_lstSaves->setPressHandler(InputHandler(&ListGamesState::onRowPress), 0);

	_txtDetails->setColor(239);
	_txtDetails->setSecondaryColor(138);
	_txtDetails->setWordWrap(true);
	showDetails(std::wstring());

	_sortName->setColor(239);
	// Must follow setText, because the offset depends on the translated heading: a text 30 wide
	// puts the arrow at 16 + 30 + 5 = 51.
	_sortName->setX(_sortName->getX() + _txtName->getTextWidth() + 5);
	_sortName->setClickHandler(InputHandler(&ListGamesState::onSortNameClick), SDL_BUTTON_LEFT);

	_sortDate->setColor(239);
	_sortDate->setX(_sortDate->getX() + _txtDate->getTextWidth() + 5);
	_sortDate->setClickHandler(InputHandler(&ListGamesState::onSortDateClick), SDL_BUTTON_LEFT);

	updateArrows();
}

ListGamesState::~ListGamesState() = default;

void ListGamesState::init()
{
	State::init();
	if (_origin == ScreenOrigin::Battle)
		applyBattlescapeTheme();
	try
	{
		SaveList::removeStaleTemporaries(Options::getUserFolder(), int64_t(std::time(nullptr)));
		// Reading comes before clearing: if getList throws, the old _saves and the old rows are
		// both still there and still match.
		_saves = Campaign::getList(game->getLanguage(), _listReserved);
		_lstSaves->clearList();
		sortList();
	}
	catch (const Exception &e)
	{
		// The list keeps what it showed; the folder may be readable again next time.
		Log(LOG_ERROR) << e.what();
	}
}

void ListGamesState::sortList()
{
	SaveList::sort(_saves, Options::saveOrder);
	updateList();
}

void ListGamesState::updateList()
{
	// Counts on from the rows already present: the first save gets row 1 when a new-slot row was
	// added before, otherwise row 0.
	unsigned row = _lstSaves->getRows();
	for (const SaveListEntry &save : _saves)
	{
		_lstSaves->addRow(3, save.displayName, save.date, save.time);
		if (save.reserved && _origin != ScreenOrigin::Battle)
			_lstSaves->setRowColor(row, 133);
		++row;
	}
}

const SaveListEntry *ListGamesState::saveAtRow(unsigned row) const
{
	// The lower bound is tested first because the unsigned subtraction would wrap. With
	// _firstSaveRow 1 and three saves, row 0 gives none, rows 1 to 3 give saves 0 to 2, and row 4
	// gives 4 - 1 = 3, which is past the end.
	if (row < _firstSaveRow || row - _firstSaveRow >= _saves.size())
		return nullptr;
	// Points into _saves, so it must not be kept over the next init, which replaces the vector.
	return &_saves[row - _firstSaveRow];
}

void ListGamesState::onRowPress(InputEvent *action)
{
	if (action->getDetails()->button.button != SDL_BUTTON_RIGHT)
		return;
	if (const SaveListEntry *save = saveAtRow(_lstSaves->getSelectedRow()))
		game->pushState(new DeleteGameState(_origin, save->fileName));
}

void ListGamesState::updateArrows()
{
	// Both are blanked first, so that only the column sorted by shows an arrow; a value outside 0
	// to 3 leaves both blank.
	_sortName->setShape(ARROW_NONE);
	_sortDate->setShape(ARROW_NONE);
	switch (Options::saveOrder)
	{
	case 0:
		_sortName->setShape(ARROW_SMALL_UP);
		break;
	case 1:
		_sortName->setShape(ARROW_SMALL_DOWN);
		break;
	case 2:
		_sortDate->setShape(ARROW_SMALL_UP);
		break;
	case 3:
		_sortDate->setShape(ARROW_SMALL_DOWN);
		break;
	default:
		break;
	}
}

void ListGamesState::onSortNameClick(InputEvent *)
{
	// The save list turns sorting off once a name is being edited, as the rows would move away
	// under the field.
	if (!_sortable)
		return;
	// Only 0 turns into 1; coming from a date order (2 or 3), the first click gives 0.
	Options::saveOrder = Options::saveOrder == 0 ? 1 : 0;
	updateArrows();
	_lstSaves->clearList();
	sortList();
}

void ListGamesState::onSortDateClick(InputEvent *)
{
	if (!_sortable)
		return;
	// The same toggle for dates: 2 becomes 3, while 3, 0 and 1 become 2.
	Options::saveOrder = Options::saveOrder == 2 ? 3 : 2;
	updateArrows();
	_lstSaves->clearList();
	sortList();
}

void ListGamesState::showDetails(const std::wstring &details)
{
	_txtDetails->setText(game->getLanguage()->lookup("STR_DETAILS").withArg(details));
}

void ListGamesState::onListOver(InputEvent *)
{
	const SaveListEntry *save = saveAtRow(_lstSaves->getSelectedRow());
	showDetails(save != nullptr ? save->details : std::wstring());
}

void ListGamesState::onListLeave(InputEvent *)
{
	showDetails(std::wstring());
}

void ListGamesState::onCancelClick(InputEvent *)
{
	game->popState();
}

}
