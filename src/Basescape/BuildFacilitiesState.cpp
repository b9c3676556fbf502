/*
 * Offers the facilities that may be built now and opens the placement screen for the one clicked.
 * The constructor fills the list widget and _facilities side by side, so a row number is also the
 * index of its rule, and clickedRule() depends on that match to turn a click into a rule.
 */
#include "BuildFacilitiesState.h"
#include "BasescapeState.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "PlaceFacilityState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 MAIN_COLOR = 213, TITLE_COLOR = 208;
const int BACKGROUND_BLOCK = 6;

}

BuildFacilitiesState::BuildFacilitiesState(Base *base, BasescapeState *baseScreen)
	: State(false), _base(base), _baseScreen(baseScreen)
{
	_window = new Window(this, 128, 160, 192, 40, POPUP_VERTICAL);
	_btnOk = new TextButton(112, 16, 200, 176);
	_lstFacilities = new TextList(100, 104, 200, 64);
	_txtTitle = new Text(118, 17, 197, 48);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_lstFacilities);
	add(_txtTitle);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(MAIN_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK05.SCR"));

	_btnOk->setColor(MAIN_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&BuildFacilitiesState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&BuildFacilitiesState::onOk), Options::keyCancel);

	_lstFacilities->setColor(MAIN_COLOR);
	_lstFacilities->setArrowColor(MAIN_COLOR);
	_lstFacilities->setColumns(1, 100);
	_lstFacilities->setSelectable(true);
	_lstFacilities->setBackground(_window);
	_lstFacilities->setLeftMargin(2);
	_lstFacilities->setWordWrap(true);
	_lstFacilities->setClickHandler(InputHandler(&BuildFacilitiesState::onListClick), SDL_BUTTON_LEFT);

	_txtTitle->setColor(TITLE_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_INSTALLATION"));

	// The own version, also while a derived screen is being built.
	BuildFacilitiesState::populateBuildList();
}

BuildFacilitiesState::~BuildFacilitiesState() = default;

void BuildFacilitiesState::init()
{
	// Refreshes the hub as well, so its grid and funds are read again whenever this screen is
	// initialised; a null base screen is allowed and skipped.
	if (_baseScreen != nullptr)
		_baseScreen->init();
	State::init();
}

// Appends without clearing, so a second call on the same screen would list everything twice.
void BuildFacilitiesState::populateBuildList()
{
	const Ruleset *rules = game->getRuleset();
	const Campaign *campaign = game->getCampaign();
	const Language *language = game->getLanguage();
	for (const std::string &type : rules->getBaseFacilitiesList())
	{
		const RuleBaseFacility *rule = rules->getBaseFacility(type);
		if (rule == nullptr || rule->isLift())
			continue;
		// Without a campaign nothing counts as discovered, so only rules with no requirements are
		// listed.
		if (!rule->getRequirements().empty() && (campaign == nullptr || !campaign->hasDiscoveredAll(rule->getRequirements())))
			continue;
		// These two additions must stay paired: a rule stored without its row, or the reverse,
		// would shift every later click to the wrong facility.
		_facilities.push_back(rule);
		_lstFacilities->addRow(1, language->lookup(rule->getType()).text());
	}
}

const RuleBaseFacility *BuildFacilitiesState::clickedRule() const
{
	const unsigned row = _lstFacilities->getSelectedRow();
	// The bound check turns a selection outside the list, or any selection in an empty one, into
	// null, which onListClick() ignores. With five rules, row 4 is the last valid one.
	return row < _facilities.size() ? _facilities[row] : nullptr;
}

void BuildFacilitiesState::onListClick(InputEvent *)
{
	if (const RuleBaseFacility *rule = clickedRule())
		game->pushState(new PlaceFacilityState(_base, rule));
}

void BuildFacilitiesState::onOk(InputEvent *)
{
	game->popState();
}

}
