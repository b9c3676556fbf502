#pragma once
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Engine/InteractiveSurface.h"
#include "GlobeShading.h"
#include "GlobeView.h"
#include "LandPolygon.h"

namespace Orvane
{

class Game;
class LandMap;
class LineClip;
class SpriteSet;
class Target;
class Text;
class Timer;

/// The Earth of the world map: a globe that turns on a timer, zooms in steps and with an
/// animation before an interception, scrolls while the drag button is held, centres on a
/// right click and picks the objects near a pixel. Its view lives in the campaign, so that
/// a saved game opens where it was left. It draws the ocean, the textured land and the day
/// and night, with three layers over them: radar circles and flight paths, borders and
/// names, and the blinking markers of the objects on the globe.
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
	double getPlacementLongitude() const { return _placementLon; }
	double getPlacementLatitude() const { return _placementLat; }
	/// The globe objects whose markers lie within 5 pixels of the globe-surface pixel.
	std::vector<Target *> getTargetsNearPoint(int x, int y, bool skipBases) const;
	/// Follows the world map's size: the base resolution less the side panel.
	void resize();

	/// A land polygon that faces the viewer, as the land is drawn: its place in the land
	/// map, its texture and its corners on the globe surface (from `first` in the corner lists).
	struct CachedPolygon
	{
		size_t polygon;
		int texture;
		size_t first;
		int count;
	};
	/// Rebuilds the list of the polygons that face the viewer, projected.
	void cachePolygons();
	const std::vector<CachedPolygon> &getCachedPolygons() const { return _cache; }
	int16_t getCachedX(const CachedPolygon &p, int corner) const { return _cacheX[p.first + static_cast<size_t>(corner)]; }
	int16_t getCachedY(const CachedPolygon &p, int corner) const { return _cacheY[p.first + static_cast<size_t>(corner)]; }
	/// Redraws the radar layer (radar circles only), the detail layer and the marker layer.
	void drawRadars();
	void drawDetail();
	void drawMarkers();
	/// The blink timer's step: the markers change to the next palette entry or back.
	void blinkMarkers();
	/// Adds the flight paths of the crafts out to the radar layer.
	void drawFlights();
	Surface *getRadarLayer() const { return _radars.get(); }
	Surface *getDetailLayer() const { return _detail.get(); }
	Surface *getMarkerLayer() const { return _markers.get(); }
	bool isDragging() const { return _dragging; }

	/// The sun for a view centred on the point, at the campaign's time.
	SunDirection computeSunDirection(double lon, double lat) const;
	/// The texture of the land there (-1 over water) and the light level 0-15 there.
	TextureAndShade getTextureAndShadeAt(double lon, double lat) const;

	/// The markers: images 3 x 3 pixels, all but the city's blinking.
	enum Marker
	{
		BASE_MARKER,
		ALIEN_BASE_MARKER,
		CRAFT_MARKER,
		WAYPOINT_MARKER,
		CITY_MARKER,
		FLYING_UFO_MARKER,
		LANDED_UFO_MARKER,
		CRASHED_UFO_MARKER,
		TERROR_SITE_MARKER,
		MARKER_COUNT
	};
	Surface *getMarkerImage(Marker marker) const { return _markerImages[marker].get(); }
	/// The shading noise (0-3) at a pixel of the globe surface.
	int getNoise(int x, int y) const { return _noise[static_cast<size_t>(((y + _y) % 60 + 60) % 60 * 60 + ((x + _x) % 60 + 60) % 60)]; }
	/// The debug areas shown while the campaign's debug flag is on: countries (0), regions
	/// (1) or mission zones (2), for every globe; the next switch-off moves to the next.
	static int debugAreaMode;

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
	std::vector<CachedPolygon> _cache;
	std::vector<int16_t> _cacheX, _cacheY;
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
	/// Scratch of the land fill: the edges of a polygon and their crossings of one row.
	struct Edge
	{
		int y1, y2;
		double x1, slope;
	};
	std::vector<double> _crossings;
	std::vector<Edge> _edges;
	/// Scratch of the shading of one row: pixels whose indexes are worked out together, the
	/// indexes, and the codes of the block ends.
	std::vector<int> _shadeAt;
	std::vector<double> _shadeIndex;
	std::vector<int> _shadeCode;
	std::array<std::unique_ptr<Surface>, MARKER_COUNT> _markerImages;
	/// rand() % 4 per pixel of a 60 x 60 tile that repeats over the globe.
	std::array<int16_t, 60 * 60> _noise{};
	/// The noise rows again as bytes, each followed by its own start, so that a stretch of up
	/// to 16 pixels reads its noise without wrapping.
	static const int NoiseRowLength = 60 + 16;
	std::array<Uint8, 60 * NoiseRowLength> _noiseRows{};
	/// The labels of the detail layer; none without fonts.
	std::unique_ptr<Text> _countryLabel, _cityLabel;
	/// Each label once laid out and drawn, by colour and text: the detail layer copies it.
	std::map<std::pair<int, std::wstring>, std::vector<Uint8>> _labelPictures;

	/// What a layer holds: the part of it to blit, and for the markers each one drawn, so
	/// that a blink clears and blits just those.
	struct Bounds
	{
		int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
		void clear();
		void add(int x, int y, int w, int h);
		bool empty() const { return x0 >= x1 || y0 >= y1; }
	};
	Bounds _radarBounds, _detailBounds;
	std::vector<SDL_Rect> _markerRects;
	bool _markersClearAll = true;
	std::vector<double> _radarAngles;
	/// Whether a texture frame holds ocean colours other than the lit one; without, the lit
	/// part of the globe needs no shading at all.
	bool _texturesHaveOceanShades = false;
	/// The pack's border lines as unit vectors, point by point.
	std::vector<std::vector<GlobeVector>> _polylines;
	static bool _debugAreasShown;

	void buildZoomTables(int width, int height);
	void rotateStep();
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
	struct ShadeRow;
	/// One row of the shading, block after block.
	void shadeRowInTurn(const ShadeRow &row);
	/// One row of the shading, its indexes worked out side by side.
	void shadeRowSideBySide(const ShadeRow &row);
	void fillTexturedPolygon(const CachedPolygon &polygon, Surface *texture);
	void makeMarkers();
	/// Darkens what the globe shows under the segment onto the layer; the second end is not drawn.
	void drawShadedLine(Surface *layer, Bounds &bounds, int shade, double x1, double y1, double x2, double y2);
	void drawRadarCircle(int segments, double lat, double lon, double angle);
	void drawFlightPath(double lon1, double lat1, double lon2, double lat2);
	/// A line of one palette colour between two pixels, clipped to the layer.
	void drawLine(Surface *layer, Bounds &bounds, Uint8 color, int x1, int y1, int x2, int y2);
	/// A line of equal steps in longitude and latitude.
	void drawLonLatLine(Surface *layer, Bounds &bounds, Uint8 color, double lon1, double lat1, double lon2, double lat2);
	void drawDebugAreas();
	void drawLabel(Text &label, int x, int y, const std::wstring &text);
	void putMarker(Marker marker, double lon, double lat);
	void blitLayer(Surface *layer, const Bounds &bounds, Surface *target);
	/// Clears what the layer holds, as its bounds say.
	static void clearLayer(Surface *layer, Bounds &bounds);
};

}
