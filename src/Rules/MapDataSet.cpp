/*
 * Reads the tile records and sprites of a terrain set and refuses indices that point outside their
 * tables. The static members are shared by all sets: the list of loaded sets, the number of known
 * voxel shapes and the destroyed floor record. Records and shapes can arrive in either order:
 * loadData checks its records against the shapes if these are known, and loadLOFTEMPS checks the
 * sets already loaded, unloading those that fail.
 */
#include "MapDataSet.h"
#include <algorithm>
#include <fstream>
#include "Engine/ByteReader.h"
#include "Engine/Exception.h"
#include "Engine/Logger.h"
#include "Engine/PlatformFiles.h"
#include "Engine/SpriteSet.h"
#include "MapData.h"

namespace Orvane
{

MapData *MapDataSet::destroyedFloorRecord = nullptr;
size_t MapDataSet::_voxelShapes = 0;
const std::vector<uint16_t> *MapDataSet::_voxelOwner = nullptr;

std::vector<MapDataSet *> &MapDataSet::loadedSets()
{
	// The list is never destroyed, so a set that is destructed during program exit can still
	// remove itself from it.
	static auto *sets = new std::vector<MapDataSet *>();
	return *sets;
}

namespace
{

/// The whole file; false when it cannot be read to its end.
bool readAll(std::ifstream &in, std::string &data)
{
	char buffer[4096];
	// The last block comes with a failed read but a count above 0: 5000 bytes arrive as 4096, then
	// 904, then 0.
	while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
		data.append(buffer, size_t(in.gcount()));
	return !in.bad();
}

/// What is wrong with the first record that names a voxel shape at or beyond the count;
/// empty when none does.
std::string shapeBeyond(const std::vector<std::unique_ptr<MapData>> &records, size_t shapes)
{
	for (size_t n = 0; n < records.size(); ++n)
	{
		for (int i = 0; i < MapData::LOFT_LAYERS; ++i)
		{
			const int shape = records[n]->getLoftIndex(i);
			if (shape < 0 || size_t(shape) >= shapes)
				return "record " + std::to_string(n) + " voxel shape " + std::to_string(shape) + " of layer "
					+ std::to_string(i) + " is beyond the " + std::to_string(shapes) + " shapes";
		}
	}
	return "";
}

}

MapDataSet::MapDataSet(const std::string &name) : _name(name), _loaded(false)
{
}

MapDataSet::~MapDataSet()
{
	unloadData();
}

void MapDataSet::loadData()
{
	if (_loaded)
		return;
	const std::string relative = "TERRAIN/" + _name + ".MCD";
	const std::string path = PlatformFiles::findDataFile(relative);
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw Exception(relative + " not found");
	std::string data;
	if (!readAll(in, data))
		throw Exception(path + ": Invalid MCD file");
	ByteReader reader(data, path);
	const auto invalid = [&reader](size_t record, const std::string &what)
	{
		reader.fail("Invalid MCD file: record " + std::to_string(record) + " " + what);
	};

	// Everything is read aside, so a file that fails leaves the set as it was.
	std::vector<std::unique_ptr<MapData>> records;
	// The division drops a tail shorter than a record.
	const size_t count = data.size() / RECORD_SIZE;
	for (size_t n = 0; n < count; ++n)
	{
		const uint8_t *b = reader.take(RECORD_SIZE);
		auto record = std::make_unique<MapData>(this);
		MapData &r = *record;
		for (int i = 0; i < MapData::FRAMES; ++i)
			r._frames[i] = b[i];
		for (int i = 0; i < MapData::LOFT_LAYERS; ++i)
			r._loftIndices[i] = b[8 + i];
		r._miniMapIndex = uint16_t(b[20] | (b[21] << 8));
		r._ufoDoor = b[30] != 0;
		r._noFloor = b[32] != 0;
		r._bigWall = b[33];
		r._lift = b[34] != 0;
		r._door = b[35] != 0;
		r._tuWalk = b[39];
		r._tuSlide = b[40];
		r._tuFly = b[41];
		r._armor = b[42];
		r._deathTile = b[44];
		r._flammability = b[45];
		r._altTile = b[46];
		// Signed, so a byte of 248 becomes -8.
		r._terrainLevel = int8_t(b[48]);
		r._yOffset = b[49];
		r._footstepSound = b[52];
		r._objectType = b[53];
		r._explosive = b[55];
		r._fuel = b[57];
		r._lightSource = b[58];
		r._specialType = b[59];
		r._baseModule = b[60] != 0;
		// Bytes 31 and 37 give 255 and 256 when they are 1, else 0, and byte 43 serves for both
		// explosions and gas.
		r._blockValues = {b[51], b[31] == 1 ? 255 : 0, b[43], b[37] == 1 ? 256 : 0, b[45], b[43]};
		records.push_back(std::move(record));
	}

	// The battle engine indexes its tables with these: check them once here. The voxel
	// shapes may come later (a battle run without picture data); loadLOFTEMPS checks then.
	if (haveVoxelShapes())
	{
		const std::string beyond = shapeBeyond(records, _voxelShapes);
		if (!beyond.empty())
			reader.fail("Invalid MCD file: " + beyond);
	}
	// These checks must come before the floor pass below, which uses deathTile as an index.
	for (size_t n = 0; n < records.size(); ++n)
	{
		const MapData &r = *records[n];
		if (size_t(r._deathTile) >= records.size())
			invalid(n, "deathTile " + std::to_string(r._deathTile) + " is beyond the "
				+ std::to_string(records.size()) + " records");
		if (size_t(r._altTile) >= records.size())
			invalid(n, "altTile " + std::to_string(r._altTile) + " is beyond the "
				+ std::to_string(records.size()) + " records");
		if (r._objectType > MapData::O_OBJECT)
			invalid(n, "tile part " + std::to_string(r._objectType) + " is not 0 to 3");
	}

	// Floors that stop no explosion block everything but fire, and so do their remains.
	for (const auto &record : records)
	{
		MapData &r = *record;
		if (r._objectType != MapData::O_FLOOR || r._blockValues[2] != 0)
			continue;
		// The remains take over the armour of the floor they come from: a floor with armour 20 and
		// deathTile 3 gives record 3 the value 20 for explosions and gas, whatever its own armour.
		// A deathTile of 0 counts as no remains.
		const std::array<int, 6> floor = {1, 255, r._armor, 256, 1, r._armor};
		r._blockValues = floor;
		if (r._deathTile != 0)
			records[r._deathTile]->_blockValues = floor;
	}

	// Sprites are built aside too, so that records and sprites reach the members together.
	auto sprites = std::make_unique<SpriteSet>(32, 40);
	sprites->loadPck(PlatformFiles::findDataFile("TERRAIN/" + _name + ".PCK"),
		PlatformFiles::findDataFile("TERRAIN/" + _name + ".TAB"));

	_records = std::move(records);
	_sprites = std::move(sprites);
	_loaded = true;
	loadedSets().push_back(this);
	if (_name == "BLANKS" && _records.size() > 1)
		destroyedFloorRecord = _records[1].get();
}

void MapDataSet::unloadData()
{
	if (!_loaded)
		return;
	// Must happen before the records go, both to read the owner and to keep the shared pointer
	// from dangling.
	if (destroyedFloorRecord != nullptr && destroyedFloorRecord->getDataset() == this)
		destroyedFloorRecord = nullptr;
	_records.clear();
	_sprites.reset();
	_loaded = false;
	std::vector<MapDataSet *> &sets = loadedSets();
	sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

void MapDataSet::loadLOFTEMPS(const std::string &path, std::vector<uint16_t> &voxelData)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		throw Exception(path + " not found");
	std::string data;
	if (!readAll(in, data))
		throw Exception(path + ": Invalid LOFTEMPS");
	ByteReader reader(data, path);
	// New words are added after those already in voxelData, and the swap comes only once the
	// reading is done. An odd last byte is ignored.
	std::vector<uint16_t> words = voxelData;
	while (reader.remaining() >= 2)
		words.push_back(reader.u16());
	voxelData.swap(words);
	_voxelShapes = voxelData.size() / SHAPE_WORDS;
	_voxelOwner = &voxelData;

	// Sets read before the shapes were known are checked now.
	const std::vector<MapDataSet *> loaded = loadedSets();
	// Walks a copy, since unloadData removes the set from the live list.
	for (MapDataSet *set : loaded)
	{
		const std::string beyond = shapeBeyond(set->_records, _voxelShapes);
		if (beyond.empty())
			continue;
		Log(LOG_ERROR) << "TERRAIN/" << set->_name << ".MCD: Invalid MCD file: " << beyond << " of " << path;
		set->unloadData();
	}
}

void MapDataSet::forgetVoxelShapes(const std::vector<uint16_t> &voxelData)
{
	// Only the vector counted last may clear the count; dropping another one must not disturb it.
	if (_voxelOwner != &voxelData)
		return;
	_voxelOwner = nullptr;
	_voxelShapes = 0;
}

}
