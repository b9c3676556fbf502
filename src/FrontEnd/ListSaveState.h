#pragma once
#include <string>
#include "ListGamesState.h"

namespace Orvane
{

class TextEdit;

/// The save list: a first row for a new save and the player's own saves; the name field opens
/// over the row picked, and the save goes to a file named after the typed name.
class ListSaveState : public ListGamesState
{
public:
	explicit ListSaveState(ScreenOrigin origin);
	~ListSaveState() override;

	void updateList() override;
	void onRowPress(InputEvent *action) override;
	void onNameKey(InputEvent *action);
	void onSaveClick(InputEvent *action);
	/// Names the campaign, settles the file and hands over to the saving screen.
	void saveGame();

	TextEdit *getNameEdit() const { return _edtSave; }
	TextButton *getSaveButton() const { return _btnSaveGame; }
	int getSelectedRow() const { return _selectedRow; }

private:
	TextEdit *_edtSave;
	TextButton *_btnSaveGame;
	std::wstring _rowTextBeforeEdit;
	int _previousRow = -1;
	int _selectedRow = -1;
	/// The file of the save being edited, empty for the new-slot row: the list may be read
	/// again while the player types, and only the save picked may be moved or overwritten.
	std::string _pickedFile;

	/// Opens the name field over the row, which shows no text of its own meanwhile.
	void editRow(unsigned row);
};

}
