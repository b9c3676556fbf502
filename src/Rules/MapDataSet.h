#pragma once
#include <string>

namespace Orvane
{

/// One terrain tile set (an MCD file with its sprites), shared by the terrains that name it.
class MapDataSet
{
public:
	explicit MapDataSet(const std::string &name);
	const std::string &getName() const { return _name; }

private:
	std::string _name;
};

}
