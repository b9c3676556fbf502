#pragma once
#include <string>

namespace Orvane
{

/// One line of a mission's tally. A recovery line counts what goes into the base stores, and
/// its key is the item it adds there.
struct StatLine
{
	std::string item;
	int quantity = 0;
	int score = 0;
	bool recovery = false;
};

}
