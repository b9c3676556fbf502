/*
 * Builds a yes/no question about leaving the campaign through the shared question layout and
 * handles both answers. No pops this screen; yes either returns to the main menu directly or, for
 * an ironman campaign, pushes a save screen first.
 */
#include "AbandonGameState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "MainMenuState.h"
#include "OriginStyle.h"
#include "SaveGameState.h"

namespace Orvane
{

AbandonGameState::AbandonGameState(ScreenOrigin origin) : State(false), _origin(origin)
{
	// Away from the world map the 216-pixel window is centred in 320 pixels: (320 - 216) / 2 = 52.
	// The buttons and the question are placed relative to x and move with it.
	const int x = _origin == ScreenOrigin::WorldMap ? 20 : 52;
	OriginStyle::setPalette(*this, _origin, 0);
	const OriginStyle::QuestionLayout layout = {{static_cast<Sint16>(x), 20, 216, 160}, 50, 20, x + 18, x + 148, 140,
		{static_cast<Sint16>(x + 5), 70, 206, 17}, 239, false};
	const OriginStyle::Question q = OriginStyle::addQuestion(*this, _origin, layout, "STR_ABANDON_GAME_QUESTION",
		InputHandler(&AbandonGameState::onYes), InputHandler(&AbandonGameState::onNo));
	_window = q.window;
	_btnYes = q.yes;
	_btnNo = q.no;
	_txtTitle = q.question;
}

AbandonGameState::~AbandonGameState() = default;

void AbandonGameState::onYes(InputEvent *)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->isIronman())
		game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::IronmanToMainMenu, _palette));
	else
		MainMenuState::returnToMenu();
}

void AbandonGameState::onNo(InputEvent *)
{
	game->popState();
}

}
