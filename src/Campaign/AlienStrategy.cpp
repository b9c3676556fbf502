#include "AlienStrategy.h"

namespace Orvane
{

AlienStrategy::AlienStrategy()
{
}

AlienStrategy::~AlienStrategy()
{
}

}
