#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "QuantityControls.h"

namespace Orvane
{

class Base;
class Text;
class TextButton;
class TextList;
class Window;

/// The live aliens held at one base, and which of them to remove: removed aliens are sold or,
/// where they cannot be sold, leave a corpse in the stores. With store limits enforced and
/// more aliens than cells, the player leaves only by removing enough of them, as long as
/// removing can be enough at all.
class ManageAlienContainmentState : public QuantityControls
{
public:
	/// Origin 2 (after a battle) takes the world map's look; any other that of the base screens.
	ManageAlienContainmentState(Base *base, int origin);
	~ManageAlienContainmentState() override;

	/// Marks up to n more aliens of the current row for removal.
	void increase(int n);
	/// Marks up to n fewer.
	void decrease(int n);
	/// Redraws the current row, the two figures and the buttons.
	void updateStrings();

	/// Removes the marked aliens and closes the screen.
	void onOkClick(InputEvent *action);
	void onCancelClick(InputEvent *action);

	int getMarked(int row) const { return row >= 0 && size_t(row) < _marked.size() ? _marked[size_t(row)] : 0; }
	int getTotalMarked() const { return _totalMarked; }
	/// Projects on live aliens that the used cells include.
	int getResearchCount() const { return _researchCount; }
	bool isOvercrowded() const { return _overcrowded; }
	int getAvailableFigure() const;
	int getUsedFigure() const;
	/// The alien type of a row; empty for none.
	std::string getAlienType(int row) const;
	int getOrigin() const { return _origin; }

	TextList *getList() const { return _lstAliens; }
	TextButton *getRemoveButton() const { return _btnOk; }
	TextButton *getCancelButton() const { return _btnCancel; }
	Text *getAvailableText() const { return _txtAvailable; }
	Text *getUsedText() const { return _txtUsed; }
	Uint8 getPrimaryColor() const { return _color; }
	Uint8 getSecondaryColor() const { return _color2; }

private:
	Base *_base;
	int _origin;
	std::vector<std::string> _aliens;
	std::vector<int> _marked;
	int _totalMarked, _researchCount;
	bool _overcrowded;
	Uint8 _color, _color2;

	Window *_window;
	TextButton *_btnOk, *_btnCancel;
	Text *_txtTitle, *_txtAvailable, *_txtUsed, *_txtItem, *_txtLiveAliens, *_txtDeadAliens;
	TextList *_lstAliens;

	int heldOf(int row) const;
	/// Whether the player may remove what is marked now.
	bool removeAllowed() const;
	/// The corpse a removed alien of that type leaves; empty, with a warning, for none.
	std::string corpseOf(const std::string &type) const;
};

}
