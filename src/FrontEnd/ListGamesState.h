#pragma once
#include <vector>
#include "Campaign/SaveListEntry.h"
#include "Engine/State.h"
#include "ScreenOrigin.h"

namespace Orvane
{

class ArrowButton;
class Text;
class TextButton;
class TextList;
class Window;

/// The base of the load and save lists: the saved games of the user folder in three columns
/// (name, date, time), sorted by name or date in either direction, a details line for the save
/// under the mouse, and the delete question on a right click.
class ListGamesState : public State
{
public:
	/// firstSaveRow: the list row that shows the first save; listReserved: whether the quick
	/// and automatic saves are listed.
	ListGamesState(ScreenOrigin origin, unsigned firstSaveRow, bool listReserved);
	~ListGamesState() override;

	/// Reads the folder again and sorts it, each time the list becomes the top screen.
	void init() override;
	/// Fills the list widget from the saves.
	virtual void updateList();
	/// A mouse button was pressed on a row: the right one asks to delete that save.
	virtual void onRowPress(InputEvent *action);

	void sortList();
	void updateArrows();
	void onSortNameClick(InputEvent *action);
	void onSortDateClick(InputEvent *action);
	void onListOver(InputEvent *action);
	void onListLeave(InputEvent *action);
	void onCancelClick(InputEvent *action);

	ScreenOrigin getOrigin() const { return _origin; }
	const std::vector<SaveListEntry> &getSaves() const { return _saves; }
	TextList *getList() const { return _lstSaves; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getTitle() const { return _txtTitle; }
	Text *getDetails() const { return _txtDetails; }
	ArrowButton *getNameArrow() const { return _sortName; }
	ArrowButton *getDateArrow() const { return _sortDate; }
	bool isSortable() const { return _sortable; }

protected:
	TextButton *_btnCancel;
	Window *_window;
	Text *_txtTitle, *_txtName, *_txtDate, *_txtDelete, *_txtDetails;
	TextList *_lstSaves;
	ArrowButton *_sortName, *_sortDate;
	ScreenOrigin _origin;
	std::vector<SaveListEntry> _saves;
	unsigned _firstSaveRow;
	bool _listReserved;
	bool _sortable = true;

	/// The save shown in a list row, or none for the new-slot row and rows past the end.
	const SaveListEntry *saveAtRow(unsigned row) const;
	/// The details line with the given text in its placeholder.
	void showDetails(const std::wstring &details);
};

}
