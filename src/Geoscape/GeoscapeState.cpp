/*
 * Runs the world map screen: the globe, the sidebar with its clock and buttons, the waiting popups
 * and the air fights. The clock timer drives GeoscapeUpdates, which does the campaign's work and
 * sends its news back here as notices. Notices become screens in a queue that is shown oldest
 * first, one a tick, and no time passes while one waits. Fight windows start in a queued list,
 * move to the open list once the globe has zoomed in, and are ticked, drawn and fed from there;
 * when the last one closes, the globe zooms back. Waiting popups and both lists of windows are
 * owned here, so whatever takes one out must delete it or hand it on.
 */
#include "GeoscapeState.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <type_traits>
#include <variant>
#include "Almanor/Almanor.h"
#include "Basescape/BasescapeState.h"
#include "Dialogs/BuildNewBaseState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/GameClock.h"
#include "Campaign/Ufo.h"
#include "Campaign/Waypoint.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/ListSaveState.h"
#include "FrontEnd/LoadGameState.h"
#include "FrontEnd/PauseState.h"
#include "FrontEnd/SaveGameState.h"
#include "GeoscapeUpdates.h"
#include "Globe.h"
#include "InterceptionWindow.h"
#include "Resources/ResourcePack.h"
#include "Rules/Ruleset.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

// Functions that open other screens. An empty one for intercept or targets is passed over
// silently, while an empty one for graphs or funding is logged as an error.
GeoscapeState::Openers GeoscapeState::openers;
// Builds the window of a fight. While it is empty, queueInterception returns false and no fight
// can open.
std::function<InterceptionWindow *(GeoscapeState &, Craft &, Ufo &)> GeoscapeState::makeInterception;

namespace
{

const double Pi = 3.141592653589793;

// In the order of the speed buttons and their keys; the same index picks the entry of
// STEPS_PER_TICK, so the orders must stay in step.
const char *const SpeedLabels[6] = {"STR_5_SECONDS", "STR_1_MINUTE", "STR_5_MINUTES", "STR_30_MINUTES", "STR_1_HOUR",
	"STR_1_DAY"};

/// A picture of the pack copied into a surface of its size at (x, y); an empty one without it.
Surface *copyOfPicture(Surface *picture, int width, int height, int x, int y)
{
	// The caller gets a new surface either way, so a missing picture leaves an empty area rather
	// than a null pointer to guard against.
	if (picture == nullptr)
		return new Surface(width, height, x, y);
	auto *copy = new Surface(picture->getWidth(), picture->getHeight(), x, y);
	const SDL_Surface *from = picture->getSurface();
	SDL_Surface *to = copy->getSurface();
	// Copied row by row, one byte a pixel, because the two surfaces may pad their rows to
	// different pitches.
	for (int row = 0; row < from->h; ++row)
		std::memcpy(static_cast<Uint8 *>(to->pixels) + row * to->pitch,
			static_cast<const Uint8 *>(from->pixels) + row * from->pitch, static_cast<size_t>(from->w));
	return copy;
}

void fillSurface(Surface *surface, Uint8 color)
{
	SDL_Rect all = {0, 0, static_cast<Uint16>(surface->getWidth()), static_cast<Uint16>(surface->getHeight())};
	SDL_FillRect(surface->getSurface(), &all, color);
}

// Pads to two places, so 7 becomes 07 and 42 stays as it is.
std::wstring twoDigits(int value)
{
	std::wostringstream out;
	out << std::setw(2) << std::setfill(L'0') << value;
	return out.str();
}

}

// Creates the widgets first, then adds, styles and wires them, and makes the timers and updates
// last. The pack, fonts and language may be missing; the widgets are then still made, without
// pictures, fonts or captions.
GeoscapeState::GeoscapeState() : State(true), _width(Options::baseXGeoscape), _height(Options::baseYGeoscape)
{
	// The sidebar takes the right 64 columns and the globe the rest. At 320 by 200 the globe is
	// 256 by 200 about (128, 100), and the sidebar starts at (256, 0).
	const int W = _width, H = _height;
	ResourcePack *pack = game->getResourcePack();
	Surface *bord = pack != nullptr ? pack->getSurface("GEOBORD.SCR") : nullptr;
	Surface *alt = pack != nullptr ? pack->getSurface("ALTGEOBORD.SCR") : nullptr;

	_bg = copyOfPicture(alt, W - 64, H, 0, 0);
	_sideLine = new Surface(64, H, W - 64, 0);
	_sidebar = new Surface(64, 200, W - 64, H / 2 - 100);
	if (bord != nullptr)
	{
		// The picture's right edge meets the sidebar's and its top the sidebar's top.
		const int left = bord->getWidth() - 64;
		// A picture 320 wide gives left = 256, so sidebar column 0 shows picture column 256. One
		// only 40 wide gives -24, and the loop starts at column 24 to keep the source column from
		// going below 0.
		for (int y = 0; y < std::min(200, bord->getHeight()); ++y)
			for (int x = std::max(0, -left); x < 64; ++x)
				_sidebar->setPixel(x, y, bord->getPixel(left + x, y));
	}
	_globe = new Globe(game, (W - 64) / 2, H / 2, W - 64, H);

	TextButton **commands[6] = {&_btnIntercept, &_btnBases, &_btnGraphs, &_btnAlmanor, &_btnOptions, &_btnFunding};
	// Eleven rows high at a step of 12, which leaves one row between buttons.
	for (int i = 0; i < 6; ++i)
		*commands[i] = new TextButton(63, 11, W - 63, H / 2 - 100 + 12 * i);
	// Two columns of three: even indexes go left, odd ones right, and i / 2 is the row. Button 3
	// stands in the right column, 14 rows below the first row.
	for (int i = 0; i < 6; ++i)
		_btnSpeeds[i] = new TextButton(31, 13, i % 2 == 0 ? W - 63 : W - 31, H / 2 + 12 + 14 * (i / 2));
	// The slowest speed is chosen from the start. This is set before the buttons join the group,
	// which works on this same pointer.
	_timeSpeed = _btnSpeeds[0];
	// Position and height are only provisional here; placeBackgrounds sets them once the sidebar
	// and globe exist.
	_sideTop = new TextButton(63, 10, W - 63, 0);
	_sideBottom = new TextButton(63, 10, W - 63, 0);

	_btnRotateLeft = new InteractiveSurface(12, 10, W - 61, H / 2 + 76);
	_btnRotateRight = new InteractiveSurface(12, 10, W - 37, H / 2 + 76);
	_btnRotateUp = new InteractiveSurface(13, 12, W - 49, H / 2 + 62);
	_btnRotateDown = new InteractiveSurface(13, 12, W - 49, H / 2 + 87);
	_btnZoomIn = new InteractiveSurface(23, 23, W - 25, H / 2 + 56);
	_btnZoomOut = new InteractiveSurface(13, 17, W - 20, H / 2 + 82);

	// One row taller than the layout's 8: the small font's cell is 9 high.
	_txtFunds = new Text(59, 9, W - 61, H / 2 - 27);
	_txtHour = new Text(20, 16, W - 61, H / 2 - 26);
	_txtHourSep = new Text(4, 16, W - 41, H / 2 - 26);
	_txtMin = new Text(20, 16, W - 37, H / 2 - 26);
	_txtMinSep = new Text(4, 16, W - 17, H / 2 - 26);
	_txtSec = new Text(11, 9, W - 13, H / 2 - 20);
	_txtWeekday = new Text(59, 9, W - 61, H / 2 - 13);
	_txtDay = new Text(29, 9, W - 61, H / 2 - 6);
	_txtMonth = new Text(29, 9, W - 32, H / 2 - 6);
	_txtYear = new Text(59, 9, W - 61, H / 2 + 1);
	_txtDebug = new Text(200, 18, 0, 0);

	setPalette("PAL_GEOSCAPE");

	add(_bg);
	add(_sideLine);
	add(_sidebar);
	add(_globe);
	for (TextButton **button : commands)
		add(*button);
	for (TextButton *button : _btnSpeeds)
		add(button);
	for (InteractiveSurface *spot : {_btnRotateLeft, _btnRotateRight, _btnRotateUp, _btnRotateDown, _btnZoomIn, _btnZoomOut})
		add(spot);
	add(_sideTop);
	add(_sideBottom);
	add(_txtFunds);
	for (Text *text : {_txtHour, _txtHourSep, _txtMin, _txtMinSep, _txtSec, _txtWeekday, _txtDay, _txtMonth, _txtYear})
		add(text);
	add(_txtDebug);
	placeBackgrounds();

	// The cursor and the frame counter stand out over the globe.
	if (game->getCursor() != nullptr)
		game->getCursor()->setColor(252);
	if (game->getFpsCounter() != nullptr)
		game->getFpsCounter()->setColor(252);

	Language *lang = game->getLanguage();
	Font *geoBig = pack != nullptr ? pack->getFont("FONT_GEO_BIG") : nullptr;
	Font *geoSmall = pack != nullptr ? pack->getFont("FONT_GEO_SMALL") : nullptr;
	auto styleButton = [&](TextButton *button, const char *label) {
		// The caption in the button's own colour, not one below it: pressed, a caption of 245
		// draws its glyphs' second shade in the face colour, and half of each glyph vanishes.
		button->setColor(246);
		if (geoBig != nullptr && geoSmall != nullptr && lang != nullptr)
			button->setFonts(geoBig, geoSmall, lang);
		if (lang != nullptr && label != nullptr)
			button->setText(lang->lookup(label));
	};

	// One row per command button, so the left click and the hotkey run the same handler.
	const struct
	{
		TextButton *button;
		const char *label;
		void (GeoscapeState::*action)(InputEvent *);
		SDLKey key;
	} commandTable[] = {
		{_btnIntercept, "STR_INTERCEPT", &GeoscapeState::onIntercept, Options::keyGeoIntercept},
		{_btnBases, "STR_BASES", &GeoscapeState::onBases, Options::keyGeoBases},
		{_btnGraphs, "STR_GRAPHS", &GeoscapeState::onGraphs, Options::keyGeoGraphs},
		{_btnAlmanor, "STR_ALMANOR_UC", &GeoscapeState::onAlmanor, Options::keyGeoAlmanor},
		{_btnOptions, "STR_OPTIONS_UC", &GeoscapeState::onOptions, Options::keyGeoOptions},
		{_btnFunding, "STR_FUNDING_UC", &GeoscapeState::onFunding, Options::keyGeoFunding},
	};
	for (const auto &command : commandTable)
	{
		styleButton(command.button, command.label);
		command.button->setClickHandler(InputHandler(command.action), SDL_BUTTON_LEFT);
		command.button->setKeyPressHandler(InputHandler(command.action), command.key);
	}

	const SDLKey speedKeys[6] = {Options::keyGeoSpeed1, Options::keyGeoSpeed2, Options::keyGeoSpeed3,
		Options::keyGeoSpeed4, Options::keyGeoSpeed5, Options::keyGeoSpeed6};
	for (int i = 0; i < 6; ++i)
	{
		styleButton(_btnSpeeds[i], SpeedLabels[i]);
		_btnSpeeds[i]->getTextWidget()->setBig();
		// The six buttons share _timeSpeed as their group's pointer, and getSelectedSpeed finds
		// the speed by comparing it with each button.
		_btnSpeeds[i]->setGroup(&_timeSpeed);
		// Only the key needs a handler: it is turned into a mouse press on the button, so key and
		// mouse choose a speed in the same way.
		_btnSpeeds[i]->setKeyPressHandler(InputHandler(&GeoscapeState::onSpeedKey), speedKeys[i]);
	}
	styleButton(_sideTop, nullptr);
	styleButton(_sideBottom, nullptr);

	// Press starts the turning and release stops it, for mouse and key alike. Left and right share
	// one stop handler and up and down another, since each pair sets the same step of the globe.
	_btnRotateLeft->setPressHandler(InputHandler(&GeoscapeState::onRotateLeftPress), 0);
	_btnRotateLeft->setReleaseHandler(InputHandler(&GeoscapeState::onRotateLonStop), 0);
	_btnRotateLeft->setKeyPressHandler(InputHandler(&GeoscapeState::onRotateLeftPress), Options::keyGeoLeft);
	_btnRotateLeft->setKeyReleaseHandler(InputHandler(&GeoscapeState::onRotateLonStop), Options::keyGeoLeft);
	_btnRotateRight->setPressHandler(InputHandler(&GeoscapeState::onRotateRightPress), 0);
	_btnRotateRight->setReleaseHandler(InputHandler(&GeoscapeState::onRotateLonStop), 0);
	_btnRotateRight->setKeyPressHandler(InputHandler(&GeoscapeState::onRotateRightPress), Options::keyGeoRight);
	_btnRotateRight->setKeyReleaseHandler(InputHandler(&GeoscapeState::onRotateLonStop), Options::keyGeoRight);
	_btnRotateUp->setPressHandler(InputHandler(&GeoscapeState::onRotateUpPress), 0);
	_btnRotateUp->setReleaseHandler(InputHandler(&GeoscapeState::onRotateLatStop), 0);
	_btnRotateUp->setKeyPressHandler(InputHandler(&GeoscapeState::onRotateUpPress), Options::keyGeoUp);
	_btnRotateUp->setKeyReleaseHandler(InputHandler(&GeoscapeState::onRotateLatStop), Options::keyGeoUp);
	_btnRotateDown->setPressHandler(InputHandler(&GeoscapeState::onRotateDownPress), 0);
	_btnRotateDown->setReleaseHandler(InputHandler(&GeoscapeState::onRotateLatStop), 0);
	_btnRotateDown->setKeyPressHandler(InputHandler(&GeoscapeState::onRotateDownPress), Options::keyGeoDown);
	_btnRotateDown->setKeyReleaseHandler(InputHandler(&GeoscapeState::onRotateLatStop), Options::keyGeoDown);
	// The left button moves one level, the right button goes straight to the end of the range.
	_btnZoomIn->setClickHandler(InputHandler(&GeoscapeState::onZoomIn), SDL_BUTTON_LEFT);
	_btnZoomIn->setClickHandler(InputHandler(&GeoscapeState::onZoomInMax), SDL_BUTTON_RIGHT);
	_btnZoomIn->setKeyPressHandler(InputHandler(&GeoscapeState::onZoomIn), Options::keyGeoZoomIn);
	_btnZoomOut->setClickHandler(InputHandler(&GeoscapeState::onZoomOut), SDL_BUTTON_LEFT);
	_btnZoomOut->setClickHandler(InputHandler(&GeoscapeState::onZoomOutMin), SDL_BUTTON_RIGHT);
	_btnZoomOut->setKeyPressHandler(InputHandler(&GeoscapeState::onZoomOut), Options::keyGeoZoomOut);

	for (Text *text : {_txtFunds, _txtHour, _txtHourSep, _txtMin, _txtMinSep, _txtSec, _txtWeekday, _txtDay, _txtMonth,
			 _txtYear, _txtDebug})
		text->setColor(244);
	for (Text *text : {_txtFunds, _txtWeekday, _txtDay, _txtMonth, _txtYear})
		text->setAlign(1);
	_txtHour->setAlign(2);
	_txtHourSep->setText(L":");
	_txtMinSep->setText(L":");
	if (Options::showFundsOnGeoscape)
	{
		// Room for the funds line: the hours and minutes move down in the small font.
		_txtHour->setY(_txtHour->getY() + 6);
		_txtHourSep->setY(_txtHourSep->getY() + 6);
		_txtMin->setY(_txtMin->getY() + 6);
		// The minutes are narrower in the small font, so the second colon and the seconds close up
		// by 10 columns.
		_txtMinSep->setX(_txtMinSep->getX() - 10);
		_txtMinSep->setY(_txtMinSep->getY() + 6);
		_txtSec->setX(_txtSec->getX() - 10);
	}
	else
	{
		_txtFunds->setHidden(true);
		for (Text *text : {_txtHour, _txtHourSep, _txtMin, _txtMinSep})
			text->setBig();
	}

	// The timers run their handlers from tick. Only the clock starts now; the other three are
	// started when fights begin or end.
	_clockTimer = std::make_unique<Timer>(Options::geoClockSpeed);
	_clockTimer->onTimer(StateHandler(&GeoscapeState::advanceClockTick));
	_zoomInTimer = std::make_unique<Timer>(Options::dogfightSpeed + 10);
	_zoomInTimer->onTimer(StateHandler(&GeoscapeState::zoomInEffectStep));
	_zoomOutTimer = std::make_unique<Timer>(Options::dogfightSpeed + 10);
	_zoomOutTimer->onTimer(StateHandler(&GeoscapeState::zoomOutEffectStep));
	_interceptionStartTimer = std::make_unique<Timer>(Options::dogfightSpeed + 10);
	_interceptionStartTimer->onTimer(StateHandler(&GeoscapeState::launchQueuedDogfights));
	_clockTimer->start();

	Campaign *campaign = game->getCampaign();
	// Without a campaign, rules or language there are no updates. The pointer then stays null, and
	// for that reason the methods that use it test it first.
	if (campaign != nullptr && game->getRuleset() != nullptr && lang != nullptr)
		_updates = std::make_unique<GeoscapeUpdates>(*campaign, *game->getRuleset(), _globe->getLandMap(), *lang, *this, *this);
	refreshClockDisplay();
}

// Windows belong to this screen from the moment they are queued, so both lists are emptied here.
GeoscapeState::~GeoscapeState()
{
	for (InterceptionWindow *window : _openInterceptions)
		delete window;
	for (InterceptionWindow *window : _queuedInterceptions)
		delete window;
	// The waiting screens were never handed to the stack, which would have deleted them.
	for (PendingPopup &popup : _pendingPopups)
		delete popup.screen;
}

// Fits the background and the sidebar's surroundings to the current size. The constructor and
// resize both call it, so it works from the globe and sidebar as they stand and not from earlier
// positions.
void GeoscapeState::placeBackgrounds()
{
	const int globeWidth = _globe->getWidth(), globeHeight = _globe->getHeight();
	// Centred on the globe; a picture larger than the globe gets a negative offset and is cut
	// evenly at both sides.
	_bg->setX((globeWidth - _bg->getWidth()) / 2);
	_bg->setY((globeHeight - _bg->getHeight()) / 2);
	// At a height of 400 the sidebar starts at 100 and h is 110: the upper filler covers rows -11
	// to 98 and leaves row 99 for the side line to show. The extra 10 rows carry the fillers past
	// the screen's edge.
	const int h = (_height - 200) / 2 + 10;
	const int sidebarY = _sidebar->getY();
	_sideTop->setHeight(h);
	_sideTop->setY(sidebarY - h - 1);
	_sideBottom->setHeight(h);
	_sideBottom->setY(sidebarY + _sidebar->getHeight() + 1);
	_sideLine->setY(0);
	fillSurface(_sideLine, 15);
}

// Readies the map for use again, also after the zoom back from the last fight. The globe is lent
// to other screens, so its handlers, rotation, focus and placement mode are all set anew here.
void GeoscapeState::init()
{
	State::init();
	refreshClockDisplay();

	_globe->setClickHandler(InputHandler(&GeoscapeState::onGlobeClick), SDL_BUTTON_LEFT);
	_globe->setOverHandler(nullptr);
	_globe->stopRotation();
	_globe->setFocus(true);
	_globe->draw();

	const Campaign *campaign = game->getCampaign();
	// This method can run again while the naming screen still waits in the queue; without the
	// check a second one would be queued behind it.
	const bool naming = std::any_of(_pendingPopups.begin(), _pendingPopups.end(),
		[](const PendingPopup &popup) { return dynamic_cast<ListSaveState *>(popup.screen) != nullptr; });
	if (campaign != nullptr && campaign->isIronman() && campaign->getName().empty() && !naming)
		queuePopup(new ListSaveState(ScreenOrigin::WorldMap));

	// The map's music stays off while a fight is open or about to start, so that it does not
	// replace the fight's track.
	if (_openInterceptions.empty() && !_interceptionStartTimer->isRunning() && game->getResourcePack() != nullptr)
	{
		if (campaign != nullptr && campaign->getMonthsPassed() == -1)
			game->getResourcePack()->playMusic("GMGEO1");
		else
			game->getResourcePack()->playMusic("GMGEO", true);
	}
	_globe->setPlacementMode(false);
}

// Input goes to the map first and then to the fight windows. A window that is not minimised shuts
// the buttons and globe off, but the debug and quick save keys still work.
void GeoscapeState::handle(InputEvent *action)
{
	// Also true when no fight is open, since all_of over an empty list is true; the plain map gets
	// its input this way.
	const bool allMinimized = std::all_of(_openInterceptions.begin(), _openInterceptions.end(),
		[](const InterceptionWindow *window) { return window->isMinimized(); });
	if (allMinimized)
		State::handle(action);

	const SDL_Event *ev = action->getDetails();
	if (ev->type == SDL_KEYDOWN)
	{
		const SDLKey key = ev->key.keysym.sym;
		Campaign *campaign = game->getCampaign();
		// The toggle needs the debug option and Ctrl+D. It comes ahead of the ironman test, so it
		// works in ironman campaigns too.
		if (Options::debug && key == SDLK_d && (ev->key.keysym.mod & KMOD_CTRL) != 0)
		{
			if (campaign != nullptr)
			{
				campaign->setDebugMode(!campaign->getDebugMode());
				_txtDebug->setText(campaign->getDebugMode() ? L"DEBUG MODE" : L"");
			}
		}
		else if (campaign != nullptr && !campaign->isIronman())
		{
			// Reached only when the campaign is not ironman. The screens are queued rather than
			// pushed, so they take their turn behind notices already waiting.
			if (key == Options::keyQuickSave)
				queuePopup(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Quick, _palette));
			else if (key == Options::keyQuickLoad)
				queuePopup(new LoadGameState(ScreenOrigin::WorldMap, _palette));
		}
	}

	if (!_openInterceptions.empty())
	{
		for (InterceptionWindow *window : _openInterceptions)
			window->handle(action);
		// Counted again because the input may just have minimised or restored a window.
		_minimizedCount = static_cast<int>(std::count_if(_openInterceptions.begin(), _openInterceptions.end(),
			[](const InterceptionWindow *window) { return window->isMinimized(); }));
	}
}

bool GeoscapeState::zoomInProgress() const
{
	return (_zoomInTimer->isRunning() && !_zoomInDone) || (_zoomOutTimer->isRunning() && !_zoomOutDone);
}

// Either lets the clock run or serves what holds it up: open fights are updated and the front
// popup is shown. With a popup and fights both present, the fights are updated first.
void GeoscapeState::tick()
{
	State::tick();
	// The zoom and start timers are ticked ahead of the test below, so a fight window they open
	// holds the ordinary clock back in the same tick.
	_zoomInTimer->tick(this, nullptr);
	_zoomOutTimer->tick(this, nullptr);
	_interceptionStartTimer->tick(this, nullptr);

	// Done before the queue is tested, so a notice queued by this call stops the clock at once.
	if (_updates != nullptr)
		_updates->runFirstTick();

	if (_pendingPopups.empty() && _openInterceptions.empty() && !zoomInProgress())
	{
		_clockTimer->tick(this, nullptr);
		return;
	}
	if (!_openInterceptions.empty() || _minimizedCount != 0)
		updateDogfights();
	if (!_pendingPopups.empty())
	{
		_globe->stopRotation();
		State *screen = _pendingPopups.front().screen;
		// Taken off the queue before it is pushed. From then on the stack owns the screen, and
		// leaving it here would have it deleted twice.
		_pendingPopups.pop_front();
		game->pushState(screen);
	}
}

void GeoscapeState::blit()
{
	// The windows come after the map, so they lie on top of it.
	State::blit();
	for (InterceptionWindow *window : _openInterceptions)
		window->blit();
}

// Hands back in dX and dY by how much the base resolution changed. During a battle it returns at
// once and leaves both untouched.
void GeoscapeState::resize(int &dX, int &dY)
{
	if (game->getCampaign() != nullptr && game->getCampaign()->getBattle() != nullptr)
		return;
	// Until the new size is known, dX and dY hold the old one; they are turned into differences
	// further down.
	dX = Options::baseXResolution;
	dY = Options::baseYResolution;
	int divisor;
	switch (Options::geoscapeScale)
	{
	case 3:
		divisor = 3;
		break;
	case 4:
		divisor = 2;
		break;
	case 5:
		divisor = 1;
		break;
	default:
		// With other scale settings the size does not follow the display, so the change is zero
		// and nothing moves.
		dX = dY = 0;
		return;
	}
	const double ratio = Options::nonSquarePixelRatio ? 1.2 : 1.0;
	// A display 1280 by 960 with divisor 2 gives 640 by 480, or 640 by 400 with the 1.2 pixel
	// ratio. The result never falls below 320 by 200.
	Options::baseXResolution = std::max(320, Options::displayWidth / divisor);
	Options::baseYResolution = std::max(200, static_cast<int>(Options::displayHeight / ratio / divisor));
	dX = Options::baseXResolution - dX;
	dY = Options::baseYResolution - dY;
	_width += dX;
	_height += dY;
	_globe->resize();
	for (Surface *surface : _surfaces)
	{
		// The globe has just resized itself and keeps its place; shifting it too would push it
		// under the sidebar.
		if (surface == _globe)
			continue;
		// The full dX keeps the sidebar at the right edge, and half of dY keeps it centred in
		// height.
		surface->setX(surface->getX() + dX);
		surface->setY(surface->getY() + dY / 2);
	}
	_sideLine->setHeight(_height);
	// Last, because the loop has also shifted the background and fillers, whose places depend on
	// the new sizes and not on the shift.
	placeBackgrounds();
}

// Takes ownership of the screen. It is stored without names, so dropNoticesNaming never removes
// it.
void GeoscapeState::queuePopup(State *screen)
{
	if (screen == nullptr)
		return;
	_pendingPopups.push_back({screen, {}});
	if (_updates != nullptr)
		_updates->setClockPaused(true);
}

// Turns a notice into its screen and queues it along with the objects the notice names. As with
// queuePopup, the updates' clock is paused.
void GeoscapeState::queueNotice(const Notice &notice)
{
	State *screen = std::visit([&](const auto &record) -> State * {
		using Record = std::decay_t<decltype(record)>;
		// A maker registered for this kind of notice comes first, even for the two kinds that have
		// a screen of their own below.
		if (const NoticeMaker<Record> &maker = noticeMaker<Record>())
			return maker(*this, record);
		if constexpr (std::is_same_v<Record, SaveGameNotice>)
			return new SaveGameState(ScreenOrigin::WorldMap, record.kind, _palette);
		else if constexpr (std::is_same_v<Record, ErrorMessageNotice>)
			return new ErrorMessageState(record.message, _palette, record.color, record.background, record.backgroundBlock);
		else
			return nullptr;
	}, notice);
	if (screen == nullptr)
	{
		// Every kind has its screen at start-up: a missing one is the program's fault.
		Log(LOG_ERROR) << "No screen shows the notice of kind " << noticeKind(notice);
		// This notice carries a waypoint that its screen would have taken over; with no screen, it
		// has to be deleted here or it would leak.
		if (const auto *lost = std::get_if<GeoscapeCraftNotice>(&notice))
			delete lost->waypoint;
		return;
	}
	// The names let dropNoticesNaming find this screen again if one of the objects goes before it
	// has been shown.
	_pendingPopups.push_back({screen, noticeNames(notice)});
	if (_updates != nullptr)
		_updates->setClockPaused(true);
}

// Deletes the waiting screens that refer to the object, which would otherwise be shown with a
// pointer to something gone. Objects are compared by address alone. Screens already pushed have
// left the queue and are not touched.
void GeoscapeState::dropNoticesNaming(const void *object)
{
	if (object == nullptr)
		return;
	for (auto i = _pendingPopups.begin(); i != _pendingPopups.end();)
	{
		if (std::find(i->names.begin(), i->names.end(), object) == i->names.end())
		{
			++i;
			continue;
		}
		delete i->screen;
		// Erasing returns the next entry, so the loop steps forward itself only when it keeps one.
		i = _pendingPopups.erase(i);
	}
}

// Sends the button an invented left press, so that a speed chosen by code or key takes the same
// path as one chosen by mouse. The position is 0, 0 and the scale 1.
void GeoscapeState::pressButton(TextButton *button)
{
	SDL_Event ev = {};
	ev.type = SDL_MOUSEBUTTONDOWN;
	ev.button.type = SDL_MOUSEBUTTONDOWN;
	ev.button.button = SDL_BUTTON_LEFT;
	InputEvent press(&ev, 1.0, 1.0, 0, 0);
	button->onMousePress(&press, this);
}

void GeoscapeState::resetTimeSpeed()
{
	pressButton(_btnSpeeds[0]);
}

// Index of the chosen button, from 0 for five seconds to 5 for a day, or -1 when the group's
// pointer matches none of them.
int GeoscapeState::getSelectedSpeed() const
{
	for (int i = 0; i < 6; ++i)
		if (_timeSpeed == _btnSpeeds[i])
			return i;
	return -1;
}

void GeoscapeState::refreshClockDisplay()
{
	const Campaign *campaign = game->getCampaign();
	const Language *lang = game->getLanguage();
	if (campaign == nullptr || lang == nullptr)
		return;
	if (Options::showFundsOnGeoscape)
		_txtFunds->setText(Text::formatFunding(campaign->getFunds()));
	const GameClock &clock = *campaign->getTime();
	_txtSec->setText(twoDigits(clock.getSecond()));
	_txtMin->setText(twoDigits(clock.getMinute()));
	// The hour is not padded, while minutes and seconds are: five past seven reads 7:05:00.
	_txtHour->setText(std::to_wstring(clock.getHour()));
	_txtDay->setText(clock.getDayString(lang));
	_txtWeekday->setText(lang->lookup(clock.getWeekdayString()).text());
	_txtMonth->setText(lang->lookup(clock.getMonthString()).text());
	_txtYear->setText(std::to_wstring(clock.getYear()));
}

void GeoscapeState::advanceClockTick()
{
	// A notice waits to be shown: no time passes until it has been.
	if (_updates == nullptr || !_pendingPopups.empty())
		return;
	const int speed = getSelectedSpeed();
	// With no speed chosen the updates still run, but with 0 steps; -1 must not reach the table as
	// an index.
	_updates->advanceClockTick(speed < 0 ? 0 : GeoscapeUpdates::STEPS_PER_TICK[static_cast<size_t>(speed)]);
	refreshClockDisplay();
	// The globe is drawn again at once so that it shows what the steps have changed.
	_globe->draw();
}

void GeoscapeState::resolveBaseAttack(Base *base, Ufo *ufo)
{
	if (_updates != nullptr && base != nullptr && ufo != nullptr)
		_updates->resolveBaseAttack(*base, *ufo);
}

// Fights still waiting for the zoom count as well as the open ones.
size_t GeoscapeState::getInterceptionCount() const
{
	return _openInterceptions.size() + _queuedInterceptions.size();
}

bool GeoscapeState::isZooming() const
{
	return _zoomInTimer->isRunning() || _zoomOutTimer->isRunning();
}

bool GeoscapeState::isInterceptionStarting() const
{
	return _interceptionStartTimer->isRunning();
}

// Returns false when no window could be made. A window that is made stays unseen until
// startInterceptions and the zoom have brought it into the open list.
bool GeoscapeState::queueInterception(Craft &craft, Ufo &ufo)
{
	if (!makeInterception)
		return false;
	InterceptionWindow *window = makeInterception(*this, craft, ufo);
	if (window == nullptr)
		return false;
	_queuedInterceptions.push_back(window);
	return true;
}

// Centres on the place and makes the first try at once. On a globe zoomed out too far, that try
// only starts the zoom, and the timer repeats it until the windows can open.
void GeoscapeState::startInterceptions(double lon, double lat)
{
	_globe->centerOn(lon, lat);
	launchQueuedDogfights();
	_interceptionStartTimer->start();
}

// Closes the fights in which the object is the craft or the UFO, in both lists. It compares
// addresses only, so one method serves for either kind.
void GeoscapeState::closeInterceptionsOf(const void *object)
{
	if (object == nullptr)
		return;
	for (std::vector<InterceptionWindow *> *list : {&_openInterceptions, &_queuedInterceptions})
	{
		for (auto i = list->begin(); i != list->end();)
		{
			InterceptionWindow *window = *i;
			if (window->getCraft() != object && window->getUfo() != object)
			{
				++i;
				continue;
			}
			// Only open windows are in the minimised count, so a queued one must not lower it.
			if (list == &_openInterceptions && window->isMinimized() && _minimizedCount > 0)
				--_minimizedCount;
			i = list->erase(i);
			delete window;
		}
	}
}

void GeoscapeState::playMusic(const std::string &track)
{
	if (game->getResourcePack() != nullptr)
		game->getResourcePack()->playMusic(track);
}

// The lowest number from 1 up that no open window holds: with 1 and 3 taken it gives 2. The loop
// ends because the list is finite.
int GeoscapeState::nextFreeInterceptionSlot() const
{
	for (int slot = 1;; ++slot)
	{
		const bool taken = std::any_of(_openInterceptions.begin(), _openInterceptions.end(),
			[slot](const InterceptionWindow *window) { return window->getInterceptionNumber() == slot; });
		if (!taken)
			return slot;
	}
}

// Opens the queued windows once the zoom has reached 3. Below that it starts the zoom and returns,
// counting on the start timer to call it again.
void GeoscapeState::launchQueuedDogfights()
{
	if (_globe->getZoom() < 3)
	{
		if (!_zoomInTimer->isRunning())
		{
			// Saved only when the zoom starts. A repeated call during the zoom would otherwise
			// save a level halfway in, and the zoom back would end there.
			_globe->saveInterceptionZoom();
			_globe->stopRotation();
			_zoomInTimer->start();
		}
		return;
	}
	_interceptionStartTimer->stop();
	_zoomInTimer->stop();
	// A fight starts at the slowest speed, so time does not rush on once its window is minimised.
	resetTimeSpeed();
	// The last one made opens first.
	while (!_queuedInterceptions.empty())
	{
		InterceptionWindow *window = _queuedInterceptions.back();
		_queuedInterceptions.pop_back();
		// The number is chosen before the window joins the open list, so its own old number cannot
		// count as taken.
		window->setInterceptionNumber(nextFreeInterceptionSlot());
		_openInterceptions.push_back(window);
		// Windows still queued are included: with two queued and none open, both are placed as one
		// of two.
		window->setInterceptionsCount(static_cast<int>(_openInterceptions.size() + _queuedInterceptions.size()));
		window->placeWindow();
	}
	for (InterceptionWindow *window : _openInterceptions)
	{
		// Windows that were open before also need the new count, because their places depend on
		// how many share the screen.
		window->setInterceptionsCount(static_cast<int>(_openInterceptions.size()));
		window->placeWindow();
	}
}

// Ticks the open fights and removes the finished ones. While all are minimised, the world's clock
// runs on behind them.
void GeoscapeState::updateDogfights()
{
	const bool allMinimized = std::all_of(_openInterceptions.begin(), _openInterceptions.end(),
		[](const InterceptionWindow *window) { return window->isMinimized(); });
	// Time passes behind minimised fights, but not while a notice waits to be read.
	if (allMinimized && _pendingPopups.empty())
	{
		// Queueing a popup paused the updates; with none waiting, the pause is lifted before the
		// clock is ticked.
		if (_updates != nullptr)
			_updates->setClockPaused(false);
		_clockTimer->tick(this, nullptr);
	}
	// Counted afresh on each pass, and a finished window is taken off again below.
	_minimizedCount = 0;
	for (auto i = _openInterceptions.begin(); i != _openInterceptions.end();)
	{
		InterceptionWindow *window = *i;
		if (window->isMinimized())
			++_minimizedCount;
		else
			_globe->stopRotation();
		window->tick();
		if (window->isFinished())
		{
			if (window->isMinimized())
				--_minimizedCount;
			// Off the list before it is deleted, with the iterator taken from the erase, so the
			// walk goes on at the next window.
			i = _openInterceptions.erase(i);
			delete window;
			continue;
		}
		++i;
	}
	// No fight is left, so the globe starts back towards the zoom it had before.
	if (_openInterceptions.empty())
		_zoomOutTimer->start();
}

void GeoscapeState::zoomInEffectStep()
{
	if (_globe->stepZoomToInterception())
	{
		// The step reports the end of the movement; the timer stops there and
		// launchQueuedDogfights finds the globe close enough.
		_zoomInDone = true;
		_zoomInTimer->stop();
	}
}

void GeoscapeState::zoomOutEffectStep()
{
	if (_globe->stepZoomBack())
	{
		_zoomOutDone = true;
		_zoomOutTimer->stop();
		// With the last fight over and the zoom undone, the map takes back its music and the
		// globe's handlers.
		init();
	}
}

// Opens the targets near the pointer, with no craft chosen. In debug mode it also writes the place
// clicked in radians and degrees.
void GeoscapeState::onGlobeClick(InputEvent *action)
{
	const double ax = action->getAbsoluteMouseX(), ay = action->getAbsoluteMouseY();
	// Already in base pixels: divided by the display's scale once, not twice.
	const int x = ax < 0 ? -1 : static_cast<int>(std::floor(ax));
	// Rounded down, so 12.7 is pixel 12. A negative value becomes -1, since a plain cast would
	// turn -0.5 into pixel 0, inside the map.
	const int y = ay < 0 ? -1 : static_cast<int>(std::floor(ay));
	const std::vector<Target *> targets = _globe->getTargetsNearPoint(x, y, false);
	if (!targets.empty())
		openTargets(targets, nullptr);

	const Campaign *campaign = game->getCampaign();
	if (campaign != nullptr && campaign->getDebugMode())
	{
		double lon, lat;
		_globe->screenToLonLat(x, y, lon, lat);
		std::wostringstream text;
		text << L"rad: " << lon << L" , " << lat << L"\n";
		// Radians times 180 over Pi: 1.5708 shows as about 90.
		text << L"deg: " << lon * 180 / Pi << L" , " << lat * 180 / Pi << L"\n";
		_txtDebug->setText(text.str());
	}
}

// The base chosen last, or the first one when the stored index is past the end of the list, as it
// can be once bases are gone. Null when there is no campaign or no base.
Base *GeoscapeState::chosenBase() const
{
	Campaign *campaign = game->getCampaign();
	if (campaign == nullptr || campaign->getBases()->empty())
		return nullptr;
	const std::vector<Base *> &bases = *campaign->getBases();
	return campaign->getSelectedBase() < bases.size() ? bases[campaign->getSelectedBase()] : bases.front();
}

void GeoscapeState::openIntercept(Base *base, Target *target)
{
	if (openers.intercept)
		openers.intercept(*this, base, target);
}

void GeoscapeState::openBases(Base *base)
{
	game->pushState(new BasescapeState(base, _globe));
}

void GeoscapeState::openGraphs()
{
	if (openers.graphs)
		openers.graphs(*this);
	else
		Log(LOG_ERROR) << "The world map has no graphs screen to open";
}

void GeoscapeState::openFunding()
{
	if (openers.funding)
		openers.funding(*this);
	else
		Log(LOG_ERROR) << "The world map has no funding screen to open";
}

void GeoscapeState::openAlmanor()
{
	Almanor::open(game);
}

void GeoscapeState::openTargets(const std::vector<Target *> &targets, Craft *craft)
{
	if (openers.targets)
		openers.targets(*this, targets, craft);
}

void GeoscapeState::openFirstBase(Base *base)
{
	if (base != nullptr)
		game->pushState(new BuildNewBaseState(base, _globe, true));
}

void GeoscapeState::onIntercept(InputEvent *)
{
	openIntercept(nullptr, nullptr);
}

void GeoscapeState::onBases(InputEvent *)
{
	// The speed drops to its slowest before the base screen opens, so time does not race on when
	// the player returns.
	resetTimeSpeed();
	openBases(chosenBase());
}

void GeoscapeState::onGraphs(InputEvent *)
{
	openGraphs();
}

void GeoscapeState::onAlmanor(InputEvent *)
{
	openAlmanor();
}

void GeoscapeState::onOptions(InputEvent *)
{
	game->pushState(new PauseState(ScreenOrigin::WorldMap));
}

void GeoscapeState::onFunding(InputEvent *)
{
	openFunding();
}

void GeoscapeState::onSpeedKey(InputEvent *action)
{
	// The key event's sender is the speed button the key was bound to; anything that is not a text
	// button is ignored.
	if (auto *button = dynamic_cast<TextButton *>(action->getSender()))
		pressButton(button);
}

void GeoscapeState::onRotateLeftPress(InputEvent *)
{
	// The step stays set until a release handler puts it back to 0, so the globe turns for as long
	// as the button is held. Left and up are negative.
	_globe->setLongitudeStep(-0.1);
}

void GeoscapeState::onRotateRightPress(InputEvent *)
{
	_globe->setLongitudeStep(0.1);
}

void GeoscapeState::onRotateUpPress(InputEvent *)
{
	// Tilting uses a smaller step than turning, 0.06 against 0.1.
	_globe->setLatitudeStep(-0.06);
}

void GeoscapeState::onRotateDownPress(InputEvent *)
{
	_globe->setLatitudeStep(0.06);
}

void GeoscapeState::onRotateLonStop(InputEvent *)
{
	_globe->setLongitudeStep(0.0);
}

void GeoscapeState::onRotateLatStop(InputEvent *)
{
	_globe->setLatitudeStep(0.0);
}

void GeoscapeState::onZoomIn(InputEvent *)
{
	// Levels run from 0 to ZOOM_LEVELS - 1, so at the last one the request is dropped.
	if (_globe->getZoom() + 1 < Globe::ZOOM_LEVELS)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) + 1);
}

void GeoscapeState::onZoomInMax(InputEvent *)
{
	// Nothing is set when the globe is already at the closest level.
	if (_globe->getZoom() + 1 != Globe::ZOOM_LEVELS)
		_globe->setZoomLevel(static_cast<int>(Globe::ZOOM_LEVELS) - 1);
}

void GeoscapeState::onZoomOut(InputEvent *)
{
	// Level 0 is the farthest view; the test keeps the new level from becoming -1.
	if (_globe->getZoom() > 0)
		_globe->setZoomLevel(static_cast<int>(_globe->getZoom()) - 1);
}

void GeoscapeState::onZoomOutMin(InputEvent *)
{
	if (_globe->getZoom() > 0)
		_globe->setZoomLevel(0);
}

}
