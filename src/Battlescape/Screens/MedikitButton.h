#pragma once
#include "Engine/InteractiveSurface.h"

namespace Orvane
{

/// An invisible click area over one of the medi-kit's use pictures.
class MedikitButton : public InteractiveSurface
{
public:
	explicit MedikitButton(int y) : InteractiveSurface(30, 20, 190, y) {}
};

}
