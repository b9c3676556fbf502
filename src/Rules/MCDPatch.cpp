/*
 * Collects field corrections from rule entries and later writes them over the records of a loaded
 * tile set. load keeps a list of record index and value pairs for each field, because the set's
 * size is not known at that point. modifyData then checks the lists against the real tables and
 * only afterwards writes, so a refused patch leaves the records unchanged.
 */
#include "MCDPatch.h"
#include "Engine/Exception.h"
#include "MapData.h"
#include "MapDataSet.h"

namespace Orvane
{

MCDPatch::MCDPatch() = default;

void MCDPatch::load(const YAML::Node &node)
{
	_type = node["type"].as<std::string>(_type);
	const YAML::Node data = node["data"];
	if (!data || !data.IsSequence())
		return;
	for (const YAML::Node &entry : data)
	{
		const YAML::Node indexNode = entry["MCDIndex"];
		if (!indexNode)
			throw Exception("MCD patch " + _type + ": the entry at line " + std::to_string(entry.Mark().line + 1)
				+ " has no MCDIndex");
		const size_t index = indexNode.as<unsigned int>();
		// An absent key adds no pair, so the record keeps the value from its own file for that
		// field.
		const auto read = [&](const char *key, Values &list, bool allowNegative)
		{
			if (const YAML::Node value = entry[key])
			{
				const int v = value.as<int>();
				if (v < 0 && !allowNegative)
					throw Exception("MCD patch " + _type + ": record " + std::to_string(index) + " " + key
						+ " " + std::to_string(v) + " is negative");
				list.emplace_back(index, v);
			}
		};
		read("bigWall", _bigWall, false);
		read("TUWalk", _tuWalk, false);
		read("TUFly", _tuFly, false);
		read("TUSlide", _tuSlide, false);
		read("deathTile", _deathTile, false);
		// The only number allowed below zero: it ends up in the terrain level, which the tile set
		// reads as a signed byte.
		read("terrainHeight", _terrainHeight, true);
		read("specialType", _specialType, false);
		read("explosive", _explosive, false);
		read("armor", _armor, false);
		read("flammability", _flammability, false);
		read("fuel", _fuel, false);
		read("HEBlock", _heBlock, false);
		if (const YAML::Node value = entry["noFloor"])
			_noFloor.emplace_back(index, value.as<bool>());
		if (const YAML::Node value = entry["LOFTS"])
		{
			const std::vector<unsigned int> shapes = value.as<std::vector<unsigned int>>();
			// Fewer than 12 are accepted, but more would run past the record's fixed array in
			// modifyData.
			if (shapes.size() > size_t(MapData::LOFT_LAYERS))
				throw Exception("MCD patch " + _type + ": record " + std::to_string(index) + " has "
					+ std::to_string(shapes.size()) + " LOFTS, more than the 12 layers");
			std::vector<int> layers;
			for (unsigned int shape : shapes)
			{
				// Beyond any shape table; modifyData refuses it against the real one.
				layers.push_back(shape > 65535u ? 65536 : int(shape));
			}
			_lofts.emplace_back(index, layers);
		}
	}
}

void MCDPatch::modifyData(MapDataSet *dataSet) const
{
	const size_t records = dataSet->getSize();
	const auto fail = [&](const std::string &what)
	{
		throw Exception("MCD patch for " + dataSet->getName() + ": " + what);
	};
	const auto checkIndices = [&](const auto &list)
	{
		for (const auto &value : list)
		{
			if (value.first >= records)
				fail("record " + std::to_string(value.first) + " is beyond the " + std::to_string(records) + " records");
		}
	};
	for (const Values *list : {&_bigWall, &_tuWalk, &_tuFly, &_tuSlide, &_deathTile, &_terrainHeight, &_specialType,
		&_explosive, &_armor, &_flammability, &_fuel, &_heBlock})
	{
		checkIndices(*list);
	}
	checkIndices(_noFloor);
	checkIndices(_lofts);
	for (const auto &value : _deathTile)
	{
		// load refuses a negative deathTile, so the cast keeps the value. In a set of 60 records,
		// 59 passes and 60 fails.
		if (size_t(value.second) >= records)
			fail("record " + std::to_string(value.first) + " deathTile " + std::to_string(value.second)
				+ " is beyond the " + std::to_string(records) + " records");
	}
	// Without the shapes yet, loadLOFTEMPS checks the patched records when it reads them.
	const size_t shapes = MapDataSet::getVoxelShapeCount();
	for (const auto &value : _lofts)
	{
		for (int shape : value.second)
		{
			if (MapDataSet::haveVoxelShapes() && size_t(shape) >= shapes)
				fail("record " + std::to_string(value.first) + " voxel shape " + std::to_string(shape)
					+ " is beyond the " + std::to_string(shapes) + " shapes");
		}
	}

	// Pairs are written in the order they were loaded, which is what makes the later value win.
	const auto write = [dataSet](const Values &list, int MapData::*field)
	{
		for (const auto &value : list)
			dataSet->getRecord(value.first)->*field = value.second;
	};
	write(_bigWall, &MapData::_bigWall);
	write(_tuWalk, &MapData::_tuWalk);
	write(_tuFly, &MapData::_tuFly);
	write(_tuSlide, &MapData::_tuSlide);
	write(_deathTile, &MapData::_deathTile);
	write(_terrainHeight, &MapData::_terrainLevel);
	write(_specialType, &MapData::_specialType);
	write(_explosive, &MapData::_explosive);
	write(_armor, &MapData::_armor);
	write(_flammability, &MapData::_flammability);
	write(_fuel, &MapData::_fuel);
	// Slot 2 is the explosion value that MapData::getBlock returns for damage types 2, 3 and 6; an
	// array slot cannot go through the member pointer used by write.
	for (const auto &value : _heBlock)
		dataSet->getRecord(value.first)->_blockValues[2] = value.second;
	for (const auto &value : _noFloor)
		dataSet->getRecord(value.first)->_noFloor = value.second;
	// Layers beyond the list keep their values: three LOFTS numbers change layers 0 to 2 and leave
	// 3 to 11.
	for (const auto &value : _lofts)
	{
		MapData *record = dataSet->getRecord(value.first);
		for (size_t layer = 0; layer < value.second.size(); ++layer)
			record->_loftIndices[layer] = value.second[layer];
	}
}

}
