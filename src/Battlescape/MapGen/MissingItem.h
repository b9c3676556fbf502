#pragma once
#include <string>

namespace Orvane
{

/// Equipment a craft lacks after a mission because the base stores hold too little of it.
struct MissingItem
{
	std::string item;
	int quantity = 0;
	/// The craft's name in the language of the moment it was recorded.
	std::wstring craft;
};

}
