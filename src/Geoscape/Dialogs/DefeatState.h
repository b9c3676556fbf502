#pragma once
#include "SlideShowState.h"

namespace Orvane
{

/// The slide show of a lost campaign.
class DefeatState : public SlideShowState
{
public:
	DefeatState() : SlideShowState(defeat()) {}
};

}
