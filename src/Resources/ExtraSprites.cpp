/*
 * Reads a mod's sprite entry over the values already held: a key that the node lacks keeps its
 * current value, while the mod index is replaced on each load.
 */
#include "ExtraSprites.h"

namespace Orvane
{

ExtraSprites::ExtraSprites() : _width(320), _height(200), _singleImage(false), _modIndex(0), _subX(0), _subY(0)
{
}

ExtraSprites::~ExtraSprites() = default;

void ExtraSprites::load(const YAML::Node &node, int modOffset)
{
	if (node["files"])
		_sprites = node["files"].as<std::map<int, std::string>>(_sprites);
	_width = node["width"].as<int>(_width);
	_height = node["height"].as<int>(_height);
	_singleImage = node["singleImage"].as<bool>(_singleImage);
	_subX = node["subX"].as<int>(_subX);
	_subY = node["subY"].as<int>(_subY);
	_modIndex = modOffset;
}

}
