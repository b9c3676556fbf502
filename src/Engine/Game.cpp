#include "Game.h"
#include <cmath>

namespace Orvane
{

Game::CampaignHooks Game::campaignHooks;

int Game::volumeCurve(int volume)
{
	// (e^(ln 11 * v / 128) - 1) / 10 * 128, written as a power so that 128 maps exactly to 128.
	return static_cast<int>((std::pow(11.0, volume / 128.0) - 1.0) / 10.0 * 128.0);
}

}
