/*
 * Lets the player choose how hard a new campaign is and whether it is an ironman one, then starts
 * it. The five difficulty buttons share one group pointer, and the level is worked out from that
 * pointer when OK is pressed. OK builds the campaign and hands it to the game before the world map
 * is created; Cancel clears the game's campaign and pops the screen.
 */
#include "NewGameState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Campaign/Base.h"
#include "Geoscape/GeoscapeState.h"
#include "Resources/ResourcePack.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/ToggleTextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

// The order is the level number: entry i labels button i, and getDifficulty returns that same i.
const char *const DIFFICULTY_LABELS[5] = {"STR_1_BEGINNER", "STR_2_EXPERIENCED", "STR_3_VETERAN", "STR_4_GENIUS",
	"STR_5_SUPERHUMAN"};

}

NewGameState::NewGameState() : State(true)
{
	// The rows are 20 apart and 18 high, so the fifth starts at 32 + 4 * 20 = 112 and ends at 130,
	// above the ironman switch at 138.
	for (int i = 0; i < 5; ++i)
		_btnDifficulty[i] = new TextButton(160, 18, 80, 32 + i * 20);
	// The group starts on the first button, so pressing OK at once gives level 0.
	_difficulty = _btnDifficulty[0];
	_btnIronman = new ToggleTextButton(78, 18, 80, 138);
	_btnOk = new TextButton(78, 16, 80, 164);
	_btnCancel = new TextButton(78, 16, 162, 164);
	_window = new Window(this, 192, 180, 64, 10, POPUP_VERTICAL);
	_txtTitle = new Text(192, 9, 64, 20);
	_txtIronman = new Text(90, 24, 162, 135);

	setPalette("PAL_GEOSCAPE", 0);

	add(_window);
	for (TextButton *button : _btnDifficulty)
		add(button);
	add(_btnIronman);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtIronman);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(133);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	for (int i = 0; i < 5; ++i)
	{
		_btnDifficulty[i]->setColor(133);
		_btnDifficulty[i]->setText(language->lookup(DIFFICULTY_LABELS[i]));
		_btnDifficulty[i]->setGroup(&_difficulty);
	}

	_btnIronman->setColor(138);
	_btnIronman->setText(language->lookup("STR_IRONMAN"));
	_btnIronman->setPressed(false);

	_btnOk->setColor(133);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&NewGameState::onOkClick), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&NewGameState::onOkClick), Options::keyOk);

	_btnCancel->setColor(133);
	_btnCancel->setText(language->lookup("STR_CANCEL"));
	_btnCancel->setClickHandler(InputHandler(&NewGameState::onCancelClick), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&NewGameState::onCancelClick), Options::keyCancel);

	_txtTitle->setColor(138);
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_SELECT_DIFFICULTY_LEVEL"));

	_txtIronman->setColor(138);
	_txtIronman->setWordWrap(true);
	_txtIronman->setVerticalAlign(1);
	_txtIronman->setText(language->lookup("STR_IRONMAN_DESC"));
}

int NewGameState::getDifficulty() const
{
	for (int i = 0; i < 5; ++i)
	{
		if (_difficulty == _btnDifficulty[i])
			return i;
	}
	return 0;
}

void NewGameState::onOkClick(InputEvent *)
{
	Campaign *campaign = game->getRuleset()->newSave();
	campaign->setDifficulty(getDifficulty());
	campaign->setIronman(_btnIronman->getPressed());
	game->setCampaign(campaign);

	auto *map = new GeoscapeState();
	game->setState(map);
	// The map is initialised here so that this is done before openFirstBase runs on it.
	map->init();
	// A campaign that starts without bases passes null.
	map->openFirstBase(campaign->getBases()->empty() ? nullptr : campaign->getBases()->front());
}

void NewGameState::onCancelClick(InputEvent *)
{
	game->setCampaign(nullptr);
	game->popState();
}

}
