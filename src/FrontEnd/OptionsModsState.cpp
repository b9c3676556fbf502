#include "OptionsModsState.h"
#include <algorithm>
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

int optionsValueColumnWidth(State &state, std::vector<Surface *> &surfaces)
{
	Language *lang = State::game->getLanguage();
	// A probe takes the screen's fonts the way every widget does, then goes again.
	Text *probe = new Text(200, 9);
	state.add(probe);
	probe->setText(lang->lookup("STR_YES"));
	int width = probe->getTextWidth();
	probe->setText(lang->lookup("STR_NO"));
	width = std::max(width, probe->getTextWidth());
	surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), probe), surfaces.end());
	delete probe;
	return width + 2;
}

OptionsModsState::OptionsModsState(ScreenOrigin origin) : OptionsBaseState(origin)
{
	markActiveTab(_tabs[TAB_MODS]);
	_lstMods = new TextList(200, 136, 94, 8);
	add(_lstMods);
	centerAllSurfaces();

	const int valueWidth = optionsValueColumnWidth(*this, _surfaces);
	_lstMods->setColor(138);
	_lstMods->setArrowColor(133);
	_lstMods->setColumns(2, 200 - valueWidth, valueWidth);
	_lstMods->setAlign(2, 1);
	_lstMods->setSelectable(true);
	_lstMods->setBackground(_window);
	_lstMods->setWordWrap(true);
	_lstMods->setClickHandler(&OptionsModsState::onModClick, SDL_BUTTON_LEFT);
	setTooltipFor(_lstMods, "STR_MODS_DESC");

	std::vector<std::string> files;
	try
	{
		files = PlatformFiles::listDataFolder("Ruleset/", "rul");
	}
	catch (const Exception &e)
	{
		// Without the folder there are no mods to offer; the game itself still runs.
		Log(LOG_WARNING) << e.what();
	}
	for (const std::string &file : files)
	{
		const std::string name = PlatformFiles::stripExtension(file);
		if (name != "Keru1Ruleset")
			_mods.push_back(name);
	}
	fillRows();
}

void OptionsModsState::fillRows()
{
	// The list has no way to change one cell, so its rows are laid out again where they were.
	const unsigned scroll = _lstMods->getScroll();
	_lstMods->clearList();
	Language *lang = game->getLanguage();
	for (const std::string &name : _mods)
	{
		std::wstring shown = Language::fileNameToWide(name);
		std::replace(shown.begin(), shown.end(), L'_', L' ');
		const bool on = std::find(Options::rulesets.begin(), Options::rulesets.end(), name) != Options::rulesets.end();
		_lstMods->addRow(2, shown, std::wstring(lang->lookup(on ? "STR_YES" : "STR_NO")));
	}
	_lstMods->scrollTo(scroll);
}

OptionsModsState::~OptionsModsState() = default;

void OptionsModsState::onModClick(InputEvent *)
{
	toggleMod(_lstMods->getSelectedRow());
}

void OptionsModsState::toggleMod(unsigned row)
{
	if (row >= _mods.size())
		return;
	const std::string &name = _mods[row];
	auto i = std::find(Options::rulesets.begin(), Options::rulesets.end(), name);
	if (i != Options::rulesets.end())
		Options::rulesets.erase(i);
	else
	{
		// Rule sets load in list order, so a mod switched on loads after those already on.
		Options::rulesets.push_back(name);
	}
	Options::reloadRequested = true;
	fillRows();
}

}
