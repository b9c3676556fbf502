#include "MCDPatch.h"

namespace Orvane
{

MCDPatch::MCDPatch() = default;

void MCDPatch::load(const YAML::Node &node)
{
	(void)node;
}

}
