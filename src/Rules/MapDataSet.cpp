#include "MapDataSet.h"

namespace Orvane
{

MapDataSet::MapDataSet(const std::string &name) : _name(name)
{
}

}
