#pragma once

namespace Orvane
{

/// Gives the world map the screens of the monthly report and of the defeat with no base left,
/// and the base screens their psionic training.
void setMonthEndNoticeMakers();

}
