#pragma once
#include <string>
#include <vector>
#include "Engine/State.h"

namespace Orvane
{

class Base;
class ComboBox;
class RuleManufacture;
class Text;
class TextButton;
class TextList;
class Window;

/// The manufacture a base can start now, one row each with its category, filtered by the
/// category box. A row opens the requirements of a new production, unless the base lacks a
/// hangar for a craft or the workshop space the production takes.
class NewManufactureListState : public State
{
public:
	explicit NewManufactureListState(Base *base);
	~NewManufactureListState() override;

	/// The list is read afresh every time the pop-up is back on top; the categories stay
	/// those of its opening.
	void init() override;
	void refreshList();

	void onOk(InputEvent *action);
	void onSelectRule(InputEvent *action);
	void onCategory(InputEvent *action);

	TextList *getList() const { return _lstManufacture; }
	ComboBox *getCategoryBox() const { return _cbxCategory; }
	TextButton *getOkButton() const { return _btnOk; }
	/// The category options as language keys, "STR_ALL_ITEMS" first.
	const std::vector<std::string> &getCategories() const { return _categories; }
	/// The rule names of the rows, in row order.
	const std::vector<std::string> &getShownNames() const { return _shown; }

private:
	Base *_base;
	std::vector<const RuleManufacture *> _startable;
	std::vector<std::string> _categories, _shown;
	Window *_window;
	TextButton *_btnOk;
	Text *_txtTitle, *_txtItem, *_txtCategory;
	TextList *_lstManufacture;
	ComboBox *_cbxCategory;

	void refuse(const std::string &key);
};

}
