#pragma once
#include "SlideShowState.h"

namespace Orvane
{

/// The slide show of a won campaign.
class VictoryState : public SlideShowState
{
public:
	VictoryState() : SlideShowState(victory()) {}
};

}
