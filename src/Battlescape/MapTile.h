#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "Position.h"

namespace Orvane
{

class Battlefield;
class ByteReader;
class SaveNode;
class CombatItem;
class CombatUnit;
class MapData;
class RuleInventory;
class Surface;

/// One cell of the battle map: its four terrain parts and their animation, what the player
/// has seen of it, its light, fire and smoke, the unit standing in it, the items lying on
/// it and the marks of the path preview.
class MapTile
{
public:
	/// Part slots.
	static constexpr int FLOOR = 0, WEST_WALL = 1, NORTH_WALL = 2, OBJECT = 3, PARTS = 4;
	/// Light layers: the sun, terrain lights and fire, units.
	static constexpr int LIGHT_SUN = 0, LIGHT_TERRAIN = 1, LIGHT_UNITS = 2, LIGHT_LAYERS = 3;
	/// Results of tryOpenDoor.
	static constexpr int DOOR_NONE = -1, DOOR_OPENED = 0, UFO_DOOR_OPENING = 1, UFO_DOOR_STILL_OPENING = 3,
		DOOR_NO_TU = 4;
	/// The frame of a fully open UFO door.
	static constexpr int UFO_DOOR_OPEN_FRAME = 7;

	/// Widths in bytes of the fields of a saved cell record, as the save names them. 1, 2
	/// and 4 read as numbers; a field of any other width reads 0 and is passed over.
	struct RecordWidths
	{
		int index = 4, id = 2, setId = 2, smoke = 1, fire = 1, flags = 1;
		/// The bytes the fields take, the index included.
		int total() const { return index + 4 * id + 4 * setId + smoke + fire + flags; }
	};
	/// Bytes of a record as the save writes it.
	static constexpr int RECORD_BYTES = 23;

	explicit MapTile(const Position &position);

	/// Whether the save keeps the cell: it holds a part, smoke or an item (fire and what the
	/// player has seen of it do not count).
	bool isSaved() const;
	/// Writes the cell's record after its index, with the widths the save writes, and moves
	/// past it.
	void writeBinary(unsigned char *&out) const;
	/// Reads a record after its index; the reader holds all of its fields.
	void readBinary(ByteReader &in, const RecordWidths &widths);
	/// Reads an entry of the older list of cells: a missing or unreadable number keeps its
	/// value, the three discovered flags are required.
	void loadYaml(const SaveNode &node);

	/// The record in a slot 0-3; none for an empty slot or any other number.
	MapData *partData(int part) const { return unsigned(part) < PARTS ? _parts[part] : nullptr; }
	/// Record number within its set and place of the set in the battle's list; -1 when empty.
	int getDataId(int part) const { return _ids[part]; }
	int getDataSetIndex(int part) const { return _setIndexes[part]; }
	/// Puts a record into a slot, with its number in its set and its set's place in the
	/// battle's list (-1, -1 with none). A loaded map sets the numbers with no record until
	/// the battle links the parts.
	void setPart(MapData *data, int dataId, int dataSetIndex, int part);

	/// The animation frame of a part. An ordinary part's frame runs with the map's animation
	/// step from the phase it keeps; a UFO door's (and an empty slot's) is kept as it is.
	int getFrame(int part) const
	{
		return (_steppedParts >> part) & 1u ? int((_animationStep + unsigned(_frames[part])) & 7u) : _frames[part];
	}
	void setFrame(int part, int frame)
	{
		_frames[part] = (_steppedParts >> part) & 1u ? int((unsigned(frame) - _animationStep) & 7u) : frame;
		changed(TERRAIN, _position);
	}
	/// 0 the west wall, 1 the north wall, 2 the cell itself and its contents.
	bool isDiscovered(int index) const { return _discovered[index]; }
	void setDiscovered(int index, bool discovered) { _discovered[index] = discovered; }
	int getLight(int layer) const { return _light[layer]; }
	void setLight(int layer, int light) { _light[layer] = light; }
	int getSmoke() const { return _smoke; }
	void setSmoke(int smoke)
	{
		_smoke = smoke;
		changed(SMOKE, _position);
	}
	/// Turns left to burn; 0 when the cell does not burn.
	int getFire() const { return _fire; }
	void setFire(int fire)
	{
		_fire = fire;
		changed(OCCUPANCY, _position);
	}
	/// The strongest explosive value of the parts destroyed here, waiting to go off.
	int getExplosive() const { return _explosive; }
	void setExplosive(int explosive) { _explosive = explosive; }
	const Position &getPosition() const { return _position; }
	CombatUnit *getUnit() const { return _unit; }
	void setUnit(CombatUnit *unit)
	{
		_unit = unit;
		changed(OCCUPANCY, _position);
	}
	/// The items lying here, in arrival order; the battle owns them.
	std::vector<CombatItem *> &getItems() { return _items; }
	const std::vector<CombatItem *> &getItems() const { return _items; }
	int getAnimationOffset() const { return _animationOffset; }
	void setAnimationOffset(int offset) { _animationOffset = offset; }
	int getMarkerColor() const { return _markerColor; }
	void setMarkerColor(int color) { _markerColor = color; }
	/// -1 when none.
	int getPreview() const { return _preview; }
	void setPreview(int direction) { _preview = direction; }
	int getTUMarker() const { return _tuMarker; }
	void setTUMarker(int tu) { _tuMarker = tu; }
	/// How many seeing units count this cell as seen.
	int getVisible() const { return _visible; }
	void addVisible(int change) { _visible += change; }
	/// Smoke contributions received in the current new-turn step.
	int getOverlaps() const { return _overlaps; }
	void addOverlap() { ++_overlaps; }
	bool getDanger() const { return _danger; }
	void setDanger(bool danger) { _danger = danger; }

	/// No part, no smoke and no item; fire does not count.
	bool isEmpty() const
	{
		return _parts[0] == nullptr && _parts[1] == nullptr && _parts[2] == nullptr && _parts[3] == nullptr
			&& _smoke == 0 && _items.empty();
	}
	/// Time units a part costs for movement type 0 walk, 1 fly or 2 slide; 0 for an empty
	/// slot, a fully open UFO door and a wall along an edge.
	int partTUCost(int part, int movementType) const;
	/// Whether a unit here lacks a floor, given the cell below (or none).
	bool hasNoFloor(const MapTile *below) const;
	/// Terrain level of the floor plus that of the object, in voxels (0 or negative).
	int surfaceLevel() const;
	int footstepSound(const MapTile *below) const;
	/// The part is a UFO door that is opening or open.
	bool ufoDoorOpen(int part) const;
	/// Opens a door or starts a UFO door; a unit given must afford the cost of the move and
	/// of the reserved action (nothing is spent here). Returns one of the DOOR_ results.
	int tryOpenDoor(int part, CombatUnit *unit, int reservedKind);
	/// 15 in the dark down to 0 in full light.
	int getShade() const;
	/// Replaces a part by its destroyed form; a destroyed ground-level floor leaves the
	/// battle's scorched earth. True when the part was an objective. Grav lifts stand.
	bool destroyPart(int part, Battlefield &battle);
	/// Tries to set the cell alight with a fire of that power.
	void catchFire(int power);
	/// Smoke thins, and the smoke or the fire hurts the unit standing here.
	void applyNewTurnEffects();
	/// Advances the animation frames of the parts.
	void animate();
	/// Advances the frames of the UFO doors that are opening; whether one still is.
	bool animateDoors();
	/// Whether a UFO door of the cell is opening: its frame is neither closed nor open.
	bool hasMovingDoor() const;
	/// One animation step of every ordinary part of every cell at once.
	static void advanceAnimation() { ++_animationStep; }
	/// The sprite of a part at its current frame; none when the slot or the sprite is missing.
	Surface *getSprite(int part) const;
	/// Lays an item here in the ground section.
	void addItem(CombatItem *item, RuleInventory *ground);
	/// Takes the first occurrence of the item off the cell; its cell becomes none.
	void removeItem(CombatItem *item);
	/// The floor sprite of the heaviest item lying here; -1 without items.
	int getTopItemSprite() const;

	/// The big-wall kind of a record, read as 0 for a record with a negative terrain level.
	static int bigWallOf(const MapData *data);
	/// What changed where, by kind: the terrain (a part, or a UFO door's frame), the
	/// occupancy (the unit standing in a cell, or its fire) and the smoke. Each kind has a
	/// revision that every change raises (0 is never one, so that nothing kept at 0 passes for
	/// current) and a journal of the cells changed at the latest revisions, so that what is
	/// kept of the map elsewhere (the tile engine's blockage and sight lines, the pathfinding)
	/// learns what is stale.
	enum ChangeKind
	{
		TERRAIN,
		OCCUPANCY,
		SMOKE,
		CHANGE_KINDS
	};
	static unsigned revision(ChangeKind kind) { return _journals[kind].revision; }
	/// A change of one cell, or of every cell without one (a new map).
	static void changed(ChangeKind kind, const Position &cell);
	static void changedEverywhere(ChangeKind kind);
	/// Calls seen(cell) for every change after the revision since, up to the current one, in
	/// order, and true; false, calling nothing, when the journal no longer holds them all or
	/// one of them was a change everywhere.
	template <typename Seen> static bool changesSince(ChangeKind kind, unsigned since, Seen seen)
	{
		const Journal &j = _journals[kind];
		if (since == j.revision)
			return true;
		// Revisions count on past the top; the distances stay right.
		const unsigned missed = j.revision - since;
		if (missed > j.revision - j.knownFrom + 1 || missed > JOURNAL_SIZE)
			return false;
		for (unsigned r = since + 1; r != j.revision + 1; ++r)
			seen(j.cells[r % JOURNAL_SIZE]);
		return true;
	}
	static unsigned terrainRevision() { return revision(TERRAIN); }
	static void terrainChanged() { changedEverywhere(TERRAIN); }
	static unsigned occupancyRevision() { return revision(OCCUPANCY); }
	static void occupancyChanged() { changedEverywhere(OCCUPANCY); }
	static unsigned smokeRevision() { return revision(SMOKE); }
	static void smokeChanged() { changedEverywhere(SMOKE); }
	/// Raised by every change of the terrain or the occupancy (never 0): one number for what
	/// a voxel probe reads.
	static unsigned solidsRevision() { return _solidsRevision; }

private:
	// What the voxel probe reads comes first, in one cache line.
	std::array<MapData *, PARTS> _parts;
	/// Per part its frame, or for an ordinary part its phase against the animation step.
	std::array<int, PARTS> _frames;
	int _smoke, _fire;
	CombatUnit *_unit;
	std::vector<CombatItem *> _items;
	std::array<int, PARTS> _ids, _setIndexes;
	std::array<int, LIGHT_LAYERS> _light;
	int _explosive;
	int _animationOffset;
	int _markerColor, _preview, _tuMarker;
	int _overlaps;
	bool _danger;
	/// The slots whose frames run with the animation step (bit per part).
	uint8_t _steppedParts;
	// What a look reads and writes of every cell it shows comes last, together: the cells of
	// a look lie far apart and are fetched ahead from their position on.
	Position _position;
	int _visible;
	std::array<bool, 3> _discovered;
	static unsigned _animationStep;

	static constexpr unsigned JOURNAL_SIZE = 4096;
	struct Journal
	{
		unsigned revision = 1;
		/// The first revision whose cell is known.
		unsigned knownFrom = 2;
		Position cells[JOURNAL_SIZE];
	};
	static Journal _journals[CHANGE_KINDS];
	static unsigned _solidsRevision;
	static void raiseSolidsRevision(ChangeKind kind)
	{
		if (kind != SMOKE && ++_solidsRevision == 0)
			_solidsRevision = 1;
	}
};

}
