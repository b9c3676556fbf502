#pragma once
#include <memory>
#include <set>
#include <vector>
#include <SDL.h>
#include "Battlescape/Position.h"

namespace Orvane
{

class Battlefield;
class CombatUnit;
class MapTile;
class ResourcePack;
class RuleArmor;
class UnitSprite;

/// What keeps the battle map view moving and its units ready to draw: the eight-step
/// animation counter, the images of every unit (rendered once per change of its look, not
/// once per frame), the pixel offset of a unit between two cells while it walks or flies,
/// and the terrain level under a unit. The map view owns one and forwards to it.
class MapAnimation
{
public:
	static constexpr int FRAMES = 8;
	/// Pixels of one level.
	static constexpr int LEVEL_HEIGHT = 24;

	/// Sprite sets come from the pack; images are sprite width x sprite height, twice as
	/// wide while a unit aims.
	MapAnimation(Battlefield *battle, ResourcePack *pack, int spriteWidth = 32, int spriteHeight = 40);
	~MapAnimation();
	MapAnimation(const MapAnimation &) = delete;
	MapAnimation &operator=(const MapAnimation &) = delete;

	/// The screen palette, given to the images made from then on.
	void setPalette(const SDL_Color *colors, int firstcolor = 0, int ncolors = 256);

	/// One animation step: the counter, every cell's parts, and the units whose armour is
	/// always animated. The map view then flags itself for drawing when asked to.
	void animate();
	int getAnimFrame() const { return _animFrame; }
	/// cacheUnit for every unit of the battle, in list order.
	void cacheUnits();
	/// Renders the unit's images again when its cache is flagged invalid.
	void cacheUnit(CombatUnit *unit);
	/// The pixel offset added to the unit's cell position where its image is drawn.
	Position calculateWalkingOffset(const CombatUnit *unit) const;
	/// The lowest floor-plus-object level (0 or negative) of the size x size cells from the
	/// position on its level; cells off the map count as level 0.
	int getTerrainLevel(const Position &position, int size) const;

private:
	Battlefield *_battle;
	ResourcePack *_pack;
	int _spriteWidth, _spriteHeight;
	int _animFrame;
	SDL_Color _palette[256];
	/// One sprite for each image width, reused for every rendering.
	std::unique_ptr<UnitSprite> _sprite, _aimingSprite;
	/// The cells whose UFO doors are opening, learnt from the terrain changes since the
	/// revision seen: every other part's frame follows the animation step.
	std::vector<MapTile *> _movingDoors;
	unsigned _terrainSeen = 0;
	/// Armours already reported, so that each is reported once.
	std::set<const RuleArmor *> _badRoutine, _missingSheet;
};

}
