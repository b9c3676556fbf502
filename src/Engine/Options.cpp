#include "Options.h"

namespace Orvane
{
namespace Options
{

std::string dataFolder;
std::vector<std::string> searchFolders;

}
}
