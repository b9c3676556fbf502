#pragma once
#include <array>
#include <cstdint>

namespace Orvane
{

class MapDataSet;

/// One record of a terrain tile set: a tile part with its sprites, voxel shape, costs,
/// flags and what it turns into when opened or destroyed.
class MapData
{
public:
	/// Tile parts, as `objectType` numbers them.
	static const int O_FLOOR = 0, O_WESTWALL = 1, O_NORTHWALL = 2, O_OBJECT = 3;
	static const int FRAMES = 8;
	static const int LOFT_LAYERS = 12;

	/// A record with every value 0.
	explicit MapData(MapDataSet *dataset);

	MapDataSet *getDataset() const { return _dataset; }
	int getFrame(int frame) const { return _frames.at(frame); }
	int getLoftIndex(int layer) const { return _loftIndices.at(layer); }
	int getMiniMapIndex() const { return _miniMapIndex; }
	bool isUfoDoor() const { return _ufoDoor; }
	bool isNoFloor() const { return _noFloor; }
	int getBigWall() const { return _bigWall; }
	bool isLift() const { return _lift; }
	bool isDoor() const { return _door; }
	int getTUWalk() const { return _tuWalk; }
	int getTUSlide() const { return _tuSlide; }
	int getTUFly() const { return _tuFly; }
	/// tuWalk for movement type 0, tuFly for 1, tuSlide for 2, else 0.
	int getTUCost(int movementType) const;
	int getArmor() const { return _armor; }
	int getDeathTile() const { return _deathTile; }
	int getFlammability() const { return _flammability; }
	int getAltTile() const { return _altTile; }
	int getTerrainLevel() const { return _terrainLevel; }
	int getYOffset() const { return _yOffset; }
	int getFootstepSound() const { return _footstepSound; }
	int getObjectType() const { return _objectType; }
	int getExplosive() const { return _explosive; }
	int getFuel() const { return _fuel; }
	/// 15 for a light source value of 1, else the value less 1.
	int getLightSource() const;
	int getSpecialType() const { return _specialType; }
	void setSpecialType(int type) { _specialType = type; }
	bool isBaseModule() const { return _baseModule; }
	/// Sight for damage type 0, explosions for 2, 3 and 6, smoke for 9; else 0.
	int getBlock(int damageType) const;
	/// Light, vision, explosion, smoke, fire and gas block values.
	const std::array<int, 6> &getBlockValues() const { return _blockValues; }

private:
	friend class MapDataSet;
	friend class MCDPatch;

	MapDataSet *_dataset;
	std::array<int, FRAMES> _frames;
	std::array<int, LOFT_LAYERS> _loftIndices;
	uint16_t _miniMapIndex;
	bool _ufoDoor, _noFloor, _lift, _door, _baseModule;
	int _bigWall, _tuWalk, _tuSlide, _tuFly, _armor, _deathTile, _flammability, _altTile;
	int _terrainLevel, _yOffset, _footstepSound, _objectType, _explosive, _fuel, _lightSource;
	int _specialType;
	std::array<int, 6> _blockValues;
};

}
