/*
 * Turns a left press on a row into a load, checking the rule sets named in the save against the
 * active ones to choose between the question and the loading screen. Other buttons are left to the
 * base class.
 */
#include "ListLoadState.h"
#include <algorithm>
#include "ConfirmLoadState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "LoadGameState.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

ListLoadState::ListLoadState(ScreenOrigin origin) : ListGamesState(origin, 0, true)
{
	centerAllSurfaces();
	_txtTitle->setText(game->getLanguage()->lookup("STR_SELECT_GAME_TO_LOAD"));
}

void ListLoadState::onRowPress(InputEvent *action)
{
	ListGamesState::onRowPress(action);
	if (action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	const SaveListEntry *save = saveAtRow(_lstSaves->getSelectedRow());
	if (save == nullptr)
		return;
	for (const std::string &mod : save->mods)
	{
		// One missing rule set is enough to ask; those active now but absent from the save are not
		// noticed.
		if (std::find(Options::rulesets.begin(), Options::rulesets.end(), mod) == Options::rulesets.end())
		{
			game->pushState(new ConfirmLoadState(_origin, save->fileName));
			return;
		}
	}
	game->pushState(new LoadGameState(_origin, save->fileName, _palette));
}

}
