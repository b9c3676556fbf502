/*
 * Registers the functions that build the monthly report and the defeat screen from their notices,
 * and the psionic training screen from a base. Each call of such a function makes a new state.
 */
#include "MonthEndNotices.h"
#include "AllocatePsiTrainingState.h"
#include "Basescape/SoldiersState.h"
#include "DefeatState.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Notices.h"
#include "MonthlyReportState.h"

namespace Orvane
{

void setMonthEndNoticeMakers()
{
	noticeMaker<MonthlyReportNotice>() = [](GeoscapeState &map, const MonthlyReportNotice &n) -> State * {
		return new MonthlyReportState(n.psi, map.getGlobe(), n.settlement);
	};
	noticeMaker<DefeatNotice>() = [](GeoscapeState &, const DefeatNotice &) -> State * { return new DefeatState(); };
	SoldiersState::openers.psiTraining = [](Base *base) -> State * { return new AllocatePsiTrainingState(base); };
}

}
