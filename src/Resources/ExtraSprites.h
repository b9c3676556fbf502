#pragma once
#include <map>
#include <string>
#include <yaml-cpp/yaml.h>

namespace Orvane
{

/// One "extraSprites" entry of a rule file: frames or a picture that a mod adds or replaces.
class ExtraSprites
{
public:
	ExtraSprites();
	virtual ~ExtraSprites();
	void load(const YAML::Node &node, int modOffset);

	const std::map<int, std::string> &getSprites() const { return _sprites; }
	int getWidth() const { return _width; }
	int getHeight() const { return _height; }
	bool getSingleImage() const { return _singleImage; }
	int getModIndex() const { return _modIndex; }
	int getSubX() const { return _subX; }
	int getSubY() const { return _subY; }

private:
	std::map<int, std::string> _sprites;
	int _width, _height;
	bool _singleImage;
	int _modIndex, _subX, _subY;
};

}
