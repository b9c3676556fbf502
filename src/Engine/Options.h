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
}

}
