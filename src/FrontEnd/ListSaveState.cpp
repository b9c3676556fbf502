/*
 * Lets the player pick a row, type a name over it and save under that name. A press gives the row
 * left before its text back, remembers the text and file of the new one and opens the field there;
 * Enter or the button then runs saveGame. _selectedRow is -1 until the first pick, 0 for the
 * new-slot row and i + 1 for _saves[i]. _pickedFile carries the choice over a new read of the
 * folder, when row numbers may change.
 */
#include "ListSaveState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "SaveGameState.h"
#include "SaveList.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ListSaveState::ListSaveState(ScreenOrigin origin) : ListGamesState(origin, 1, false)
{
	const bool ironman = game->getCampaign() != nullptr && game->getCampaign()->isIronman();
	_edtSave = new TextEdit(this, 168, 9, 0, 0);
	// With cancel hidden, this button fills the width of both: 60 + 200 = 260, which is also where
	// cancel ends otherwise, at 180 + 80.
	_btnSaveGame = new TextButton(ironman ? 200 : 80, 16, 60, 172);

	add(_edtSave);
	add(_btnSaveGame);

	_txtTitle->setText(game->getLanguage()->lookup("STR_SELECT_SAVE_POSITION"));
	// An ironman campaign's first save names it; there is no way around it.
	if (ironman)
		_btnCancel->setVisible(false);
	else
		_btnCancel->setX(180);

	_edtSave->setColor(138);
	_edtSave->setVisible(false);
	_edtSave->setKeyPressHandler(InputHandler(&ListSaveState::onNameKey), -1);

	_btnSaveGame->setColor(133);
	_btnSaveGame->setText(game->getLanguage()->lookup("STR_SAVE_GAME"));
	_btnSaveGame->setClickHandler(InputHandler(&ListSaveState::onSaveClick), SDL_BUTTON_LEFT);

	centerAllSurfaces();
}

ListSaveState::~ListSaveState() = default;

void ListSaveState::updateList()
{
	// Has to be added before the saves, which then start at row 1, the first save row given to the
	// base class.
	_lstSaves->addRow(1, game->getLanguage()->lookup("STR_NEW_SAVED_GAME_SLOT").text());
	if (_origin != ScreenOrigin::Battle)
		_lstSaves->setRowColor(0, 133);
	ListGamesState::updateList();
	if (_selectedRow == -1)
		return;
	// Read again while a row is edited (a save was deleted): the field follows the save
	// picked to its new row, or to the new-slot row when that save is gone.
	int row = 0;
	for (size_t i = 0; i < _saves.size() && !_pickedFile.empty(); ++i)
	{
		if (_saves[i].fileName == _pickedFile)
			row = static_cast<int>(i) + 1;
	}
	if (row == 0)
		_pickedFile.clear();
	_selectedRow = row;
	_previousRow = -1;
	// Taken before editRow blanks the cell. The field's own text is not touched, so what the
	// player has typed so far stays.
	_rowTextBeforeEdit = row == 0 ? std::wstring() : _lstSaves->getCellText(row);
	editRow(static_cast<unsigned>(row));
}

void ListSaveState::editRow(unsigned row)
{
	_lstSaves->setCellText(row, 0, std::wstring());
	const Text *cell = _lstSaves->getCell(row, 0);
	_edtSave->setX(_lstSaves->getX() + (cell != nullptr ? cell->getX() : 0));
	_edtSave->setY(_lstSaves->getY() + _lstSaves->getRowY(row));
	_edtSave->setVisible(true);
	if (!_edtSave->isEditing())
		_edtSave->setEditing(true, false);
}

void ListSaveState::onRowPress(InputEvent *action)
{
	ListGamesState::onRowPress(action);
	if (action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	const unsigned pressed = _lstSaves->getSelectedRow();
	if (pressed >= _lstSaves->getRows())
		return;
	_previousRow = _selectedRow;
	_selectedRow = static_cast<int>(pressed);

	// The old row gets its text back before the new one is read: on a second press of the same row
	// the cell is blank, and its text would otherwise be lost.
	if (_previousRow != -1)
	{
		const std::wstring text = _previousRow == 0
			? game->getLanguage()->lookup("STR_NEW_SAVED_GAME_SLOT").text()
			: _rowTextBeforeEdit;
		_lstSaves->setCellText(static_cast<unsigned>(_previousRow), 0, text);
	}

	_rowTextBeforeEdit = _lstSaves->getCellText(pressed);
	const SaveListEntry *save = saveAtRow(pressed);
	_pickedFile = save != nullptr ? save->fileName : std::string();
	// A new save starts with an empty name, not with the label of the slot.
	if (pressed == 0)
		_rowTextBeforeEdit.clear();
	_edtSave->setText(_rowTextBeforeEdit);
	editRow(pressed);

	// From the first pick on the rows stay where they are.
	_lstSaves->setScrolling(false);
	_sortable = false;
}

void ListSaveState::onNameKey(InputEvent *action)
{
	const SDLKey key = action->getDetails()->key.keysym.sym;
	if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
		saveGame();
}

void ListSaveState::onSaveClick(InputEvent *)
{
	if (_selectedRow != -1)
		saveGame();
}

void ListSaveState::saveGame()
{
	Campaign *campaign = game->getCampaign();
	if (campaign == nullptr)
		return;
	const std::wstring name = _edtSave->getText();
	const std::string folder = Options::getUserFolder();
	const std::string base = SaveList::baseFileName(name);
	std::string fileName;
	// A picked save has its file renamed after the typed name; a new one gets a name that is still
	// free, so it does not replace another save.
	if (_selectedRow > 0 && !_pickedFile.empty())
		fileName = SaveList::renamePicked(folder, _pickedFile, base);
	else
		fileName = SaveList::freeFileName(folder, base);
	campaign->setName(name);
	game->pushState(new SaveGameState(_origin, fileName, _palette));
}

}
