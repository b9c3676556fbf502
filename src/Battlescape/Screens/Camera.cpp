/*
 * Turns mouse and key events into scroll speeds in pixels per timer tick and starts or stops the
 * two timers; the speeds are read back through getters, and scrollXY moves the picture and pulls
 * it back onto the map. The shared state is _mapOffset: x and y shift the picture, z is the level.
 * Centring, level steps and the conversions in both directions build on it, so their formulas have
 * to agree on the pixel size of a cell and of a level. Until setScrollTimers is called, speeds are
 * stored but no timer starts.
 */
#include "Camera.h"
#include <algorithm>
#include <cmath>
#include "CameraHost.h"
#include "Engine/InputEvent.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"

namespace Orvane
{

namespace
{

/// The options' edge scroll modes.
constexpr int EDGE_SCROLL_TRIGGER = 1, EDGE_SCROLL_ALWAYS = 2;

}

// The map pointer must be valid already, as its view size is read here. Later size changes reach
// the conversions through setScreenSize, while the edge tests ask the map view anew.
Camera::Camera(int spriteWidth, int spriteHeight, int mapSizeX, int mapSizeY, int mapSizeZ, CameraHost *map,
	int visibleMapHeight)
	: _scrollMouseTimer(nullptr), _scrollKeyTimer(nullptr), _spriteWidth(spriteWidth), _spriteHeight(spriteHeight),
	  _mapSizeX(mapSizeX), _mapSizeY(mapSizeY), _mapSizeZ(mapSizeZ), _screenWidth(map->getViewWidth()),
	  _screenHeight(map->getViewHeight()), _mapOffset(-250, 250, 0), _center(0, 0, 0), _scrollMouse(0, 0, 0),
	  _scrollKey(0, 0, 0), _scrollTrigger(false), _visibleMapHeight(visibleMapHeight), _showAllLayers(false),
	  _map(map)
{
}

void Camera::setScrollTimers(Timer *mouse, Timer *key)
{
	_scrollMouseTimer = mouse;
	_scrollKeyTimer = key;
}

// A setting outside 1 to 8 counts as not held, which also keeps the cast to Uint8 in range.
bool Camera::dragButtonHeld() const
{
	const int button = Options::battleDragScrollButton;
	return button > 0 && button <= 8 && _map->isMouseButtonHeld(static_cast<Uint8>(button));
}

void Camera::mousePress(InputEvent *action)
{
	const Uint8 button = action->getDetails()->button.button;
	if (Options::battleDragScrollButton == SDL_BUTTON_MIDDLE && _map->isMouseButtonHeld(SDL_BUTTON_MIDDLE))
	{
		if (button == SDL_BUTTON_LEFT && Options::battleEdgeScroll == EDGE_SCROLL_TRIGGER)
		{
			_scrollTrigger = true;
			mouseOver(action);
		}
	}
	else if (button == SDL_BUTTON_WHEELUP)
		up();
	else if (button == SDL_BUTTON_WHEELDOWN)
		down();
}

void Camera::stopMouseScrolling()
{
	_scrollMouse.x = 0;
	_scrollMouse.y = 0;
	if (_scrollMouseTimer != nullptr)
		_scrollMouseTimer->stop();
	_scrollTrigger = false;
}

// The mouse is in display pixels and the view in base pixels, hence the scales. With a view 320
// wide at scale 2, x from 0 to 9 or above 630 is in the band; a negative x is not.
bool Camera::inEdgeBand(int x, int y, double xScale, double yScale) const
{
	const int w = _map->getViewWidth(), h = _map->getViewHeight();
	return (x >= 0 && x < EDGE_BAND * xScale) || x > (w - EDGE_BAND) * xScale || (y >= 0 && y < EDGE_BAND * yScale)
		|| y > (h - EDGE_BAND) * yScale;
}

void Camera::mouseRelease(InputEvent *action)
{
	SDL_Event *details = action->getDetails();
	if (details->button.button != SDL_BUTTON_LEFT || Options::battleEdgeScroll != EDGE_SCROLL_TRIGGER)
		return;
	stopMouseScrolling();
	// The release that ends a scroll at the edge is no click on the map.
	if (inEdgeBand(action->getMouseX(), action->getMouseY(), action->getXScale(), action->getYScale()))
		details->button.button = 0;
}

// A positive speed moves the picture right or down, so the view travels left or up. The left and
// right edges are settled first, then the top and bottom edges may override them. With speed 8 at
// scale 1, the mouse at (2, 30) gives (8, 4), at (100, 2) it gives (0, 8) and at (2, 2) it gives
// (8, 4).
void Camera::mouseOver(InputEvent *action)
{
	if (_map->getCursorType() == 0)
		return;
	if (Options::battleEdgeScroll != EDGE_SCROLL_ALWAYS && !_scrollTrigger)
		return;
	const int x = action->getMouseX(), y = action->getMouseY();
	const double sx = action->getXScale(), sy = action->getYScale();
	const int s = Options::battleScrollSpeed;
	const int w = _map->getViewWidth(), h = _map->getViewHeight();
	const bool leftZone = x >= 0 && x < CORNER_ZONE * sx, rightZone = x > (w - CORNER_ZONE) * sx;
	const bool topZone = y >= 0 && y < CORNER_ZONE * sy, bottomZone = y > (h - CORNER_ZONE) * sy;

	// Along the left or right edge, half speed upwards or downwards near the corners.
	const int alongY = topZone ? s / 2 : bottomZone ? -(s / 2) : 0;
	if (x >= 0 && x < EDGE_BAND * sx)
	{
		_scrollMouse.x = s;
		_scrollMouse.y = alongY;
	}
	else if (x > (w - EDGE_BAND) * sx)
	{
		_scrollMouse.x = -s;
		_scrollMouse.y = alongY;
	}
	else
		_scrollMouse.x = 0;

	if (y >= 0 && y < EDGE_BAND * sy)
	{
		_scrollMouse.y = s;
		if (leftZone)
		{
			_scrollMouse.x = s;
			_scrollMouse.y = s / 2;
		}
		else if (rightZone)
		{
			_scrollMouse.x = -s;
			_scrollMouse.y = s / 2;
		}
	}
	else if (y > (h - EDGE_BAND) * sy)
	{
		_scrollMouse.y = -s;
		if (leftZone)
		{
			_scrollMouse.x = s;
			_scrollMouse.y = (-s) / 2;
		}
		else if (rightZone)
		{
			_scrollMouse.x = -s;
			_scrollMouse.y = (-s) / 2;
		}
	}
	else if (_scrollMouse.x == 0)
		_scrollMouse.y = 0;

	startOrStop(_scrollMouseTimer, _scrollMouse);
}

// One timer runs at a time: a speed set while either runs, or while the drag button is held, is
// stored without a start. A running timer needs no restart when its speed changes, and a zero
// speed stops the given timer, not the other.
void Camera::startOrStop(Timer *timer, const Position &speed)
{
	if (timer == nullptr)
		return;
	const bool mouseRuns = _scrollMouseTimer != nullptr && _scrollMouseTimer->isRunning();
	const bool keyRuns = _scrollKeyTimer != nullptr && _scrollKeyTimer->isRunning();
	if ((speed.x != 0 || speed.y != 0) && !mouseRuns && !keyRuns && !dragButtonHeld())
		timer->start();
	else if (speed.x == 0 && speed.y == 0 && timer->isRunning())
		timer->stop();
}

// Opposite keys share an axis, so the later press wins, while a key of the other axis adds to it
// for a diagonal scroll.
void Camera::keyboardPress(InputEvent *action)
{
	if (_map->getCursorType() == 0)
		return;
	const SDLKey key = action->getDetails()->key.keysym.sym;
	const int s = Options::battleScrollSpeed;
	if (key == Options::keyBattleLeft)
		_scrollKey.x = s;
	else if (key == Options::keyBattleRight)
		_scrollKey.x = -s;
	else if (key == Options::keyBattleUp)
		_scrollKey.y = s;
	else if (key == Options::keyBattleDown)
		_scrollKey.y = -s;
	startOrStop(_scrollKeyTimer, _scrollKey);
}

void Camera::keyboardRelease(InputEvent *action)
{
	if (_map->getCursorType() == 0)
		return;
	const SDLKey key = action->getDetails()->key.keysym.sym;
	if (key == Options::keyBattleLeft || key == Options::keyBattleRight)
		_scrollKey.x = 0;
	else if (key == Options::keyBattleUp || key == Options::keyBattleDown)
		_scrollKey.y = 0;
	startOrStop(_scrollKeyTimer, _scrollKey);
}

// The map offset stays as it is, so the middle cell is out of date until updateCenter, scrollXY or
// centerOnPosition runs.
void Camera::setScreenSize(int width, int height, int visibleMapHeight)
{
	_screenWidth = width;
	_screenHeight = height;
	_visibleMapHeight = visibleMapHeight;
}

// Sets x and y alone; the level viewed is in _mapOffset.z.
void Camera::updateCenter()
{
	const Position middle = convertScreenToMap(_screenWidth / 2, _visibleMapHeight / 2);
	_center.x = middle.x;
	_center.y = middle.y;
}

void Camera::scrollXY(int x, int y)
{
	_mapOffset.x += x;
	_mapOffset.y += y;
	// A map without cells has no middle to slide back to.
	if (_mapSizeX > 0 && _mapSizeY > 0)
	{
		for (;;)
		{
			// convertScreenToMap clamps to -1 and the map size, so one step outside is enough to
			// tell that the middle has left the map.
			const Position middle = convertScreenToMap(_screenWidth / 2, _visibleMapHeight / 2);
			_center.x = middle.x;
			_center.y = middle.y;
			// The picture slides back one pixel diagonally per pass. Moving it by (-1, -1) raises
			// the middle's x by about 3/32 of a cell and its y by 1/32 for sprites 32 wide, so the
			// axis that is out of range changes fastest. The other three cases mirror this.
			if (middle.x < 0)
			{
				--_mapOffset.x;
				--_mapOffset.y;
			}
			else if (middle.x > _mapSizeX - 1)
			{
				++_mapOffset.x;
				++_mapOffset.y;
			}
			else if (middle.y < 0)
			{
				++_mapOffset.x;
				--_mapOffset.y;
			}
			else if (middle.y > _mapSizeY - 1)
			{
				--_mapOffset.x;
				++_mapOffset.y;
			}
			else
				break;
		}
	}
	// The cell under a resting mouse changes when the picture moves, so the selector is worked out
	// again.
	const Position selector = convertScreenToMap(_map->getMouseX(), _map->getMouseY() + _spriteHeight / 4);
	_map->setSelectorPosition(selector.x, selector.y);
	_map->invalidate();
}

void Camera::up()
{
	if (_mapOffset.z < _mapSizeZ - 1)
	{
		++_mapOffset.z;
		// Shifts the picture by the height of a level, so that the same cell stays under a screen
		// point. For sprites of 32 x 40 this is 40 * 3 / 5 = 24, equal to the (40 + 32 / 4) / 2 =
		// 24 of the conversions.
		_mapOffset.y += (_spriteHeight * 3) / 5;
		_map->invalidate();
	}
	_map->draw();
}

void Camera::down()
{
	if (_mapOffset.z > 0)
	{
		--_mapOffset.z;
		_mapOffset.y += (-_spriteHeight * 3) / 5;
		_map->invalidate();
	}
	_map->draw();
}

void Camera::showLevel(int level)
{
	// The inner maximum keeps the upper bound at 0 for a map without levels; std::clamp is
	// undefined when the bounds are reversed.
	_mapOffset.z = std::clamp(level, 0, std::max(0, _mapSizeZ - 1));
	_map->invalidate();
	_map->draw();
}

void Camera::centerOnPosition(const Position &cell, bool redraw)
{
	_center = cell;
	_center.x = std::clamp(_center.x, -1, _mapSizeX);
	_center.y = std::clamp(_center.y, -1, _mapSizeY);
	const int w = _spriteWidth, h = _spriteHeight;
	// Solves convertMapToScreen for the offset that puts the cell's image corner in the middle.
	// With sprites of 32 x 40 and a visible map of 320 x 144, cell (10, 5, 1) gives x = 160 - 80 =
	// 80 and y = 72 - (120 - 24) = -24.
	_mapOffset.x = _screenWidth / 2 - (_center.x - _center.y) * (w / 2);
	_mapOffset.y = _visibleMapHeight / 2 - ((_center.x + _center.y) * (w / 4) - ((h + w / 4) / 2) * _center.z);
	_mapOffset.z = _center.z;
	// The picture no longer matches the view, whether it is drawn now or later.
	_map->invalidate();
	if (redraw)
		_map->draw();
}

Position Camera::convertMapToScreen(const Position &cell) const
{
	const int w = _spriteWidth, h = _spriteHeight;
	return Position(_mapOffset.x + (cell.x - cell.y) * (w / 2),
		_mapOffset.y + (cell.x + cell.y) * (w / 4) - ((h + w / 4) / 2) * cell.z, 0);
}

// Inverts the isometric projection at the level viewed and needs a sprite width of at least 4,
// because w / 4 is a divisor. With offset 0 and sprites of 32 x 40, point (32, 38) gives yy = 22
// and t = 12, so x = (22 - 8 - 3) / 8 = 1 and y = 12 / 32 = 0.
Position Camera::convertScreenToMap(int screenX, int screenY) const
{
	const int w = _spriteWidth, h = _spriteHeight;
	const int yy = screenY + ((w / 4 + h) / 2) * _mapOffset.z - w / 2;
	const int t = _mapOffset.x + 2 * (yy - _mapOffset.y) - screenX;
	int x = (yy - w / 4 - t / 4 - _mapOffset.y) / (w / 4);
	int y = t / w;
	x = std::clamp(x, -1, _mapSizeX);
	y = std::clamp(y, -1, _mapSizeY);
	return Position(x, y, _mapOffset.z);
}

// Splits the voxel into a cell and the rest inside it. With offset 0 and sprites of 32 x 40, voxel
// (24, 8, 12) is cell (1, 0, 0) with rest (8, 8, 12), which gives x = 16 + 0 + 16 = 32 and y = 8 +
// (20 + 4 + 4 - 12) = 24. The halves are added before truncation, so two odd rests still make a
// whole pixel.
Position Camera::convertVoxelToScreen(const Position &voxel) const
{
	const int w = _spriteWidth, h = _spriteHeight;
	const int tx = voxel.x / 16, ty = voxel.y / 16, level = voxel.z / 24;
	const int dx = voxel.x - 16 * tx, dy = voxel.y - 16 * ty, dz = voxel.z - 24 * level;
	const int x = _mapOffset.x + (tx - ty) * (w / 2) + (dx - dy) + w / 2;
	const int y = _mapOffset.y + (tx + ty) * (w / 4) - ((h + w / 4) / 2) * level
		+ static_cast<int>(h / 2.0 + dx / 2.0 + dy / 2.0 - dz);
	return Position(x, y, 0);
}

// For a screen of 320 x 200 the corner may lie from -48 to 344 across and from -56 to 212 down.
bool Camera::isOnScreen(const Position &cell) const
{
	const Position point = convertMapToScreen(cell);
	return point.x >= -MARGIN_LEFT && point.x <= _screenWidth + MARGIN_RIGHT && point.y >= -MARGIN_TOP
		&& point.y <= _screenHeight + MARGIN_BOTTOM;
}

bool Camera::toggleShowAllLayers()
{
	_showAllLayers = !_showAllLayers;
	return _showAllLayers;
}

}
