#pragma once
#include <vector>
#include "NewPossibilityNoticeState.h"

namespace Orvane
{

class RuleManufacture;

/// The items that finished research made it possible to manufacture.
class NewPossibleManufactureState : public NewPossibilityNoticeState
{
public:
	NewPossibleManufactureState(Base *base, const std::vector<const RuleManufacture *> &projects);
	~NewPossibleManufactureState() override;

protected:
	State *makeAllocation() override;
};

}
