#pragma once

namespace Orvane
{

/// Gives the world map the screens of the research, production and delivery news and the
/// sale screen of overfull stores, and those notices the research, manufacture and
/// encyclopaedia screens they lead to.
void setBaseWorkNoticeMakers();

}
