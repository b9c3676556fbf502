/*
 * Shows a mission's briefing and, on OK, decides whether there is a battle to open at all. The
 * constructor takes the mission type from the campaign's battle, and that one string chooses
 * palette, music, layout, background and texts. onOk() works on the same battle: it builds the
 * battle screen, counts the living hostiles through it, and then either stacks the battle's
 * screens or drops back to the world map's display size with a notice.
 */
#include "BriefingState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/Screens/AliensCrashState.h"
#include "Battlescape/Screens/BattlescapeState.h"
#include "Battlescape/Screens/InventoryState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Target.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "FrontEnd/MainMenuState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133, WINDOW_COLOR = 239;

/// The picture's colour block and the music of a mission.
struct MissionLook
{
	int backgroundBlock;
	const char *music;
};

// The tests run from special to general, so a mission type not named here, the empty string
// included, gets block 0 and GMDEFEND.
MissionLook lookOf(const std::string &mission)
{
	if (mission == "STR_TERROR_MISSION" || mission == "STR_BASE_DEFENSE")
		return {2, "GMENBASE"};
	if (mission == "STR_MARS_CYDONIA_LANDING" || mission == "STR_MARS_THE_FINAL_ASSAULT")
		return {6, "GMNEWMAR"};
	return {0, "GMDEFEND"};
}

void setDisplaySize(int width, int height)
{
	// The options are changed even when there is no screen; only the reset needs one.
	Options::baseXResolution = width;
	Options::baseYResolution = height;
	if (State::game->getScreen() != nullptr)
		State::game->getScreen()->resetDisplay(false);
}

}

BriefingState::BriefingState(Craft *craft, Base *base) : State(true)
{
	const Campaign *campaign = game->getCampaign();
	const Battlefield *battle = campaign != nullptr ? campaign->getBattle() : nullptr;
	// Without a campaign or battle the mission stays empty: the screen is still built, with the
	// default look and a blank title and text.
	const std::string mission = battle != nullptr ? battle->getMissionType() : std::string();

	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(120, 18, 100, 164);
	_txtTitle = new Text(300, 17, 16, 24);
	_txtTarget = new Text(300, 17, 16, 40);
	_txtCraft = new Text(300, 17, 16, 56);
	_txtBriefing = new Text(274, 64, 16, 72);

	const MissionLook look = lookOf(mission);
	setPalette("PAL_GEOSCAPE", look.backgroundBlock);
	ResourcePack *pack = game->getResourcePack();
	if (pack != nullptr)
		pack->playMusic(look.music);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	// These two missions have no target worth naming: the craft line takes its place.
	if (mission == "STR_ALIEN_BASE_ASSAULT" || mission == "STR_MARS_CYDONIA_LANDING")
	{
		// Both lines move up by 16: the craft line from 56 to 40, the row of the hidden target,
		// and the text from 72 to 56.
		_txtCraft->setY(40);
		_txtBriefing->setY(56);
		_txtTarget->setVisible(false);
	}
	if (mission == "STR_MARS_THE_FINAL_ASSAULT")
		_txtCraft->setVisible(false);
	add(_txtTarget);
	add(_txtCraft);
	add(_txtBriefing);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	// The picture is chosen apart from the palette in lookOf(): both Mars missions use block 6,
	// but the landing shows BACK16.SCR and the final assault BACK01.SCR.
	const bool baseBackground = mission == "STR_ALIEN_BASE_ASSAULT" || mission == "STR_MARS_THE_FINAL_ASSAULT";
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(pack != nullptr ? pack->getSurface(baseBackground ? "BACK01.SCR" : "BACK16.SCR") : nullptr);

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK").text());
	_btnOk->setClickHandler(InputHandler(&BriefingState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&BriefingState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&BriefingState::onOk), Options::keyCancel);

	for (Text *text : {_txtTitle, _txtTarget, _txtCraft})
	{
		text->setColor(COLOR);
		text->setBig();
	}
	_txtBriefing->setColor(COLOR);
	_txtBriefing->setWordWrap(true);

	if (!mission.empty())
	{
		// The mission type is itself a language key, and the text's key is built from it:
		// STR_BASE_DEFENSE gives STR_BASE_DEFENSE_BRIEFING.
		_txtTitle->setText(language->lookup(mission).text());
		_txtBriefing->setText(language->lookup(mission + "_BRIEFING").text());
	}
	// A craft takes precedence when both pointers are given. A craft without a destination leaves
	// the target line empty.
	if (craft != nullptr)
	{
		if (const Target *destination = craft->getDestination())
			_txtTarget->setText(destination->getName(language));
		_txtCraft->setText(language->lookup("STR_CRAFT_").withArg(craft->getName(language)).text());
	}
	else if (base != nullptr)
	{
		_txtCraft->setText(language->lookup("STR_BASE_UC_").withArg(base->getName(language)).text());
	}

	// The mark is cleared as soon as the briefing is built, not when OK is pressed.
	if (base != nullptr && mission == "STR_BASE_DEFENSE")
		base->setRetaliationTarget(false);
}

BriefingState::~BriefingState() = default;

void BriefingState::onOk(InputEvent *)
{
	game->popState();
	Campaign *campaign = game->getCampaign();
	Battlefield *battle = campaign != nullptr ? campaign->getBattle() : nullptr;
	if (battle == nullptr)
	{
		Log(LOG_WARNING) << "No battle behind the briefing: back to the main menu";
		MainMenuState::returnToMenu();
		return;
	}
	// The size is switched before the battle screen is constructed, so that it is built for the
	// battle's resolution.
	setDisplaySize(Options::baseXBattlescape, Options::baseYBattlescape);
	auto *screen = new BattlescapeState();
	int liveHostile = 0, livePlayer = 0;
	// The count goes through the screen's battle game, which is why the screen exists before it is
	// known to be needed.
	screen->getBattleGame()->countLiveUnits(liveHostile, livePlayer, false);
	if (liveHostile > 0)
	{
		game->pushState(screen);
		battle->setBattleScreen(screen);
		// Pushed in reverse: the inventory shows first, then the turn, then the battle.
		screen->showNextTurn();
		game->pushState(new InventoryState(false, screen));
		return;
	}
	// Every alien died in the crash: no battle to fight.
	setDisplaySize(Options::baseXGeoscape, Options::baseYGeoscape);
	// This screen was never pushed, so the state stack does not own it and it must be deleted
	// here.
	delete screen;
	game->pushState(new AliensCrashState());
}

}
