#pragma once
#include <vector>
#include "NewPossibilityNoticeState.h"

namespace Orvane
{

class RuleResearch;

/// The topics that finished research made available. Each topic is announced once: those it
/// lists are recorded in the campaign as shown.
class NewPossibleResearchState : public NewPossibilityNoticeState
{
public:
	NewPossibleResearchState(Base *base, const std::vector<const RuleResearch *> &topics);
	~NewPossibleResearchState() override;

protected:
	State *makeAllocation() override;
};

}
