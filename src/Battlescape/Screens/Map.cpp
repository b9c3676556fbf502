/*
 * Draws the battlefield view and passes mouse and keyboard input on to the camera. A draw first
 * works out whether the shot and the explosions may be seen, then shows either the hidden movement
 * message or the terrain. The terrain pass lets the camera follow the shot, turns the screen
 * corners into a range of cells and paints them from the lowest level up, so whatever is painted
 * later covers what came before. The visibility flags and the box around the shot's path are set
 * before the first cell is painted, because the cell functions read them. The palette must be set
 * before init() builds the selected-unit marker from it.
 */
#include "Map.h"
#include <algorithm>
#include <cmath>
#include "BattlescapeMessage.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/BattlescapeGame.h"
#include "Battlescape/CombatItem.h"
#include "Battlescape/CombatUnit.h"
#include "Battlescape/MapExplosion.h"
#include "Battlescape/MapTile.h"
#include "Battlescape/Pathfinding.h"
#include "Battlescape/Projectile.h"
#include "Battlescape/TileEngine.h"
#include "Camera.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Engine/SpriteSet.h"
#include "Engine/Timer.h"
#include "Engine/TranslatedText.h"
#include "Resources/ResourcePack.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleItem.h"
#include "Widgets/NumberText.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

/// The selected-unit marker, rows from the top; 0 is transparent.
const Uint8 ARROW[9][9] = {
	{0, 0, 15, 15, 15, 15, 15, 0, 0},
	{0, 0, 15, 16, 16, 16, 15, 0, 0},
	{0, 0, 15, 16, 16, 16, 15, 0, 0},
	{15, 15, 15, 16, 16, 16, 15, 15, 15},
	{15, 16, 16, 16, 16, 16, 16, 16, 15},
	{0, 15, 16, 16, 16, 16, 16, 15, 0},
	{0, 0, 15, 16, 16, 16, 15, 0, 0},
	{0, 0, 0, 15, 16, 15, 0, 0, 0},
	{0, 0, 0, 0, 15, 0, 0, 0, 0},
};
/// The marker bobs by animation frame.
const int ARROW_BOB[MapAnimation::FRAMES] = {0, 1, 2, 1, 0, 1, 2, 1};

/// Voxels of a cell across and of a level.
constexpr int CELL_VOXELS = 16, LEVEL_VOXELS = 24;
/// Shade that turns every opaque pixel into colour 15.
constexpr int SILHOUETTE = 16;

// Accepts a missing set and a negative frame, so callers can pass smokeFrame()'s -1 straight in;
// blitPart() then skips the null result.
Surface *frameOf(const SpriteSet *set, int frame)
{
	return set != nullptr && frame >= 0 ? set->getFrame(frame) : nullptr;
}

// Whole-number division picks the cell: voxel (40, 20, 30) lies in cell (2, 1, 1).
Position voxelCell(const Position &voxel)
{
	return Position(voxel.x / CELL_VOXELS, voxel.y / CELL_VOXELS, voxel.z / LEVEL_VOXELS);
}

/// A part's own terrain level and wall kind: objects standing in front of units have a level
/// of 0 or more and a wall kind of 6 or more.
bool standsInFront(const MapData *data, int minKind)
{
	// No data gives false, so a cell without an object counts as having nothing in front of its
	// unit.
	return data != nullptr && data->getTerrainLevel() >= 0 && data->getBigWall() >= minKind;
}

// Without the blank sprites the cell size falls back to 32 by 40, so the camera and the view
// margins still have a usable size.
int blankWidth(const ResourcePack *pack)
{
	const SpriteSet *blanks = pack->getSpriteSet("BLANKS.PCK");
	return blanks != nullptr ? blanks->getWidth() : 32;
}

int blankHeight(const ResourcePack *pack)
{
	const SpriteSet *blanks = pack->getSpriteSet("BLANKS.PCK");
	return blanks != nullptr ? blanks->getHeight() : 40;
}

}

// The sprite sets fetched here may be missing; frameOf() copes with that and the parts concerned
// are simply not drawn. The preview setting is a set of bits tested for arrows and for numbers,
// and tracing the AI overrides the player's choice with 3.
Map::Map(ResourcePack *pack, Battlefield *battle, int width, int height, int x, int y, int visibleMapHeight)
	: InteractiveSurface(width, height, x, y), _pack(pack), _battle(battle), _spriteWidth(blankWidth(pack)),
	  _spriteHeight(blankHeight(pack)), _animation(battle, pack, _spriteWidth, _spriteHeight), _visibleMapHeight(visibleMapHeight), _smoothCamera(Options::battleSmoothCamera),
	  _previewSetting(Options::traceAI ? 3 : Options::battleNewPreviewPath)
{
	// The message is never taller than the map area above the panel, and its surface gets at least
	// one row even if that area is empty. It is centred: a map 640 wide puts the 320 wide message
	// at x 160.
	const int messageHeight = std::min(visibleMapHeight, int(BattlescapeMessage::MAX_HEIGHT));
	_message = std::make_unique<BattlescapeMessage>(320, std::max(1, messageHeight), (width - 320) / 2,
		(visibleMapHeight - messageHeight) / 2);
	_camera = std::make_unique<Camera>(_spriteWidth, _spriteHeight, battle->getWidth(), battle->getLength(),
		battle->getHeight(), this, visibleMapHeight);
	_scrollMouseTimer = std::make_unique<Timer>(SCROLL_INTERVAL);
	_scrollMouseTimer->onTimer(SurfaceHandler(&Map::scrollMouse));
	_scrollKeyTimer = std::make_unique<Timer>(SCROLL_INTERVAL);
	_scrollKeyTimer->onTimer(SurfaceHandler(&Map::scrollKey));
	// The camera receives bare pointers, while this map keeps ownership of both timers.
	_camera->setScrollTimers(_scrollMouseTimer.get(), _scrollKeyTimer.get());
	_accuracy = std::make_unique<Text>(24, 9, 0, 0);
	_accuracy->setSmall();
	_accuracy->setHighContrast(true);
	_numbers = std::make_unique<NumberText>(15, 15, 0, 0);

	_cursorSet = pack->getSpriteSet("CURSOR.PCK");
	_smokeSet = pack->getSpriteSet("SMOKE.PCK");
	_bigExplosionSet = pack->getSpriteSet("X1.PCK");
	_hitSet = pack->getSpriteSet("HIT.PCK");
	_floorItemSet = pack->getSpriteSet("FLOOROB.PCK");
	_projectileSet = pack->getSpriteSet("Projectiles");
	_previewSet = pack->getSpriteSet("Pathfinding");
}

Map::~Map()
{
	// Explosions still listed belong to the map. Code that takes one off the list earlier has to
	// delete it itself. The projectile is not deleted here, so its owner must do that.
	for (MapExplosion *explosion : _explosions)
		delete explosion;
}

void Map::init()
{
	// The marker copies the palette of the map's surface as it is now; later changes reach it
	// through setPalette().
	_arrow = std::make_unique<Surface>(9, 9);
	_arrow->setPalette(getSurface()->format->palette->colors);
	_arrow->lock();
	for (int y = 0; y < 9; ++y)
		for (int x = 0; x < 9; ++x)
			_arrow->setPixel(x, y, ARROW[y][x]);
	_arrow->unlock();
	_projectile = nullptr;
}

void Map::tick()
{
	// When due, each timer calls its scroll handler on this map, and the handler asks the camera
	// for the current scroll step.
	_scrollMouseTimer->tick(nullptr, this);
	_scrollKeyTimer->tick(nullptr, this);
}

void Map::scrollMouse()
{
	_camera->scrollXY(_camera->getScrollMouse().x, _camera->getScrollMouse().y);
}

void Map::scrollKey()
{
	_camera->scrollXY(_camera->getScrollKey().x, _camera->getScrollKey().y);
}

void Map::setPalette(SDL_Color *colors, int firstcolor, int ncolors)
{
	Surface::setPalette(colors, firstcolor, ncolors);
	// The terrain sprites belong to the battle's data sets, not to the map, so they need the
	// palette separately. A set without sprites is passed over.
	for (MapDataSet *set : _battle->getMapDataSets())
	{
		if (set != nullptr && set->getSprites() != nullptr)
			set->getSprites()->setPalette(colors, firstcolor, ncolors);
	}
	_animation.setPalette(colors, firstcolor, ncolors);
	_message->setPalette(colors, firstcolor, ncolors);
	_message->setBackground(_pack->getSurface("TAC00.SCR"));
	_message->setFonts(_pack->getFont("FONT_BIG"), _pack->getFont("FONT_SMALL"), _language);
	// No language is known until setFonts() has run. Both functions set the text, so the message
	// is filled in whichever of them is called first.
	if (_language != nullptr)
		_message->setText(_language->lookup("STR_HIDDEN_MOVEMENT").text());
	_accuracy->setPalette(colors, firstcolor, ncolors);
	_numbers->setPalette(colors, firstcolor, ncolors);
	if (_arrow)
		_arrow->setPalette(colors, firstcolor, ncolors);
}

void Map::setFonts(Font *big, Font *small, Language *lang)
{
	_language = lang;
	_accuracy->setFonts(big, small, lang);
	_message->setFonts(big, small, lang);
	if (lang != nullptr)
		_message->setText(lang->lookup("STR_HIDDEN_MOVEMENT").text());
}

void Map::setWidth(int width)
{
	// The change has to be measured before the surface takes its new width. Moving the message by
	// half of it keeps it centred: from 320 to 400 it moves 40 to the right.
	const int change = width - getWidth();
	Surface::setWidth(width);
	_redraw = true;
	_message->setX(_message->getX() + change / 2);
}

void Map::setHeight(int height)
{
	Surface::setHeight(height);
	_redraw = true;
	// The lowest PANEL_HEIGHT rows lie under the panel, so the message and the camera following a
	// shot use the height that remains.
	_visibleMapHeight = height - PANEL_HEIGHT;
	_message->fitTo(_visibleMapHeight);
}

void Map::onMousePress(InputEvent *action, State *state)
{
	InteractiveSurface::onMousePress(action, state);
	_camera->mousePress(action);
}

void Map::onMouseRelease(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseRelease(action, state);
	_camera->mouseRelease(action);
}

void Map::onKeyPress(InputEvent *action, State *state)
{
	InteractiveSurface::onKeyPress(action, state);
	_camera->keyboardPress(action);
}

void Map::onKeyRelease(InputEvent *action, State *state)
{
	InteractiveSurface::onKeyRelease(action, state);
	_camera->keyboardRelease(action);
}

void Map::onMouseOver(InputEvent *action, State *state)
{
	InteractiveSurface::onMouseOver(action, state);
	_camera->mouseOver(action);
	// Base pixels; -1 for an event without a mouse position.
	_mouseX = action->getMouseX() == -1 ? -1 : int(action->getMouseX() / action->getXScale());
	_mouseY = action->getMouseY() == -1 ? -1 : int(action->getMouseY() / action->getYScale());
	refreshSelectorPosition();
}

void Map::refreshSelectorPosition()
{
	// Works from the stored pointer position, so it needs no new mouse event. The point is lowered
	// by a quarter of a sprite, 10 pixels for a height of 40, before the camera turns it into a
	// cell.
	const Position cell = _camera->convertScreenToMap(_mouseX, _mouseY + _spriteHeight / 4);
	setSelectorPosition(cell.x, cell.y);
}

void Map::setSelectorPosition(int x, int y)
{
	// Moving the pointer within one cell asks for no redraw.
	if (x != _selectorX || y != _selectorY)
		_redraw = true;
	_selectorX = x;
	_selectorY = y;
}

void Map::setCursorType(int kind, int size)
{
	_cursorType = kind;
	// The size counts for kind 1 alone; every other kind covers a single cell. No redraw is
	// requested, so the change shows when something else asks for one.
	_cursorSize = kind == 1 ? size : 1;
}

void Map::setProjectile(Projectile *projectile)
{
	_projectile = projectile;
	// Marks the shot as new, so that followProjectile() may jump to its path once before it starts
	// smoothing.
	if (projectile != nullptr && Options::battleSmoothCamera)
		_launch = true;
}

void Map::animate(bool redraw)
{
	// The animation advances on every call, even when the caller wants no redraw.
	_animation.animate();
	if (redraw)
		_redraw = true;
}

void Map::blitPart(Surface *frame, int x, int y, int shade, bool half, int newColor)
{
	if (frame != nullptr)
		frame->blitShaded(this, x, y, shade, half, newColor);
}

bool Map::playerSees(const MapTile *tile) const
{
	// A position off the map has no tile and counts as unseen.
	return tile != nullptr && tile->getVisible() > 0;
}

void Map::draw()
{
	if (!_redraw)
		return;
	// Cleared before painting, so a redraw requested while painting is kept for the next call.
	_redraw = false;
	SDL_FillRect(getSurface(), nullptr, 15);

	const bool debug = _battle->getDebugMode();
	_projectileVisible = debug;
	if (_projectile != nullptr && !_projectileVisible)
	{
		// On the player's own turn a shot is shown wherever it flies; on another side's turn it
		// must be over a tile the player sees.
		_projectileVisible = _battle->getSide() == Battlefield::SIDE_PLAYER
			|| playerSees(_battle->tileAt(voxelCell(_projectile->getPosition(0))));
	}
	_explosionVisible = debug;
	// One visible explosion is enough to show them all, since drawExplosions() draws the whole
	// list. Big ones count as visible wherever they are.
	for (const MapExplosion *explosion : _explosions)
	{
		if (_explosionVisible)
			break;
		_explosionVisible = explosion->isBig() || playerSees(_battle->tileAt(voxelCell(explosion->getPosition())));
	}

	const CombatUnit *selected = _battle->getSelectedUnit();
	// The message replaces the map when the selected unit is an unseen one of another side and
	// nothing visible is happening: no dying unit, no visible shot or explosion, no debug mode.
	// With nobody selected the terrain is drawn.
	if (selected != nullptr && selected->getFaction() != CombatUnit::FACTION_PLAYER && !selected->getVisible() && !_unitDying
		&& !debug && !_projectileVisible && !_explosionVisible)
	{
		_message->blit(this);
		return;
	}
	drawTerrain();
}

bool Map::inView(int sx, int sy) const
{
	// Leaves a margin of one sprite on each side, so cells partly off the screen are still
	// painted. With sprites 32 wide, sx runs from -31 to the width plus 31.
	return sx > -_spriteWidth && sx < getWidth() + _spriteWidth && sy > -_spriteHeight
		&& sy < getHeight() + _spriteHeight;
}

void Map::followProjectile()
{
	// Finds the box of cells the shot's trail may touch, from one position ahead to 33 behind. A
	// thrown item has no trail, so its box holds the position ahead alone. Voxels 60 to 100 across
	// give cells 3 to 6. drawProjectile() uses this box to skip cells.
	const bool thrown = _projectile->getAction().type == UnitAction::THROW;
	Position low = _projectile->getPosition(1), high = low;
	for (int offset = 0; !thrown && offset >= -33; --offset)
	{
		const Position p = _projectile->getPosition(offset);
		low.x = std::min(low.x, p.x);
		low.y = std::min(low.y, p.y);
		high.x = std::max(high.x, p.x);
		high.y = std::max(high.y, p.y);
		high.z = std::max(high.z, p.z);
	}
	_bulletLow = Position(low.x / CELL_VOXELS, low.y / CELL_VOXELS, 0);
	_bulletHigh = Position(high.x / CELL_VOXELS, high.y / CELL_VOXELS, high.z / LEVEL_VOXELS);
	Position point = _camera->convertVoxelToScreen(_projectile->getPosition(0));
	// The box is kept up to date even for an unseen shot, but the camera must not move and give it
	// away.
	if (!_projectileVisible)
		return;
	if (_camera->getViewLevel() != _bulletHigh.z)
	{
		_camera->setViewLevel(_bulletHigh.z);
		// Changing the level shifts the whole projection, so the old screen point no longer holds.
		point = _camera->convertVoxelToScreen(_projectile->getPosition(0));
	}
	const int width = getWidth(), height = _visibleMapHeight;
	if (!_smoothCamera)
	{
		// Whole screens at a time, until the shot is inside; a bounded number of jumps.
		for (int jumps = 0; jumps < 1000; ++jumps)
		{
			// Corrects x first and y after that, one screen per jump. With a width of 320 a shot
			// at x 700 goes to 380, then to 60, where x needs no more.
			Position offset = _camera->getMapOffset();
			if (point.x < 0)
				offset.x += width;
			else if (point.x > width)
				offset.x -= width;
			else if (point.y < 0)
				offset.y += height;
			else if (point.y > height)
				offset.y -= height;
			else
				break;
			_camera->setMapOffset(offset);
			_camera->updateCenter();
			point = _camera->convertVoxelToScreen(_projectile->getPosition(0));
		}
		return;
	}
	const auto outside = [&](const Position &p) { return p.x < 1 || p.x > width - 1 || p.y < 1 || p.y > height - 1; };
	// For the first drawn step of a shot that starts off the screen, jumps to the near corner of
	// its box at the highest level it reaches.
	if (_launch)
	{
		_launch = false;
		if (outside(point))
		{
			_camera->centerOnPosition(Position(_bulletLow.x, _bulletLow.y, _bulletHigh.z), false);
			point = _camera->convertVoxelToScreen(_projectile->getPosition(0));
		}
	}
	// Smoothing starts once the shot leaves the screen. From the next draw on, the shot is centred
	// each time until drawTerrain() resets the flag.
	if (!_smoothingEngaged)
	{
		if (outside(point))
			_smoothingEngaged = true;
	}
	else
	{
		// The offset moves by the shot's distance from the centre: at a width of 320 a shot at x
		// 300 moves the map 140 to the left.
		Position offset = _camera->getMapOffset();
		offset.x += width / 2 - point.x;
		offset.y += height / 2 - point.y;
		_camera->setMapOffset(offset);
		_camera->updateCenter();
	}
}

void Map::drawTerrain()
{
	const int lastLevel = _camera->getShowAllLayers() ? _battle->getHeight() - 1 : _camera->getViewLevel();
	// An explosion ends the following as surely as the end of the shot does, so the next shot
	// starts without smoothing.
	if (_projectile == nullptr || !_explosions.empty())
		_smoothingEngaged = false;
	if (_projectile != nullptr && _explosions.empty())
		followProjectile();

	const int level = _camera->getViewLevel();
	// In this slanted view each edge of the cell range comes from a different screen corner: least
	// x top left, least y top right, greatest x bottom right, greatest y bottom left.
	int beginX = _camera->convertScreenToMap(0, 0).x;
	int beginY = _camera->convertScreenToMap(getWidth(), 0).y;
	const int endX = _camera->convertScreenToMap(getWidth() + _spriteWidth, getHeight() + _spriteHeight).x;
	const int endY = _camera->convertScreenToMap(0, getHeight() + _spriteHeight).y;
	// The corners were converted for the view level, but lower levels appear further down the
	// screen and need earlier cells to fill its top. Two more cells per level cover that: at level
	// 3 the range starts 6 cells sooner.
	beginX = std::max(0, beginX - 2 * level);
	beginY = std::max(0, beginY - 2 * level);

	const Pathfinding *pathfinding = _battle->getPathfinding();
	const bool previewing = pathfinding != nullptr && pathfinding->isPreviewShown();
	const bool numbers = !_waypoints.empty() || (previewing && (_previewSetting & PREVIEW_NUMBERS) != 0);
	if (numbers)
		_numbers->setColor(previewing ? 0 : 16);

	lock();
	const int lastX = std::min(endX, _battle->getWidth() - 1), lastY = std::min(endY, _battle->getLength() - 1);
	// The order matters: lower levels first, and within a level the cells further back before
	// those nearer the viewer, which may cover them. Limiting the range to the map's size also
	// means drawCell() can use its tile without a null check.
	for (int z = 0; z <= lastLevel && z < _battle->getHeight(); ++z)
	{
		for (int x = beginX; x <= lastX; ++x)
		{
			for (int y = beginY; y <= lastY; ++y)
			{
				const Position cell(x, y, z);
				const Position screen = _camera->convertMapToScreen(cell);
				if (inView(screen.x, screen.y))
					drawCell(cell, screen.x, screen.y, endY);
			}
		}
	}
	if (previewing)
		drawPreviewSecondPass(beginX, lastX, beginY, lastY, lastLevel);
	drawSelectedUnitArrow();
	if (_explosionVisible)
		drawExplosions();
	unlock();
}

int Map::smokeFrame(const MapTile *tile) const
{
	const int smoke = tile->getSmoke(), fire = tile->getFire();
	// Without smoke nothing is drawn, so a burning tile shows its fire only while its smoke is
	// above 0.
	if (smoke == 0)
		return -1;
	// Fire uses the frames from 0. Smoke starts at 8 and moves up one for every six points: 1 to 6
	// give 8, 7 to 12 give 9, 13 gives 10.
	const int base = fire != 0 ? 0 : int(std::floor(smoke / 6.0 - 0.1)) + 8;
	// The tile's own offset keeps neighbouring tiles out of step, and the four phases wrap round:
	// offset 3 at animation frame 6 makes 6, which becomes phase 2.
	const int phase = tile->getAnimationOffset() + getAnimFrame() / 2;
	return phase >= 4 ? base + phase - 4 : base + phase;
}

int Map::wallShade(const MapTile *tile, int part) const
{
	const MapData *data = tile->partData(part);
	const bool door = data != nullptr && (data->isDoor() || data->isUfoDoor());
	// A door can be known from its own side, flag 0 for the west wall and 1 for the north, before
	// the tile itself is. Failing that, it follows the tile like any wall, as a silhouette until
	// discovered.
	if (door && tile->isDiscovered(part == MapTile::WEST_WALL ? 0 : 1))
		return tile->getShade();
	return tile->isDiscovered(2) ? tile->getShade() : SILHOUETTE;
}

void Map::drawUnit(const CombatUnit *unit, const Position &cell, int x, int y, int shade, bool half)
{
	const Position &at = unit->getPosition();
	// Numbers the cells of a unit two cells wide: 0 at its position, 1 one step along x, 2 one
	// step along y, 3 for both. Cells before its position count as part 0.
	const int part = std::max(0, (cell.x - at.x) + 2 * (cell.y - at.y));
	// Units keep images for at most this many cells; a cell past them shows nothing.
	if (part >= CombatUnit::CACHE_FRAMES)
		return;
	Surface *image = unit->getCache(part);
	if (image == nullptr)
		return;
	image->blitShaded(this, x, y, shade, half);
	if (unit->getFire() > 0)
		blitPart(frameOf(_smokeSet, getAnimFrame() / 2 + 4), x, y, 0, half);
}

void Map::drawCell(const Position &cell, int sx, int sy, int endY)
{
	MapTile *tile = _battle->tileAt(cell);
	const bool discovered = tile->isDiscovered(2);
	const int shade = discovered ? tile->getShade() : SILHOUETTE;
	const bool debug = _battle->getDebugMode();

	// Floor.
	if (const MapData *floor = tile->partData(MapTile::FLOOR))
		blitPart(tile->getSprite(MapTile::FLOOR), sx, sy - floor->getYOffset(), shade);

	// The cursor is drawn in two halves, this one before the unit and the other after it, so that
	// it seems to surround the unit.
	drawCursor(cell, sx, sy, false);
	drawWalkingUnitFromNorth(cell, sx, sy, endY);

	// Walls and the object behind units.
	if (const MapData *west = tile->partData(MapTile::WEST_WALL))
		blitPart(tile->getSprite(MapTile::WEST_WALL), sx, sy - west->getYOffset(), wallShade(tile, MapTile::WEST_WALL));
	if (const MapData *north = tile->partData(MapTile::NORTH_WALL))
		blitPart(tile->getSprite(MapTile::NORTH_WALL), sx, sy - north->getYOffset(),
			wallShade(tile, MapTile::NORTH_WALL), tile->partData(MapTile::WEST_WALL) != nullptr);
	const MapData *object = tile->partData(MapTile::OBJECT);
	if (object != nullptr && !standsInFront(object, 6))
		blitPart(tile->getSprite(MapTile::OBJECT), sx, sy - object->getYOffset(), shade);

	// The heaviest item on the floor.
	const int terrainLevel = tile->surfaceLevel();
	if (!tile->getItems().empty())
		blitPart(frameOf(_floorItemSet, tile->getTopItemSprite()), sx, sy + terrainLevel, shade);

	if (_projectile != nullptr && _projectileVisible)
		drawProjectile(cell);

	// The tile's unit.
	const CombatUnit *unit = tile->getUnit();
	// Units are hidden on undiscovered tiles even in debug mode, which overrides just the unit's
	// own visibility.
	if (unit != nullptr && discovered && (unit->getVisible() || debug))
	{
		const Position offset = _animation.calculateWalkingOffset(unit);
		drawUnit(unit, cell, sx + offset.x, sy + offset.y, shade);
	}

	// A unit standing one level below shows through a missing floor.
	if (cell.z > 0)
	{
		const MapTile *below = _battle->tileAt(cell + Position(0, 0, -1));
		const MapData *floor = tile->partData(MapTile::FLOOR);
		// A unit on a raised surface, such as stairs, reaches into the level above and would be
		// covered by cells painted later, so it is repeated here. Surface levels are negative
		// upwards: -16 qualifies, while 0 and the full height of -24 do not.
		if (below != nullptr && below->surfaceLevel() != -24 && (floor == nullptr || floor->isNoFloor()))
		{
			const CombatUnit *low = below->getUnit();
			if (low != nullptr && !low->isOutOfPlay() && low->getVisible() && below->surfaceLevel() < 0
				&& below->isDiscovered(2))
			{
				const Position offset = _animation.calculateWalkingOffset(low);
				const Position &at = low->getPosition();
				const int part = std::max(0, (cell.x - at.x) + 2 * (cell.y - at.y));
				Surface *image = part < CombatUnit::CACHE_FRAMES ? low->getCache(part) : nullptr;
				if (image != nullptr)
				{
					// The unit belongs one level down, which is 24 pixels lower on the screen.
					const int x = sx + offset.x, y = sy + offset.y + 24;
					image->blitShaded(this, x, y, below->getShade());
					if (low->getFire() > 0)
						blitPart(frameOf(_smokeSet, getAnimFrame() / 2 + 4), x, y + (low->getSize() == 2 ? 4 : 0), 0);
				}
			}
		}
	}

	// Smoke and fire.
	if (discovered)
		blitPart(frameOf(_smokeSet, smokeFrame(tile)), sx, sy, 0);

	// Path arrows.
	if (tile->getPreview() != -1 && tile->isDiscovered(0) && (_previewSetting & PREVIEW_ARROWS) != 0)
	{
		// Adds a separate mark at the foot of the cell where the path crosses open air.
		if (cell.z > 0 && tile->hasNoFloor(_battle->tileAt(cell + Position(0, 0, -1))))
			blitPart(frameOf(_previewSet, 11), sx, sy + 2, 0, false, tile->getMarkerColor());
		blitPart(frameOf(_previewSet, tile->getPreview()), sx, sy + terrainLevel, 0, false, tile->getMarkerColor());
	}

	// The object in front of units.
	if (object != nullptr && standsInFront(object, 6))
		blitPart(tile->getSprite(MapTile::OBJECT), sx, sy - object->getYOffset(), shade);

	drawCursor(cell, sx, sy, true);
	if (!_waypoints.empty())
		drawWaypoints(cell, sx, sy);
}

void Map::drawCursor(const Position &cell, int sx, int sy, bool front)
{
	if (_cursorType == 0 || _mouseOverPanel || _cursorSet == nullptr)
		return;
	// The selected cell is the corner with the lowest x and y. With size 2 and the selector at x
	// 5, cells 5 and 6 match and cell 7 does not.
	if (!(cell.x - _cursorSize < _selectorX && _selectorX <= cell.x && cell.y - _cursorSize < _selectorY
			&& _selectorY <= cell.y))
		return;
	const int level = _camera->getViewLevel();
	if (cell.z != level)
	{
		// Below the view level the cursor uses its fixed frames, 2 behind and 5 in front; above
		// that level nothing is drawn.
		if (cell.z < level)
			blitPart(frameOf(_cursorSet, front ? 5 : 2), sx, sy, 0);
		return;
	}
	const MapTile *tile = _battle->tileAt(cell);
	const CombatUnit *unit = tile->getUnit();
	const bool seenUnit = unit != nullptr && (unit->getVisible() || _battle->getDebugMode());
	const int anim = getAnimFrame();
	int frame;
	// Kind 2 shows frame 6, or an animated one from 7 up over a visible unit. The other kinds use
	// 0 behind and 3 in front, alternating with the next frame over a visible unit.
	if (_cursorType == 2)
		frame = seenUnit ? 7 + anim / 2 : 6;
	else
		frame = (front ? 3 : 0) + (seenUnit ? anim % 2 : 0);
	blitPart(frameOf(_cursorSet, frame), sx, sy, 0);
	if (!front)
		return;
	if (_cursorType == 2 && Options::battleRangeAccuracy)
		drawHitChance(cell, sx, sy);
	// Kinds from 3 up add a second picture with two frames each, starting at 11, 13 and 15; kinds
	// above 5 share the last. Kind 4 at animation frame 5 gives frame 14.
	if (_cursorType > 2)
		blitPart(frameOf(_cursorSet, anim / 4 + 11 + 2 * (std::min(_cursorType, 5) - 3)), sx, sy, 0);
}

void Map::drawHitChance(const Position &cell, int sx, int sy)
{
	if (_battleGame == nullptr)
		return;
	const UnitAction &action = _battleGame->getCurrentAction();
	if (action.actor == nullptr || action.weapon == nullptr)
		return;
	const RuleItem *rule = action.weapon->getRules();
	int chance = action.actor->getFiringAccuracy(action.type, action.weapon);
	const int distance = TileEngine::tileDistance(cell, action.actor->getPosition());
	// Stays in force for actions other than the three shot types below.
	int upper = 200;
	if (action.type == UnitAction::AUTO_SHOT)
		upper = rule->getAutoRange();
	else if (action.type == UnitAction::SNAP_SHOT)
		upper = rule->getSnapRange();
	else if (action.type == UnitAction::AIMED_SHOT)
		upper = rule->getAimRange();
	Uint8 colour = 15;
	// Each tile beyond the upper range or short of the least range costs the dropoff: a chance of
	// 60 at distance 20, with an upper range of 15 and a dropoff of 2, becomes 50.
	if (distance > upper)
		chance -= (distance - upper) * rule->getDropoff();
	else if (distance < rule->getMinRange())
		chance -= (rule->getMinRange() - distance) * rule->getDropoff();
	else
		colour = 63;
	// Beyond the greatest range the chance is 0 however good the aim.
	if (chance < 1 || distance > rule->getMaxRange())
	{
		chance = 0;
		colour = 31;
	}
	_accuracy->setColor(colour);
	_accuracy->setText(std::to_wstring(chance) + L"%");
	_accuracy->draw();
	_accuracy->blitShaded(this, sx, sy, 0);
}

void Map::drawWaypoints(const Position &cell, int sx, int sy)
{
	const bool launch = _battleGame != nullptr && _battleGame->getCurrentAction().type == UnitAction::LAUNCH_MISSILE;
	int dx = 2, dy = 2;
	bool marked = false;
	unsigned number = 0;
	for (const Position &waypoint : _waypoints)
	{
		// Counted before the cell is compared, so a number is the waypoint's place in the whole
		// route, not in this cell.
		++number;
		if (waypoint != cell)
			continue;
		// Several waypoints may share a cell; the marker is drawn once, the numbers side by side.
		if (!marked)
		{
			blitPart(frameOf(_cursorSet, 7), sx, sy, 0);
			marked = true;
		}
		if (!launch)
			continue;
		_numbers->setValue(number);
		_numbers->draw();
		_numbers->blitShaded(this, sx + dx, sy + dy, 0);
		dx += number >= 10 ? 8 : 6;
		// Starts a new row when the next number would begin beyond 25: four single digits fit, at
		// 2, 8, 14 and 20, or three numbers of two digits.
		if (dx > 25)
		{
			dx = 2;
			dy += 8;
		}
	}
}

void Map::drawProjectile(const Position &cell)
{
	const TileEngine *engine = _battle->getTileEngine();
	const Position current = _projectile->getPosition(0);
	if (_projectile->getThrowSprite() != -1 && _projectile->getAction().type == UnitAction::THROW)
	{
		const Position at = voxelCell(current);
		// The item is wider than its voxel suggests, so neighbouring cells one step back along x
		// or y draw it too. An item in cell (5, 5) is drawn from (4, 4), (4, 5), (5, 4) and (5,
		// 5).
		if (!((at.x == cell.x || at.x == cell.x + 1) && (at.y == cell.y || at.y == cell.y + 1)))
			return;
		Surface *item = frameOf(_floorItemSet, _projectile->getThrowSprite());
		if (item == nullptr)
			return;
		Position shadow = current;
		shadow.z = engine->shadowHeight(current);
		// The shadow and the item are tested separately, since they can lie on different levels
		// and one may be visible without the other.
		if (shadow.z / LEVEL_VOXELS == cell.z && engine->isVoxelVisible(shadow))
		{
			const Position p = _camera->convertVoxelToScreen(shadow);
			item->blitShaded(this, p.x - 16, p.y - 26, SILHOUETTE);
		}
		if (current.z / LEVEL_VOXELS == cell.z && engine->isVoxelVisible(current))
		{
			const Position p = _camera->convertVoxelToScreen(current);
			item->blitShaded(this, p.x - 16, p.y - 26, 0);
		}
		return;
	}
	const int bullet = _projectile->getBulletSprite();
	if (bullet == -1 || _projectileSet == nullptr)
		return;
	if (cell.x < _bulletLow.x || cell.x > _bulletHigh.x || cell.y < _bulletLow.y || cell.y > _bulletHigh.y)
		return;
	const bool reversed = _projectile->isReversed();
	for (int k = 0; k < TRAIL_POINTS; ++k)
	{
		// Picture and position stay paired whichever way the loop runs; reversing changes just
		// which end of the trail is painted last and so lies on top.
		const int i = reversed ? TRAIL_POINTS - 1 - k : k;
		Surface *frame = frameOf(_projectileSet, bullet + i);
		if (frame == nullptr)
			continue;
		const Position voxel = _projectile->getPosition(1 - i);
		Position shadow = voxel;
		shadow.z = engine->shadowHeight(voxel);
		const Position points[2] = {shadow, voxel};
		for (int k2 = 0; k2 < 2; ++k2)
		{
			const Position &p = points[k2];
			// Each point is painted by its own cell alone, so terrain painted afterwards can still
			// cover it.
			if (voxelCell(p) != cell || !engine->isVoxelVisible(p))
				continue;
			const Position s = _camera->convertVoxelToScreen(p);
			frame->blitShaded(this, s.x - frame->getWidth() / 2, s.y - frame->getHeight() / 2,
				k2 == 0 ? SILHOUETTE : 0);
		}
	}
}

void Map::drawWalkingUnitFromNorth(const Position &cell, int sx, int sy, int endY)
{
	// A unit walking out of the cell to the north would lose its feet under this cell's floor, so
	// it is painted again on top. Whatever stands in front of it in the neighbouring cells must
	// then be painted again too, in the same order as in drawCell().
	if (cell.y <= 0)
		return;
	const MapTile *tile = _battle->tileAt(cell);
	const MapTile *north = _battle->tileAt(cell + Position(0, -1, 0));
	if (north == nullptr || !north->isDiscovered(2))
		return;
	const CombatUnit *walker = north->getUnit();
	// Lower numbers mean higher ground, so a cell that rises above the walker's own keeps covering
	// it.
	if (walker == nullptr || !walker->getVisible() || walker->getStatus() != CombatUnit::STATUS_WALKING
		|| tile->surfaceLevel() < north->surfaceLevel())
		return;
	const int shadeN = north->getShade();
	const Position offset = _animation.calculateWalkingOffset(walker);
	// One cell north is 16 pixels right and 8 up, one cell west 16 left and 8 up. The offsets
	// below add these steps: two north make +32 and -16, north and west together 0 and -16.
	drawUnit(walker, north->getPosition(), sx + 16 + offset.x, sy - 8 + offset.y, shadeN);

	const auto objectOf = [this](const Position &p) -> const MapTile * {
		const MapTile *t = _battle->tileAt(p);
		return t != nullptr && t->partData(MapTile::OBJECT) != nullptr ? t : nullptr;
	};
	const auto drawObject = [this](const MapTile *t, int x, int y, bool half) {
		const MapData *data = t->partData(MapTile::OBJECT);
		blitPart(t->getSprite(MapTile::OBJECT), x, y - data->getYOffset(), t->isDiscovered(2) ? t->getShade() : SILHOUETTE,
			half);
	};
	const int direction = walker->getDirection();
	if ((direction == 0 || direction == 4) && cell.y > 1)
	{
		if (const MapTile *t = objectOf(cell + Position(0, -2, 0)))
			if (standsInFront(t->partData(MapTile::OBJECT), 6) && t->partData(MapTile::OBJECT)->getBigWall() == 6)
				drawObject(t, sx + 32, sy - 16, false);
	}
	if (cell.x >= 1)
	{
		if (const MapTile *t = objectOf(cell + Position(-1, -1, 0)))
			if (standsInFront(t->partData(MapTile::OBJECT), 7) && t->partData(MapTile::OBJECT)->getBigWall() == 7)
				drawObject(t, sx, sy - 16, false);
	}
	if (const MapTile *t = objectOf(north->getPosition()))
		if (standsInFront(t->partData(MapTile::OBJECT), 6))
			drawObject(t, sx + 16, sy - 8, false);
	if (cell.x > 0 && (direction == 1 || direction == 5) && cell.y < endY - 1)
	{
		if (const MapTile *t = objectOf(cell + Position(-1, 1, 0)))
			drawObject(t, sx - 32, sy, true);
	}
	if (cell.x <= 0)
		return;
	const MapTile *west = _battle->tileAt(cell + Position(-1, 0, 0));
	const bool westSeen = west->isDiscovered(2);
	const int shadeW = westSeen ? west->getShade() : SILHOUETTE;
	// The wall is left out when the walker also occupies this cell, as a large unit does.
	if (const MapData *wall = west->partData(MapTile::WEST_WALL); wall != nullptr && walker != tile->getUnit())
		blitPart(west->getSprite(MapTile::WEST_WALL), sx - 16, sy - wall->getYOffset() - 8,
			wallShade(west, MapTile::WEST_WALL), true);
	if (const MapData *wall = west->partData(MapTile::NORTH_WALL))
		blitPart(west->getSprite(MapTile::NORTH_WALL), sx - 16, sy - wall->getYOffset() - 8,
			wallShade(west, MapTile::NORTH_WALL), true);
	const MapData *westObject = west->partData(MapTile::OBJECT);
	// Objects standing in front wait until the end of this function, after the unit and the smoke
	// beside them.
	if (westObject != nullptr && (westObject->getTerrainLevel() < 0 || westObject->getBigWall() < 6)
		&& westObject->getBigWall() != 3)
	{
		blitPart(west->getSprite(MapTile::OBJECT), sx - 16, sy - westObject->getYOffset() - 8, shadeW, true);
		// A low wall kind 2 beside this cell hides its floor: the floor goes over it again.
		if (westObject->getTerrainLevel() >= 0 && westObject->getBigWall() == 2)
			if (const MapData *floor = tile->partData(MapTile::FLOOR))
				blitPart(tile->getSprite(MapTile::FLOOR), sx, sy - floor->getYOffset(),
					tile->isDiscovered(2) ? tile->getShade() : SILHOUETTE);
	}
	if (!west->getItems().empty())
		blitPart(frameOf(_floorItemSet, west->getTopItemSprite()), sx - 16, sy + west->surfaceLevel() - 8, shadeW, true);
	const CombatUnit *beside = westSeen ? west->getUnit() : nullptr;
	// A unit that is walking itself is left out, so this one takes its height from the terrain and
	// needs no walking offset.
	if (beside != nullptr && beside->getStatus() != CombatUnit::STATUS_WALKING && !standsInFront(westObject, 6)
		&& (beside->getVisible() || _battle->getDebugMode()))
	{
		const int level = _animation.getTerrainLevel(beside->getPosition(), beside->getSize());
		drawUnit(beside, west->getPosition(), sx - 16, sy + level - 8, shadeW, true);
	}
	if (westSeen && west->getSmoke() != 0)
		blitPart(frameOf(_smokeSet, smokeFrame(west)), sx - 16, sy - 8, 0, true);
	if (standsInFront(westObject, 6))
		blitPart(west->getSprite(MapTile::OBJECT), sx - 16, sy - westObject->getYOffset() - 8, shadeW, true);
}

void Map::drawPreviewSecondPass(int beginX, int endX, int beginY, int endY, int lastLevel)
{
	// Repeats the path preview once every cell is painted, so that terrain cannot hide it. Its
	// pictures lie 12 frames after those of the first pass: 11 becomes 23.
	const CombatUnit *selected = _battle->getSelectedUnit();
	const bool big = selected != nullptr && selected->getSize() == 2;
	const bool arrows = (_previewSetting & PREVIEW_ARROWS) != 0, numbers = (_previewSetting & PREVIEW_NUMBERS) != 0;
	_numbers->setBordered(true);
	for (int z = 0; z <= lastLevel && z < _battle->getHeight(); ++z)
	{
		for (int x = beginX; x <= endX; ++x)
		{
			for (int y = beginY; y <= endY; ++y)
			{
				const Position cell(x, y, z);
				const Position screen = _camera->convertMapToScreen(cell);
				if (!inView(screen.x, screen.y))
					continue;
				const MapTile *tile = _battle->tileAt(cell);
				if (!tile->isDiscovered(0) || tile->getPreview() == -1)
					continue;
				const int sx = screen.x, sy = screen.y, level = tile->surfaceLevel();
				if (arrows)
				{
					if (z > 0 && tile->hasNoFloor(_battle->tileAt(cell + Position(0, 0, -1))))
						blitPart(frameOf(_previewSet, 23), sx, sy + 2, 0, false, tile->getMarkerColor());
					blitPart(frameOf(_previewSet, tile->getPreview() + 12), sx, sy + level, 0, false,
						tile->getMarkerColor());
				}
				// A negative marker means there is no cost to show.
				if (numbers && tile->getTUMarker() >= 0)
				{
					const int value = tile->getTUMarker();
					// Moves the number back by about half its width, for one digit or for two.
					const int d = value < 10 ? 3 : 5;
					// Raised ground lifts the number with it. At level -8, with a large unit and
					// arrows shown, h is 9 and the number lands 13 pixels below sy.
					const int h = -level + (big ? (arrows ? 1 : 8) : 0);
					_numbers->setValue(unsigned(value));
					_numbers->draw();
					if (arrows)
						_numbers->blitShaded(this, sx + 16 - d, sy - h + 22, 0);
					else
						_numbers->blitShaded(this, sx + 16 - d, sy - h + 29, 0, false, tile->getMarkerColor());
				}
			}
		}
	}
	// The waypoint numbers share this object and are drawn without a border.
	_numbers->setBordered(false);
}

void Map::drawSelectedUnitArrow()
{
	const CombatUnit *unit = _battle->getSelectedUnit();
	if (unit == nullptr || _arrow == nullptr || _cursorType == 0)
		return;
	if (_battle->getSide() != Battlefield::SIDE_PLAYER && !_battle->getDebugMode())
		return;
	// A unit above the level in view is not drawn, so it gets no marker either.
	if (_camera->getViewLevel() < unit->getPosition().z)
		return;
	const Position screen = _camera->convertMapToScreen(unit->getPosition());
	Position offset = _animation.calculateWalkingOffset(unit);
	if (unit->getSize() == 2)
		offset.y += 4;
	const bool kneeled = unit->isKneeled();
	const int h = kneeled ? unit->getKneelHeight() : unit->getStandHeight();
	const int x = screen.x + _spriteWidth / 2 + offset.x - _arrow->getWidth() / 2;
	// The marker sits above the unit's head, with 9 taken off for its own height. A unit 22 tall,
	// standing, with no bob, puts its top 7 pixels above the cell's.
	const int y = screen.y + offset.y + (kneeled ? 22 : 24) - h + ARROW_BOB[getAnimFrame() % MapAnimation::FRAMES] - 9;
	_arrow->blitShaded(this, x, y, 0);
}

void Map::drawExplosions()
{
	for (const MapExplosion *explosion : _explosions)
	{
		// The offsets place each kind of picture around the explosion's point. No cell or wall is
		// considered, so explosions lie over the finished terrain.
		const Position p = _camera->convertVoxelToScreen(explosion->getPosition());
		const int frame = explosion->getCurrentFrame();
		if (explosion->isBig())
			blitPart(frameOf(_bigExplosionSet, frame), p.x - 64, p.y - 64, 0);
		else if (explosion->isHit())
			blitPart(frameOf(_hitSet, frame), p.x - 15, p.y - 25, 0);
		else
			blitPart(frameOf(_smokeSet, frame), p.x - 15, p.y - 15, 0);
	}
}

}
