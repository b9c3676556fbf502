/*
 * Shows a status text for a while, then closes the save screens, writes the campaign to a copy and
 * moves that over the real file. The constructors settle the file name; tick() does the rest in a
 * fixed order: pop, name, write, then record the file. A failed write leaves the recorded file
 * name alone and puts the error over the screen that remains.
 */
#include "SaveGameState.h"
#include <yaml-cpp/yaml.h>
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/PlatformFiles.h"
#include "MainMenuState.h"
#include "OriginStyle.h"
#include "SaveList.h"

namespace Orvane
{

SaveGameState::SaveGameState(ScreenOrigin origin, const std::string &fileName, const SDL_Color *palette)
	: State(false), _origin(origin), _fileName(fileName), _saveKind(SaveKind::Named)
{
	_txtStatus = OriginStyle::addStatusText(*this, _origin, palette, "STR_SAVING_GAME");
}

SaveGameState::SaveGameState(ScreenOrigin origin, SaveKind kind, const SDL_Color *palette)
	: State(false), _origin(origin), _saveKind(kind)
{
	switch (kind)
	{
	case SaveKind::Quick:
		_fileName = Campaign::QUICKSAVE;
		break;
	case SaveKind::AutoWorldMap:
		_fileName = Campaign::AUTOSAVE_GEOSCAPE;
		break;
	case SaveKind::AutoBattle:
		_fileName = Campaign::AUTOSAVE_BATTLESCAPE;
		break;
	case SaveKind::Ironman:
	case SaveKind::IronmanToMainMenu:
		if (const Campaign *campaign = game->getCampaign())
		{
			// The campaign keeps to its own file, and a new one takes no other campaign's.
			_fileName = campaign->ironmanFileName();
			// A campaign named "Foo" gets "Foo.sav", or "Foo_.sav" when that file already exists.
			if (_fileName.empty())
				_fileName = SaveList::freeFileName(Options::getUserFolder(), SaveList::baseFileName(campaign->getName()));
		}
		break;
	case SaveKind::Named:
		break;
	}
	_txtStatus = OriginStyle::addStatusText(*this, _origin, palette, "STR_SAVING_GAME");
}

SaveGameState::~SaveGameState() = default;

void SaveGameState::tick()
{
	State::tick();
	if (!OriginStyle::workIsDue(_frameCount))
		return;

	Campaign *campaign = game->getCampaign();
	// Fields are still read after this pop, so popState() must not destroy the screen at once.
	game->popState();
	switch (_saveKind)
	{
	case SaveKind::Named:
		game->popState();
		if (campaign == nullptr || !campaign->isIronman())
			game->popState();
		break;
	case SaveKind::Quick:
	case SaveKind::AutoWorldMap:
	case SaveKind::AutoBattle:
		// Set before write(), so that the campaign is saved under this name.
		if (campaign != nullptr)
			campaign->setName(Language::fileNameToWide(_fileName));
		break;
	default:
		break;
	}
	if (campaign == nullptr)
		return;

	try
	{
		write();
		// Reached only after a finished write. Quick and automatic saves are left out, so the
		// campaign keeps the file it had.
		if (_saveKind == SaveKind::Named || _saveKind == SaveKind::Ironman || _saveKind == SaveKind::IronmanToMainMenu)
			campaign->setFileName(_fileName);
		if (_saveKind == SaveKind::IronmanToMainMenu)
			MainMenuState::returnToMenu();
	}
	catch (const std::exception &e)
	{
		// The program's own errors and the YAML writer's alike: the old save is intact.
		Log(LOG_ERROR) << e.what();
		OriginStyle::pushError(_origin,
			SaveList::failureMessage(game->getLanguage()->lookup("STR_SAVE_UNSUCCESSFUL"), e.what()), _palette);
	}
}

void SaveGameState::write()
{
	const std::string folder = Options::getUserFolder();
	const std::string backup = _fileName + ".bak";
	try
	{
		game->getCampaign()->save(backup);
	}
	catch (const Exception &e)
	{
		// The copy is only the way the save is written: the player hears of the save.
		const std::string message = e.what(), copy = "Failed to save " + backup;
		// Only a message that begins with the copy's name is reworded: "Failed to save x.sav.bak:
		// full" becomes "Failed to save x.sav: full".
		if (message.compare(0, copy.size(), copy) != 0)
			throw;
		throw Exception("Failed to save " + _fileName + message.substr(copy.size()));
	}
	// The save above took a bare name, so it must write into this same folder for the move to find
	// the copy.
	if (!PlatformFiles::moveReplace(folder + backup, folder + _fileName))
		throw Exception("Save backed up in " + backup);
}

}
