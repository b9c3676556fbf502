#pragma once
#include <list>
#include <memory>
#include <vector>
#include "Battlescape/Position.h"
#include "CameraHost.h"
#include "Engine/InteractiveSurface.h"
#include "MapAnimation.h"

namespace Orvane
{

class BattlescapeGame;
class BattlescapeMessage;
class Battlefield;
class Camera;
class CombatUnit;
class Language;
class MapExplosion;
class MapTile;
class NumberText;
class Projectile;
class ResourcePack;
class SpriteSet;
class Text;
class Timer;

/// The isometric picture of the battle: level by level the terrain, items, units, fire and
/// smoke, shots in flight, explosions, the tile cursor, the path preview, waypoints and the
/// marker over the selected unit. While another side moves out of the player's sight it
/// shows only the hidden-movement message. Scrolling and the level shown are its camera's.
class Map : public InteractiveSurface, public CameraHost
{
public:
	/// The rows at the bottom that the battle screen's button panel covers.
	static constexpr int PANEL_HEIGHT = 56;
	static constexpr int SCROLL_INTERVAL = 15;
	/// Screen points of a shot's trail, from one ahead of the current point back.
	static constexpr int TRAIL_POINTS = 35;
	/// Frames of "Projectiles" per bullet kind.
	static constexpr int BULLET_FRAMES = 35;
	/// Path-preview bits: arrows, time-unit numbers.
	static constexpr int PREVIEW_ARROWS = 1, PREVIEW_NUMBERS = 2;

	/// Sprite sets and pictures come from the pack; the camera spans the battle.
	Map(ResourcePack *pack, Battlefield *battle, int width, int height, int x, int y, int visibleMapHeight);
	~Map() override;
	Map(const Map &) = delete;
	Map &operator=(const Map &) = delete;

	/// The selected-unit arrow, and no projectile.
	void init();
	/// Runs both scroll timers.
	void tick() override;
	/// Only when flagged for redrawing: the terrain, or the hidden-movement message alone.
	void draw() override;
	/// Also the tile sets' sprites and the message, which then takes its text.
	void setPalette(SDL_Color *colors, int firstcolor = 0, int ncolors = 256) override;
	void setFonts(Font *big, Font *small, Language *lang) override;
	void setWidth(int width) override;
	void setHeight(int height) override;
	void onMousePress(InputEvent *action, State *state) override;
	void onMouseRelease(InputEvent *action, State *state) override;
	void onMouseOver(InputEvent *action, State *state) override;
	void onKeyPress(InputEvent *action, State *state) override;
	void onKeyRelease(InputEvent *action, State *state) override;

	// What the camera asks of its view.
	void invalidate() override { _redraw = true; }
	int getViewWidth() const override { return getWidth(); }
	int getViewHeight() const override { return getHeight(); }
	bool isMouseButtonHeld(Uint8 button) const override { return isButtonDown(button); }
	int getMouseX() const override { return _mouseX; }
	int getMouseY() const override { return _mouseY; }
	void setSelectorPosition(int x, int y) override;
	int getCursorType() const override { return _cursorType; }

	Camera *getCamera() const { return _camera.get(); }
	MapAnimation &getAnimation() { return _animation; }
	/// One animation step; a redraw only when asked.
	void animate(bool redraw);
	int getAnimFrame() const { return _animation.getAnimFrame(); }
	void cacheUnit(CombatUnit *unit) { _animation.cacheUnit(unit); }
	void cacheUnits() { _animation.cacheUnits(); }
	/// The selector again from the last mouse position; a redraw when it moved.
	void refreshSelectorPosition();
	Position getSelectorPosition() const { return Position(_selectorX, _selectorY, 0); }
	/// Kind (0 none, 1 normal, 2 aiming, 3 use, 4 waypoints, 5 throwing) and size.
	void setCursorType(int kind, int size = 1);
	int getCursorSize() const { return _cursorSize; }
	void setProjectile(Projectile *projectile);
	Projectile *getProjectile() const { return _projectile; }
	std::list<MapExplosion *> &getExplosions() { return _explosions; }
	std::vector<Position> &getWaypoints() { return _waypoints; }
	void setLaunch(bool launch) { _launch = launch; }
	bool getLaunch() const { return _launch; }
	void setUnitDying(bool dying) { _unitDying = dying; }
	bool getUnitDying() const { return _unitDying; }
	int getSpriteWidth() const { return _spriteWidth; }
	int getSpriteHeight() const { return _spriteHeight; }
	int getVisibleMapHeight() const { return _visibleMapHeight; }
	/// Bit 0 arrows, bit 1 numbers.
	void setPreviewSetting(int setting) { _previewSetting = setting; }
	int getPreviewSetting() const { return _previewSetting; }
	void setSmoothCamera(bool smooth) { _smoothCamera = smooth; }
	/// The controller whose current action the hit chance and the waypoint numbers read.
	void setBattleGame(BattlescapeGame *battleGame) { _battleGame = battleGame; }
	/// While the mouse lies over the button panel, no cursor is drawn.
	void setMouseOverPanel(bool over) { _mouseOverPanel = over; }
	BattlescapeMessage *getMessage() const { return _message.get(); }
	Surface *getArrow() const { return _arrow.get(); }
	/// Whether the last draw found the projectile or an explosion in the player's sight.
	bool isProjectileVisible() const { return _projectileVisible; }
	bool isExplosionVisible() const { return _explosionVisible; }

	/// The scroll timers' callbacks.
	void scrollMouse();
	void scrollKey();

private:
	ResourcePack *_pack;
	Battlefield *_battle;
	BattlescapeGame *_battleGame = nullptr;
	Language *_language = nullptr;
	int _spriteWidth, _spriteHeight;
	std::unique_ptr<Camera> _camera;
	std::unique_ptr<BattlescapeMessage> _message;
	std::unique_ptr<Timer> _scrollMouseTimer, _scrollKeyTimer;
	std::unique_ptr<Surface> _arrow;
	std::unique_ptr<Text> _accuracy;
	/// Made once: the waypoint and time-unit numbers.
	std::unique_ptr<NumberText> _numbers;
	MapAnimation _animation;
	SpriteSet *_cursorSet, *_smokeSet, *_bigExplosionSet, *_hitSet, *_floorItemSet, *_projectileSet, *_previewSet;
	int _selectorX = 0, _selectorY = 0;
	int _mouseX = 0, _mouseY = 0;
	int _cursorType = 1, _cursorSize = 1;
	Projectile *_projectile = nullptr;
	/// Owned: a battle left during an explosion leaves its sprites here.
	std::list<MapExplosion *> _explosions;
	std::vector<Position> _waypoints;
	bool _projectileVisible = false, _explosionVisible = false;
	bool _launch = false, _unitDying = false;
	int _visibleMapHeight;
	bool _smoothCamera;
	bool _smoothingEngaged = false;
	bool _mouseOverPanel = false;
	int _previewSetting;
	/// Set while a draw runs: the cells of a shot's trail and its highest level.
	Position _bulletLow, _bulletHigh;

	/// A part's image with its shade, when there is one.
	void blitPart(Surface *frame, int x, int y, int shade, bool half = false, int newColor = 0);
	void drawTerrain();
	/// Follows the shot in flight with the camera.
	void followProjectile();
	void drawCell(const Position &cell, int sx, int sy, int endY);
	void drawWalkingUnitFromNorth(const Position &cell, int sx, int sy, int endY);
	void drawCursor(const Position &cell, int sx, int sy, bool front);
	void drawProjectile(const Position &cell);
	void drawWaypoints(const Position &cell, int sx, int sy);
	void drawPreviewSecondPass(int beginX, int endX, int beginY, int endY, int lastLevel);
	void drawSelectedUnitArrow();
	void drawExplosions();
	void drawHitChance(const Position &cell, int sx, int sy);
	/// The "SMOKE.PCK" frame of the cell's smoke and fire; -1 for none.
	int smokeFrame(const MapTile *tile) const;
	/// The shade of a wall: a door shows its light once its side is discovered.
	int wallShade(const MapTile *tile, int part) const;
	/// Draws a unit's cached image for a cell and its fire over it.
	void drawUnit(const CombatUnit *unit, const Position &cell, int x, int y, int shade, bool half = false);
	bool inView(int sx, int sy) const;
	bool playerSees(const MapTile *tile) const;
};

}
