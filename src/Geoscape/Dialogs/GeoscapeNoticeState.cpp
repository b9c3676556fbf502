/*
 * Builds the frame of a notice over the world map and gives it its exits. The constructor sets the
 * palette, then a derived notice calls the add helpers, which put each widget on the screen before
 * colouring it. The exits pop this screen, except the interception one, which opens another above
 * it.
 */
#include "GeoscapeNoticeState.h"
#include "Campaign/Target.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Globe.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

GeoscapeNoticeState::GeoscapeNoticeState(GeoscapeState *map, int backgroundBlock, bool fullScreen)
	: State(fullScreen), _map(map)
{
	setPalette("PAL_GEOSCAPE", backgroundBlock);
}

GeoscapeNoticeState::~GeoscapeNoticeState() = default;

Window *GeoscapeNoticeState::addWindow(int width, int height, int x, int y, WindowPopup popup, Uint8 color,
	const std::string &background)
{
	_window = new Window(this, width, height, x, y, popup);
	add(_window);
	_window->setColor(color);
	ResourcePack *pack = game->getResourcePack();
	// With no resource pack the window gets a null picture instead of a lookup through a null
	// pointer.
	_window->setBackground(pack != nullptr ? pack->getSurface(background) : nullptr);
	return _window;
}

TextButton *GeoscapeNoticeState::addButton(int width, int height, int x, int y, Uint8 color, const std::string &label)
{
	auto *button = new TextButton(width, height, x, y);
	add(button);
	button->setColor(color);
	button->setText(game->getLanguage()->lookup(label));
	return button;
}

Text *GeoscapeNoticeState::addText(int width, int height, int x, int y, Uint8 color)
{
	auto *text = new Text(width, height, x, y);
	add(text);
	text->setColor(color);
	return text;
}

void GeoscapeNoticeState::onClose(InputEvent *)
{
	game->popState();
}

void GeoscapeNoticeState::onOkFiveSeconds(InputEvent *)
{
	if (_map != nullptr)
		_map->resetTimeSpeed();
	game->popState();
}

void GeoscapeNoticeState::centreOn(const Target &target)
{
	// Without a map only the clock and globe steps are skipped; the notice still closes.
	if (_map != nullptr)
	{
		_map->resetTimeSpeed();
		_map->getGlobe()->centerOn(target.getLongitude(), target.getLatitude());
	}
	game->popState();
}

void GeoscapeNoticeState::interceptOn(Target &target)
{
	// Unlike centreOn, this does nothing at all without a map, and it never pops the notice.
	if (_map == nullptr)
		return;
	_map->resetTimeSpeed();
	_map->getGlobe()->centerOn(target.getLongitude(), target.getLatitude());
	_map->openIntercept(nullptr, &target);
}

}
