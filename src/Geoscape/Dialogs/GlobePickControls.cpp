/*
 * Turns presses on six screen areas, and the matching keys, into rotation steps and zoom levels of
 * a globe that it borrows. A press only sets a step on one axis and a release sets it back to 0;
 * the turning itself happens as tick passes time on to the globe. Zoom clicks change the level at
 * once, within its bounds. Input goes through the screen's own widgets and then, in every case, on
 * to the globe.
 */
#include "GlobePickControls.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Options.h"
#include "Geoscape/Globe.h"

namespace Orvane
{

GlobePickControls::GlobePickControls(Globe *globe) : State(false), _globe(globe)
{
	// The world map's own formulas for its panel: at odd widths the panel sits one pixel
	// further right than half the surplus twice over would put it.
	const int W = Options::baseXResolution, H = Options::baseYResolution;
	// The areas hang on the right edge and the vertical middle: at 320x200 this one lies at x 320
	// - 61 = 259 and y 100 + 76 = 176.
	_rotateLeft = new InteractiveSurface(12, 10, W - 61, H / 2 + 76);
	_rotateRight = new InteractiveSurface(12, 10, W - 37, H / 2 + 76);
	_rotateUp = new InteractiveSurface(13, 12, W - 49, H / 2 + 62);
	_rotateDown = new InteractiveSurface(13, 12, W - 49, H / 2 + 87);
	_zoomIn = new InteractiveSurface(23, 23, W - 25, H / 2 + 56);
	_zoomOut = new InteractiveSurface(13, 17, W - 20, H / 2 + 82);
	for (InteractiveSurface *area : {_rotateLeft, _rotateRight, _rotateUp, _rotateDown, _zoomIn, _zoomOut})
		add(area);

	const struct
	{
		InteractiveSurface *area;
		void (GlobePickControls::*press)(InputEvent *);
		void (GlobePickControls::*stop)(InputEvent *);
		SDLKey key;
	} rotations[] = {
		{_rotateLeft, &GlobePickControls::onRotateLeft, &GlobePickControls::onStopHorizontal, Options::keyGeoLeft},
		{_rotateRight, &GlobePickControls::onRotateRight, &GlobePickControls::onStopHorizontal, Options::keyGeoRight},
		{_rotateUp, &GlobePickControls::onRotateUp, &GlobePickControls::onStopVertical, Options::keyGeoUp},
		{_rotateDown, &GlobePickControls::onRotateDown, &GlobePickControls::onStopVertical, Options::keyGeoDown},
	};
	// Mouse and key share the same handlers. Both directions of an axis share one stop, so a
	// release ends that axis's rotation and leaves the other axis turning.
	for (const auto &r : rotations)
	{
		r.area->setListButton(true);
		r.area->setPressHandler(InputHandler(r.press), 0);
		r.area->setReleaseHandler(InputHandler(r.stop), 0);
		r.area->setKeyPressHandler(InputHandler(r.press), r.key);
		r.area->setKeyReleaseHandler(InputHandler(r.stop), r.key);
	}
	_zoomIn->setClickHandler(InputHandler(&GlobePickControls::onZoomIn), SDL_BUTTON_LEFT);
	_zoomIn->setClickHandler(InputHandler(&GlobePickControls::onZoomToClosest), SDL_BUTTON_RIGHT);
	_zoomIn->setKeyPressHandler(InputHandler(&GlobePickControls::onZoomIn), Options::keyGeoZoomIn);
	_zoomOut->setClickHandler(InputHandler(&GlobePickControls::onZoomOut), SDL_BUTTON_LEFT);
	_zoomOut->setClickHandler(InputHandler(&GlobePickControls::onZoomToFarthest), SDL_BUTTON_RIGHT);
	_zoomOut->setKeyPressHandler(InputHandler(&GlobePickControls::onZoomOut), Options::keyGeoZoomOut);
}

GlobePickControls::~GlobePickControls() = default;

bool GlobePickControls::isArea(const Surface *surface) const
{
	for (const InteractiveSurface *area : {_rotateLeft, _rotateRight, _rotateUp, _rotateDown, _zoomIn, _zoomOut})
		if (surface == area)
			return true;
	return false;
}

void GlobePickControls::init()
{
	State::init();
	_globe->stopRotation();
}

void GlobePickControls::handle(InputEvent *action)
{
	// The order matters: a press on a rotate area has set its step before the globe sees the same
	// event.
	State::handle(action);
	_globe->handle(action, this);
}

void GlobePickControls::tick()
{
	State::tick();
	_globe->tick();
}

void GlobePickControls::resize(int &dX, int &dY)
{
	// The areas keep their distance from the right edge, the rest stays centred. For dX 80 and dY
	// 40 an area moves 80 right and 20 down, while another surface moves 40 right and not down.
	for (Surface *surface : _surfaces)
	{
		// The world map moves its panel right by the whole width change.
		surface->setX(surface->getX() + (isArea(surface) ? dX : dX / 2));
		if (isArea(surface))
			surface->setY(surface->getY() + dY / 2);
	}
}

void GlobePickControls::onRotateLeft(InputEvent *)
{
	// Negative longitude steps turn left and positive ones right; for latitude, negative is up.
	_globe->setLongitudeStep(-0.1);
}

void GlobePickControls::onRotateRight(InputEvent *)
{
	_globe->setLongitudeStep(0.1);
}

void GlobePickControls::onRotateUp(InputEvent *)
{
	_globe->setLatitudeStep(-0.06);
}

void GlobePickControls::onRotateDown(InputEvent *)
{
	_globe->setLatitudeStep(0.06);
}

void GlobePickControls::onStopHorizontal(InputEvent *)
{
	_globe->setLongitudeStep(0.0);
}

void GlobePickControls::onStopVertical(InputEvent *)
{
	_globe->setLatitudeStep(0.0);
}

void GlobePickControls::onZoomIn(InputEvent *)
{
	// At the closest level no call is made, so the level stays below ZOOM_LEVELS.
	if (_globe->getZoom() + 1 < Globe::ZOOM_LEVELS)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) + 1);
}

void GlobePickControls::onZoomToClosest(InputEvent *)
{
	if (_globe->getZoom() + 1 < Globe::ZOOM_LEVELS)
		_globe->setZoomLevel(static_cast<int>(Globe::ZOOM_LEVELS) - 1);
}

void GlobePickControls::onZoomOut(InputEvent *)
{
	// The test against 0 comes before the subtraction, so the level never drops below the farthest
	// one.
	if (_globe->getZoom() > 0)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) - 1);
}

void GlobePickControls::onZoomToFarthest(InputEvent *)
{
	if (_globe->getZoom() > 0)
		_globe->setZoomLevel(0);
}

}
