#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>
#include "Engine/InteractiveSurface.h"
#include "GlobeView.h"
#include "LandPolygon.h"

namespace Orvane
{

class Game;
class LandMap;
class LineClip;
class SpriteSet;
class Target;
class Timer;

/// The Earth of the world map: a globe that turns on a timer, zooms in steps and with an
/// animation before an interception, scrolls while the drag button is held, centres on a
/// right click and picks the objects near a pixel. Its view lives in the campaign, so that
/// a saved game opens where it was left.
class Globe : public InteractiveSurface
{
public:
	static const unsigned ZOOM_LEVELS = 6;
	/// The mouse as the window system sees it: the buttons held and its clock in ms.
	/// Tests replace them; by default SDL answers.
	static std::function<Uint8()> mouseButtons;
	static std::function<Uint32()> mouseTicks;

	Globe(Game *game, int centerX, int centerY, int width, int height);
	~Globe() override;

	void tick() override;
	void draw() override;
	void blit(Surface *surface) override;
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;
	void onMouseClick(InputEvent *action, State *state) override;
	void onMouseOver(InputEvent *action, State *state) override;
	void onKeyPress(InputEvent *action, State *state) override;

	const GlobeView &getView() const { return _view; }
	double getCenterLongitude() const { return _view.getCenterLongitude(); }
	double getCenterLatitude() const { return _view.getCenterLatitude(); }
	double getRadius() const { return _view.getRadius(); }
	unsigned getZoom() const { return _zoom; }
	const std::array<double, ZOOM_LEVELS> &getRadii() const { return _radii; }
	double getZoomStep() const { return _zoomStep; }
	const LandMap &getLandMap() const { return *_land; }

	void lonLatToScreen(double lon, double lat, int16_t &x, int16_t &y) const { _view.lonLatToScreen(lon, lat, x, y); }
	void lonLatToScreenExact(double lon, double lat, double &x, double &y) const
	{
		_view.lonLatToScreenExact(lon, lat, x, y);
	}
	/// Globe-surface pixels; not-a-number off the disc.
	void screenToLonLat(int x, int y, double &lon, double &lat) const { _view.screenToLonLat(x, y, lon, lat); }
	bool isPointHidden(double lon, double lat) const { return _view.isPointHidden(lon, lat); }
	bool isPointInPolygon(const LandPolygon &polygon, double lon, double lat) const
	{
		return _view.isPointInPolygon(polygon, lon, lat);
	}
	bool isPointOverLand(double lon, double lat) const;

	/// Sets the centre, keeps it in the campaign and asks for a redraw.
	void centerOn(double lon, double lat);
	/// Levels above the last one, and negative ones, become the last.
	void setZoomLevel(int level);
	/// One step of the animated zoom to level 3; true once there.
	bool stepZoomToInterception();
	/// One step of the animated zoom back to the level saved before the interception.
	bool stepZoomBack();
	void saveInterceptionZoom() { _zoomBeforeInterception = _zoom; }
	/// Rotation per tick before scaling by the scroll speed and the zoom; 0 stops that axis.
	void setLongitudeStep(double step);
	void setLatitudeStep(double step);
	void stopRotation();
	void setPlacementPoint(double lon, double lat);
	void setPlacementMode(bool on);
	bool getPlacementMode() const { return _placementMode; }
	/// The globe objects whose markers lie within 5 pixels of the globe-surface pixel.
	std::vector<Target *> getTargetsNearPoint(int x, int y, bool skipBases) const;
	/// Follows the world map's size: the base resolution less the side panel.
	void resize();

	/// Rebuilds the copies of the polygons that face the viewer, projected.
	void cachePolygons();
	const std::vector<LandPolygon> &getCachedPolygons() const { return _cache; }
	/// Redraws the radar layer (radar circles only) and the detail layer.
	void drawRadars();
	void drawDetail();
	void drawMarkers();
	Surface *getRadarLayer() const { return _radars.get(); }
	Surface *getDetailLayer() const { return _detail.get(); }
	Surface *getMarkerLayer() const { return _markers.get(); }
	bool isDragging() const { return _dragging; }

private:
	Game *_game;
	GlobeView _view;
	double _rotLon = 0.0, _rotLat = 0.0;
	double _placementLon = 0.0, _placementLat = 0.0;
	unsigned _zoom = 0, _zoomBeforeInterception = 0;
	std::unique_ptr<SpriteSet> _textures;
	std::unique_ptr<Surface> _markers, _detail, _radars;
	bool _blink = true;
	bool _placementMode = false;
	std::unique_ptr<Timer> _blinkTimer, _rotationTimer;
	std::vector<LandPolygon> _cache;
	std::unique_ptr<LineClip> _clip;
	double _zoomStep = 0.0;
	std::array<double, ZOOM_LEVELS> _radii{};
	std::unique_ptr<LandMap> _land;
	bool _dragging = false, _dragUsed = false;
	int _dragStartX = 0, _dragStartY = 0;
	double _dragStartLon = 0.0, _dragStartLat = 0.0;
	Uint32 _dragStartTime = 0;
	int _dragTotalX = 0, _dragTotalY = 0;
	bool _dragBeyondTolerance = false;
	/// Scratch of the land fill: crossings of one row.
	std::vector<double> _crossings;

	void buildZoomTables(int width, int height);
	void rotateStep();
	void blinkMarkers();
	/// Mirrors the view into the campaign.
	void storeView();
	/// The point under the event's mouse; false off the disc.
	bool mouseLonLat(InputEvent *action, double &lon, double &lat) const;
	bool dragButtonHeld() const;
	/// A press and release that stayed within both drag tolerances.
	bool dragWasClick() const;
	void restoreDragCursor(InputEvent *action);
	/// Puts the event's mouse back at the drag start, so the drawn cursor stays there.
	void rewriteDragEvent(InputEvent *action) const;
	void drawOcean();
	void drawLand();
	void drawShade();
	void fillTexturedPolygon(const LandPolygon &polygon, Surface *texture);
};

}
