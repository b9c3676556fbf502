/*
 * Holds the plain values of one tile record, zeroed until MapDataSet fills them, and answers the
 * lookups that need a translation.
 */
#include "MapData.h"

namespace Orvane
{

MapData::MapData(MapDataSet *dataset)
	: _dataset(dataset), _frames{}, _loftIndices{}, _miniMapIndex(0), _ufoDoor(false), _noFloor(false),
	  _lift(false), _door(false), _baseModule(false), _bigWall(0), _tuWalk(0), _tuSlide(0), _tuFly(0),
	  _armor(0), _deathTile(0), _flammability(0), _altTile(0), _terrainLevel(0), _yOffset(0),
	  _footstepSound(0), _objectType(0), _explosive(0), _fuel(0), _lightSource(0), _specialType(0),
	  _blockValues{}
{
}

int MapData::getTUCost(int movementType) const
{
	switch (movementType)
	{
	case 0: return _tuWalk;
	case 1: return _tuFly;
	case 2: return _tuSlide;
	default: return 0;
	}
}

int MapData::getLightSource() const
{
	// 1 gives 15, 5 gives 4 and 0 gives -1.
	return _lightSource == 1 ? 15 : _lightSource - 1;
}

int MapData::getBlock(int damageType) const
{
	// Slots 0, 4 and 5 have no damage type here; getBlockValues gives them.
	switch (damageType)
	{
	case 0: return _blockValues[1];
	case 2:
	case 3:
	case 6: return _blockValues[2];
	case 9: return _blockValues[3];
	default: return 0;
	}
}

}
