#pragma once
#include "Battlescape/Position.h"

namespace Orvane
{

class CameraHost;
class InputEvent;
class Timer;

/// The part of the isometric battle map that the map view shows: a pixel offset of the
/// whole map picture, the level viewed and the cell in the middle of the view. It turns
/// mouse-edge, arrow-key and wheel input into scrolling and level changes, and converts
/// between screen points, map cells and voxels.
class Camera
{
public:
	/// Pixels from an edge of the view that scroll, and the corner zones along an edge.
	static constexpr int EDGE_BAND = 5, CORNER_ZONE = 60;
	/// Height of the battle screen's button panel below the map.
	static constexpr int PANEL_HEIGHT = 56;

	/// The screen size comes from the map view's surface.
	Camera(int spriteWidth, int spriteHeight, int mapSizeX, int mapSizeY, int mapSizeZ, CameraHost *map,
		int visibleMapHeight);
	Camera(const Camera &) = delete;
	Camera &operator=(const Camera &) = delete;

	/// The map view's scroll timers (not owned), handed over right after construction.
	void setScrollTimers(Timer *mouse, Timer *key);

	void mousePress(InputEvent *action);
	void mouseRelease(InputEvent *action);
	void mouseOver(InputEvent *action);
	void keyboardPress(InputEvent *action);
	void keyboardRelease(InputEvent *action);

	/// Moves the map picture, then slides it back until the middle of the view lies on the map.
	void scrollXY(int x, int y);
	/// One level up or down, when there is one.
	void up();
	void down();
	/// Views the level, kept to the map's levels, without moving the picture; the map view is
	/// drawn again either way.
	void showLevel(int level);
	/// The cell goes to the middle of the view and its level becomes the one viewed.
	void centerOnPosition(const Position &cell, bool redraw = true);

	/// The top-left corner of the cell's image; z of the result is 0.
	Position convertMapToScreen(const Position &cell) const;
	/// The cell under the point at the level viewed; -1 and the map size stand for points off
	/// the map. z of the result is the level viewed.
	Position convertScreenToMap(int screenX, int screenY) const;
	/// The screen point of a voxel (16 per cell across, 24 per level); z of the result is 0.
	Position convertVoxelToScreen(const Position &voxel) const;
	/// Whether the cell's image corner lies in the view widened by the margins below, so
	/// that a unit moving there is worth animating.
	bool isOnScreen(const Position &cell) const;
	static constexpr int MARGIN_LEFT = 48, MARGIN_RIGHT = 24, MARGIN_TOP = 56, MARGIN_BOTTOM = 12;

	/// x and y: the pixel offset of the map picture; z: the level viewed.
	Position getMapOffset() const { return _mapOffset; }
	void setMapOffset(const Position &offset) { _mapOffset = offset; }
	int getViewLevel() const { return _mapOffset.z; }
	/// Changes the level only.
	void setViewLevel(int level) { _mapOffset.z = level; }
	Position getCenterPosition() const { return _center; }
	bool getShowAllLayers() const { return _showAllLayers; }
	/// Returns the new state.
	bool toggleShowAllLayers();
	/// Pixels per timer tick.
	const Position &getScrollMouse() const { return _scrollMouse; }
	const Position &getScrollKey() const { return _scrollKey; }
	bool isScrollTriggered() const { return _scrollTrigger; }
	/// Stops scrolling by the mouse: speeds 0, timer stopped, trigger cleared.
	void stopMouseScrolling();
	int getMapSizeX() const { return _mapSizeX; }
	int getMapSizeY() const { return _mapSizeY; }
	int getMapSizeZ() const { return _mapSizeZ; }
	int getScreenWidth() const { return _screenWidth; }
	int getScreenHeight() const { return _screenHeight; }
	int getVisibleMapHeight() const { return _visibleMapHeight; }
	int getSpriteWidth() const { return _spriteWidth; }
	int getSpriteHeight() const { return _spriteHeight; }
	/// A resized view: its surface size and the map part of it.
	void setScreenSize(int width, int height, int visibleMapHeight);
	/// The cell in the middle of the visible map, from the map offset as it is.
	void updateCenter();

private:
	Timer *_scrollMouseTimer, *_scrollKeyTimer;
	int _spriteWidth, _spriteHeight;
	int _mapSizeX, _mapSizeY, _mapSizeZ;
	int _screenWidth, _screenHeight;
	Position _mapOffset, _center;
	Position _scrollMouse, _scrollKey;
	bool _scrollTrigger;
	int _visibleMapHeight;
	bool _showAllLayers;
	CameraHost *_map;

	/// Whether the point (display pixels) lies in the band along an edge of the view.
	bool inEdgeBand(int x, int y, double xScale, double yScale) const;
	/// Starts the timer when a speed is set and no scroll runs, stops it when both are 0.
	void startOrStop(Timer *timer, const Position &speed);
	bool dragButtonHeld() const;
};

}
