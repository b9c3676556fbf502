/*
 * Fills the shared notice with the translated names of the projects it is given, one row each, and
 * supplies the manufacture screen for its allocation button.
 */
#include "NewPossibleManufactureState.h"
#include "BaseWorkOpeners.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Rules/RuleManufacture.h"
#include "Widgets/Text.h"
#include "Widgets/TextList.h"

namespace Orvane
{

NewPossibleManufactureState::NewPossibleManufactureState(Base *base,
	const std::vector<const RuleManufacture *> &projects)
	: NewPossibilityNoticeState(base, 6, "BACK17.SCR", "STR_ALLOCATE_MANUFACTURE")
{
	const Language &language = *game->getLanguage();
	_txtTitle->setText(language.lookup("STR_WE_CAN_NOW_PRODUCE"));
	// Null entries are skipped; an empty list still gives a notice with its title.
	for (const RuleManufacture *project : projects)
		if (project != nullptr)
			_lstPossibilities->addRow(1, language.lookup(project->getName()).text());
}

NewPossibleManufactureState::~NewPossibleManufactureState() = default;

State *NewPossibleManufactureState::makeAllocation()
{
	// An opener that is not set yields null, which onAllocate answers with a log line.
	return BaseWorkOpeners::openManufacture ? BaseWorkOpeners::openManufacture(_base) : nullptr;
}

}
