/*
 * Asks whether a craft that has arrived should land, and starts the ground battle on Yes.
 * makeLaunch does the deciding: it checks the craft's present destination and fills a BattleLaunch
 * from it. init calls it just to learn whether the question still makes sense, and onYes calls it
 * again for the launch it hands to BattleLaunch::start. The texture and shade are kept from the
 * constructor, and one flag shared by init and the buttons lets the dialog close once.
 */
#include "ConfirmLandingState.h"
#include <algorithm>
#include "Battlescape/MapGen/BattleLaunch.h"
#include "Campaign/AlienBase.h"
#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 133, MESSAGE_COLOR = 138;

}

ConfirmLandingState::ConfirmLandingState(Craft *craft, int texture, int shade)
	: GeoscapeNoticeState(nullptr, 3), _craft(craft), _texture(texture), _shade(shade)
{
	addWindow(216, 160, 20, 20, POPUP_BOTH, COLOR, "BACK15.SCR");
	_btnYes = addButton(80, 20, 40, 150, COLOR, "STR_YES");
	_btnNo = addButton(80, 20, 136, 150, COLOR, "STR_NO");
	_txtMessage = addText(206, 80, 25, 40, MESSAGE_COLOR);
	_txtBegin = addText(206, 17, 25, 130, COLOR);
	centerAllSurfaces();

	_btnYes->setClickHandler(InputHandler(&ConfirmLandingState::onYes), SDL_BUTTON_LEFT);
	_btnYes->setKeyPressHandler(InputHandler(&ConfirmLandingState::onYes), Options::keyOk);
	_btnNo->setClickHandler(InputHandler(&ConfirmLandingState::onNo), SDL_BUTTON_LEFT);
	_btnNo->setKeyPressHandler(InputHandler(&ConfirmLandingState::onNo), Options::keyCancel);

	const Language *lang = game->getLanguage();
	const Target *destination = craft->getDestination();
	_txtMessage->setSecondaryColor(COLOR);
	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setWordWrap(true);
	// The name is empty when the craft has lost its destination; the notice can still be built
	// then, and init closes it.
	_txtMessage->setText(lang->lookup("STR_CRAFT_READY_TO_LAND_NEAR_DESTINATION")
			.withArg(craft->getName(lang))
			.withArg(destination != nullptr ? destination->getName(lang) : L""));
	_txtBegin->setBig();
	_txtBegin->setAlign(1);
	_txtBegin->setText(lang->lookup("STR_BEGIN_MISSION"));
}

ConfirmLandingState::~ConfirmLandingState() = default;

bool ConfirmLandingState::makeLaunch(Craft &craft, int texture, int shade, BattleLaunch &launch)
{
	// Starting from defaults keeps an earlier launch's fields out. No false return below has
	// changed them, so a refused launch is a blank one.
	launch = BattleLaunch();
	Target *destination = craft.getDestination();
	if (destination == nullptr || !craft.isAtDestination())
		return false;
	if (auto *ufo = dynamic_cast<Ufo *>(destination))
	{
		// The status alone decides: a UFO still flying is no ground battle.
		if (ufo->getStatus() == Ufo::CRASHED)
			launch.missionType = "STR_UFO_CRASH_RECOVERY";
		else if (ufo->getStatus() == Ufo::LANDED)
			launch.missionType = "STR_UFO_GROUND_ASSAULT";
		else
			return false;
		launch.ufo = ufo;
		// A UFO without a mission leaves the race at its default.
		if (ufo->getMission() != nullptr)
			launch.alienRace = ufo->getMission()->getRace();
	}
	else if (auto *site = dynamic_cast<TerrorSite *>(destination))
	{
		launch.missionType = "STR_TERROR_MISSION";
		launch.terrorSite = site;
		launch.alienRace = site->getRace();
	}
	else if (auto *alienBase = dynamic_cast<AlienBase *>(destination))
	{
		launch.missionType = "STR_ALIEN_BASE_ASSAULT";
		launch.alienBase = alienBase;
		launch.alienRace = alienBase->getRace();
	}
	else
	{
		return false;
	}
	launch.craft = &craft;
	// Sea has texture -1 and becomes 0 here; the next line likewise turns a shade of 17 into 15
	// and -2 into 0.
	launch.worldTexture = std::max(0, texture);
	launch.worldShade = std::clamp(shade, 0, 15);
	launch.fromWorldMap = true;
	return true;
}

void ConfirmLandingState::init()
{
	GeoscapeNoticeState::init();
	// The player may have sent the craft home or elsewhere from an earlier notice in the
	// queue: it keeps its new orders and there is nothing to land on.
	BattleLaunch launch;
	// The launch is thrown away; what counts is the result. The flag keeps a later init from
	// popping another screen.
	if (!_closed && !makeLaunch(*_craft, _texture, _shade, launch))
	{
		_closed = true;
		game->popState();
	}
}

void ConfirmLandingState::onYes(InputEvent *)
{
	if (_closed)
		return;
	_closed = true;
	game->popState();
	BattleLaunch launch;
	// Worked out afresh, because the UFO's status or the craft's destination may differ from what
	// init saw.
	if (!makeLaunch(*_craft, _texture, _shade, launch))
	{
		Log(LOG_ERROR) << "No mission available!";
		return;
	}
	if (!BattleLaunch::start)
	{
		Log(LOG_ERROR) << "No battle map generator to land with";
		return;
	}
	BattleLaunch::start(*game, launch);
}

void ConfirmLandingState::onNo(InputEvent *)
{
	// Without this, a No arriving after a Yes would turn the craft home while its battle starts.
	if (_closed)
		return;
	_closed = true;
	_craft->setDestination(_craft->getBase());
	game->popState();
}

}
