#pragma once

namespace Orvane
{

/// Gives the world map the screens that send crafts: the interception list, the choice
/// among the objects under a click, and the craft notices that lead to new orders.
void setCraftOrderOpeners();

}
