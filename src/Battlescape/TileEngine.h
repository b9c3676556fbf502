#pragma once
#include <cstdint>
#include <vector>

namespace Orvane
{

class Battlefield;

/// The rule book of a battle: light, vision, lines of fire, hits, explosions, doors and
/// falling, all working on the battle model, which owns the engine.
class TileEngine
{
public:
	/// The voxel shapes are the resource pack's table of LOFTEMPS words.
	TileEngine(Battlefield *battle, const std::vector<uint16_t> *voxelShapes);

	Battlefield *getBattle() const { return _battle; }
	const std::vector<uint16_t> *getVoxelShapes() const { return _voxelShapes; }
	bool getPersonalLights() const { return _personalLights; }
	void setPersonalLights(bool on) { _personalLights = on; }

private:
	Battlefield *_battle;
	const std::vector<uint16_t> *_voxelShapes;
	bool _personalLights;
};

}
