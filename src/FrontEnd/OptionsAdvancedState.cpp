/*
 * Lists the settings that are not keys in three blocks and lets a click change them in place. The
 * constructor sorts copies of the option definitions into the blocks, and init lays out the list
 * while keeping a table that leads from a list row back to its definition. Clicks and hovers both
 * find their setting through that table; a click writes the new value through the definition and
 * lays the list out again.
 */
#include "OptionsAdvancedState.h"
#include <SDL.h>
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"
#include "OptionsModsState.h"

namespace Orvane
{

namespace
{

struct Bounds
{
	int step, lowest, highest;
};

// The step and range of a number setting, by its key. A key not named here gets the range 0 to 0,
// so a click on it ends at 0 whichever button is used.
Bounds boundsOf(const std::string &key)
{
	if (key == "autosaveFrequency")
		return {1, 1, 5};
	if (key == "mousewheelSpeed")
		return {1, 1, 7};
	if (key == "changeValueByMouseWheel")
		return {10, 0, 50};
	if (key == "FPS")
		return {10, 0, 120};
	if (key == "FPSInactive")
		return {10, 10, 120};
	if (key == "battleExplosionHeight")
		return {1, 0, 3};
	return {1, 0, 0};
}

}

OptionsAdvancedState::OptionsAdvancedState(ScreenOrigin origin)
	: OptionsBaseState(origin), _colorHeader(origin == ScreenOrigin::Battle ? 15 : 239)
{
	markActiveTab(_tabs[TAB_ADVANCED]);
	_lstOptions = new TextList(200, 136, 94, 8);
	add(_lstOptions);
	centerAllSurfaces();

	// The two columns add up to the list's 200 pixels: a value column of 40 leaves 160 for the
	// description.
	_valueWidth = optionsValueColumnWidth(*this, _surfaces);
	_lstOptions->setColor(138);
	_lstOptions->setArrowColor(133);
	_lstOptions->setColumns(2, 200 - _valueWidth, _valueWidth);
	_lstOptions->setAlign(2, 1);
	_lstOptions->setSelectable(true);
	_lstOptions->setBackground(_window);
	_lstOptions->setWordWrap(true);
	_lstOptions->setClickHandler(&OptionsAdvancedState::onSettingClick, 0);
	_lstOptions->setOverHandler(&OptionsAdvancedState::onSettingHover);
	_lstOptions->setLeaveHandler(&OptionsAdvancedState::onListLeave);

	// _rows will point into these three vectors, so they must not change after fillRows has run
	// unless it runs again.
	sortOptions(false, _general, _geoscape, _battlescape);
}

OptionsAdvancedState::~OptionsAdvancedState() = default;

void OptionsAdvancedState::init()
{
	OptionsBaseState::init();
	fillRows();
}

void OptionsAdvancedState::fillRows()
{
	// The list cannot change one cell, so the rows are laid out again where they were.
	const unsigned scroll = _lstOptions->getScroll();
	_lstOptions->clearList();
	_rows.clear();
	addSettingRows("STR_GENERAL", _general);
	// Every addRow needs its entry in _rows. With three general settings the header is row 0, the
	// settings are rows 1 to 3, this blank is row 4 and the next header row 5.
	_lstOptions->addRow(2, L"", L"");
	_rows.push_back(nullptr);
	addSettingRows("STR_GEOSCAPE", _geoscape);
	_lstOptions->addRow(2, L"", L"");
	_rows.push_back(nullptr);
	addSettingRows("STR_BATTLESCAPE", _battlescape);
	_lstOptions->scrollTo(scroll);
}

void OptionsAdvancedState::addSettingRows(const std::string &header, const std::vector<OptionDef> &settings)
{
	Language *lang = game->getLanguage();
	_lstOptions->addRow(2, std::wstring(lang->lookup(header)), L"");
	_lstOptions->setRowColor(_lstOptions->getRows() - 1, _colorHeader);
	_rows.push_back(nullptr);
	for (const OptionDef &def : settings)
	{
		// A setting that is neither yes/no nor a number keeps this empty text, and changeSetting
		// leaves its value alone.
		std::wstring value;
		if (def.getType() == OPTION_BOOL)
			value = lang->lookup(def.asBool() ? "STR_YES" : "STR_NO");
		else if (def.getType() == OPTION_INT)
			value = std::to_wstring(def.asInt());
		_lstOptions->addRow(2, std::wstring(lang->lookup(def.getDescriptionKey())), value);
		_rows.push_back(&def);
	}
}

const OptionDef *OptionsAdvancedState::settingAtRow(unsigned row) const
{
	return row < _rows.size() ? _rows[row] : nullptr;
}

void OptionsAdvancedState::changeSetting(unsigned row, Uint8 button)
{
	if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT)
		return;
	const OptionDef *def = settingAtRow(row);
	if (def == nullptr)
		return;
	if (def->getType() == OPTION_BOOL)
	{
		// The definition is const, but asBool and asInt return writable references to the value.
		def->asBool() = !def->asBool();
	}
	else if (def->getType() == OPTION_INT)
	{
		const Bounds b = boundsOf(def->getKey());
		// FPS at 120 goes to 130 on a left click and wraps to 0; at 0 a right click gives -10 and
		// wraps to 120.
		int value = def->asInt() + (button == SDL_BUTTON_LEFT ? b.step : -b.step);
		// The value wraps around its range.
		if (value < b.lowest)
			value = b.highest;
		else if (value > b.highest)
			value = b.lowest;
		def->asInt() = value;
	}
	fillRows();
}

void OptionsAdvancedState::onSettingClick(InputEvent *action)
{
	changeSetting(_lstOptions->getSelectedRow(), action->getDetails()->button.button);
}

void OptionsAdvancedState::onSettingHover(InputEvent *)
{
	const OptionDef *def = settingAtRow(_lstOptions->getSelectedRow());
	if (def == nullptr)
	{
		_txtTooltip->setText(L"");
		return;
	}
	_txtTooltip->setText(game->getLanguage()->lookup(def->getDescriptionKey() + "_DESC"));
}

void OptionsAdvancedState::onListLeave(InputEvent *)
{
	_txtTooltip->setText(L"");
}

}
