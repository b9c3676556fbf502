#pragma once
#include <string>

namespace Orvane
{

/// The names and looks from which new soldiers are drawn: one ".nam" file.
class SoldierNamePool
{
public:
	SoldierNamePool();
	/// Reads "SoldierName/" + stem + ".nam".
	void load(const std::string &stem);
};

}
