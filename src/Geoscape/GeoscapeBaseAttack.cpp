#include "Campaign/AlienMission.h"
#include "Campaign/Base.h"
#include "Campaign/Ufo.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "GeoscapeUpdates.h"

namespace Orvane
{

namespace
{

const char *const BASE_DEFENCE = "STR_BASE_DEFENSE";

/// Soldiers at hand (crews of crafts at home among them) or vehicles the defences set up.
bool hasDefenders(const Base &base)
{
	return base.getAvailableSoldiers(true) > 0 || !base.getVehicles().empty();
}

}

std::function<void(const std::string &, Base &, const std::string &)> GeoscapeUpdates::startBaseDefence;

void GeoscapeUpdates::resolveBaseAttack(Base &base, Ufo &ufo)
{
	// Gone at the next five-second update, whatever becomes of the base.
	ufo.setStatus(Ufo::DESTROYED);
	if (!hasDefenders(base))
	{
		// The notice removes the retaliation and its UFOs, this one among them.
		queue(BaseDestroyedNotice{&base});
		return;
	}
	const std::string race = ufo.getMission() != nullptr ? ufo.getMission()->getRace() : std::string();
	if (!startBaseDefence)
	{
		Log(LOG_WARNING) << "The base " << Language::wideToUtf8(base.getName(&_language))
						 << " is attacked, but there is no battle to defend it in: the base stands";
		return;
	}
	base.setInBattlescape(true);
	_clockPaused = true;
	startBaseDefence(BASE_DEFENCE, base, race);
}

}
