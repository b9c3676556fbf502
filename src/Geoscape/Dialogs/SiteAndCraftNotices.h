#pragma once

namespace Orvane
{

/// Gives the world map the screens of the site, UFO and craft notices.
void setSiteAndCraftNoticeMakers();

}
