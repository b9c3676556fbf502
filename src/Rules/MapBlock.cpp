/*
 * Reads a map block's entry over its present values and then checks the result, so a key missing
 * from the entry is checked with the value already held. It also counts picks against the block's
 * limit.
 */
#include "MapBlock.h"
#include "Engine/Exception.h"

namespace Orvane
{

MapBlock::MapBlock(const std::string &name, int width, int length, int type)
	: _name(name), _width(width), _length(length), _height(0), _type(type), _subType(-1), _frequency(1),
	  _maxCount(-1), _timesUsed(0)
{
}

void MapBlock::load(const YAML::Node &node)
{
	_name = node["name"].as<std::string>(_name);
	_width = node["width"].as<int>(_width);
	_length = node["length"].as<int>(_length);
	_height = node["height"].as<int>(_height);
	_type = node["type"].as<int>(_type);
	// Until a sub type is set it follows the type: type 3 alone gives 3, while an added subType of
	// 5 gives 5. Once set, a later load that changes only the type leaves it alone.
	if (_subType == -1)
		_subType = node["type"].as<int>(_type);
	_subType = node["subType"].as<int>(_subType);
	_frequency = node["frequency"].as<int>(_frequency);
	_maxCount = node["maxCount"].as<int>(_maxCount);
	if (const YAML::Node items = node["items"])
		_items = items.as<std::map<std::string, std::vector<Position>>>();

	// The map generator lays blocks in cells of 10 tiles and draws by these weights.
	const auto fail = [this](const std::string &what) { throw Exception("Map block " + _name + ": " + what); };
	if (_width <= 0 || _width % 10 != 0 || _length <= 0 || _length % 10 != 0)
		fail("size " + std::to_string(_width) + " by " + std::to_string(_length) + " is not in whole cells of 10 tiles");
	if (_height < 0)
		fail("negative height " + std::to_string(_height));
	if (_frequency < 0)
		fail("negative frequency " + std::to_string(_frequency));
	if (_maxCount < -1)
		fail("maxCount " + std::to_string(_maxCount) + " is below -1");
}

void MapBlock::markUsed()
{
	// With maxCount 2, two calls bring the pick weight from 2 to 0 and a third changes nothing.
	if (_maxCount != -1 && _timesUsed < _maxCount)
		++_timesUsed;
}

}
