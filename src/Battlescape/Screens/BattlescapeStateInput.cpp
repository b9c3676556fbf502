/*
 * Turns mouse and key events on the battle screen into camera moves, orders to the battle
 * controller and popups. registerInput binds the handlers to existing widgets, and many of them
 * first ask canCommandUnit or buttonsAllowed whether the player may act. A drag of the map runs
 * from onMapPress through repeated onMapOver calls to onMapClick, sharing the _drag and _held
 * fields, and endDragScroll then puts the pointer in place. A press that was short in both time
 * and distance still counts as a click. The order being prepared lives in the controller's current
 * action, which the hand, psi and waypoint code edits in place.
 */
#include <algorithm>
#include <cstdlib>
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/TileEngine.h"
#include "AbortMissionState.h"
#include "ActionMenuState.h"
#include "BattlescapeState.h"
#include "MiniMapState.h"
#include "Camera.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Resources/Audio/Sound.h"
#include "Map.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleItem.h"
#include "UnitInfoState.h"
#include "Widgets/Cursor.h"
#include "Widgets/ImageButton.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

/// Sound of "BATTLE.CAT" when a weapon has been reloaded.
constexpr int RELOAD_SOUND = 17;
/// Time units of a psionic attack.
constexpr int PSI_COST = 25;

// Only valid for key events, since it reads the key member of the event union. KMOD_CTRL covers
// both the left and the right control key.
bool ctrlHeld(const SDL_Event *ev)
{
	return (ev->key.keysym.mod & KMOD_CTRL) != 0;
}

}

void BattlescapeState::registerInput()
{
	// The map's handlers read the button from the event themselves, because the drag button is a
	// user option and can be the same one that selects or turns a unit.
	_map->setClickHandler(InputHandler(&BattlescapeState::onMapClick), 0);
	_map->setPressHandler(InputHandler(&BattlescapeState::onMapPress), 0);
	_map->setOverHandler(InputHandler(&BattlescapeState::onMapOver));
	_map->setEnterHandler(InputHandler(&BattlescapeState::onMapEnter));

	// One row binds a button's click and its shortcut to the same handler, so such a handler must
	// cope with both mouse and key events. SDLK_UNKNOWN in the last column means that no shortcut
	// is bound, which also holds for an option set to that value.
	const struct
	{
		InteractiveSurface *button;
		InputHandler handler;
		Uint8 mouseButton;
		SDLKey key;
	} buttons[] = {{_btnUnitUp, InputHandler(&BattlescapeState::onUnitUp), SDL_BUTTON_LEFT, SDLK_UNKNOWN},
		{_btnUnitDown, InputHandler(&BattlescapeState::onUnitDown), SDL_BUTTON_LEFT, SDLK_UNKNOWN},
		{_btnMapUp, InputHandler(&BattlescapeState::onViewUp), SDL_BUTTON_LEFT, Options::keyBattleLevelUp},
		{_btnMapDown, InputHandler(&BattlescapeState::onViewDown), SDL_BUTTON_LEFT, Options::keyBattleLevelDown},
		{_btnShowMap, InputHandler(&BattlescapeState::onMiniMap), SDL_BUTTON_LEFT, Options::keyBattleMap},
		{_btnKneel, InputHandler(&BattlescapeState::onKneel), SDL_BUTTON_LEFT, Options::keyBattleKneel},
		{_btnNextStop, InputHandler(&BattlescapeState::onDeselectUnit), SDL_BUTTON_LEFT,
			Options::keyBattleDeselectUnit},
		{_btnShowLayers, InputHandler(&BattlescapeState::onMultiLevelView), SDL_BUTTON_LEFT, SDLK_UNKNOWN},
		{_btnAbort, InputHandler(&BattlescapeState::onAbort), SDL_BUTTON_LEFT, Options::keyBattleAbort},
		{_btnStats, InputHandler(&BattlescapeState::onUnitStats), SDL_BUTTON_LEFT, Options::keyBattleStats},
		{_btnReserveNone, InputHandler(&BattlescapeState::onReserve), SDL_BUTTON_LEFT, Options::keyBattleReserveNone},
		{_btnReserveSnap, InputHandler(&BattlescapeState::onReserve), SDL_BUTTON_LEFT, Options::keyBattleReserveSnap},
		{_btnReserveAimed, InputHandler(&BattlescapeState::onReserve), SDL_BUTTON_LEFT,
			Options::keyBattleReserveAimed},
		{_btnReserveAuto, InputHandler(&BattlescapeState::onReserve), SDL_BUTTON_LEFT, Options::keyBattleReserveAuto},
		{_btnReserveKneel, InputHandler(&BattlescapeState::onReserveKneel), SDL_BUTTON_LEFT,
			Options::keyBattleReserveKneel},
		{_btnZeroTUs, InputHandler(&BattlescapeState::onExpendTimeUnits), SDL_BUTTON_RIGHT,
			Options::keyBattleZeroTUs},
		{_btnLeftHandItem, InputHandler(&BattlescapeState::onLeftHand), SDL_BUTTON_LEFT,
			Options::keyBattleUseLeftHand},
		{_btnRightHandItem, InputHandler(&BattlescapeState::onRightHand), SDL_BUTTON_LEFT,
			Options::keyBattleUseRightHand},
		{_btnLaunch, InputHandler(&BattlescapeState::onLaunch), SDL_BUTTON_LEFT, SDLK_UNKNOWN},
		{_btnPsi, InputHandler(&BattlescapeState::onPsi), SDL_BUTTON_LEFT, SDLK_UNKNOWN}};
	for (const auto &entry : buttons)
	{
		entry.button->setClickHandler(entry.handler, entry.mouseButton);
		if (entry.key != SDLK_UNKNOWN)
			entry.button->setKeyPressHandler(entry.handler, entry.key);
	}
	// Reloading and personal lighting have no button in the table, so the stats button carries
	// their keys next to its own.
	_btnStats->setKeyPressHandler(InputHandler(&BattlescapeState::onReload), Options::keyBattleReload);
	_btnStats->setKeyPressHandler(
		InputHandler(&BattlescapeState::onPersonalLighting), Options::keyBattlePersonalLighting);
	// The order matters: key n belongs to button n, and onVisibleEnemy finds the unit by that same
	// index.
	const SDLKey enemyKeys[VISIBLE_ENEMIES] = {Options::keyBattleCenterEnemy1, Options::keyBattleCenterEnemy2,
		Options::keyBattleCenterEnemy3, Options::keyBattleCenterEnemy4, Options::keyBattleCenterEnemy5,
		Options::keyBattleCenterEnemy6, Options::keyBattleCenterEnemy7, Options::keyBattleCenterEnemy8,
		Options::keyBattleCenterEnemy9, Options::keyBattleCenterEnemy10};
	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		_btnVisibleUnit[size_t(n)]->setClickHandler(InputHandler(&BattlescapeState::onVisibleEnemy), SDL_BUTTON_LEFT);
		_btnVisibleUnit[size_t(n)]->setKeyPressHandler(InputHandler(&BattlescapeState::onVisibleEnemy), enemyKeys[n]);
	}
}

// Blanks the type of the SDL event itself, so that code which looks at the event afterwards no
// longer sees a click or key press. A null action is accepted.
void BattlescapeState::consume(InputEvent *action)
{
	if (action != nullptr)
		action->getDetails()->type = SDL_NOEVENT;
}

bool BattlescapeState::isButtonHeld(Uint8 button) const
{
	// SDL_BUTTON shifts 1 left by the button number less one, so button 3 tests bit value 4. The
	// range check keeps that shift between 0 and 7; button 0 would shift by a negative count.
	return button >= 1 && button <= 8 && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0;
}

void BattlescapeState::warpMouse(int x, int y)
{
	// Warping the pointer makes SDL report a motion of its own. Ignoring motion events around the
	// call keeps that jump from being added to the drag totals in onMapOver.
	SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
	// Negative coordinates are raised to 0 first, as the cast to Uint16 would turn -1 into 65535.
	SDL_WarpMouse(Uint16(std::max(0, x)), Uint16(std::max(0, y)));
	SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
}

bool BattlescapeState::dragWasClick() const
{
	// Both limits must hold, and a time equal to the tolerance still passes. _dragBeyondTolerance
	// stays set for the rest of the drag, so moving back to the start does not make it a click
	// again. The unsigned subtraction stays right when the tick counter wraps.
	return !_dragBeyondTolerance && SDL_GetTicks() - _dragStartTime <= Uint32(Options::dragScrollTimeTolerance);
}

void BattlescapeState::onMapClick(InputEvent *action)
{
	const Uint8 button = action->getDetails()->button.button;
	const Uint8 dragButton = Uint8(Options::battleDragScrollButton);
	if (_isMouseScrolling)
	{
		// Another button arrives while the drag button is no longer down, so the release of the
		// drag was never seen here. The drag is closed now, and this click then goes on as an
		// ordinary one.
		if (button != dragButton && !isButtonHeld(dragButton))
		{
			if (dragWasClick())
				_map->getCamera()->setMapOffset(_dragStartOffset);
			_isMouseScrolling = false;
			_isMouseScrolled = false;
			endDragScroll(action);
		}
		if (_isMouseScrolling)
		{
			// Other buttons are swallowed as long as the drag button is held, so that no order is
			// given in the middle of a scroll.
			if (button != dragButton)
				return;
			_isMouseScrolling = false;
			endDragScroll(action);
			// A short press clears _isMouseScrolled and falls through to the click code below. A
			// long press without any motion does so too, since only onMapOver sets that flag. A
			// real drag stops at the return.
			if (dragWasClick())
			{
				_isMouseScrolled = false;
				endDragScroll(action);
			}
			if (_isMouseScrolled)
				return;
		}
	}
	// A right click first goes to cancelAction. If that reports that it cancelled something, the
	// click is used up and does not also reach onSecondaryClick.
	if (button == SDL_BUTTON_RIGHT && _battleGame->cancelAction(false))
		return;
	if (_mouseOverIcons || _map->getCursorType() == 0 || _battleGame->isBusy())
		return;
	const Position selector = _map->getSelectorPosition();
	// The selector gives the column and row, the camera the level. With the selector at 12, 7 and
	// view level 2, the click means tile 12, 7, 2.
	const Position position(selector.x, selector.y, _map->getCamera()->getViewLevel());
	if (_battle->getDebugMode())
	{
		setDebugText(L"Clicked (" + std::to_wstring(position.x) + L"," + std::to_wstring(position.y) + L","
			+ std::to_wstring(position.z) + L")");
	}
	// The selector can lie outside the map, where there is no tile to act on.
	if (_battle->tileAt(position) == nullptr)
		return;
	const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
	// Alt with the left button stands in for the right one. When no unit can be commanded, a right
	// click does nothing, while Alt with left falls through to the primary click.
	if ((button == SDL_BUTTON_RIGHT || (button == SDL_BUTTON_LEFT && alt)) && canCommandUnit())
		_battleGame->onSecondaryClick(position);
	else if (button == SDL_BUTTON_LEFT)
		_battleGame->onPrimaryClick(position);
}

void BattlescapeState::onMapPress(InputEvent *action)
{
	if (_mouseOverIcons)
		return;
	if (action->getDetails()->button.button != Uint8(Options::battleDragScrollButton))
		return;
	// Only records the starting state; nothing scrolls until onMapOver sees motion. Every drag
	// field that dragWasClick and onMapOver rely on is reset here.
	_isMouseScrolling = true;
	_isMouseScrolled = false;
	SDL_GetMouseState(&_dragStartX, &_dragStartY);
	_dragStartOffset = _map->getCamera()->getMapOffset();
	// _heldX and _heldY are display pixels with the black bands included, as warpMouse needs them,
	// whereas setMouseAction takes them without the bands. They are used only when scrolling is
	// not inverted.
	if (!Options::battleDragScrollInvert && !_cursorHeld)
	{
		_heldX = action->getMouseX() + action->getLeftBlackBand();
		_heldY = action->getMouseY() + action->getTopBlackBand();
		_cursorHeld = true;
	}
	_dragTotalX = _dragTotalY = 0;
	_dragBeyondTolerance = false;
	_dragStartTime = SDL_GetTicks();
}

void BattlescapeState::onMapOver(InputEvent *action)
{
	const SDL_Event *ev = action->getDetails();
	if (!_isMouseScrolling || ev->type != SDL_MOUSEMOTION)
		return;
	Camera *camera = _map->getCamera();
	// Motion without the drag button means that its release went elsewhere. The drag ends here,
	// and a short one puts the camera back where it started.
	if (!isButtonHeld(Uint8(Options::battleDragScrollButton)))
	{
		if (dragWasClick())
			camera->setMapOffset(_dragStartOffset);
		_isMouseScrolling = false;
		_isMouseScrolled = false;
		endDragScroll(action);
		return;
	}
	_isMouseScrolled = true;
	// The system's mouse stays in the middle, so that it never stops at an edge.
	warpMouse(Options::displayWidth / 2, Options::displayHeight / 2 - 28);
	// Relative motion is summed because the absolute position is useless while the pointer is
	// warped to the middle on each event.
	_dragTotalX += ev->motion.xrel;
	_dragTotalY += ev->motion.yrel;
	// Measured per axis in unscaled pixels, on the net distance from the start. With a tolerance
	// of 10, a total of 11 on either axis ends the chance of a click.
	if (!_dragBeyondTolerance)
	{
		_dragBeyondTolerance = std::abs(_dragTotalX) > Options::dragScrollPixelTolerance
			|| std::abs(_dragTotalY) > Options::dragScrollPixelTolerance;
	}
	const double xs = action->getXScale(), ys = action->getYScale();
	if (Options::battleDragScrollInvert)
	{
		// The camera goes back to its starting offset and the whole distance is applied again, so
		// rounding to map pixels does not add up over many events. At scale 2, a total of 30 moves
		// the map by 15.
		camera->setMapOffset(_dragStartOffset);
		const int dx = -int(_dragTotalX / xs), dy = -int(_dragTotalY / ys);
		camera->scrollXY(dx, dy);
		const Position moved = camera->getMapOffset() - _dragStartOffset;
		// If the camera moved less than asked, the total is cut to what was really done, so that
		// reversing the mouse takes effect at once. At scale 2, a total of -100 asks for 50; if
		// only 30 was possible, the total becomes -60.
		if (moved.x != dx)
			_dragTotalX = -int(moved.x * xs);
		if (moved.y != dy)
			_dragTotalY = -int(moved.y * ys);
		// When inverted, the cursor is reported at the point where the drag began, however far the
		// mouse has travelled.
		action->setMouseAction(
			_dragStartX - action->getLeftBlackBand(), _dragStartY - action->getTopBlackBand(), _map->getX(), _map->getY());
		_map->setCursorType(0, 1);
	}
	else
	{
		// Taken before the reset to the starting offset, because the held cursor needs the change
		// since the last event and not since the start of the drag.
		const Position before = camera->getMapOffset();
		camera->setMapOffset(_dragStartOffset);
		const int dx = int(_dragTotalX / xs), dy = int(_dragTotalY / ys);
		camera->scrollXY(dx, dy);
		const Position after = camera->getMapOffset();
		const Position moved = after - _dragStartOffset;
		if (moved.x != dx)
			_dragTotalX = int(moved.x * xs);
		if (moved.y != dy)
			_dragTotalY = int(moved.y * ys);
		// The cursor travels with the map, so it stays over the same ground. An offset going from
		// 10 to 14 at scale 2 moves it by 8 display pixels.
		_heldX += roundToNearest((after.x - before.x) * xs);
		_heldY += roundToNearest((after.y - before.y) * ys);
		const int left = action->getLeftBlackBand(), top = action->getTopBlackBand();
		// Keeps the cursor inside the picture between the black bands. With a width of 640, no
		// band and scale 2, x stays within 0 to 638. The inner max is needed because std::clamp
		// requires that its upper bound is not below the lower one.
		_heldX = std::clamp(_heldX, left, std::max(left, Options::displayWidth - left - roundToNearest(xs)));
		_heldY = std::clamp(_heldY, top, std::max(top, Options::displayHeight - top - roundToNearest(ys)));
		action->setMouseAction(_heldX - left, _heldY - top, _map->getX(), _map->getY());
	}
	_map->invalidate();
	// The cursor widget is handed the rewritten action, as the real pointer sits in the middle of
	// the display.
	if (game->getCursor() != nullptr)
		game->getCursor()->handle(action);
}

// Puts the system pointer where the player last saw the cursor and rewrites the action to match,
// so that code using the action afterwards works with that position. Without inversion, a second
// call does nothing more, because _cursorHeld is cleared at the end.
void BattlescapeState::endDragScroll(InputEvent *action)
{
	const int left = action->getLeftBlackBand(), top = action->getTopBlackBand();
	if (Options::battleDragScrollInvert)
	{
		warpMouse(_dragStartX, _dragStartY);
		action->setMouseAction(_dragStartX - left, _dragStartY - top, _map->getX(), _map->getY());
		_battleGame->updateCursorForAction();
	}
	else if (_cursorHeld)
	{
		warpMouse(_heldX, _heldY);
		// A scale of zero or less is replaced by 1, since the conversion below divides by it.
		const double xs = action->getXScale() > 0.0 ? action->getXScale() : 1.0;
		const double ys = action->getYScale() > 0.0 ? action->getYScale() : 1.0;
		action->setMouseAction(_heldX - left, _heldY - top, 0, 0);
		// warpMouse suppresses the motion event, so the selector has to be worked out here.
		// Otherwise a click that follows at once would use the tile from before the drag.
		const Position cell = _map->getCamera()->convertScreenToMap(
			int((_heldX - left) / xs), int((_heldY - top) / ys) + _map->getSpriteHeight() / 4);
		_map->setSelectorPosition(cell.x, cell.y);
	}
	_cursorHeld = false;
}

void BattlescapeState::onMapEnter(InputEvent *)
{
	// Drops the drag without calling endDragScroll, so neither the camera nor the pointer jumps.
	_isMouseScrolling = false;
	_map->releaseButtons(this);
}

// Hides and shows the path preview again, so that its verdict on affordable steps follows the
// current reservation. Does nothing when no preview is shown.
void BattlescapeState::redrawPreview()
{
	Pathfinding *pathfinding = _battle->getPathfinding();
	if (pathfinding == nullptr || !pathfinding->isPreviewShown())
		return;
	pathfinding->hidePreview();
	// The callback captures a copy of the controller pointer and not this screen.
	BattlescapeGame *controller = _battleGame;
	pathfinding->showPreview(false,
		[controller](CombatUnit *unit, int tu)
		{
			// While the preview shows, no reservation counts as one for an automatic shot.
			const int kept = controller->getTUReserved();
			// hasTUBeyondReserve reads the reservation from the controller, so it is swapped for
			// the length of one query and restored straight after. The player's own setting is
			// unchanged once the callback returns.
			if (kept == UnitAction::NONE)
				controller->setTUReserved(UnitAction::AUTO_SHOT);
			const bool free = controller->hasTUBeyondReserve(unit, tu, true);
			controller->setTUReserved(kept);
			return free;
		});
}

void BattlescapeState::dropLaunchWaypoints()
{
	UnitAction &action = _battleGame->getCurrentAction();
	// Waypoints are kept both in the action and in the map, and both lists are emptied together
	// with the launch button. For other kinds of action nothing is touched.
	if (action.type != UnitAction::LAUNCH_MISSILE)
		return;
	action.waypoints.clear();
	_map->getWaypoints().clear();
	showLaunchButton(false);
}

void BattlescapeState::onUnitUp(InputEvent *)
{
	CombatUnit *unit = _battle->getSelectedUnit();
	// canCommandUnit is tested first because the selected unit is dereferenced later in the same
	// condition. The current action is cancelled only once the move is known to be possible, so a
	// refused one leaves targeting as it was.
	if (!canCommandUnit() || _battle->getPathfinding() == nullptr
		|| !_battle->getPathfinding()->canMoveUpDown(unit, unit->getPosition(), Pathfinding::DIR_UP))
		return;
	cancelCurrentAction();
	_battleGame->changeUnitLevel(unit, Pathfinding::DIR_UP);
}

void BattlescapeState::onUnitDown(InputEvent *)
{
	CombatUnit *unit = _battle->getSelectedUnit();
	if (!canCommandUnit() || _battle->getPathfinding() == nullptr
		|| !_battle->getPathfinding()->canMoveUpDown(unit, unit->getPosition(), Pathfinding::DIR_DOWN))
		return;
	cancelCurrentAction();
	_battleGame->changeUnitLevel(unit, Pathfinding::DIR_DOWN);
}

void BattlescapeState::onViewUp(InputEvent *)
{
	// Outside the player's turn the view level can be changed only in debug mode.
	if (_battle->getSide() == Battlefield::SIDE_PLAYER || _battle->getDebugMode())
		_map->getCamera()->up();
}

void BattlescapeState::onViewDown(InputEvent *)
{
	if (_battle->getSide() == Battlefield::SIDE_PLAYER || _battle->getDebugMode())
		_map->getCamera()->down();
}

void BattlescapeState::onMiniMap(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	game->pushState(new MiniMapState(_map->getCamera(), _battle));
}

void BattlescapeState::onKneel(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	CombatUnit *unit = _battle->getSelectedUnit();
	if (unit == nullptr)
		return;
	_battleGame->toggleKneel(unit);
	Pathfinding *pathfinding = _battle->getPathfinding();
	// A reference to the live action, so it shows the state after toggleKneel.
	const UnitAction &action = _battleGame->getCurrentAction();
	// A path shown before the unit knelt is computed again to the same target, and then the
	// preview is rebuilt from it.
	if (pathfinding != nullptr && pathfinding->isPreviewShown() && unit->isKneeled() && action.actor != nullptr)
	{
		pathfinding->findPath(action.actor, action.target, nullptr, 1000);
		redrawPreview();
	}
}

void BattlescapeState::onDeselectUnit(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	selectNextUnit(true, true, false);
}

void BattlescapeState::onMultiLevelView(InputEvent *)
{
	const bool all = _map->getCamera()->toggleShowAllLayers();
	_numLayers->setValue(all ? 2 : 1);
	_map->invalidate();
}

void BattlescapeState::onAbort(InputEvent *)
{
	if (!buttonsAllowed())
		return;
	game->pushState(new AbortMissionState(_battle, this));
}

void BattlescapeState::onUnitStats(InputEvent *action)
{
	if (!canCommandUnit())
		return;
	bool open = true;
	// The handler also serves a key press, so the event type is checked before the button fields
	// are read.
	const SDL_Event *ev = action != nullptr ? action->getDetails() : nullptr;
	if (Options::battleEdgeScroll == 1 && ev != nullptr && ev->type == SDL_MOUSEBUTTONUP
		&& ev->button.button == SDL_BUTTON_LEFT)
	{
		// A release in the edge band is the end of an edge scroll, not a wish to see the unit.
		const double xs = action->getXScale(), ys = action->getYScale();
		const int x = ev->button.x, y = ev->button.y;
		const int w = Options::baseXResolution, h = Options::baseYResolution;
		// The band is 5 base pixels wide. With a base width of 320 and scale 2, a release at x
		// above 630 does not open the window, though the current action is still cancelled.
		if ((x > 0 && x < 5 * xs) || x > (w - 5) * xs || (y > 0 && y < 5 * ys) || y > (h - 5) * ys)
			open = false;
	}
	// dropLaunchWaypoints looks at the type of the current action, so it has to run before
	// cancelAction can change it.
	dropLaunchWaypoints();
	_battleGame->cancelAction(true);
	if (open)
		queuePopup(new UnitInfoState(_battle->getSelectedUnit(), this, false, false));
}

void BattlescapeState::showMindProbe(CombatUnit *unit)
{
	queuePopup(new UnitInfoState(unit, this, false, true));
}

void BattlescapeState::onHand(const std::string &slot)
{
	if (!canCommandUnit())
		return;
	// While a target is being chosen, a click on a hand only cancels that; another click is needed
	// to open the menu. The flag must be read before the action is cancelled.
	if (_battleGame->getCurrentAction().choosingTarget)
	{
		cancelCurrentAction();
		return;
	}
	cancelCurrentAction();
	CombatUnit *unit = _battle->getSelectedUnit();
	unit->setActiveHand(slot);
	_map->cacheUnits();
	_map->invalidate();
	openItemActions(unit->getItem(slot));
}

void BattlescapeState::onLeftHand(InputEvent *)
{
	onHand("STR_LEFT_HAND");
}

void BattlescapeState::onRightHand(InputEvent *)
{
	onHand("STR_RIGHT_HAND");
}

void BattlescapeState::openItemActions(CombatItem *item)
{
	if (item == nullptr || _battleGame->isBusy())
		return;
	const CombatUnit *unit = _battle->getSelectedUnit();
	const Campaign *campaign = game->getCampaign();
	// Without a campaign nothing counts as researched. A unit that was hostile originally may use
	// the item regardless, even while the player commands it.
	const bool known = campaign != nullptr && campaign->hasDiscoveredAll(item->getRules()->getRequirements());
	if (known || (unit != nullptr && unit->getOriginalFaction() == CombatUnit::FACTION_HOSTILE))
	{
		// The menu gets a pointer to the controller's live action, so weapon and actor are filled
		// in before it is built.
		_battleGame->getCurrentAction().weapon = item;
		_battleGame->getCurrentAction().actor = _battle->getSelectedUnit();
		queuePopup(new ActionMenuState(&_battleGame->getCurrentAction(), _icons->getX(), _icons->getY() + 16));
		return;
	}
	showWarning("STR_UNABLE_TO_USE_ALIEN_ARTIFACT_UNTIL_RESEARCHED");
}

void BattlescapeState::setVisibleEnemy(int n, CombatUnit *unit)
{
	// An index outside the ten slots is ignored. Unit pointer, button and number change together,
	// and a null unit empties the slot.
	if (n < 0 || n >= VISIBLE_ENEMIES)
		return;
	_visibleUnit[size_t(n)] = unit;
	_btnVisibleUnit[size_t(n)]->setVisible(unit != nullptr);
	_numVisibleUnit[size_t(n)]->setVisible(unit != nullptr);
}

void BattlescapeState::onVisibleEnemy(InputEvent *action)
{
	for (int n = 0; n < VISIBLE_ENEMIES; ++n)
	{
		// The sender tells which slot was meant, for clicks and for keys alike. An empty slot
		// moves nothing, but the event is still consumed.
		if (action->getSender() != _btnVisibleUnit[size_t(n)])
			continue;
		if (CombatUnit *unit = _visibleUnit[size_t(n)])
			_map->getCamera()->centerOnPosition(unit->getPosition(), true);
		break;
	}
	consume(action);
}

void BattlescapeState::onLaunch(InputEvent *action)
{
	_battleGame->launchAlongWaypoints();
	consume(action);
}

void BattlescapeState::onPsi(InputEvent *action)
{
	UnitAction &current = _battleGame->getCurrentAction();
	// Only prepares targeting; the target comes from a later click on the map. The cursor is
	// updated last because it depends on these fields.
	current.weapon = nullptr;
	current.choosingTarget = true;
	current.type = UnitAction::PANIC_UNIT;
	current.tuCost = PSI_COST;
	_battleGame->updateCursorForAction();
	consume(action);
}

void BattlescapeState::onReserve(InputEvent *action)
{
	if (!buttonsAllowed())
		return;
	auto *sender = dynamic_cast<ImageButton *>(action->getSender());
	if (sender != nullptr)
	{
		// A key press moves the group's selection as a click does.
		SDL_Event press{};
		press.type = SDL_MOUSEBUTTONDOWN;
		press.button.button = SDL_BUTTON_LEFT;
		InputEvent pressed(&press, action->getXScale(), action->getYScale(), 0, 0);
		sender->onMousePress(&pressed, this);
	}
	int kind = UnitAction::NONE;
	// _reserve is read only after the simulated press, since that press is what moves it to the
	// sender. A selection other than the three shot buttons leaves NONE.
	if (_reserve == _btnReserveSnap)
		kind = UnitAction::SNAP_SHOT;
	else if (_reserve == _btnReserveAimed)
		kind = UnitAction::AIMED_SHOT;
	else if (_reserve == _btnReserveAuto)
		kind = UnitAction::AUTO_SHOT;
	// The controller's active value, its value for the player and the battle's own copy must
	// agree, and the preview is redrawn only after all three are set.
	_battleGame->setTUReserved(kind);
	_battleGame->setPlayerTUReserved(kind);
	_battle->setTUReserved(kind);
	redrawPreview();
}

void BattlescapeState::onReserveKneel(InputEvent *action)
{
	if (!buttonsAllowed())
		return;
	SDL_Event press{};
	press.type = SDL_MOUSEBUTTONDOWN;
	press.button.button = SDL_BUTTON_LEFT;
	InputEvent pressed(&press, action->getXScale(), action->getYScale(), 0, 0);
	_btnReserveKneel->onMousePress(&pressed, this);
	// Tells whether the reservation applies to the selected unit, which needs a soldier record. It
	// is evaluated again after the change, so the button follows the new state and is toggled only
	// if it differs.
	const auto seen = [this]
	{
		const CombatUnit *unit = _battle->getSelectedUnit();
		return unit != nullptr && unit->getSoldier() != nullptr && _battleGame->getKneelReserved();
	};
	const bool reserved = !seen();
	_battleGame->setKneelReserved(reserved);
	_battle->setKneelReserved(reserved);
	if (_btnReserveKneel->isPressed() != seen())
		_btnReserveKneel->toggle(!_btnReserveKneel->isPressed());
	redrawPreview();
}

void BattlescapeState::onExpendTimeUnits(InputEvent *action)
{
	if (!buttonsAllowed())
		return;
	SDL_Event press{};
	press.type = SDL_MOUSEBUTTONDOWN;
	press.button.button = SDL_BUTTON_LEFT;
	InputEvent pressed(&press, action->getXScale(), action->getYScale(), 0, 0);
	_btnZeroTUs->onMousePress(&pressed, this);
	if (CombatUnit *unit = _battle->getSelectedUnit())
	{
		// The panel copies its values when refreshed, so it would go on showing the old time units
		// without the call below.
		unit->setTU(0);
		refreshUnitPanel();
	}
}

void BattlescapeState::onReload(InputEvent *)
{
	if (!canCommandUnit())
		return;
	// A failed reload ends without sound or refresh. A missing resource pack or sound only makes a
	// successful one silent.
	if (!_battle->getSelectedUnit()->reloadFromInventory())
		return;
	ResourcePack *pack = game->getResourcePack();
	if (Sound *sound = pack != nullptr ? pack->getSound("BATTLE.CAT", RELOAD_SOUND) : nullptr)
		sound->play();
	refreshUnitPanel();
}

void BattlescapeState::onPersonalLighting(InputEvent *)
{
	if (!buttonsAllowed() || _battle->getTileEngine() == nullptr)
		return;
	_battle->getTileEngine()->togglePersonalLights();
	_map->invalidate();
}

void BattlescapeState::handleDebugKeys(const SDL_Event *ev)
{
	const SDLKey key = ev->key.keysym.sym;
	// Ctrl+D works at any time, whereas Ctrl+V and Ctrl+K need debug mode to be on already.
	if (ctrlHeld(ev) && key == SDLK_d)
	{
		_battle->revealAll();
		setDebugText(L"Debug Mode");
	}
	else if (ctrlHeld(ev) && key == SDLK_v && _battle->getDebugMode())
	{
		setDebugText(L"Resetting tile visibility");
		_battle->resetTileVisibility();
	}
	else if (key == SDLK_F11)
	{
		saveVoxelSlices();
	}
	else if (key == SDLK_F9 && Options::traceAI)
	{
		saveAIMap();
	}
	else if (ctrlHeld(ev) && key == SDLK_k && _battle->getDebugMode())
	{
		setDebugText(L"Influenza bacterium dispersed");
		for (CombatUnit *unit : _battle->getUnits())
		{
			// The original faction decides, so a hostile unit under the player's control dies too,
			// while one of the player's under enemy control is spared. The tile must let go of the
			// unit, or it would still count as occupied.
			if (unit->getOriginalFaction() != CombatUnit::FACTION_HOSTILE)
				continue;
			unit->setHealth(0);
			unit->setStatus(CombatUnit::STATUS_DEAD);
			if (unit->getTile() != nullptr)
				unit->getTile()->setUnit(nullptr);
		}
	}
	_map->invalidate();
}

}
