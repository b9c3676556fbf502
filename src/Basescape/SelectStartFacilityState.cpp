#include "SelectStartFacilityState.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "PlaceLiftState.h"
#include "PlaceStartFacilityState.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"

namespace Orvane
{

SelectStartFacilityState::SelectStartFacilityState(Base *base, BasescapeState *baseScreen, Globe *globe)
	: BuildFacilitiesState(base, baseScreen), _globe(globe)
{
	// In place of the build list: the starting base's facilities, those of kinds the rules
	// hold, as the first base of a campaign without this set-up would get them.
	_facilities.clear();
	for (const RuleBaseFacility *rule : game->getRuleset()->getStartingFacilities())
		if (rule != nullptr)
			_facilities.push_back(rule);
	populateStartList();

	_btnOk->setText(game->getLanguage()->lookup("STR_RESET"));
	_btnOk->setClickHandler(InputHandler(&SelectStartFacilityState::onReset), SDL_BUTTON_LEFT);
	// The set-up cannot be left by key.
	_btnOk->setKeyPressHandler(InputHandler(), Options::keyCancel);
}

SelectStartFacilityState::~SelectStartFacilityState() = default;

void SelectStartFacilityState::populateStartList()
{
	_lstFacilities->clearList();
	const Language *language = game->getLanguage();
	for (const RuleBaseFacility *rule : _facilities)
		_lstFacilities->addRow(1, language->lookup(rule->getType()).text());
}

void SelectStartFacilityState::onListClick(InputEvent *)
{
	if (const RuleBaseFacility *rule = clickedRule())
		game->pushState(new PlaceStartFacilityState(_base, this, rule));
}

void SelectStartFacilityState::onFacilityPlaced()
{
	const unsigned row = _lstFacilities->getSelectedRow();
	if (row < _facilities.size())
		_facilities.erase(_facilities.begin() + row);
	if (_facilities.empty())
	{
		// The list and the base screen under it: the set-up ends on the world map.
		game->popState();
		game->popState();
		return;
	}
	populateStartList();
}

void SelectStartFacilityState::onReset(InputEvent *)
{
	for (BaseFacility *facility : *_base->getFacilities())
		delete facility;
	_base->getFacilities()->clear();
	game->popState();
	game->popState();
	game->pushState(new PlaceLiftState(_base, _globe, true));
}

}
