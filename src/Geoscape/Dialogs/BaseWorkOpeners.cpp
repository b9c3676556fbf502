/*
 * Defines the shared openers, empty until setBaseWorkNoticeMakers assigns them.
 */
#include "BaseWorkOpeners.h"

namespace Orvane
{

std::function<State *(Base *)> BaseWorkOpeners::openResearch;
std::function<State *(Base *)> BaseWorkOpeners::openManufacture;
std::function<void(const std::string &)> BaseWorkOpeners::openArticle;

}
