/*
 * Asks whether to abandon the battle and shows how the squad is split between those who can leave
 * and those who cannot. The constructor takes the count once, before it builds the widgets, so the
 * figures shown are the ones onOk later hands to the battle screen. Both answers close the dialog,
 * but only OK changes the battle.
 */
#include "AbortMissionState.h"
#include "BattlescapeState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapGen/BattleMapGenerator.h"
#include "Battlescape/MapTile.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/MapData.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 255;

}

AbortMissionState::AbortMissionState(Battlefield *battle, BattleScreen *screen)
	: State(false), _battle(battle), _screen(screen)
{
	// A stage that goes on is left from its end points; a last stage from its exit area.
	const bool goesOn = game->getRuleset() != nullptr
		&& !BattlescapeState::nextStageOf(*game->getRuleset(), _battle->getMissionType()).empty();
	// Without a ruleset the battle counts as a last stage, so the start area is the way out.
	const int leaveBy = goesOn ? BattleMapGenerator::END_POINT : BattleMapGenerator::START_AREA;
	for (const CombatUnit *unit : _battle->getUnits())
	{
		// The original faction decides, so a unit that has changed sides since is still counted by
		// where it began.
		if (unit->getOriginalFaction() != CombatUnit::FACTION_PLAYER || unit->isOutOfPlay())
			continue;
		const MapTile *tile = unit->getTile();
		const MapData *floor = tile != nullptr ? tile->partData(MapTile::FLOOR) : nullptr;
		// The conditional picks which counter the increment works on. A unit with no tile, or on a
		// tile with no floor part, counts as outside: of 8 units with 5 on matching floors and 1
		// without a tile, 5 are in the exit and 3 outside.
		++(floor != nullptr && floor->getSpecialType() == leaveBy ? _exitCount : _outsideCount);
	}

	_window = new Window(this, 320, 144, 0, 0, POPUP_NONE);
	_txtInExit = new Text(304, 17, 16, 25);
	_txtOutsideExit = new Text(304, 17, 16, 50);
	_txtAbort = new Text(320, 17, 0, 75);
	_btnOk = new TextButton(120, 16, 16, 110);
	_btnCancel = new TextButton(120, 16, 184, 110);

	_battle->applyPalette(this);
	add(_window);
	add(_txtInExit);
	add(_txtOutsideExit);
	add(_txtAbort);
	add(_btnOk);
	add(_btnCancel);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	_window->setHighContrast(true);
	_window->setBackground(pack != nullptr ? pack->getSurface("TAC00.SCR") : nullptr);

	for (Text *text : {_txtInExit, _txtOutsideExit, _txtAbort})
	{
		text->setColor(COLOR);
		text->setBig();
		text->setHighContrast(true);
	}
	_txtInExit->setText(language->lookupPlural("STR_UNITS_IN_EXIT_AREA", unsigned(_exitCount)).text());
	_txtOutsideExit->setText(language->lookupPlural("STR_UNITS_OUTSIDE_EXIT_AREA", unsigned(_outsideCount)).text());
	// A base has no exit area to leave by.
	if (_battle->getMissionType() == "STR_BASE_DEFENSE")
	{
		// Only the texts are hidden; the counts stay as they are and onOk still passes the exit
		// count on.
		_txtInExit->setVisible(false);
		_txtOutsideExit->setVisible(false);
	}
	_txtAbort->setAlign(1);
	_txtAbort->setText(language->lookup("STR_ABORT_MISSION_QUESTION").text());

	for (TextButton *button : {_btnOk, _btnCancel})
	{
		button->setColor(COLOR);
		button->setHighContrast(true);
	}
	_btnOk->setText(language->lookup("STR_OK").text());
	_btnOk->setClickHandler(InputHandler(&AbortMissionState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AbortMissionState::onOk), Options::keyOk);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC").text());
	_btnCancel->setClickHandler(InputHandler(&AbortMissionState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&AbortMissionState::onCancel), Options::keyCancel);
	// A second key for the same button: the key bound to aborting a battle also dismisses this
	// question.
	_btnCancel->setKeyPressHandler(InputHandler(&AbortMissionState::onCancel), Options::keyBattleAbort);
}

AbortMissionState::~AbortMissionState() = default;

void AbortMissionState::onOk(InputEvent *)
{
	// The members are still read after the pop, so this object has to outlive popState until the
	// handler returns. The aborted flag is set before finishBattle, which therefore runs with it
	// already in place.
	game->popState();
	_battle->setAborted(true);
	_screen->finishBattle(true, _exitCount);
}

void AbortMissionState::onCancel(InputEvent *)
{
	game->popState();
}

}
