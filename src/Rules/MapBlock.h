#pragma once
#include <map>
#include <string>
#include <vector>
#include <yaml-cpp/yaml.h>
#include "Battlescape/Position.h"

namespace Orvane
{

/// A piece of a battle map, backed by the MAP and RMP files of its name.
class MapBlock
{
public:
	MapBlock(const std::string &name, int width, int length, int type);
	/// Reads one entry; throws Exception naming the block for a size that is no positive
	/// multiple of 10, a negative frequency or a maxCount below -1, and the YAML
	/// conversion error for a malformed item position.
	void load(const YAML::Node &node);
	const std::string &getName() const { return _name; }
	int getWidth() const { return _width; }
	int getLength() const { return _length; }
	int getHeight() const { return _height; }
	/// Written by the MAP reader.
	void setHeight(int height) { _height = height; }
	int getType() const { return _type; }
	int getSubType() const { return _subType; }
	int getFrequency() const { return _frequency; }
	int getMaxCount() const { return _maxCount; }
	int getTimesUsed() const { return _timesUsed; }
	/// One more pick counted against maxCount, never beyond it; nothing while unlimited.
	void markUsed();
	void resetTimesUsed() { _timesUsed = 0; }
	/// The weight of a random pick: frequency while unlimited, else the picks left.
	int getPickWeight() const { return _maxCount == -1 ? _frequency : _maxCount - _timesUsed; }
	/// Item name to the positions in the block where one such item lies.
	const std::map<std::string, std::vector<Position>> &getItems() const { return _items; }

private:
	std::string _name;
	int _width, _length, _height, _type, _subType, _frequency, _maxCount, _timesUsed;
	std::map<std::string, std::vector<Position>> _items;
};

}
