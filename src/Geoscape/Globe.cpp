/*
 * Keeps a globe view that turns and zooms, and draws it as a disc with layers for radars, detail
 * and markers stacked on top. Mouse drags, clicks, the wheel and the rotation timer end in a new
 * centre or radius, which goes into _view, is stored in the campaign and sets _redraw. The next
 * blit draws if _redraw is set, then copies the layers. The drag fields are shared by press,
 * motion, release and click, so a change to one handler affects the others. Without a game, pack
 * or campaign the globe still works, with empty or default data.
 */
#include "Globe.h"
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdlib>
#include "Campaign/AlienBase.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/TerrorSite.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Campaign/GameClock.h"
#include "Engine/Font.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Logger.h"
#include "Engine/LineClip.h"
#include "Engine/NearlyEqual.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/SpriteSet.h"
#include "Engine/Timer.h"
#include "LandMap.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Cursor.h"
#include "Widgets/Text.h"

namespace Orvane
{

// The drag code reads the buttons and the time through these two replaceable functions, so it can
// run without a real mouse or clock.
std::function<Uint8()> Globe::mouseButtons = [] { return SDL_GetMouseState(nullptr, nullptr); };
std::function<Uint32()> Globe::mouseTicks = [] { return SDL_GetTicks(); };

namespace
{

const unsigned LastZoom = Globe::ZOOM_LEVELS - 1;
// Radius of the disc as a share of the globe's height. At 0.45 the whole disc fits; from 0.60 on
// its diameter exceeds the height and the edges are cut off.
const double RadiusFactors[Globe::ZOOM_LEVELS] = {0.45, 0.60, 0.90, 1.40, 2.25, 3.60};

/// The scroll speed option as the rotation and the drag read it: out of its range it would
/// turn the view backwards or divide the drag by zero.
int scrollSpeed()
{
	return std::clamp(Options::geoScrollSpeed, 10, 100);
}

std::unique_ptr<Surface> makeLayer(int width, int height)
{
	// 8 bits per pixel are required: blitLayer reads one byte per pixel and takes 0 as
	// transparent.
	return std::make_unique<Surface>(width, height, 0, 0, 8);
}

}

Globe::Globe(Game *game, int centerX, int centerY, int width, int height)
	: InteractiveSurface(width, height, 0, 0), _game(game),
	  _view(0.0, 0.0, static_cast<int16_t>(centerX), static_cast<int16_t>(centerY), 1.0)
{
	ResourcePack *pack = game != nullptr ? game->getResourcePack() : nullptr;
	SpriteSet *textures = pack != nullptr ? pack->getSpriteSet("TEXTURE.DAT") : nullptr;
	_textures = textures != nullptr ? std::make_unique<SpriteSet>(*textures) : std::make_unique<SpriteSet>(32, 32);
	// One pixel with a palette index from 193 to 223 in any frame is enough to set the flag.
	for (const auto &frame : _textures->getFrames())
		for (int y = 0; y < frame.second->getHeight(); ++y)
			for (int x = 0; x < frame.second->getWidth(); ++x)
				if (frame.second->getPixel(x, y) > 192 && frame.second->getPixel(x, y) < 224)
					_texturesHaveOceanShades = true;
	_markers = makeLayer(width, height);
	_detail = makeLayer(width, height);
	_radars = makeLayer(width, height);
	_clip = std::make_unique<LineClip>(0.0, width, 0.0, height);
	// The blink timer runs from the start, while the rotation timer waits until setLongitudeStep
	// or setLatitudeStep gets a step that is not zero.
	_blinkTimer = std::make_unique<Timer>(100);
	_blinkTimer->onTimer(SurfaceHandler(&Globe::blinkMarkers));
	_blinkTimer->start();
	_rotationTimer = std::make_unique<Timer>(10);
	_rotationTimer->onTimer(SurfaceHandler(&Globe::rotateStep));
	makeMarkers();

	Font *big = pack != nullptr ? pack->getFont("FONT_BIG") : nullptr;
	Font *small = pack != nullptr ? pack->getFont("FONT_SMALL") : nullptr;
	Language *language = game != nullptr ? game->getLanguage() : nullptr;
	// Both labels exist or neither does; setPalette checks for null for that reason.
	if (big != nullptr && small != nullptr && language != nullptr)
	{
		_countryLabel = std::make_unique<Text>(100, 9, 0, 0);
		_cityLabel = std::make_unique<Text>(80, 9, 0, 0);
		for (Text *label : {_countryLabel.get(), _cityLabel.get()})
		{
			label->setFonts(big, small, language);
			label->setAlign(1);
		}
		_countryLabel->setColor(239);
	}
	else
	{
		// Static, so the warning appears once per run of the program, however many globes are
		// made.
		static bool warned = false;
		if (!warned)
		{
			Log(LOG_WARNING) << "The globe has no fonts: it shows no names";
			warned = true;
		}
	}

	// The land map exists even without a pack, then with no polygons, so the lookups below can use
	// _land without a null check.
	if (pack != nullptr)
		_land = std::make_unique<LandMap>(pack->getPolygons());
	else
		_land = std::make_unique<LandMap>(std::vector<std::unique_ptr<LandPolygon>>());

	const Campaign *campaign = game != nullptr ? game->getCampaign() : nullptr;
	if (campaign != nullptr)
	{
		_view.setCenter(campaign->getGlobeLongitude(), campaign->getGlobeLatitude());
		// A negative zoom turns into a huge unsigned value and ends at the closest level, 5. This
		// must come before buildZoomTables, which takes the view's radius from _zoom.
		_zoom = std::min(static_cast<unsigned>(campaign->getGlobeZoom()), LastZoom);
	}
	// With both levels equal, stepZoomBack has nothing to undo and returns true at once.
	_zoomBeforeInterception = _zoom;
	buildZoomTables(width, height);
	for (int16_t &n : _noise)
		n = static_cast<int16_t>(std::rand() % 4);
	// Repeats each row of 60 noise values along a longer row, so a reader can run past column 59
	// without wrapping. Column 65 of row 2, for example, holds _noise[125], the same as column 5.
	for (int y = 0; y < 60; ++y)
		for (int x = 0; x < NoiseRowLength; ++x)
			_noiseRows[static_cast<size_t>(y * NoiseRowLength + x)] = static_cast<Uint8>(_noise[static_cast<size_t>(y * 60 + x % 60)]);
	cachePolygons();
	// The first blit draws the globe.
	_redraw = true;
}

Globe::~Globe() = default;

void Globe::buildZoomTables(int, int height)
{
	// A height of 200 gives radii of 90, 120, 180, 280, 450 and 720. The step is then (280 - 90) /
	// 10 = 19 pixels, so zooming from level 0 to level 3 takes ten steps.
	for (unsigned i = 0; i < ZOOM_LEVELS; ++i)
		_radii[i] = height * RadiusFactors[i];
	_view.setRadius(_radii[_zoom]);
	_zoomStep = (_radii[3] - _radii[0]) / 10;
}

void Globe::storeView()
{
	// The constructor reads these values back, so a globe built later for the same campaign opens
	// on the same view.
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign == nullptr)
		return;
	campaign->setGlobeLongitude(_view.getCenterLongitude());
	campaign->setGlobeLatitude(_view.getCenterLatitude());
	campaign->setGlobeZoom(static_cast<int>(_zoom));
}

bool Globe::isPointOverLand(double lon, double lat) const
{
	return _land->isPointOverLand(lon, lat);
}

void Globe::centerOn(double lon, double lat)
{
	_view.setCenter(lon, lat);
	storeView();
	_redraw = true;
}

void Globe::setZoomLevel(int level)
{
	// A negative level wraps round to a huge number and becomes the last level, not the first;
	// callers that count down must stop at 0 themselves.
	unsigned zoom = static_cast<unsigned>(level);
	if (zoom > LastZoom)
		zoom = LastZoom;
	_zoom = zoom;
	_view.setRadius(_radii[_zoom]);
	storeView();
	_redraw = true;
	// An inverted drag multiplies its whole travel by a factor that depends on the zoom.
	// Restarting it from the present centre keeps the view from jumping when the factor changes.
	if (_dragging)
	{
		_dragStartLon = _view.getCenterLongitude();
		_dragStartLat = _view.getCenterLatitude();
		_dragTotalX = _dragTotalY = 0;
	}
}

bool Globe::stepZoomToInterception()
{
	// The step that reaches level 3 still returns false; true comes from the following call. A
	// view already at level 3 or closer is left as it is.
	if (_zoom >= 3)
		return true;
	const double next = _view.getRadius() + _zoomStep;
	if (next >= _radii[3])
	{
		setZoomLevel(3);
		return false;
	}
	// The level follows the radius as it grows: with the radii 90, 120 and 180, the second step
	// reaches 128 and makes level 0 into level 1. Level 3 is handled above, so the index stays in
	// range.
	if (next >= _radii[_zoom + 1])
		++_zoom;
	// The order matters: setZoomLevel sets the radius of the whole level, and the line after it
	// puts the in-between radius back. The other way round the zoom would jump from level to
	// level.
	setZoomLevel(static_cast<int>(_zoom));
	_view.setRadius(next);
	return false;
}

bool Globe::stepZoomBack()
{
	if (_zoom <= _zoomBeforeInterception)
		return true;
	// The reverse of the zoom in. With a height of 200 and level 1 to return to, the radius falls
	// from 280 by 19 a step, and the ninth step, at 109, is set to level 1's radius of 120.
	const double next = _view.getRadius() - _zoomStep;
	if (next <= _radii[_zoomBeforeInterception])
	{
		setZoomLevel(static_cast<int>(_zoomBeforeInterception));
		return false;
	}
	if (next <= _radii[_zoom - 1])
		--_zoom;
	setZoomLevel(static_cast<int>(_zoom));
	_view.setRadius(next);
	return false;
}

void Globe::setLongitudeStep(double step)
{
	// Both axes share one timer. A step starts it if it is idle, and a zero stops it just when the
	// other axis stands still too, so a diagonal turn can lose one direction and go on.
	if (!nearlyEqual(step, 0.0))
	{
		_rotLon = step;
		if (!_rotationTimer->isRunning())
			_rotationTimer->start();
		return;
	}
	_rotLon = 0.0;
	if (nearlyEqual(_rotLat, 0.0))
		_rotationTimer->stop();
}

void Globe::setLatitudeStep(double step)
{
	if (!nearlyEqual(step, 0.0))
	{
		_rotLat = step;
		if (!_rotationTimer->isRunning())
			_rotationTimer->start();
		return;
	}
	_rotLat = 0.0;
	if (nearlyEqual(_rotLon, 0.0))
		_rotationTimer->stop();
}

void Globe::stopRotation()
{
	_rotLon = _rotLat = 0.0;
	_rotationTimer->stop();
}

void Globe::rotateStep()
{
	// The factor falls from 1.0 at option 10 to 0.1 at option 100. Dividing by the level plus one
	// slows the turn on close views: at level 5 it is a sixth of that at level 0.
	const double f = (110 - scrollSpeed()) / 100.0;
	const double zoom = _zoom + 1.0;
	// Neither value is wrapped: the view may turn over a pole.
	_view.setCenter(_view.getCenterLongitude() + f * _rotLon / zoom, _view.getCenterLatitude() + _rotLat * f / zoom);
	storeView();
	_redraw = true;
}

void Globe::setPlacementPoint(double lon, double lat)
{
	_placementLon = lon;
	_placementLat = lat;
}

void Globe::setPlacementMode(bool on)
{
	_placementMode = on;
}

void Globe::tick()
{
	_blinkTimer->tick(nullptr, this);
	_rotationTimer->tick(nullptr, this);
}

void Globe::blinkMarkers()
{
	// The markers alternate between their colour and the next palette entry.
	for (int m = 0; m < MARKER_COUNT; ++m)
		if (m != CITY_MARKER)
			_markerImages[m]->offset(_blink ? 1 : -1);
	// Flipped after the loop so that all markers shift the same way; the +1 and -1 cancel out over
	// two calls. No redraw of the disc is requested.
	_blink = !_blink;
	drawMarkers();
}

void Globe::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	// Each surface needs the same colours, since blitLayer copies palette indexes between 8-bit
	// surfaces without converting them.
	Surface::setPalette(colors, firstcolor, ncolors);
	_textures->setPalette(colors, firstcolor, ncolors);
	for (Surface *layer : {_markers.get(), _detail.get(), _radars.get()})
		layer->setPalette(colors, firstcolor, ncolors);
	for (const auto &marker : _markerImages)
		marker->setPalette(colors, firstcolor, ncolors);
	for (Text *label : {_countryLabel.get(), _cityLabel.get()})
		if (label != nullptr)
			label->setPalette(colors, firstcolor, ncolors);
}

void Globe::blit(Surface *surface)
{
	if (!_visible || _hidden)
		return;
	if (_redraw)
		draw();
	// As any surface: colour 0 lets what lies below show round the disc.
	Bounds all;
	all.add(0, 0, getWidth(), getHeight());
	blitLayer(this, all, surface);
	// Later layers cover earlier ones: radars lie on the disc, detail over them and markers on
	// top.
	blitLayer(_radars.get(), _radarBounds, surface);
	blitLayer(_detail.get(), _detailBounds, surface);
	// Markers are few and small: each is copied alone rather than the whole layer.
	for (const SDL_Rect &r : _markerRects)
	{
		Bounds one;
		one.add(r.x, r.y, r.w, r.h);
		blitLayer(_markers.get(), one, surface);
	}
}

void Globe::blitLayer(Surface *layer, const Bounds &bounds, Surface *target)
{
	if (bounds.empty())
		return;
	SDL_Surface *from = layer->getSurface(), *to = target->getSurface();
	// The part of the layer's content that lands on the target.
	const int x0 = std::max({bounds.x0, 0, -_x}), y0 = std::max({bounds.y0, 0, -_y});
	const int x1 = std::min({bounds.x1, from->w, to->w - _x}), y1 = std::min({bounds.y1, from->h, to->h - _y});
	if (x0 >= x1 || y0 >= y1)
		return;
	// A target of another depth needs its indexes turned into colours, which SDL does.
	if (to->format->BitsPerPixel != 8)
	{
		SDL_Rect source = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0), static_cast<Uint16>(y1 - y0)};
		SDL_Rect place = {static_cast<Sint16>(_x + x0), static_cast<Sint16>(_y + y0), 0, 0};
		SDL_BlitSurface(from, &source, to, &place);
		return;
	}
	// The layers share the screen's palette: colour 0 is left out, the rest copied as it is.
	SDL_LockSurface(to);
	for (int y = y0; y < y1; ++y)
	{
		const Uint8 *src = static_cast<const Uint8 *>(from->pixels) + static_cast<size_t>(y) * from->pitch;
		// The row pointer already includes _x, so one index x serves source and target. It may
		// point before the row when _x is negative, but x starts at -_x or more.
		Uint8 *dst = static_cast<Uint8 *>(to->pixels) + static_cast<size_t>(y + _y) * to->pitch + _x;
		int x = x0;
#if defined(__SSE2__)
		const __m128i zero = _mm_setzero_si128();
		// Takes 16 pixels at a time while a full block is left: of 250 pixels, 240 go here and the
		// last 10 in the plain loop below. Loads are unaligned because x0 can be any column.
		for (; x + 16 <= x1; x += 16)
		{
			const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
			const __m128i empty = _mm_cmpeq_epi8(s, zero);
			// A block of nothing but colour 0 changes nothing, so the target is neither read nor
			// written.
			if (_mm_movemask_epi8(empty) == 0xFFFF)
				continue;
			const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + x));
			// The mask is 0xFF where the source is 0: those bytes keep the target's value and the
			// others take the source's.
			_mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), _mm_or_si128(_mm_and_si128(empty, d), _mm_andnot_si128(empty, s)));
		}
#endif
		for (; x < x1; ++x)
			if (src[x] != 0)
				dst[x] = src[x];
	}
	SDL_UnlockSurface(to);
}

SunDirection Globe::computeSunDirection(double lon, double lat) const
{
	const Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	const GameClock noon(0, 0, 12, 6, 1, 1, 1999);
	// The qualified name is needed: a plain call would find this method, not the free function.
	// Without a campaign the fixed clock above stands in for the game's time.
	return Orvane::computeSunDirection(campaign != nullptr ? *campaign->getTime() : noon, lon, lat, Options::globeSeasons);
}

TextureAndShade Globe::getTextureAndShadeAt(double lon, double lat) const
{
	const Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	const GameClock noon(0, 0, 12, 6, 1, 1, 1999);
	return Orvane::getTextureAndShadeAt(*_land, campaign != nullptr ? *campaign->getTime() : noon, lon, lat, Options::globeSeasons);
}

bool Globe::mouseLonLat(InputEvent *action, double &lon, double &lat) const
{
	const int x = static_cast<int>(std::floor(action->getAbsoluteMouseX())) - _x;
	const int y = static_cast<int>(std::floor(action->getAbsoluteMouseY())) - _y;
	screenToLonLat(x, y, lon, lat);
	// False means the point has no place on the globe; lon and lat may then be NaN and must not be
	// used.
	return !std::isnan(lon) && !std::isnan(lat);
}

bool Globe::dragButtonHeld() const
{
	const int button = Options::geoDragScrollButton;
	// SDL_BUTTON shifts 1 left by the button number less one, so 1 to 8 are the numbers that fit
	// the 8-bit state. Any other setting counts as not held.
	return button >= 1 && button <= 8 && (mouseButtons() & SDL_BUTTON(button)) != 0;
}

bool Globe::dragWasClick() const
{
	// A click must be both short and nearly still. The unsigned subtraction stays right when the
	// tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ticks.
	return !_dragBeyondTolerance &&
		static_cast<Sint64>(mouseTicks() - _dragStartTime) <= static_cast<Sint64>(Options::dragScrollTimeTolerance);
}

void Globe::rewriteDragEvent(InputEvent *action) const
{
	// Handlers that get the event next see the point where the drag began, not where the cursor
	// was moved to. The black bands come off because the start was kept in window coordinates.
	action->setMouseAction(_dragStartX - action->getLeftBlackBand(), _dragStartY - action->getTopBlackBand(), _x, _y);
}

void Globe::restoreDragCursor(InputEvent *action)
{
	SDL_WarpMouse(static_cast<Uint16>(_dragStartX), static_cast<Uint16>(_dragStartY));
	rewriteDragEvent(action);
}

void Globe::onMousePress(InputEvent *action, State *state)
{
	double lon, lat;
	const bool onDisc = mouseLonLat(action, lon, lat);
	const SDL_MouseButtonEvent &button = action->getDetails()->button;
	// A drag may start off the disc too; the base class hears of presses on the disc alone.
	if (button.button == Options::geoDragScrollButton)
	{
		_dragging = true;
		_dragUsed = false;
		_dragStartX = button.x;
		_dragStartY = button.y;
		_dragStartLon = _view.getCenterLongitude();
		_dragStartLat = _view.getCenterLatitude();
		_dragTotalX = _dragTotalY = 0;
		_dragBeyondTolerance = false;
		_dragStartTime = mouseTicks();
	}
	if (onDisc)
		InteractiveSurface::onMousePress(action, state);
}

void Globe::onMouseRelease(InputEvent *action, State *state)
{
	double lon, lat;
	const bool onDisc = mouseLonLat(action, lon, lat);
	// The drag is not over yet: _dragging is cleared in onMouseClick or, failing that, at the next
	// motion with the button up.
	if (action->getDetails()->button.button == Options::geoDragScrollButton)
		restoreDragCursor(action);
	if (onDisc)
		InteractiveSurface::onMouseRelease(action, state);
}

void Globe::onMouseOver(InputEvent *action, State *state)
{
	double lon, lat;
	const bool onDisc = mouseLonLat(action, lon, lat);
	SDL_Event *ev = action->getDetails();
	if (_dragging && ev->type == SDL_MOUSEMOTION)
	{
		if (!dragButtonHeld())
		{
			// The release went elsewhere: the drag ends here, as if released now.
			if (dragWasClick())
				centerOn(_dragStartLon, _dragStartLat);
			_dragging = _dragUsed = false;
			restoreDragCursor(action);
			return;
		}
		// Set by any motion, however small; the click handler later decides whether it was a real
		// drag.
		_dragUsed = true;
		// The cursor goes back to the middle unseen, so that it never meets the window's edge.
		const Screen *screen = _game != nullptr ? _game->getScreen() : nullptr;
		const SDL_Surface *display = screen != nullptr ? screen->getDisplay() : nullptr;
		const int width = display != nullptr ? display->w : Options::displayWidth;
		const int height = display != nullptr ? display->h : Options::displayHeight;
		// Moving the cursor makes SDL report a motion of its own. Ignoring motion meanwhile keeps
		// that from being counted as part of the drag.
		SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
		SDL_WarpMouse(static_cast<Uint16>(std::max(0, (width - 100) / 2)), static_cast<Uint16>(std::max(0, height / 2)));
		SDL_EventState(SDL_MOUSEMOTION, SDL_ENABLE);
		_dragTotalX += ev->motion.xrel;
		_dragTotalY += ev->motion.yrel;
		// Once passed, the tolerance stays passed, so a drag that returns to its start is not
		// taken for a click.
		if (!_dragBeyondTolerance)
			_dragBeyondTolerance = std::abs(_dragTotalX) > Options::dragScrollPixelTolerance ||
				std::abs(_dragTotalY) > Options::dragScrollPixelTolerance;
		// The integer division gives 1 to 10, never 0. At level 2 with speed 50, k is 3 * 5 = 15,
		// and a motion of 30 pixels moves the longitude by 30 * 0.05 / 15 = 0.1.
		const double k = (_zoom + 1.0) * (scrollSpeed() / 10);
		// The inverted drag works from the start point and the whole travel, the other from the
		// present centre and this event's travel, with the opposite sign.
		if (Options::geoDragScrollInvert)
			centerOn(_dragStartLon + (_dragTotalX / action->getXScale()) * 0.1 * 0.5 / k,
				_dragStartLat + (_dragTotalY / action->getYScale()) * 0.06 * 0.5 / k);
		else
			centerOn(_view.getCenterLongitude() - ev->motion.xrel * 0.1 * 0.5 / k,
				_view.getCenterLatitude() - ev->motion.yrel * 0.06 * 0.5 / k);
		rewriteDragEvent(action);
		// The cursor is then handled at the press position, so the pointer stays put on screen
		// while the real one sits in the middle.
		ev->motion.x = static_cast<Uint16>(_dragStartX);
		ev->motion.y = static_cast<Uint16>(_dragStartY);
		if (_game != nullptr && _game->getCursor() != nullptr)
			_game->getCursor()->handle(action);
	}
	else if (_dragging && (ev->motion.x != _dragStartX || ev->motion.y != _dragStartY))
	{
		rewriteDragEvent(action);
	}
	if (onDisc)
		InteractiveSurface::onMouseOver(action, state);
}

void Globe::onMouseClick(InputEvent *action, State *state)
{
	double lon, lat;
	const bool onDisc = mouseLonLat(action, lon, lat);
	const Uint8 button = action->getDetails()->button.button;
	// Zooming comes before the drag checks and the disc test, so the wheel works during a drag and
	// beside the disc.
	if (button == SDL_BUTTON_WHEELUP && _zoom < LastZoom)
		setZoomLevel(static_cast<int>(_zoom) + 1);
	else if (button == SDL_BUTTON_WHEELDOWN && _zoom > 0)
		setZoomLevel(static_cast<int>(_zoom) - 1);

	// The drag button is up though its click never came here: the old drag ends first, and this
	// click is then handled as usual.
	if (_dragging && button != Options::geoDragScrollButton && !dragButtonHeld())
	{
		if (dragWasClick())
			centerOn(_dragStartLon, _dragStartLat);
		_dragging = _dragUsed = false;
		restoreDragCursor(action);
	}
	if (_dragging)
	{
		if (button != Options::geoDragScrollButton)
			return;
		_dragging = false;
		restoreDragCursor(action);
		// A short, still press undoes the small shift and goes on as a click. A longer one is
		// swallowed if the mouse moved; held without moving, it still counts as a click.
		if (dragWasClick())
		{
			_dragUsed = false;
			restoreDragCursor(action);
			centerOn(_dragStartLon, _dragStartLat);
		}
		if (_dragUsed)
			return;
	}
	if (!onDisc)
		return;
	InteractiveSurface::onMouseClick(action, state);
	if (button == SDL_BUTTON_RIGHT)
		centerOn(lon, lat);
}

void Globe::onKeyPress(InputEvent *action, State *state)
{
	InteractiveSurface::onKeyPress(action, state);
	const SDLKey key = action->getDetails()->key.keysym.sym;
	if (key == Options::keyGeoToggleDetail)
	{
		// Just the layer concerned is drawn again; the disc does not depend on this switch.
		Options::globeDetail = !Options::globeDetail;
		drawDetail();
	}
	if (key == Options::keyGeoToggleRadar)
	{
		Options::globeRadarLines = !Options::globeRadarLines;
		drawRadars();
	}
}

std::vector<Target *> Globe::getTargetsNearPoint(int x, int y, bool skipBases) const
{
	std::vector<Target *> found;
	auto consider = [&](Target *target) {
		if (isPointHidden(target->getLongitude(), target->getLatitude()))
			return;
		int16_t tx, ty;
		lonLatToScreen(target->getLongitude(), target->getLatitude(), tx, ty);
		const int dx = tx - x, dy = ty - y;
		// Within 5 pixels, compared as squares: an offset of 3 and 4 gives 25 and counts, 4 and 4
		// gives 32 and does not.
		if (dx * dx + dy * dy <= 25)
			found.push_back(target);
	};
	Campaign *campaign = _game != nullptr ? _game->getCampaign() : nullptr;
	if (campaign == nullptr)
		return found;
	// Skipping the bases skips their crafts as well, even those in flight.
	if (!skipBases)
	{
		for (Base *base : *campaign->getBases())
		{
			if (base->getLongitude() != 0.0 || base->getLatitude() != 0.0)
				consider(base);
			for (Craft *craft : *base->getCrafts())
			{
				// A craft at its base with no destination is left out, as the base already stands
				// for that spot. One with a destination counts even before it has moved.
				const bool away = craft->getLongitude() != base->getLongitude() || craft->getLatitude() != base->getLatitude();
				if (away || craft->getDestination() != nullptr)
					consider(craft);
			}
		}
	}
	// Undetected UFOs, and undiscovered alien bases below, are left out, so a click cannot give
	// them away.
	for (Ufo *ufo : *campaign->getUfos())
		if (ufo->getDetected())
			consider(ufo);
	for (Waypoint *waypoint : *campaign->getWaypoints())
		consider(waypoint);
	for (TerrorSite *site : *campaign->getTerrorSites())
		consider(site);
	for (AlienBase *base : *campaign->getAlienBases())
		if (base->isDiscovered())
			consider(base);
	return found;
}

void Globe::resize()
{
	// A base size of 320 by 200 gives a globe of 256 by 200 with its centre at 128, 100.
	const int width = Options::baseXGeoscape - 64;
	const int height = Options::baseYGeoscape;
	setWidth(width);
	setHeight(height);
	for (Surface *layer : {_markers.get(), _detail.get(), _radars.get()})
	{
		layer->setWidth(width);
		layer->setHeight(height);
	}
	_clip = std::make_unique<LineClip>(0.0, width, 0.0, height);
	_view.setCenterPixel(static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2));
	// Needed because the radii depend on the height. It also sets the view to its level's full
	// radius, dropping any in-between radius of a zoom under way.
	buildZoomTables(width, height);
	// The layers kept their pictures: all of them is cleared at the next drawing.
	_markersClearAll = true;
	_radarBounds.add(0, 0, width, height);
	_detailBounds.add(0, 0, width, height);
	_redraw = true;
}

}
