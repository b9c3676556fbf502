#pragma once
#include "Widgets/Text.h"

namespace Orvane
{

/// The charges left of one of the medi-kit's uses, beside its picture.
class MedikitTxt : public Text
{
public:
	explicit MedikitTxt(int y);
};

}
