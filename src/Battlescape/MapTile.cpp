/*
 * Keeps one cell of the battle map, with its terrain parts, smoke, fire, items and unit, and
 * changes them through doors, destruction, burning and the turn. In play a part is replaced
 * through setPart, which keeps record, numbers and animation in step. Changes of terrain, smoke
 * and occupancy go into journals shared by all cells, which tell what has changed since a given
 * revision. Saving writes the parts' numbers, and loading brings those back without their records.
 */
#include "MapTile.h"
#include <algorithm>
#include "Battlefield.h"
#include "CombatItem.h"
#include "CombatUnit.h"
#include "Engine/ByteReader.h"
#include "Engine/RNG.h"
#include "Engine/SpriteSet.h"
#include "Rules/MapData.h"
#include "Rules/MapDataSet.h"
#include "Rules/RuleArmor.h"
#include "Rules/RuleItem.h"
#include "YamlKeep.h"

namespace Orvane
{

namespace
{

const int DAMAGE_INCENDIARY = 2, DAMAGE_SMOKE = 9;
/// The special type of an objective part and of a craft's entry ramp.
const int SPECIAL_OBJECTIVE = 14, SPECIAL_RAMP = 1;
/// A unit fighting only for the hostile side takes no harm from smoke.
const int FACTION_HOSTILE = 1;

int terrainLevel(const MapData *data)
{
	return data != nullptr ? data->getTerrainLevel() : 0;
}

}

MapTile::Journal MapTile::_journals[MapTile::CHANGE_KINDS];
unsigned MapTile::_animationStep = 0;
unsigned MapTile::_solidsRevision = 1;

// Notes the cell in a ring of JOURNAL_SIZE entries, at the revision's remainder, so old entries
// are overwritten in turn. When the counter wraps to 0 the entries no longer fit the numbering and
// everything counts as changed.
void MapTile::changed(ChangeKind kind, const Position &cell)
{
	raiseSolidsRevision(kind);
	Journal &j = _journals[kind];
	if (++j.revision == 0)
		changedEverywhere(kind);
	else
		j.cells[j.revision % JOURNAL_SIZE] = cell;
}

// Moves knownFrom past the present revision, so no earlier entry is relied on. From revision 7 it
// goes to 8 with knownFrom 9, and the next single change is the first one recorded.
void MapTile::changedEverywhere(ChangeKind kind)
{
	raiseSolidsRevision(kind);
	Journal &j = _journals[kind];
	if (++j.revision == 0)
		j.revision = 1;
	j.knownFrom = j.revision + 1;
}

MapTile::MapTile(const Position &position)
	: _parts{}, _smoke(0), _fire(0), _unit(nullptr), _explosive(0), _animationOffset(0), _markerColor(0), _preview(-1),
	  _tuMarker(-1), _overlaps(0), _danger(false), _steppedParts(0), _position(position), _visible(0)
{
	_ids.fill(-1);
	_setIndexes.fill(-1);
	_frames.fill(0);
	_discovered.fill(false);
	_light.fill(0);
	// A new map may take the place of an old one that engines still remember.
	changedEverywhere(TERRAIN);
	changedEverywhere(SMOKE);
	changedEverywhere(OCCUPANCY);
}

// Swaps the record and its numbers together. A stepped part stores its frame as an offset from
// _animationStep: with frame 5 at step 7, (5 - 7) & 7 = 6 is kept, and 6 + 7 gives 5 again modulo
// 8. UFO doors keep a plain frame, as it is their opening state.
void MapTile::setPart(MapData *data, int dataId, int dataSetIndex, int part)
{
	// The frame goes on as it was, whether the new part runs with the step or keeps it.
	const int frame = getFrame(part);
	_parts[part] = data;
	if (data != nullptr && !data->isUfoDoor())
		_steppedParts = uint8_t(_steppedParts | 1u << part);
	else
		_steppedParts = uint8_t(_steppedParts & ~(1u << part));
	_frames[part] = (_steppedParts >> part) & 1u ? int((unsigned(frame) - _animationStep) & 7u) : frame;
	_ids[part] = dataId;
	_setIndexes[part] = dataSetIndex;
	changed(TERRAIN, _position);
}

// A part with a negative terrain level counts as no big wall, whatever its record says.
int MapTile::bigWallOf(const MapData *data)
{
	if (data == nullptr || data->getTerrainLevel() < 0)
		return 0;
	return data->getBigWall();
}

int MapTile::partTUCost(int part, int movementType) const
{
	const MapData *data = partData(part);
	if (data == nullptr)
		return 0;
	if (data->isUfoDoor() && _frames[part] == UFO_DOOR_OPEN_FRAME)
		return 0;
	if (bigWallOf(data) >= 4)
		return 0;
	return data->getTUCost(movementType);
}

// A cell below whose surface level is exactly -24 serves as the floor here, even if this cell has
// no floor part. Otherwise a missing floor part means no floor.
bool MapTile::hasNoFloor(const MapTile *below) const
{
	if (below != nullptr && below->surfaceLevel() == -24)
		return false;
	if (_parts[FLOOR] != nullptr)
		return _parts[FLOOR]->isNoFloor();
	return true;
}

int MapTile::surfaceLevel() const
{
	return terrainLevel(_parts[FLOOR]) + terrainLevel(_parts[OBJECT]);
}

// An object that is no big wall overrides the floor's sound. With neither floor nor object here,
// the object below sounds if its cell's surface is at -24.
int MapTile::footstepSound(const MapTile *below) const
{
	int sound = _parts[FLOOR] != nullptr ? _parts[FLOOR]->getFootstepSound() : 0;
	if (_parts[OBJECT] != nullptr && bigWallOf(_parts[OBJECT]) == 0)
		sound = _parts[OBJECT]->getFootstepSound();
	if (_parts[FLOOR] == nullptr && _parts[OBJECT] == nullptr && below != nullptr
		&& below->_parts[OBJECT] != nullptr && below->surfaceLevel() == -24)
		sound = below->_parts[OBJECT]->getFootstepSound();
	return sound;
}

// True from the first opening frame on, whereas partTUCost drops the door's cost at the fully open
// frame.
bool MapTile::ufoDoorOpen(int part) const
{
	const MapData *data = partData(part);
	return data != nullptr && data->isUfoDoor() && _frames[part] != 0;
}

// Opens a door if the unit can pay the passage and still keep its reserved action: 4 for the door
// and 15 reserved need 19, and 18 gives DOOR_NO_TU. Nothing is deducted here, and a null unit is
// not held to any cost.
int MapTile::tryOpenDoor(int part, CombatUnit *unit, int reservedKind)
{
	MapData *data = partData(part);
	if (data == nullptr)
		return DOOR_NONE;
	const auto cannotAfford = [&]()
	{
		if (unit == nullptr)
			return false;
		const int cost = data->getTUCost(unit->getMovementType())
			+ unit->getActionTUs(reservedKind, unit->pickHandWeapon(false));
		return unit->getTU() < cost;
	};
	if (data->isDoor())
	{
		if (cannotAfford())
			return DOOR_NO_TU;
		// A large unit whose top-left cell lies elsewhere holds the door.
		if (_unit != nullptr && _unit != unit && _unit->getPosition() != _position)
			return DOOR_NONE;
		MapDataSet *set = data->getDataset();
		const int open = data->getAltTile();
		MapData *openForm = set->getRecord(size_t(open));
		const int setIndex = _setIndexes[part];
		setPart(openForm, open, setIndex, openForm->getObjectType());
		setPart(nullptr, -1, -1, part);
		return DOOR_OPENED;
	}
	if (data->isUfoDoor())
	{
		if (_frames[part] == 0)
		{
			if (cannotAfford())
				return DOOR_NO_TU;
			setFrame(part, 1);
			return UFO_DOOR_OPENING;
		}
		if (_frames[part] != UFO_DOOR_OPEN_FRAME)
			return UFO_DOOR_STILL_OPENING;
	}
	return DOOR_NONE;
}

int MapTile::getShade() const
{
	const int brightest = std::max({0, _light[0], _light[1], _light[2]});
	return std::max(0, 15 - brightest);
}

// Removes the part, puts its death tile in place and returns whether it was an objective; a lift
// stays and gives false. The set index is read first because clearing the part resets it to -1. Of
// several explosives the strongest is kept.
bool MapTile::destroyPart(int part, Battlefield &battle)
{
	bool objective = false;
	if (MapData *data = partData(part))
	{
		if (data->isLift())
			return false;
		objective = data->getSpecialType() == SPECIAL_OBJECTIVE;
		const int setIndex = _setIndexes[part];
		setPart(nullptr, -1, -1, part);
		if (data->getDeathTile() != 0)
		{
			MapData *dead = data->getDataset()->getRecord(size_t(data->getDeathTile()));
			setPart(dead, data->getDeathTile(), setIndex, dead->getObjectType());
		}
		if (data->getExplosive() != 0 && data->getExplosive() > _explosive)
			_explosive = data->getExplosive();
	}
	// Scorched earth, from the battle's own entry of its set.
	if (part == FLOOR && _position.z == 0 && _parts[FLOOR] == nullptr && MapDataSet::destroyedFloorRecord != nullptr)
	{
		MapData *scorched = MapDataSet::destroyedFloorRecord;
		setPart(scorched, 1, battle.dataSetIndex(scorched->getDataset()), FLOOR);
	}
	return objective;
}

void MapTile::catchFire(int power)
{
	const MapData *burning = _parts[OBJECT] != nullptr ? _parts[OBJECT] : _parts[FLOOR];
	if (burning == nullptr)
		return;
	const int flammability = burning->getFlammability();
	if (flammability == 255)
		return;
	// With power 5 and flammability 50 the chance is 5 + 15 - 5 = 15 in 100, and the smoke becomes
	// 15 - 5 = 10. The draw comes before the fuel test, so moving it would change the sequence of
	// random numbers.
	const int chance = std::max(0, power + 15 - flammability / 10);
	if (RNG::generate(0, 99) >= chance)
		return;
	if (burning->getFuel() == 0 || _fire != 0)
		return;
	_smoke = 15 - std::clamp(flammability / 10, 1, 12);
	_overlaps = 1;
	changed(SMOKE, _position);
	_fire = burning->getFuel() + 1;
	changed(OCCUPANCY, _position);
	_animationOffset = RNG::generate(0, 3);
}

void MapTile::applyNewTurnEffects()
{
	if (_overlaps != 0 && _smoke != 0 && _fire == 0)
	{
		// Shares the smoke among its overlaps and thins it by one: 12 with 3 overlaps becomes 3.
		_smoke = std::clamp(_smoke / _overlaps - 1, 0, 15);
		changed(SMOKE, _position);
	}
	if (_smoke != 0 && _unit != nullptr && !_unit->isOutOfPlay())
	{
		const RuleArmor *armor = _unit->getArmorRule();
		if (_fire != 0)
		{
			// A large unit stands on several cells; once one has burnt it, the flag keeps the
			// others from hurting it again while it is set.
			if (_unit->getSize() == 1 || !_unit->getHitByFire())
			{
				_unit->setHitByFire(!_unit->getHitByFire());
				_unit->takeDamage(Position(0, 0, 0), _smoke, DAMAGE_INCENDIARY, true);
				const float modifier = armor->getDamageModifier(DAMAGE_INCENDIARY);
				// With a modifier of 1 the chance is 40 in 100, for a burn of 0 to 5; a shorter
				// burn does not replace a longer one.
				if (RNG::generate(0, 99) < int(modifier * 40))
				{
					const int burn = RNG::generate(0, int(modifier * 5));
					if (_unit->getFire() < burn && _unit->getSpecab() != 2)
						_unit->setFire(burn);
				}
			}
		}
		else if (_unit->getOriginalFaction() != FACTION_HOSTILE && armor->getDamageModifier(DAMAGE_SMOKE) > 0
			&& _unit->getSize() == 1)
			_unit->takeDamage(Position(0, 0, 0), _smoke / 4 + 1, DAMAGE_SMOKE, true);
	}
	_overlaps = 0;
	_danger = false;
}

void MapTile::animate()
{
	for (int part = 0; part < PARTS; ++part)
	{
		if ((_steppedParts >> part) & 1u)
			_frames[part] = (_frames[part] + 1) & 7;
	}
	animateDoors();
}

// Moves doors that are neither shut nor fully open by one frame and returns whether any is still
// moving afterwards. A ramp jumps from frame 3 straight to open.
bool MapTile::animateDoors()
{
	bool moving = false;
	for (int part = 0; part < PARTS; ++part)
	{
		const MapData *data = _parts[part];
		int &frame = _frames[part];
		if (data == nullptr || !data->isUfoDoor() || frame == 0 || frame == UFO_DOOR_OPEN_FRAME)
			continue;
		if (data->getSpecialType() == SPECIAL_RAMP && frame == 3)
			frame = UFO_DOOR_OPEN_FRAME;
		else
			++frame;
		if (frame >= MapData::FRAMES)
			frame = 0;
		changed(TERRAIN, _position);
		moving = moving || (frame != 0 && frame != UFO_DOOR_OPEN_FRAME);
	}
	return moving;
}

bool MapTile::hasMovingDoor() const
{
	for (int part = 0; part < PARTS; ++part)
	{
		const MapData *data = _parts[part];
		if (data != nullptr && data->isUfoDoor() && _frames[part] != 0 && _frames[part] != UFO_DOOR_OPEN_FRAME)
			return true;
	}
	return false;
}

Surface *MapTile::getSprite(int part) const
{
	const MapData *data = partData(part);
	if (data == nullptr || data->getDataset() == nullptr || data->getDataset()->getSprites() == nullptr)
		return nullptr;
	return data->getDataset()->getSprites()->getFrame(data->getFrame(getFrame(part)));
}

void MapTile::addItem(CombatItem *item, RuleInventory *ground)
{
	item->setSlot(ground);
	_items.push_back(item);
	item->setTile(this);
}

void MapTile::removeItem(CombatItem *item)
{
	auto i = std::find(_items.begin(), _items.end(), item);
	if (i != _items.end())
		_items.erase(i);
	item->setTile(nullptr);
}

// Picks the heaviest item; of equal weights the first in the list wins. An empty cell gives -1.
int MapTile::getTopItemSprite() const
{
	const CombatItem *top = nullptr;
	for (const CombatItem *item : _items)
	{
		if (top == nullptr || item->getRules()->getWeight() > top->getRules()->getWeight())
			top = item;
	}
	return top != nullptr ? top->getRules()->getFloorSprite() : -1;
}

bool MapTile::isSaved() const
{
	// A loaded map holds its parts' numbers before the battle links them to records.
	for (int part = 0; part < PARTS; ++part)
	{
		if (_parts[part] != nullptr || (_ids[part] != -1 && _setIndexes[part] != -1))
			return true;
	}
	return _smoke != 0 || !_items.empty();
}

namespace
{

// Writes the low byte first and moves the pointer on: 300 becomes 44, 1. In two bytes -1 becomes
// 255, 255, which readField turns back into -1 because it reads that width as signed.
void putLittleEndian(unsigned char *&out, int value, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		*out++ = static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i));
}

int readField(ByteReader &in, int width)
{
	switch (width)
	{
	case 1: return in.u8();
	case 2: return in.s16();
	case 4: return in.s32();
	default:
		in.skip(size_t(width));
		return 0;
	}
}

}

// Writes 4 * PARTS + 3 bytes, for which the caller must have room. readBinary takes the fields in
// the same order.
void MapTile::writeBinary(unsigned char *&out) const
{
	for (int part = 0; part < PARTS; ++part)
		putLittleEndian(out, _ids[part], 2);
	for (int part = 0; part < PARTS; ++part)
		putLittleEndian(out, _setIndexes[part], 2);
	putLittleEndian(out, _smoke, 1);
	putLittleEndian(out, _fire, 1);
	// An opened UFO door; a part not yet linked to its record was read as one.
	const auto openDoor = [this](int part)
	{
		const bool present = _parts[part] != nullptr || (_ids[part] != -1 && _setIndexes[part] != -1);
		return present && (_parts[part] == nullptr || _parts[part]->isUfoDoor()) && _frames[part] != 0;
	};
	// Discovery takes bits 1, 2 and 4, the doors 8 and 16: the first and third flag with an open
	// west door give 13. A door caught half open is loaded as fully open.
	int flags = 0;
	for (int i = 0; i < 3; ++i)
		flags |= _discovered[i] ? 1 << i : 0;
	flags |= openDoor(WEST_WALL) ? 8 : 0;
	flags |= openDoor(NORTH_WALL) ? 16 : 0;
	putLittleEndian(out, flags, 1);
}

void MapTile::readBinary(ByteReader &in, const RecordWidths &widths)
{
	for (int part = 0; part < PARTS; ++part)
		_ids[part] = readField(in, widths.id);
	for (int part = 0; part < PARTS; ++part)
		_setIndexes[part] = readField(in, widths.setId);
	_smoke = readField(in, widths.smoke);
	_fire = readField(in, widths.fire);
	// Only the first byte of the flags counts.
	int flags = 0;
	if (widths.flags == 1 || widths.flags == 2 || widths.flags == 4)
	{
		flags = in.u8();
		in.skip(size_t(widths.flags - 1));
	}
	else
		in.skip(size_t(widths.flags));
	for (int i = 0; i < 3; ++i)
		_discovered[i] = (flags & (1 << i)) != 0;
	_frames[WEST_WALL] = flags & 8 ? UFO_DOOR_OPEN_FRAME : 0;
	_frames[NORTH_WALL] = flags & 16 ? UFO_DOOR_OPEN_FRAME : 0;
}

void MapTile::loadYaml(const SaveNode &node)
{
	for (size_t part = 0; part < size_t(PARTS); ++part)
	{
		readOrKeep(node, "mapDataID", part, _ids[part]);
		readOrKeep(node, "mapDataSetID", part, _setIndexes[part]);
	}
	readOrKeep(node, "fire", _fire);
	readOrKeep(node, "smoke", _smoke);
	const SaveNode &discovered = node["discovered"];
	for (size_t i = 0; i < 3; ++i)
	{
		// Fewer than three discovery values is an error, not a default; the fields read above have
		// been set by then.
		if (!discovered.IsSequence() || i >= discovered.size())
			throw YAML::TypedBadConversion<bool>(discovered.Mark());
		_discovered[i] = discovered.begin()[i].as<bool>();
	}
	if (node["openDoorWest"])
		_frames[WEST_WALL] = UFO_DOOR_OPEN_FRAME;
	if (node["openDoorNorth"])
		_frames[NORTH_WALL] = UFO_DOOR_OPEN_FRAME;
}

}
