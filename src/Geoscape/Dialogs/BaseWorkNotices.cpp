/*
 * Connects news about research, production, deliveries and full stores to the screens that show
 * it. One call to setBaseWorkNoticeMakers fills a maker for each notice type and the three openers
 * in BaseWorkOpeners. Nothing is shown at that point: the functions run later, when a notice comes
 * up or a screen asks for its follow-up.
 */
#include "BaseWorkNotices.h"
#include "Almanor/Almanor.h"
#include "BaseWorkOpeners.h"
#include "Basescape/Trade/ManufactureState.h"
#include "Basescape/Trade/ResearchState.h"
#include "Basescape/Trade/SellState.h"
#include "Engine/Game.h"
#include "Engine/Logger.h"
#include "Geoscape/Notices.h"
#include "ItemsArrivingState.h"
#include "NewPossibleManufactureState.h"
#include "NewPossibleResearchState.h"
#include "ProductionCompleteState.h"
#include "ResearchCompleteState.h"
#include "ResearchRequiredState.h"

namespace Orvane
{

void setBaseWorkNoticeMakers()
{
	// Each notice type has its own maker slot, and assigning replaces what was there. A maker
	// copies what it needs out of the notice into a newly allocated state, which it hands to its
	// caller and does not keep.
	noticeMaker<ResearchCompleteNotice>() = [](GeoscapeState &, const ResearchCompleteNotice &n) -> State * {
		return new ResearchCompleteState(n.topic, n.bonus);
	};
	noticeMaker<ResearchRequiredNotice>() = [](GeoscapeState &, const ResearchRequiredNotice &n) -> State * {
		return new ResearchRequiredState(n.weapon);
	};
	noticeMaker<NewPossibleResearchNotice>() = [](GeoscapeState &, const NewPossibleResearchNotice &n) -> State * {
		return new NewPossibleResearchState(n.base, n.topics);
	};
	noticeMaker<NewPossibleManufactureNotice>() = [](GeoscapeState &,
													  const NewPossibleManufactureNotice &n) -> State * {
		return new NewPossibleManufactureState(n.base, n.projects);
	};
	// This screen and the arrivals one also receive the world map, which the research and
	// manufacture makers leave unused.
	noticeMaker<ProductionCompleteNotice>() = [](GeoscapeState &map, const ProductionCompleteNotice &n) -> State * {
		return new ProductionCompleteState(n.base, n.name, &map, n.kind);
	};
	noticeMaker<ItemsArrivingNotice>() = [](GeoscapeState &map, const ItemsArrivingNotice &) -> State * {
		return new ItemsArrivingState(&map);
	};
	// The hourly stores check: opened as from the base screens, the stores over capacity.
	noticeMaker<SellNotice>() = [](GeoscapeState &, const SellNotice &n) -> State * {
		return new SellState(n.base, SellState::ORIGIN_BASE);
	};

	BaseWorkOpeners::openResearch = [](Base *base) -> State * { return new ResearchState(base); };
	BaseWorkOpeners::openManufacture = [](Base *base) -> State * { return new ManufactureState(base); };
	BaseWorkOpeners::openArticle = [](const std::string &id) {
		// Read at the time of the call, so the lookup uses the campaign then being played and not
		// the one at start-up.
		Game *game = State::game;
		// The lookup works on a copy, which leaves id unchanged for the log and for openArticle.
		std::string found = id;
		// An index of -1 means that no article was found; the request is then logged and dropped,
		// and no screen opens.
		if (Almanor::findArticleIndex(game->getCampaign(), game->getRuleset(), found) == -1)
		{
			Log(LOG_WARNING) << "No encyclopaedia article is available for " << id << " nor for " << id << "_UC";
			return;
		}
		Almanor::openArticle(game, id);
	};
}

}
