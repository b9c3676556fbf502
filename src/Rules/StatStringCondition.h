#pragma once
#include <string>

namespace Orvane
{

/// One range test of a nickname rule: the named stat must lie from minVal to maxVal.
class StatStringCondition
{
public:
	StatStringCondition(const std::string &conditionName, int minVal, int maxVal);
	virtual ~StatStringCondition();

	std::string getConditionName() const { return _conditionName; }
	int getMinVal() const { return _minVal; }
	int getMaxVal() const { return _maxVal; }

private:
	std::string _conditionName;
	int _minVal, _maxVal;
};

}
