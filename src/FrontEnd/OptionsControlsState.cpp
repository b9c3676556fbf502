/*
 * Shows the key options in three groups and lets the player rebind or clear them. A left click
 * stores the row and its option as waiting, and the next key press is written to that option; a
 * right click clears a binding at once. After a binding changes, the whole list is laid out again
 * from the options. The vector of row pointers runs parallel to the list, which is how a clicked
 * row leads back to its option.
 */
#include "OptionsControlsState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

OptionsControlsState::OptionsControlsState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_CONTROLS]);
	_lstControls = new TextList(200, 136, 94, 8);
	add(_lstControls);
	centerAllSurfaces();

	if (origin == ScreenOrigin::Battle)
	{
		_colorGroup = 15;
		_colorSelect = 79;
		_colorNormal = 255;
	}
	else
	{
		_colorGroup = 239;
		_colorSelect = 133;
		_colorNormal = 138;
	}

	_lstControls->setColumns(2, 152, 48);
	_lstControls->setColor(138);
	_lstControls->setArrowColor(133);
	_lstControls->setWordWrap(true);
	_lstControls->setSelectable(true);
	_lstControls->setBackground(_window);
	// Registered for 0 and not for one button, because clickRow has to see both left and right
	// clicks.
	_lstControls->setClickHandler(&OptionsControlsState::onControlClick, 0);
	_lstControls->setKeyPressHandler(&OptionsControlsState::onBindingKey, -1);
	_lstControls->setFocus(true);
	setTooltipFor(_lstControls, "STR_CONTROLS_DESC");

	// The row pointers point into these three vectors, so the vectors must not be changed while
	// rows made from them are in use.
	sortOptions(true, _general, _geoscape, _battlescape);
}

OptionsControlsState::~OptionsControlsState() = default;

void OptionsControlsState::init()
{
	OptionsBaseState::init();
	fillRows();
}

std::wstring OptionsControlsState::keyName(SDLKey key)
{
	if (key == SDLK_UNKNOWN)
		return L"";
	std::string name = SDL_GetKeyName(key);
	for (size_t i = 0; i < name.size(); ++i)
	{
		// Raises the first letter and each letter after a space, so "left shift" becomes "Left
		// Shift".
		if (i == 0 || name[i - 1] == ' ')
			name[i] = static_cast<char>(toupper(static_cast<unsigned char>(name[i])));
	}
	return Language::utf8ToWide(name);
}

void OptionsControlsState::fillRows()
{
	// The list cannot change one cell, so the rows are laid out again where they were.
	const unsigned scroll = _lstControls->getScroll();
	_lstControls->clearList();
	_rows.clear();
	addControlRows("STR_GENERAL", _general);
	_lstControls->addRow(2, L"", L"");
	// Each row added to the list needs one entry here, null where there is no option; a missed
	// entry would shift every later row onto the wrong key.
	_rows.push_back(nullptr);
	addControlRows("STR_GEOSCAPE", _geoscape);
	_lstControls->addRow(2, L"", L"");
	_rows.push_back(nullptr);
	addControlRows("STR_BATTLESCAPE", _battlescape);
	// Clearing the list also dropped the colours, so a row that is still waiting is marked again.
	if (_selected >= 0)
		_lstControls->setRowColor(_selected, _colorSelect);
	_lstControls->scrollTo(scroll);
}

void OptionsControlsState::addControlRows(const std::string &header, const std::vector<OptionDef> &keys)
{
	Language *lang = game->getLanguage();
	_lstControls->addRow(2, std::wstring(lang->lookup(header)), L"");
	_lstControls->setRowColor(_lstControls->getRows() - 1, _colorGroup);
	_rows.push_back(nullptr);
	for (const OptionDef &def : keys)
	{
		_lstControls->addRow(2, std::wstring(lang->lookup(def.getDescriptionKey())), keyName(def.asKey()));
		_lstControls->setRowColor(_lstControls->getRows() - 1, _colorNormal);
		_rows.push_back(&def);
	}
}

const OptionDef *OptionsControlsState::controlAtRow(unsigned row) const
{
	return row < _rows.size() ? _rows[row] : nullptr;
}

void OptionsControlsState::clearSelection()
{
	if (_selected >= 0)
		_lstControls->setRowColor(_selected, _colorNormal);
	_selected = -1;
	_selectedOption = nullptr;
}

void OptionsControlsState::clickRow(unsigned row, Uint8 button)
{
	if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)
		return;
	if (_selected >= 0)
	{
		// Compared before clearSelection, which sets the selected row to -1. A click on another
		// row goes on below, so it ends the old wait and acts on the new row.
		const bool same = static_cast<unsigned>(_selected) == row;
		clearSelection();
		// A second click on the waiting row only cancels the wait.
		if (same)
			return;
	}
	const OptionDef *def = controlAtRow(row);
	if (def == nullptr)
		return;
	if (button == SDL_BUTTON_LEFT)
	{
		_selected = static_cast<int>(row);
		_selectedOption = def;
		_lstControls->setRowColor(row, _colorSelect);
	}
	else
	{
		// asKey() gives a writable reference even through a const OptionDef, so this assignment
		// changes the binding.
		def->asKey() = SDLK_UNKNOWN;
		fillRows();
	}
}

void OptionsControlsState::bindKey(SDLKey key)
{
	if (_selectedOption == nullptr)
		return;
	// An unknown key ends the wait but leaves the old binding in place.
	if (key != SDLK_UNKNOWN)
		_selectedOption->asKey() = key;
	// Has to come before fillRows, which would otherwise paint the row as still waiting.
	clearSelection();
	fillRows();
}

void OptionsControlsState::onControlClick(InputEvent *action)
{
	clickRow(_lstControls->getSelectedRow(), action->getDetails()->button.button);
}

void OptionsControlsState::onBindingKey(InputEvent *action)
{
	bindKey(action->getDetails()->key.keysym.sym);
}

}
