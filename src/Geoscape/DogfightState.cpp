/*
 * Shows one air fight as a window and passes the player's clicks to it; the rules of the fight run
 * in the Dogfight object held in _fight. The constructor starts the fight, registers the state as
 * its listener and cuts the widgets' pictures out of the game's graphics. From then on tick()
 * advances the fight and handle() feeds it input, and both end by copying changed values into the
 * texts. The moving view is painted on _battle from the background held in _window, so that
 * background has to be drawn first. Widgets get their places from placeWindow(), which needs the
 * interception number and count already set on the fight.
 */
#include "DogfightState.h"
#include <algorithm>
#include "Campaign/Craft.h"
#include "Campaign/CraftProjectile.h"
#include "Campaign/CraftWeapon.h"
#include "Campaign/Ufo.h"
#include "Engine/Game.h"
#include "Engine/InteractiveSurface.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "Engine/SpriteSet.h"
#include "Engine/Surface.h"
#include "Engine/Timer.h"
#include "Globe.h"
#include "LandMap.h"
#include "Resources/Audio/Sound.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Rules/RuleCraftWeapon.h"
#include "Rules/RuleUfo.h"
#include "Widgets/ImageButton.h"
#include "Widgets/Text.h"

namespace Orvane
{

// Indexed by pattern, row and column. Each character is a shade from '0' to '5' that drawUfo()
// subtracts from the background, with '0' leaving the pixel alone. The blobs grow with the index,
// so adding a hit frame to the picture number makes the UFO swell for a moment.
const char *const DogfightState::UFO_PATTERNS[8][13] = {
	{"0000000000000", "0000000000000", "0000000000000", "0000000000000", "0000011100000", "0000123210000",
		"0000135310000", "0000123210000", "0000011100000", "0000000000000", "0000000000000", "0000000000000",
		"0000000000000"},
	{"0000000000000", "0000000000000", "0000000000000", "0000011100000", "0000122210000", "0001234321000",
		"0001245421000", "0001234321000", "0000122210000", "0000011100000", "0000000000000", "0000000000000",
		"0000000000000"},
	{"0000000000000", "0000000000000", "0000011100000", "0001122211000", "0001233321000", "0012345432100",
		"0012355532100", "0012345432100", "0001233321000", "0001122211000", "0000011100000", "0000000000000",
		"0000000000000"},
	{"0000000000000", "0000011100000", "0001122211000", "0012233322100", "0012344432100", "0123455543210",
		"0123455543210", "0123455543210", "0012344432100", "0012233322100", "0001122211000", "0000011100000",
		"0000000000000"},
	{"0000011100000", "0001122211000", "0012233322100", "0123344433210", "0123455543210", "1234555554321",
		"1234555554321", "1234555554321", "0123455543210", "0123344433210", "0012233322100", "0001122211000",
		"0000011100000"},
	{"0001122211000", "0012233322100", "0123344433210", "1234455544321", "1234555554321", "2345555555432",
		"2345555555432", "2345555555432", "1234555554321", "1234455544321", "0123344433210", "0012233322100",
		"0001122211000"},
	{"0002233322000", "0023344433200", "0234455544320", "2345555555432", "2345555555432", "3455555555543",
		"3455555555543", "3455555555543", "2345555555432", "2345555555432", "0234455544320", "0023344433200",
		"0002233322000"},
	{"0003344433000", "0034455544300", "0345555555430", "3455555555543", "3455555555543", "4555555555554",
		"4555555555554", "4555555555554", "3455555555543", "3455555555543", "0345555555430", "0034455544300",
		"0003344433000"},
};

// Indexed by shot type, row and column, with the same meaning of shade as the UFO patterns: 0
// draws nothing and a higher number takes more off the background's colour index.
const int DogfightState::MISSILE_PATTERNS[4][6][3] = {
	{{0, 1, 0}, {1, 9, 1}, {1, 4, 1}, {0, 3, 0}, {0, 2, 0}, {0, 1, 0}},
	{{1, 2, 1}, {2, 9, 2}, {2, 5, 2}, {1, 3, 1}, {0, 2, 0}, {0, 1, 0}},
	{{0, 0, 0}, {0, 7, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
	{{2, 4, 2}, {4, 9, 4}, {2, 4, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};

namespace
{

// The view rectangle is given in window coordinates. Its corner must agree with the place of
// _battle in moveWidgets(), because darken() reads the window at this offset and writes to _battle
// without it.
const int WIDTH = 160, HEIGHT = 96;
const int VIEW_X = 3, VIEW_Y = 3, VIEW_W = 77, VIEW_H = 74;
const Uint8 TEXT_COLOR = 89, MARK_COLOR = 111, DARKEST = 108;

/// Copies a part of one picture into another; parts outside either are left out.
void copyPart(Surface *from, int x, int y, int w, int h, Surface *to, int tx, int ty)
{
	// A null picture is a normal case here: the callers pass on a missing INTERWIN.DAT without a
	// check of their own.
	if (from == nullptr || to == nullptr)
		return;
	for (int j = 0; j < h; ++j)
	{
		if (y + j < 0 || y + j >= from->getHeight())
			continue;
		for (int i = 0; i < w; ++i)
		{
			if (x + i < 0 || x + i >= from->getWidth())
				continue;
			to->setPixel(tx + i, ty + j, from->getPixel(x + i, y + j));
		}
	}
}

// Puts a frame at the top left corner of a widget. A missing set or frame is logged and the widget
// keeps what it had, so the fight can still be played without the picture.
void drawFrame(SpriteSet *set, int frame, Surface *to, const char *what)
{
	Surface *picture = set != nullptr ? set->getFrame(frame) : nullptr;
	if (picture == nullptr)
	{
		Log(LOG_WARNING) << "INTICON.PCK has no frame " << frame << " for the " << what;
		return;
	}
	copyPart(picture, 0, 0, picture->getWidth(), picture->getHeight(), to, 0, 0);
}

// Colours 160 to 175 are the unpainted craft, 13 and 14 the two damage colours. Counting the
// damage colours as craft lets a row that is already painted be found and painted again.
bool craftColor(Uint8 c)
{
	return c == 13 || c == 14 || (c >= 160 && c <= 175);
}

}

DogfightState::DogfightState(Globe *globe, Craft *craft, Ufo *ufo)
{
	// The fight comes first, since the widget setup below ends by reading its status, distance and
	// craft. It is given the game's tick counter as its clock.
	_fight = std::make_unique<Dogfight>(*game->getCampaign(), *game->getRuleset(), globe->getLandMap(), *craft, *ufo,
		[] { return Timer::gameTicks(); }, Options::dogfightSpeed);
	_fight->setListener(this);

	_window = new Surface(WIDTH, HEIGHT);
	_battle = new Surface(VIEW_W, VIEW_H);
	_weaponIcon[0] = new InteractiveSurface(15, 17);
	_range[0] = new Surface(21, 74);
	_weaponIcon[1] = new InteractiveSurface(15, 17);
	_range[1] = new Surface(21, 74);
	_damage = new Surface(22, 25);
	_btnMinimize = new InteractiveSurface(12, 12);
	_btnStandoff = new ImageButton(36, 15);
	_btnCautious = new ImageButton(36, 15);
	_btnStandard = new ImageButton(36, 15);
	_btnAggressive = new ImageButton(36, 15);
	_btnDisengage = new ImageButton(36, 15);
	_btnUfo = new ImageButton(36, 17);
	// Wide enough for three digits of the sample font.
	_txtAmmo[0] = new Text(19, 9);
	_txtAmmo[1] = new Text(19, 9);
	_txtDistance = new Text(40, 9);
	_preview = new InteractiveSurface(WIDTH, HEIGHT);
	_txtStatus = new Text(150, 9);
	_btnMinimizedIcon = new InteractiveSurface(32, 20);
	_txtInterceptionNumber = new Text(16, 9);
	// Matches the mode a new fight starts in, so the pressed button and the fight agree before the
	// first click.
	_mode = _btnStandoff;

	setPalette("PAL_GEOSCAPE");
	for (Surface *s : std::initializer_list<Surface *>{_window, _battle, _weaponIcon[0], _range[0], _weaponIcon[1],
			 _range[1], _damage, _btnMinimize, _btnStandoff, _btnCautious, _btnStandard, _btnAggressive, _btnDisengage,
			 _btnUfo, _txtAmmo[0], _txtAmmo[1], _txtDistance, _preview, _txtStatus, _btnMinimizedIcon,
			 _txtInterceptionNumber})
		add(s);

	ResourcePack *pack = game->getResourcePack();
	Surface *interwin = pack != nullptr ? pack->getSurface("INTERWIN.DAT") : nullptr;
	if (interwin == nullptr)
	{
		Log(LOG_WARNING) << "picture INTERWIN.DAT not found: the interception window is blank";
	}
	// Filled before the copy, so that without INTERWIN.DAT the window is one even colour.
	SDL_FillRect(_window->getSurface(), nullptr, 15);
	copyPart(interwin, 0, 0, WIDTH, HEIGHT, _window, 0, 0);

	// The UFO picture panel: the panel's top and bottom around the UFO's own picture.
	SDL_FillRect(_preview->getSurface(), nullptr, 15);
	// The three parts fill the panel's height exactly: 15 rows on top, 52 for the UFO from row 15,
	// and 29 from row 67, which makes 96.
	copyPart(interwin, 0, 96, WIDTH, 15, _preview, 0, 0);
	copyPart(interwin, 0, 111, WIDTH, 29, _preview, 0, 67);
	const RuleUfo *ufoRule = ufo->getRules();
	Surface *mod = ufoRule->getModSprite().empty() || pack == nullptr ? nullptr : pack->getSurface(ufoRule->getModSprite());
	// A picture named by the rule wins over the numbered ones in INTERWIN.DAT. Those are 52 rows
	// each from row 140 on, so number 2 covers rows 244 to 295. The test is done in long long so
	// that a huge sprite number cannot overflow and pass.
	if (mod != nullptr)
		copyPart(mod, 0, 0, mod->getWidth(), mod->getHeight(), _preview, 0, 15);
	else if (interwin != nullptr && ufoRule->getSprite() >= 0 &&
			 140 + 52LL * ufoRule->getSprite() + 52 <= interwin->getHeight())
		copyPart(interwin, 0, 140 + 52 * ufoRule->getSprite(), WIDTH, 52, _preview, 0, 15);
	else
	{
		Log(LOG_WARNING) << "no picture " << ufoRule->getSprite() << " in INTERWIN.DAT for " << ufoRule->getType();
	}
	_preview->setHidden(true);
	_preview->setClickHandler(InputHandler(&DogfightState::onPreviewClick), SDL_BUTTON_LEFT);

	struct Face
	{
		ImageButton *button;
		int x, y;
		void (DogfightState::*handler)(InputEvent *);
	};
	// The coordinates serve to cut the button faces out of the window picture and must equal the
	// buttons' places in moveWidgets(), or the faces will not line up with the background.
	const Face faces[] = {{_btnStandoff, 83, 4, &DogfightState::onStandoff}, {_btnCautious, 120, 4, &DogfightState::onCautious},
		{_btnStandard, 83, 20, &DogfightState::onStandard}, {_btnAggressive, 120, 20, &DogfightState::onAggressive},
		{_btnDisengage, 120, 36, &DogfightState::onDisengage}, {_btnUfo, 120, 52, nullptr}};
	for (const Face &f : faces)
	{
		// Cuts from _window and not from INTERWIN.DAT, so it has to run after the window has been
		// painted.
		copyPart(_window, f.x, f.y, f.button->getWidth(), f.button->getHeight(), f.button, 0, 0);
		f.button->setColor(81);
		// The buttons share _mode as their group, which holds the one that is pressed.
		f.button->setGroup(&_mode);
		if (f.handler != nullptr)
			f.button->setPressHandler(InputHandler(f.handler), 0);
	}
	_btnUfo->setClickHandler(InputHandler(&DogfightState::onUfoPictureClick), SDL_BUTTON_LEFT);
	_btnMinimize->setClickHandler(InputHandler(&DogfightState::onMinimizeClick), SDL_BUTTON_LEFT);

	SpriteSet *icons = pack != nullptr ? pack->getSpriteSet("INTICON.PCK") : nullptr;
	const int slots = craft->getRules()->getWeapons();
	for (int slot = 1; slot <= 2; ++slot)
	{
		const size_t i = static_cast<size_t>(slot - 1);
		// A slot counts as armed when the craft's rule has it, the weapon list reaches that far
		// and the entry is not null. Otherwise its icon, range mark and ammunition text are
		// hidden.
		const CraftWeapon *w = slot <= slots && i < craft->getWeapons()->size() ? craft->getWeapons()->at(i) : nullptr;
		Text *ammo = _txtAmmo[i];
		ammo->setColor(TEXT_COLOR);
		if (w == nullptr)
		{
			_weaponIcon[i]->setHidden(true);
			_range[i]->setHidden(true);
			ammo->setHidden(true);
			continue;
		}
		// The icon set is shared: weapon icons start at frame 5, the craft's damage pictures at
		// frame 11, and the minimised icons at frame 0.
		drawFrame(icons, w->getRules()->getSprite() + 5, _weaponIcon[i], "weapon");
		drawRangeMark(*_range[i], w->getRules()->getRange(), slot);
		ammo->setText(std::to_wstring(w->getAmmo()));
	}
	_weaponIcon[0]->setClickHandler(InputHandler(&DogfightState::onWeapon1Click), SDL_BUTTON_LEFT);
	_weaponIcon[1]->setClickHandler(InputHandler(&DogfightState::onWeapon2Click), SDL_BUTTON_LEFT);

	drawFrame(icons, craft->getRules()->getSprite() + 11, _damage, "damage picture");
	// Must be measured before any damage is painted: the count looks for the craft's own colours,
	// which painting replaces with 13 or 14.
	_craftHeight = craftHeight(*_damage);
	drawFrame(icons, craft->getRules()->getSprite(), _btnMinimizedIcon, "minimised icon");
	_btnMinimizedIcon->setHidden(true);
	_btnMinimizedIcon->setClickHandler(InputHandler(&DogfightState::onRestoreClick), SDL_BUTTON_LEFT);
	_txtInterceptionNumber->setColor(80);
	_txtInterceptionNumber->setText(std::to_wstring(craft->getInterceptionOrder()));
	_txtInterceptionNumber->setHidden(true);

	_txtDistance->setColor(TEXT_COLOR);
	_txtStatus->setColor(TEXT_COLOR);
	refreshTexts();
	// Comes last because it needs both the damage picture and its height. A craft that enters the
	// fight already damaged shows it at once.
	paintCraftDamage();
}

DogfightState::~DogfightState() = default;

// Picks a place from a table laid out for a 320 by 200 screen, then centres that area on the real
// one. Window 2 of 3 is at 0, 104; on a 640 by 400 screen it moves by 160 and 100 to 160, 204.
void DogfightState::windowPosition(int number, int count, int screenWidth, int screenHeight, int &x, int &y)
{
	static const int places[4][4][2] = {{{80, 52}}, {{80, 0}, {80, 104}}, {{80, 0}, {0, 104}, {160, 104}},
		{{0, 0}, {160, 0}, {0, 104}, {160, 104}}};
	// Both numbers are clamped, so a count of 0 is treated as 1, and a number above the count
	// gives the last place of that row.
	const int row = std::clamp(count, 1, 4) - 1;
	const int column = std::clamp(number, 1, row + 1) - 1;
	x = places[row][column][0] + (screenWidth - 320) / 2;
	y = places[row][column][1] + (screenHeight - 200) / 2;
}

// Has to be called again whenever the fight's number or count changes, as the positions are worked
// out here and then stored.
void DogfightState::placeWindow()
{
	// Falls back on the configured resolution while there is no game or screen to ask.
	const int width = game != nullptr && game->getScreen() != nullptr ? game->getScreen()->getWidth() : Options::baseXResolution;
	const int height =
		game != nullptr && game->getScreen() != nullptr ? game->getScreen()->getHeight() : Options::baseYResolution;
	windowPosition(_fight->getInterceptionNumber(), _fight->getInterceptionsCount(), width, height, _x, _y);
	_minimizedIconX = 5;
	// Stacks the icons of minimised fights down the left edge, 21 pixels apart: number 1 at 5,
	// number 2 at 26.
	_minimizedIconY = _fight->getInterceptionNumber() * 21 - 16;
	moveWidgets();
}

// Places are relative to the window's corner, except for the minimised icon and its number, which
// have a position of their own.
void DogfightState::moveWidgets()
{
	struct Place
	{
		Surface *surface;
		int x, y;
	};
	const Place places[] = {{_window, 0, 0}, {_battle, 3, 3}, {_weaponIcon[0], 4, 52}, {_range[0], 19, 3},
		{_weaponIcon[1], 64, 52}, {_range[1], 43, 3}, {_damage, 93, 40}, {_btnMinimize, 0, 0}, {_btnStandoff, 83, 4},
		{_btnCautious, 120, 4}, {_btnStandard, 83, 20}, {_btnAggressive, 120, 20}, {_btnDisengage, 120, 36},
		{_btnUfo, 120, 52}, {_txtAmmo[0], 4, 70}, {_txtAmmo[1], 64, 70}, {_txtDistance, 116, 72}, {_preview, 0, 0},
		{_txtStatus, 4, 85}};
	for (const Place &p : places)
	{
		p.surface->setX(_x + p.x);
		p.surface->setY(_y + p.y);
	}
	_btnMinimizedIcon->setX(_minimizedIconX);
	_btnMinimizedIcon->setY(_minimizedIconY);
	_txtInterceptionNumber->setX(_minimizedIconX + 18);
	_txtInterceptionNumber->setY(_minimizedIconY + 6);
}

// Draws a dotted line at the weapon's range, a vertical line from there down to row 57 and a short
// tick at its foot. The range is in view pixels counted up from the bottom, so 30 gives row 44.
// The two slots mirror each other, with the vertical line on the side of their own icon.
void DogfightState::drawRangeMark(Surface &mark, int range, int slot)
{
	// A range past the view's top starts above row 0; setPixel leaves out what falls outside.
	const int m = 74 - range;
	const int dotX = slot == 1 ? 2 : 0, lineX = slot == 1 ? 2 : 18, tickX = slot == 1 ? 0 : 18;
	for (int i = 0; i < 10; ++i)
		mark.setPixel(dotX + 2 * i, m, MARK_COLOR);
	// Starting at -1 at the earliest spares a long walk over rows outside the picture for a very
	// long range. With a range under 17 the start lies below row 57 and no line is drawn.
	for (int y = std::max(m, -1); y <= 57; ++y)
		mark.setPixel(lineX, y, MARK_COLOR);
	for (int x = tickX; x <= tickX + 2; ++x)
		mark.setPixel(x, 57, MARK_COLOR);
}

// Counts the craft's rows along column 11 alone, so the result is the height of the craft there
// and not that of the picture.
int DogfightState::craftHeight(const Surface &picture)
{
	int rows = 0;
	for (int y = 0; y < picture.getHeight(); ++y)
		if (Uint8 c = picture.getPixel(11, y); c >= 160 && c <= 175)
			++rows;
	return rows;
}

// Recolours the craft from the top down until the damaged share of its rows is done, and returns
// the rows painted. The share is rounded down: 50 percent of 15 rows is 7, and 5 percent is none.
int DogfightState::paintDamageRows(Surface &picture, int percent, int height, Uint8 color)
{
	const int toPaint = percent * height / 100;
	int painted = 0;
	for (int y = 0; y < picture.getHeight() && painted < toPaint; ++y)
	{
		bool counted = false;
		for (int x = 0; x < picture.getWidth(); ++x)
		{
			// Rows painted earlier pass this test too, so each call counts from the top again. If
			// they did not, every blink would push the damage further down the craft.
			if (craftColor(picture.getPixel(x, y)))
			{
				picture.setPixel(x, y, color);
				counted = true;
			}
		}
		// Rows without a craft pixel do not count, so the empty space above the craft takes
		// nothing from the share.
		if (counted)
			++painted;
	}
	return painted;
}

void DogfightState::paintCraftDamage()
{
	if (_fight->isMinimized())
		return;
	const int percent = _fight->getCraft().getDamagePercentage();
	if (percent <= 0)
		return;
	// Started from here, so the blinking begins with the first damage; asking again while the
	// timer runs changes nothing.
	_fight->startBlink();
	// Capped at 100, so that damage beyond the maximum paints no more rows than the craft has.
	paintDamageRows(*_damage, std::min(percent, 100), _craftHeight, _blinkColor);
}

void DogfightState::blinkCraftDamage()
{
	if (_fight->isMinimized())
		return;
	// Swaps the two damage colours; the repaint that follows covers the same rows as long as the
	// damage is unchanged.
	_blinkColor = _blinkColor == 13 ? 14 : 13;
	paintCraftDamage();
}

// Takes view coordinates and ignores those outside the view, so callers may draw shapes that stick
// out over its edge.
void DogfightState::darken(int x, int y, int shade)
{
	if (x < 0 || x >= VIEW_W || y < 0 || y >= VIEW_H)
		return;
	// Reads the background from _window and not from _battle, so overlapping shapes do not add up;
	// the last one drawn wins. The result stops at 108: a background of 115 with shade 5 gives
	// 110, with shade 10 it gives 108.
	const int c = _window->getPixel(x + VIEW_X, y + VIEW_Y) - shade;
	_battle->setPixel(x, y, static_cast<Uint8>(std::max<int>(c, DARKEST)));
}

void DogfightState::drawUfo()
{
	const Ufo &ufo = _fight->getUfo();
	if (_fight->isMinimized() || _fight->getUfoPicture() < 0 || ufo.getDamage() >= ufo.getRules()->getDamageMax())
		return;
	// The hit frame is added to the picture number, and a sum outside the table's 0 to 7 draws
	// nothing.
	const int pattern = _fight->getUfoPicture() + ufo.getHitFrame();
	if (pattern < 0 || pattern > 7)
		return;
	const bool bright = _fight->isUfoDown() || ufo.getHitFrame() > 0;
	// Centres the 13 columns on the middle of the view: 77 / 2 is 38, so they run from 32 to 44.
	const int left = VIEW_W / 2 - 6, top = ufoPatternTop(_fight->getDistance());
	for (int r = 0; r < 13; ++r)
	{
		for (int c = 0; c < 13; ++c)
		{
			int shade = UFO_PATTERNS[pattern][r][c] - '0';
			if (shade == 0)
				continue;
			// A UFO that is down or flashing from a hit takes double shades, so a 5 lowers the
			// colour by 10.
			darken(left + c, top + r, bright ? shade * 2 : shade);
		}
	}
}

void DogfightState::drawShot(const CraftProjectile &shot)
{
	if (_fight->isMinimized())
		return;
	const int x = VIEW_W / 2 + shot.getHorizontalPosition();
	if (shot.getGlobalType() == CraftProjectile::TRAVELLING)
	{
		if (shot.getType() < 0 || shot.getType() > 3)
			return;
		// Positions have 8 units to a pixel and grow upwards from the bottom of the view: position
		// 80 puts the top of the shot at row 64.
		const int top = VIEW_H - shot.getPosition() / 8;
		for (int r = 0; r < 6; ++r)
			for (int c = 0; c < 3; ++c)
				if (int shade = MISSILE_PATTERNS[shot.getType()][r][c]; shade != 0)
					darken(x - 1 + c, top + r, shade);
	}
	else
	{
		// A shot of the other kind is a line from row 72 up to just below the row of the UFO's
		// distance. At distance 160 that row is 54, so the line ends at 55. At 640 it would be -6,
		// and the test on y stops the line at row 0.
		const int end = VIEW_H - _fight->getDistance() / 8;
		// The shot's state serves as the shade, so the line's strength follows it.
		for (int y = 72; y > end && y >= 0; --y)
			darken(x, y, shot.getState());
	}
}

// Moves the background on by one step, then repaints the view from nothing. The order matters,
// since darken() takes its colours from the window as it is at that moment.
void DogfightState::animateView()
{
	if (_fight->isMinimized())
		return;
	for (int y = 0; y < HEIGHT; ++y)
	{
		for (int x = 0; x < WIDTH; ++x)
		{
			const Uint8 c = _window->getPixel(x, y);
			// Rotates colours 112 to 127 in the window picture itself, with 127 going back to 112,
			// so the pattern returns after 16 calls.
			if (c >= 112 && c <= 127)
				_window->setPixel(x, y, static_cast<Uint8>(c == 127 ? 112 : c + 1));
		}
	}
	// Clears the last picture to colour 0; without this the UFO and the shots would leave trails.
	SDL_FillRect(_battle->getSurface(), nullptr, 0);
	if (_fight->getUfo().getDamage() < _fight->getUfo().getRules()->getDamageMax())
		drawUfo();
	for (const CraftProjectile *shot : _fight->getShots())
		drawShot(*shot);
}

void DogfightState::playSound(int index)
{
	ResourcePack *pack = game != nullptr ? game->getResourcePack() : nullptr;
	if (Sound *sound = pack != nullptr ? pack->getSound("GEO.CAT", index) : nullptr)
		sound->play();
}

// Compares each value with the one last shown and sets the text when it differs, so it is cheap
// enough to call after every event and tick.
void DogfightState::refreshTexts()
{
	const Language *language = game->getLanguage();
	if (_fight->getStatus() != _shownStatus)
	{
		_shownStatus = _fight->getStatus();
		_txtStatus->setText(_shownStatus.empty() || language == nullptr ? std::wstring()
																		 : language->lookup(_shownStatus).text());
	}
	if (_fight->getDistance() != _shownDistance)
	{
		_shownDistance = _fight->getDistance();
		_txtDistance->setText(std::to_wstring(_shownDistance));
	}
	const Craft &craft = _fight->getCraft();
	for (size_t i = 0; i < 2; ++i)
	{
		// The same bounds as in the constructor, so a slot that the craft lacks is never read.
		if (static_cast<int>(i) >= craft.getRules()->getWeapons() || i >= craft.getWeapons()->size())
			continue;
		const CraftWeapon *w = craft.getWeapons()->at(i);
		if (w != nullptr && w->getAmmo() != _shownAmmo[i])
		{
			_shownAmmo[i] = w->getAmmo();
			_txtAmmo[i]->setText(std::to_wstring(_shownAmmo[i]));
		}
	}
}

void DogfightState::handle(InputEvent *action)
{
	if (_fight->isClosed())
		return;
	State::handle(action);
	refreshTexts();
}

// The fight can close during its own tick, so that is asked again before the texts are refreshed.
void DogfightState::tick()
{
	if (_fight->isClosed())
		return;
	State::tick();
	_fight->tick();
	if (!_fight->isClosed())
		refreshTexts();
}

// Swaps the whole window for the small icon with its number, or back. The preview is hidden either
// way.
void DogfightState::setMinimizedLook(bool minimized)
{
	for (Surface *s : std::initializer_list<Surface *>{_window, _btnStandoff, _btnCautious, _btnStandard, _btnAggressive,
			 _btnDisengage, _btnUfo, _btnMinimize, _battle, _weaponIcon[0], _weaponIcon[1], _range[0], _range[1], _damage,
			 _txtAmmo[0], _txtAmmo[1], _txtDistance, _txtStatus})
		s->setHidden(minimized);
	_preview->setHidden(true);
	_btnMinimizedIcon->setHidden(!minimized);
	_txtInterceptionNumber->setHidden(!minimized);
}

void DogfightState::onMinimizeClick(InputEvent *)
{
	// The fight may refuse, in which case the window stays as it is and the refresh shows the
	// status that says why.
	if (_fight->minimize())
		setMinimizedLook(true);
	refreshTexts();
}

void DogfightState::onRestoreClick(InputEvent *)
{
	_fight->restore();
	setMinimizedLook(false);
}

// The preview covers the window, so the widgets that take clicks are hidden beneath it. The fight
// goes on meanwhile. onPreviewClick() must list the same widgets to bring them back.
void DogfightState::onUfoPictureClick(InputEvent *)
{
	_preview->setHidden(false);
	for (Surface *s : std::initializer_list<Surface *>{_btnStandoff, _btnCautious, _btnStandard, _btnAggressive,
			 _btnDisengage, _btnUfo, _btnMinimize, _weaponIcon[0], _weaponIcon[1]})
		s->setHidden(true);
}

void DogfightState::onPreviewClick(InputEvent *)
{
	_preview->setHidden(true);
	for (Surface *s : std::initializer_list<Surface *>{_btnStandoff, _btnCautious, _btnStandard, _btnAggressive,
			 _btnDisengage, _btnUfo, _btnMinimize, _weaponIcon[0], _weaponIcon[1]})
		s->setHidden(false);
}

// The shifts of icon and range mark are relative to their present colours, so switching on must
// undo exactly what switching off did, or the colours drift with every click. This relies on
// weapons starting enabled, as the pictures are first drawn unshifted.
void DogfightState::weaponClicked(int slot)
{
	const size_t i = static_cast<size_t>(slot - 1);
	const bool enabled = _fight->toggleWeapon(slot);
	_weaponIcon[i]->offset(enabled ? -24 : 24);
	_txtAmmo[i]->setColor(static_cast<Uint8>(TEXT_COLOR + (enabled ? 0 : 24)));
	_range[i]->offset(enabled ? -7 : 7);
}

void DogfightState::onWeapon1Click(InputEvent *)
{
	weaponClicked(1);
}

void DogfightState::onWeapon2Click(InputEvent *)
{
	weaponClicked(2);
}

// As in the other mode handlers, the refresh shows at once any status the fight sets in answer to
// the choice.
void DogfightState::onStandoff(InputEvent *)
{
	_fight->selectMode(Dogfight::STANDOFF);
	refreshTexts();
}

void DogfightState::onCautious(InputEvent *)
{
	_fight->selectMode(Dogfight::CAUTIOUS);
	refreshTexts();
}

void DogfightState::onStandard(InputEvent *)
{
	_fight->selectMode(Dogfight::STANDARD);
	refreshTexts();
}

void DogfightState::onAggressive(InputEvent *)
{
	_fight->selectMode(Dogfight::AGGRESSIVE);
	refreshTexts();
}

void DogfightState::onDisengage(InputEvent *)
{
	_fight->selectMode(Dogfight::DISENGAGE);
	refreshTexts();
}

}
