#pragma once
#include <string>
#include "Widgets/Text.h"

namespace Orvane
{

/// The name over one of the medi-kit's uses.
class MedikitTitle : public Text
{
public:
	MedikitTitle(int y, const std::wstring &title);
};

}
