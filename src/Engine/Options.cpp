#include "Options.h"

namespace Orvane
{
namespace Options
{

std::string dataFolder;
std::vector<std::string> searchFolders;
std::vector<std::string> rulesets = {"Keru1Ruleset"};
std::vector<std::string> purchaseExclusions;
bool reloadRequested = false;
bool audioMuted = false;

}
}
