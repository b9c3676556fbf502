/*
 * Lets the player pick the site of a new base on the globe. Pointer movement is only recorded by
 * onGlobeHover; a timer driven from tick then runs hoverStep, which moves the placement point and
 * redraws. A valid click writes the position into the base and its crafts and pushes the next
 * screen: the name for a first base, the confirmation for a later one. The radar-lines option is
 * changed for as long as this object lives.
 */
#include "BuildNewBaseState.h"
#include <cmath>
#include <limits>
#include "BaseNameState.h"
#include "Campaign/Base.h"
#include "Campaign/Craft.h"
#include "ConfirmNewBaseState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/Timer.h"
#include "Geoscape/Globe.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 239;
/// The bar's height: clicks on it never pick a site.
const int BAR_HEIGHT = 28;

// Rounds down to a whole pixel: 12.7 becomes 12, and any negative position becomes -1.
int pointerPixel(double position)
{
	return position < 0 ? -1 : static_cast<int>(std::floor(position));
}

}

BuildNewBaseState::BuildNewBaseState(Base *base, Globe *globe, bool first)
	: GlobePickControls(globe), _base(base), _first(first), _oldRadarLines(Options::globeRadarLines)
{
	// The radar circle shows where the new base would see: on while the site is chosen.
	Options::globeRadarLines = true;

	// Centres a layout 320 wide: at a width of 640 the offset is 160, at 320 it is 0. The vertical
	// positions are not shifted, so the bar stays at the top edge, where onGlobeClick expects it.
	const int dx = (Options::baseXResolution - 320) / 2;
	_window = new Window(this, 256, 28, dx, 0, POPUP_NONE);
	_btnCancel = new TextButton(54, 12, dx + 186, 8);
	_txtTitle = new Text(180, 16, dx + 8, 6);

	setPalette("PAL_GEOSCAPE");

	add(_window);
	add(_btnCancel);
	add(_txtTitle);

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	_window->setColor(COLOR);
	_window->setBackground(pack != nullptr ? pack->getSurface("BACK01.SCR") : nullptr);

	_btnCancel->setColor(COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&BuildNewBaseState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&BuildNewBaseState::onCancel), Options::keyCancel);
	// The first base has to be placed: an invisible button ignores its key as well.
	_btnCancel->setVisible(!_first);

	_txtTitle->setColor(COLOR);
	_txtTitle->setSecondaryColor(COLOR);
	_txtTitle->setVerticalAlign(1);
	_txtTitle->setWordWrap(true);
	_txtTitle->setText(language->lookup("STR_SELECT_SITE_FOR_NEW_BASE"));

	_hoverTimer = std::make_unique<Timer>(50);
	_hoverTimer->onTimer(StateHandler(&BuildNewBaseState::hoverStep));
	_hoverTimer->start();

	_globe->setClickHandler(InputHandler(&BuildNewBaseState::onGlobeClick), SDL_BUTTON_LEFT);
}

BuildNewBaseState::~BuildNewBaseState()
{
	// The constructor forced the option on, so a difference here means it was off before and has
	// to be switched off again.
	if (Options::globeRadarLines != _oldRadarLines)
		Options::globeRadarLines = false;
}

void BuildNewBaseState::init()
{
	GlobePickControls::init();
	// Again here: a screen below that came back on top in between took the globe's click.
	_globe->setClickHandler(InputHandler(&BuildNewBaseState::onGlobeClick), SDL_BUTTON_LEFT);
	_globe->setOverHandler(InputHandler(&BuildNewBaseState::onGlobeHover));
	_globe->setPlacementMode(true);
	_globe->draw();
}

void BuildNewBaseState::tick()
{
	GlobePickControls::tick();
	_hoverTimer->tick(this, nullptr);
}

// Stores the pixel and leaves the work to the timer, so many movements between two steps cost one
// conversion and at most one redraw.
void BuildNewBaseState::onGlobeHover(InputEvent *action)
{
	_mouseX = pointerPixel(action->getAbsoluteMouseX());
	_mouseY = pointerPixel(action->getAbsoluteMouseY());
	if (!_hoverTimer->isRunning())
		_hoverTimer->start();
}

void BuildNewBaseState::hoverStep()
{
	double lon, lat;
	_globe->screenToLonLat(_mouseX, _mouseY, lon, lat);
	if (std::isfinite(lon) && std::isfinite(lat))
	{
		_globe->setPlacementPoint(lon, lat);
		_globe->setPlacementMode(true);
	}
	// Redraws only when the point has really moved. Off the globe the coordinates are not numbers,
	// every comparison with them is false, and the last drawn position stays.
	const double epsilon = std::numeric_limits<double>::epsilon();
	if (Options::globeRadarLines && (std::fabs(_oldLon - lon) > epsilon || std::fabs(_oldLat - lat) > epsilon))
	{
		_oldLon = lon;
		_oldLat = lat;
		_globe->draw();
	}
}

void BuildNewBaseState::onGlobeClick(InputEvent *action)
{
	const int x = pointerPixel(action->getAbsoluteMouseX());
	const int y = pointerPixel(action->getAbsoluteMouseY());
	// The test looks at the height alone, so the whole strip above row 28 is refused, also to the
	// left and right of the bar.
	if (y < BAR_HEIGHT || action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	double lon, lat;
	_globe->screenToLonLat(x, y, lon, lat);
	// Off the disc both are not numbers, which must never reach the base or the save.
	if (!std::isfinite(lon) || !std::isfinite(lat) || !_globe->isPointOverLand(lon, lat))
		return;
	_base->setLongitude(lon);
	_base->setLatitude(lat);
	// Crafts hold coordinates of their own, so they are moved along with the base. Picking again
	// after coming back from the confirmation simply overwrites both.
	for (Craft *craft : *_base->getCrafts())
	{
		craft->setLongitude(lon);
		craft->setLatitude(lat);
	}
	if (_first)
		game->pushState(new BaseNameState(_base, _globe, true));
	else
		game->pushState(new ConfirmNewBaseState(_base, _globe));
}

void BuildNewBaseState::onCancel(InputEvent *)
{
	// Cancelling frees the base, so it must be heap-allocated and nothing else may still hold or
	// free it. A first base never gets here through the button, which is hidden for it.
	delete _base;
	_base = nullptr;
	game->popState();
}

}
