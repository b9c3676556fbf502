#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvane
{

class MapData;
class SpriteSet;

/// One terrain tile set: the records of "TERRAIN/" + name + ".MCD" with their sprites,
/// shared by the terrains that name it and loaded only while a battle needs it.
class MapDataSet
{
public:
	/// Bytes of one MCD record.
	static const size_t RECORD_SIZE = 62;
	/// 16-bit words of one voxel shape in "LOFTEMPS.DAT".
	static const size_t SHAPE_WORDS = 16;

	/// Record 1 of the loaded set "BLANKS": the floor left where a lowest-level floor
	/// is destroyed. None while that set is not loaded.
	static MapData *destroyedFloorRecord;

	/// An empty set, not loaded.
	explicit MapDataSet(const std::string &name);
	~MapDataSet();
	MapDataSet(const MapDataSet &) = delete;
	MapDataSet &operator=(const MapDataSet &) = delete;

	const std::string &getName() const { return _name; }
	/// Reads the records and the sprites of the ".PCK" and ".TAB" files beside the MCD;
	/// nothing when already loaded. Every record index (voxel shapes, deathTile, altTile,
	/// the tile part) is checked against its table; the voxel shapes once loadLOFTEMPS has
	/// read them, here or when it does. Throws Exception: "TERRAIN/" + name + ".MCD not
	/// found", naming the file "Invalid MCD file", or the sprite set's error; the set then
	/// stays unloaded and empty.
	void loadData();
	/// Frees the records and sprites; nothing when not loaded.
	void unloadData();
	bool isLoaded() const { return _loaded; }
	/// Throws std::out_of_range for an index beyond the records.
	MapData *getRecord(size_t index) const { return _records.at(index).get(); }
	const std::vector<std::unique_ptr<MapData>> &getRecords() const { return _records; }
	size_t getSize() const { return _records.size(); }
	/// The frames of the records (32 by 40 pixels), or none while not loaded.
	SpriteSet *getSprites() const { return _sprites.get(); }

	/// Appends the 16-bit words of a voxel shape file to the list; a trailing odd byte is
	/// ignored. Throws Exception with the path + " not found", or "Invalid LOFTEMPS"
	/// naming the file when it cannot be read to its end; the list then stays as it was.
	/// Sets loaded before it whose records name a shape beyond the list are unloaded, with
	/// an error in the log: their next load refuses them.
	static void loadLOFTEMPS(const std::string &path, std::vector<uint16_t> &voxelData);
	/// Whole shapes in the list that loadLOFTEMPS filled last; record shape indices must
	/// stay below it. 0 while no list has been read.
	static size_t getVoxelShapeCount() { return _voxelShapes; }
	/// Whether loadLOFTEMPS has filled a list that still exists.
	static bool haveVoxelShapes() { return _voxelOwner != nullptr; }
	/// The list that loadLOFTEMPS filled goes away with its owner: until the next list is
	/// read, sets load without the shape check. Nothing for any other list.
	static void forgetVoxelShapes(const std::vector<uint16_t> &voxelData);

private:
	std::string _name;
	std::vector<std::unique_ptr<MapData>> _records;
	std::unique_ptr<SpriteSet> _sprites;
	bool _loaded;
	static size_t _voxelShapes;
	static const std::vector<uint16_t> *_voxelOwner;
	/// The loaded sets, for the shape check of a list read after them. Never destroyed, so
	/// that a set that outlives the static objects may still unload.
	static std::vector<MapDataSet *> &loadedSets();
};

}
