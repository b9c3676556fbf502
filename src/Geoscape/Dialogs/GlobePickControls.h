#pragma once
#include "Engine/State.h"

namespace Orvane
{

class Globe;
class InteractiveSurface;

/// The base of the screens that pick a point on the world map's globe while lying over it.
/// The world map below is drawn but neither handled nor ticked, so this repeats its globe
/// controls: six invisible areas over the panel's rotate and zoom buttons with the same
/// keys, and the forwarding of input and ticks to the globe.
class GlobePickControls : public State
{
public:
	/// Adds the six areas as the screen's first surfaces, placed as the world map places its
	/// buttons for the current base resolution.
	explicit GlobePickControls(Globe *globe);
	~GlobePickControls() override;

	/// Stops a rotation left running on the world map.
	void init() override;
	/// The screen's widgets first, then the globe, whose handlers run on this screen.
	void handle(InputEvent *action) override;
	/// The globe's rotation and blink timers run here while the world map is not ticked.
	void tick() override;
	/// Every surface moves right by half the width change; the areas also down by half the
	/// height change, as the world map's panel does.
	void resize(int &dX, int &dY) override;

	Globe *getGlobe() const { return _globe; }
	InteractiveSurface *getRotateLeft() const { return _rotateLeft; }
	InteractiveSurface *getRotateRight() const { return _rotateRight; }
	InteractiveSurface *getRotateUp() const { return _rotateUp; }
	InteractiveSurface *getRotateDown() const { return _rotateDown; }
	InteractiveSurface *getZoomIn() const { return _zoomIn; }
	InteractiveSurface *getZoomOut() const { return _zoomOut; }

	void onRotateLeft(InputEvent *action);
	void onRotateRight(InputEvent *action);
	void onRotateUp(InputEvent *action);
	void onRotateDown(InputEvent *action);
	void onStopHorizontal(InputEvent *action);
	void onStopVertical(InputEvent *action);
	void onZoomIn(InputEvent *action);
	void onZoomToClosest(InputEvent *action);
	void onZoomOut(InputEvent *action);
	void onZoomToFarthest(InputEvent *action);

protected:
	Globe *_globe;
	/// Whether the surface is one of the six areas.
	bool isArea(const Surface *surface) const;

private:
	InteractiveSurface *_rotateLeft, *_rotateRight, *_rotateUp, *_rotateDown, *_zoomIn, *_zoomOut;
};

}
