#pragma once
#include "Battlescape/Position.h"
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

class Battlefield;
class Camera;
class SpriteSet;

/// The battle map from above at four pixels a cell, around the camera's centre: discovered
/// terrain, the units the player may see, fallen units and items. A click centres the
/// camera on the cell; dragging with the drag-scroll button slides the picture.
class MiniMapView : public InteractiveSurface
{
public:
	static constexpr int WIDTH = 221, HEIGHT = 148, CELL = 4;
	/// Frames of the cell pictures: the terrain's from its mini-map index on.
	static constexpr int TERRAIN_FRAMES = 35;

	/// The cell pictures come from the set; none draws an empty view.
	MiniMapView(const SpriteSet *cells, Camera *camera, Battlefield *battle);

	void draw() override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseClick(InputEvent *action, State *state) override;
	void onMouseEnter(InputEvent *action, State *state) override;
	void onMouseOver(InputEvent *action, State *state) override;
	/// Ends a drag; the system's pointer goes back to where the game's cursor is held.
	void stopScrolling(InputEvent *action);
	/// The step of the pulse: 0, 1, 2, 0 ...
	void animate();
	int getFrame() const { return _frame; }
	bool isDragging() const { return _dragging; }

protected:
	/// The system's mouse state and pointer (seams for the tests).
	virtual bool isButtonHeld(Uint8 button) const;
	virtual void warpMouse(int x, int y);

private:
	const SpriteSet *_cells;
	Camera *_camera;
	Battlefield *_battle;
	int _frame = 0;
	bool _dragging = false, _dragged = false;
	int _pressX = 0, _pressY = 0;
	int _offsetX = 0, _offsetY = 0;
	Position _pressCenter;
	int _heldX = 0, _heldY = 0;
	bool _cursorHeld = false;
	Uint32 _pressTime = 0;
	int _totalX = 0, _totalY = 0;
	bool _beyondTolerance = false;

	void drawCell(int frame, int column, int row, int shade);
	/// The press was short and still: the camera goes back to where it was.
	bool wasClick() const;
	/// A drag that ends without the button: the camera returns after a short still one.
	void endDragWithoutButton(InputEvent *action);
};

}
