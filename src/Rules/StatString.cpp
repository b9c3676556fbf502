#include "StatString.h"

namespace Orvane
{

StatString::StatString() = default;

void StatString::load(const YAML::Node &node)
{
	_string = node["string"].as<std::string>(_string);
}

}
