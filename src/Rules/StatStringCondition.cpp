/*
 * Keeps a stat name and its two bounds exactly as given, without checking their order.
 */
#include "StatStringCondition.h"

namespace Orvane
{

StatStringCondition::StatStringCondition(const std::string &conditionName, int minVal, int maxVal)
	: _conditionName(conditionName), _minVal(minVal), _maxVal(maxVal)
{
}

StatStringCondition::~StatStringCondition() = default;

}
