#include "TileEngine.h"

namespace Orvane
{

TileEngine::TileEngine(Battlefield *battle, const std::vector<uint16_t> *voxelShapes)
	: _battle(battle), _voxelShapes(voxelShapes), _personalLights(true)
{
}

}
