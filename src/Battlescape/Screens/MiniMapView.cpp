/*
 * Paints the cells around the camera's centre level by level and moves the camera by click or
 * drag. The camera holds the position, so each input changes the camera and then draws again. A
 * drag starts in onMousePress, which stores the centre and the pointer; onMouseOver adds up the
 * motion from there, and a release in onMouseClick or a motion without the button ends it. A
 * short, still press counts as a click and puts the camera back. Depending on the invert option,
 * the game's cursor stays at the press or moves with the drag.
 */
#include "MiniMapView.h"
#include <algorithm>
#include <cstdlib>
#include <SDL_gfxPrimitives.h>
#include "BattlescapeState.h"
#include "Camera.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapTile.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/State.h"
#include "Rules/MapData.h"
#include "Widgets/Cursor.h"

namespace Orvane
{

namespace
{

/// First frames of the unit pictures, by what the unit is.
constexpr int FALLEN = 9, HOSTILE = 3, HOSTILE_LARGE = 24, NEUTRAL = 6, PLAYER = 0, PLAYER_LARGE = 12;
/// Items on the ground pulse through these frames.
constexpr int ITEMS = 9;

// Being dead or unconscious is tested first, so a fallen unit gets the same base whatever its side
// or size. Neutral units have one base for all sizes.
int unitBase(const CombatUnit *unit)
{
	if (unit->getStatus() == CombatUnit::STATUS_DEAD || unit->getStatus() == CombatUnit::STATUS_UNCONSCIOUS)
		return FALLEN;
	const bool large = unit->getSize() > 1;
	switch (unit->getFaction())
	{
	case CombatUnit::FACTION_HOSTILE:
		return large ? HOSTILE_LARGE : HOSTILE;
	case CombatUnit::FACTION_NEUTRAL:
		return NEUTRAL;
	default:
		return large ? PLAYER_LARGE : PLAYER;
	}
}

}

MiniMapView::MiniMapView(const SpriteSet *cells, Camera *camera, Battlefield *battle)
	: InteractiveSurface(WIDTH, HEIGHT, 48, 16), _cells(cells), _camera(camera), _battle(battle)
{
	_redraw = true;
}

// Needs a sprite set, which draw has checked; a frame missing from the set is skipped.
void MiniMapView::drawCell(int frame, int column, int row, int shade)
{
	const Surface *picture = _cells->getFrame(frame);
	if (picture != nullptr)
		picture->blitShaded(this, getX() + column * CELL, getY() + row * CELL, shade);
}

void MiniMapView::draw()
{
	SDL_FillRect(getSurface(), nullptr, 0);
	_redraw = false;
	if (_cells == nullptr || _camera == nullptr || _battle == nullptr)
		return;
	const int level = _camera->getViewLevel();
	Position center = _camera->getCenterPosition();
	center.z = level;
	// The centre falls in column 55 / 2 = 27 and row 37 / 2 = 18. The same numbers turn a click
	// back into a cell in onMouseClick, so both must change together.
	const int x0 = center.x - (WIDTH / CELL) / 2, y0 = center.y - (HEIGHT / CELL) / 2;
	// Rounded up so that a partly visible cell is drawn too: 221 pixels give 56 columns, the last
	// one cut off.
	const int columns = (WIDTH + CELL - 1) / CELL, rows = (HEIGHT + CELL - 1) / CELL;
	// From the ground up to the viewed level, so higher levels cover lower ones.
	for (int z = 0; z <= level; ++z)
		for (int row = 0; row < rows; ++row)
			for (int column = 0; column < columns; ++column)
			{
				const Position at(x0 + column, y0 + row, z);
				const MapTile *tile = _battle->tileAt(at);
				if (tile == nullptr)
					continue;
				const bool discovered = tile->isDiscovered(2);
				if (discovered)
					for (int part = 0; part < MapTile::PARTS; ++part)
					{
						const MapData *data = tile->partData(part);
						// Index 0 means the part has no picture; index 5 would use frame 40.
						if (data != nullptr && data->getMiniMapIndex() != 0)
							drawCell(data->getMiniMapIndex() + TERRAIN_FRAMES, column, row, tile->getShade());
					}
				const CombatUnit *unit = tile->getUnit();
				// A visible unit is drawn even where the terrain is undiscovered.
				if (unit != nullptr && unit->getVisible())
				{
					const int size = unit->getSize();
					const Position &origin = unit->getPosition();
					// A large unit has one picture per cell, in rows, for each pulse step. For
					// base 24, size 2, step 1 and the cell one row below the origin: 24 + 2 * (2 *
					// 1 + 1) + 0 = 30.
					drawCell(unitBase(unit) + size * (size * _frame + (at.y - origin.y)) + (at.x - origin.x), column, row, 0);
				}
				if (discovered && !tile->getItems().empty())
					drawCell(ITEMS + _frame, column, row, 0);
			}

	// The cross that marks the centre, pulsing with the frames.
	const SDL_Palette *palette = getSurface()->format->palette;
	if (palette == nullptr)
		return;
	// The three steps take palette entries 1, 4 and 7. lineColor wants red in the highest byte and
	// alpha in the lowest.
	const SDL_Color c = palette->colors[3 * _frame + 1];
	const Uint32 rgba = (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | 0xFF;
	const Sint16 hx = WIDTH / 2, hy = HEIGHT / 2;
	SDL_Surface *s = getSurface();
	// Four diagonal strokes around pixel (109, 73), inside the centre cell, leaving the middle
	// free.
	lineColor(s, hx - 5, hy - 5, hx - 3, hy - 3, rgba);
	lineColor(s, hx + 1, hy - 3, hx + 3, hy - 5, rgba);
	lineColor(s, hx - 5, hy + 3, hx - 3, hy + 1, rgba);
	lineColor(s, hx + 3, hy + 3, hx + 1, hy + 1, rgba);
}

void MiniMapView::animate()
{
	_frame = (_frame + 1) % 3;
	draw();
}

bool MiniMapView::isButtonHeld(Uint8 button) const
{
	// The state is a mask of one bit per button, counted from 1; the range test keeps the shift
	// valid.
	return button >= 1 && button <= 8 && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0;
}

void MiniMapView::warpMouse(int x, int y)
{
	// Motion events are ignored during the warp, or the jump would come back as a movement of the
	// mouse. Negative positions become 0, as they would wrap in 16 bits.
	SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
	SDL_WarpMouse(Uint16(std::max(0, x)), Uint16(std::max(0, y)));
	SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
}

bool MiniMapView::wasClick() const
{
	// The unsigned difference stays right when the tick counter wraps around.
	return !_beyondTolerance && SDL_GetTicks() - _pressTime <= Uint32(Options::dragScrollTimeTolerance);
}

void MiniMapView::stopScrolling(InputEvent *action)
{
	_dragging = false;
	if (!Options::battleDragScrollInvert && _cursorHeld)
	{
		warpMouse(_heldX, _heldY);
		// The event gets the restored position too, so whoever handles it next sees the pointer
		// where it now is. A null action only moves the pointer.
		if (action != nullptr)
		{
			SDL_Event *ev = action->getDetails();
			if (ev->type == SDL_MOUSEMOTION)
			{
				ev->motion.x = Uint16(std::max(0, _heldX));
				ev->motion.y = Uint16(std::max(0, _heldY));
			}
			else if (ev->type == SDL_MOUSEBUTTONDOWN || ev->type == SDL_MOUSEBUTTONUP)
			{
				ev->button.x = Uint16(std::max(0, _heldX));
				ev->button.y = Uint16(std::max(0, _heldY));
			}
		}
	}
	_cursorHeld = false;
}

void MiniMapView::endDragWithoutButton(InputEvent *action)
{
	if (wasClick())
		_camera->centerOnPosition(_pressCenter, true);
	stopScrolling(action);
}

void MiniMapView::onMousePress(InputEvent *action, State *state)
{
	InteractiveSurface::onMousePress(action, state);
	const SDL_Event *ev = action->getDetails();
	if (_camera == nullptr || ev->button.button != Options::battleDragScrollButton)
		return;
	_dragging = true;
	_dragged = false;
	_pressX = ev->button.x;
	_pressY = ev->button.y;
	// The drag is measured from this centre and not from the last step, so movements smaller than
	// a cell add up instead of being rounded away.
	_pressCenter = _camera->getCenterPosition();
	_pressCenter.z = _camera->getViewLevel();
	_pressTime = SDL_GetTicks();
	if (!Options::battleDragScrollInvert && !_cursorHeld)
	{
		_cursorHeld = true;
		_heldX = _pressX;
		_heldY = _pressY;
	}
	_offsetX = _offsetY = 0;
	_totalX = _totalY = 0;
	_beyondTolerance = false;
}

void MiniMapView::onMouseOver(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseOver(action, state);
	SDL_Event *ev = action->getDetails();
	if (!_dragging || ev->type != SDL_MOUSEMOTION || _camera == nullptr)
		return;
	const Uint8 dragButton = Uint8(Options::battleDragScrollButton);
	// The button was let go without a release reaching the view, so the drag ends here.
	if (!isButtonHeld(dragButton))
	{
		endDragWithoutButton(action);
		return;
	}
	_dragged = true;
	// Putting the pointer back after each motion keeps the screen edge from limiting the drag;
	// only relative motion is used below.
	warpMouse(_pressX, _pressY);
	_totalX += ev->motion.xrel;
	_totalY += ev->motion.yrel;
	if (std::abs(_totalX) > Options::dragScrollPixelTolerance || std::abs(_totalY) > Options::dragScrollPixelTolerance)
		_beyondTolerance = true;
	// Without invert, moving the mouse right moves the centre left, so the picture follows the
	// hand.
	const int sign = Options::battleDragScrollInvert ? 1 : -1;
	const int stepX = sign * ev->motion.xrel, stepY = sign * ev->motion.yrel;
	_offsetX += stepX;
	_offsetY += stepY;
	const double xs = action->getXScale(), ys = action->getYScale();
	// Four unscaled pixels make one cell. From column 20 at scale 1, an offset of -12 gives 20 - 3
	// = 17.
	int column = int(_pressCenter.x + _offsetX / xs * 0.25);
	if (column < -1 || column > _camera->getMapSizeX())
	{
		// The step is taken back so that the offset does not grow beyond the map's edge, and a
		// reversed drag acts at once.
		_offsetX -= stepX;
		column = _pressCenter.x + _offsetX / 4;
	}
	int row = int(_pressCenter.y + _offsetY / ys * 0.25);
	if (row < -1 || row > _camera->getMapSizeY())
	{
		_offsetY -= stepY;
		row = _pressCenter.y + _offsetY / 4;
	}
	_camera->centerOnPosition(Position(column, row, _pressCenter.z), true);
	draw();

	// The game's cursor: it stays at the press, or follows the drag within the view.
	if (Options::battleDragScrollInvert)
	{
		ev->motion.x = Uint16(std::max(0, _pressX));
		ev->motion.y = Uint16(std::max(0, _pressY));
	}
	else
	{
		// The sign is -1 here, so subtracting the step adds the mouse's own motion.
		_heldX -= stepX;
		_heldY -= stepY;
		// The view's bounds in screen pixels: x 48 at scale 2 with a band of 10 gives 106.
		const int minX = roundToNearest(getX() * xs) + action->getLeftBlackBand();
		const int maxX = roundToNearest((getX() + getWidth()) * xs) + action->getLeftBlackBand();
		const int minY = roundToNearest(getY() * ys) + action->getTopBlackBand();
		const int maxY = roundToNearest((getY() + getHeight()) * ys) + action->getTopBlackBand();
		_heldX = std::clamp(_heldX, minX, maxX);
		_heldY = std::clamp(_heldY, minY, maxY);
		ev->motion.x = Uint16(std::max(0, _heldX));
		ev->motion.y = Uint16(std::max(0, _heldY));
	}
	if (State::game != nullptr && State::game->getCursor() != nullptr)
		State::game->getCursor()->handle(action);
}

void MiniMapView::onMouseClick(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseClick(action, state);
	if (_camera == nullptr)
		return;
	const Uint8 button = action->getDetails()->button.button;
	const Uint8 dragButton = Uint8(Options::battleDragScrollButton);
	if (_dragging)
	{
		// Another button was clicked after the drag button had been let go unseen: the drag ends
		// and this click is still handled below.
		if (button != dragButton && !isButtonHeld(dragButton))
			endDragWithoutButton(action);
		else if (button == dragButton)
		{
			const bool still = wasClick();
			stopScrolling(action);
			if (still)
			{
				// Clearing the flag lets a still press go on as an ordinary click, counted from
				// the restored centre. A real drag returns instead of centring again.
				_dragged = false;
				_camera->centerOnPosition(_pressCenter, true);
				draw();
			}
			if (_dragged)
				return;
		}
	}
	if (button != SDL_BUTTON_LEFT)
		return;
	const int px = int(action->getRelativeMouseX() / action->getXScale());
	const int py = int(action->getRelativeMouseY() / action->getYScale());
	const Position center = _camera->getCenterPosition();
	// Pixel 130 lies in column 32, so the camera moves 32 - 27 = 5 cells to the right.
	_camera->centerOnPosition(
		Position(px / CELL - (WIDTH / 2) / CELL + center.x, py / CELL - (HEIGHT / 2) / CELL + center.y,
			_camera->getViewLevel()),
		true);
	draw();
}

void MiniMapView::onMouseEnter(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseEnter(action, state);
	// A drag left unfinished outside the view must not resume when the pointer returns.
	_dragging = false;
	_buttonsPressed = 0;
}

}
