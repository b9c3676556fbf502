#pragma once
#include <string>
#include <utility>
#include <vector>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

class MapDataSet;

/// Corrections that the rule files make to the records of one tile set, applied after
/// every load of the set.
class MCDPatch
{
public:
	MCDPatch();
	/// Appends the values of the entry's `data` list. Throws the YAML conversion error
	/// for a value of the wrong type, and Exception naming the patch for a missing
	/// `MCDIndex`, a negative value of an unsigned field or more than twelve `LOFTS`.
	void load(const YAML::Node &node);
	/// Writes the values into the loaded set's records; a later value for the same record
	/// wins. Throws Exception naming the set, before writing anything, for a record index,
	/// a deathTile or a voxel shape beyond its table.
	void modifyData(MapDataSet *dataSet) const;

private:
	using Values = std::vector<std::pair<size_t, int>>;

	std::string _type;
	Values _bigWall, _tuWalk, _tuFly, _tuSlide, _deathTile, _terrainHeight, _specialType, _explosive,
		_armor, _flammability, _fuel, _heBlock;
	std::vector<std::pair<size_t, bool>> _noFloor;
	std::vector<std::pair<size_t, std::vector<int>>> _lofts;
};

}
