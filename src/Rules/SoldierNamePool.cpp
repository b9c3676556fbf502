#include "SoldierNamePool.h"

namespace Orvane
{

SoldierNamePool::SoldierNamePool() = default;

void SoldierNamePool::load(const std::string &stem)
{
	(void)stem;
}

}
