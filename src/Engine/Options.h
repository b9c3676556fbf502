#pragma once
#include <string>
#include <vector>

namespace Orvane
{

namespace Options
{
	/// The data folder: empty until "-data" gives it or a data-file lookup adopts one.
	extern std::string dataFolder;
	/// The data-folder candidates, in search order; each ends with a separator.
	extern std::vector<std::string> searchFolders;
	/// The rule sets to load, in order.
	extern std::vector<std::string> rulesets;
	/// Items hidden from the purchase list.
	extern std::vector<std::string> purchaseExclusions;
	/// Set when the rule sets or data changed and loading must run again; never saved.
	extern bool reloadRequested;
	/// Set while no audio device is open; never saved.
	extern bool audioMuted;
}

}
