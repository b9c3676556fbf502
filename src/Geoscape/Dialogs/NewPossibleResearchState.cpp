/*
 * Lists the topics that are news to the player and supplies the research screen for the allocation
 * button. The campaign's list of topics already shown serves both as the filter and as the record,
 * so building the notice changes the campaign.
 */
#include "NewPossibleResearchState.h"
#include <algorithm>
#include "BaseWorkOpeners.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Rules/RuleResearch.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

NewPossibleResearchState::NewPossibleResearchState(Base *base, const std::vector<const RuleResearch *> &topics)
	: NewPossibilityNoticeState(base, 1, "BACK05.SCR", "STR_ALLOCATE_RESEARCH")
{
	const Language &language = *game->getLanguage();
	// Must stay a reference: a copy would lose the record and the topics would be announced again.
	std::vector<const RuleResearch *> &shown = game->getCampaign()->getPoppedResearch();
	const Ruleset &rules = *game->getRuleset();
	bool listed = false;
	for (const RuleResearch *topic : topics)
	{
		// Shown before, waiting on other research, or about a live alien: not news.
		if (topic == nullptr || std::find(shown.begin(), shown.end(), topic) != shown.end() ||
			!topic->getRequirements().empty() || rules.getUnit(topic->getName()) != nullptr)
			continue;
		// Recorded inside the loop, so a topic that occurs twice in the input gets one row.
		shown.push_back(topic);
		_lstPossibilities->addRow(1, language.lookup(topic->getName()).text());
		listed = true;
	}
	if (listed)
		_txtTitle->setText(language.lookup("STR_WE_CAN_NOW_RESEARCH"));
}

NewPossibleResearchState::~NewPossibleResearchState() = default;

State *NewPossibleResearchState::makeAllocation()
{
	return BaseWorkOpeners::openResearch ? BaseWorkOpeners::openResearch(_base) : nullptr;
}

}
