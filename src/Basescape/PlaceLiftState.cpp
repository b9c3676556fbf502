#include "PlaceLiftState.h"
#include <cstdint>
#include <string>
#include <vector>
#include "BaseView.h"
#include "BasescapeState.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Engine/Exception.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/Ruleset.h"
#include "SelectStartFacilityState.h"
#include "Widgets/Text.h"

namespace Orvane
{

namespace
{

const char *const LIFT = "STR_ACCESS_LIFT";
const Uint8 PROMPT_COLOR = 218;
/// The world map's refusals: colour, picture and its background-palette block.
const Uint8 ERROR_COLOR = 138;
const char *const ERROR_BACKGROUND = "BACK01.SCR";
const int ERROR_BLOCK = 6;

std::string noLiftMessage()
{
	return std::string("The rule sets have no facility ") + LIFT + ": a new base cannot get its access lift";
}

const RuleBaseFacility *liftRule()
{
	const RuleBaseFacility *rule = State::game->getRuleset()->getBaseFacility(LIFT);
	if (rule == nullptr)
		throw Exception(noLiftMessage());
	return rule;
}

/// Whether the rules give a first base laid out by hand anything to place after the lift.
bool hasStartingFacilities()
{
	for (const RuleBaseFacility *rule : State::game->getRuleset()->getStartingFacilities())
		if (rule != nullptr)
			return true;
	return false;
}

}

PlaceLiftState::PlaceLiftState(Base *base, Globe *globe, bool firstBase)
	: State(true), _base(base), _globe(globe), _first(firstBase), _lift(liftRule())
{
	_view = new BaseView();
	_txtTitle = new Text(320, 9, 0, 0);

	setPalette("PAL_BASESCAPE");

	add(_view);
	add(_txtTitle);
	centerAllSurfaces();

	_view->setSpriteSet(game->getResourcePack()->getSpriteSet("BASEBITS.PCK"));
	_view->setBase(_base);
	_view->setSelectorSize(_lift->getSize());
	_view->setClickHandler(InputHandler(&PlaceLiftState::onGridClick), SDL_BUTTON_LEFT);

	_txtTitle->setColor(PROMPT_COLOR);
	_txtTitle->setText(game->getLanguage()->lookup("STR_SELECT_POSITION_FOR_ACCESS_LIFT"));
}

PlaceLiftState::~PlaceLiftState() = default;

State *PlaceLiftState::open(Base *base, Globe *globe, bool firstBase)
{
	if (game->getRuleset()->getBaseFacility(LIFT) != nullptr)
		return new PlaceLiftState(base, globe, firstBase);
	// A rule set without the lift: the player learns why the base stays empty, the game goes on.
	Log(LOG_ERROR) << noLiftMessage();
	const std::vector<State *> &states = game->getStates();
	const SDL_Color *palette = states.empty() ? nullptr : states.back()->getPalette();
	const std::wstring shown = game->getLanguage()->lookup("STR_NO_ACCESS_LIFT_RULE").withArg(Language::utf8ToWide(LIFT)).text();
	return new ErrorMessageState(shown, palette, ERROR_COLOR, ERROR_BACKGROUND, ERROR_BLOCK);
}

bool PlaceLiftState::fits() const
{
	const int s = _lift->getSize();
	const int x0 = _view->getGridX(), y0 = _view->getGridY();
	if (s < 1 || x0 < 0 || y0 < 0 || int64_t(x0) + s > BaseView::GRID || int64_t(y0) + s > BaseView::GRID)
		return false;
	for (int x = x0; x < x0 + s; ++x)
		for (int y = y0; y < y0 + s; ++y)
			if (_view->getFacilityAt(x, y) != nullptr)
				return false;
	return true;
}

void PlaceLiftState::onGridClick(InputEvent *)
{
	// No neighbour is needed, but a lift must not reach past the grid or over another facility.
	if (!fits())
		return;
	auto *lift = new BaseFacility(_lift, _base);
	lift->setX(_view->getGridX());
	lift->setY(_view->getGridY());
	lift->setBuildTime(0);
	_base->getFacilities()->push_back(lift);
	game->popState();

	Campaign *campaign = game->getCampaign();
	const size_t bases = campaign != nullptr ? campaign->getBases()->size() : 0;
	if (campaign != nullptr)
		campaign->setSelectedBase(bases > 0 ? bases - 1 : 0);
	// With nothing else to place, a list of starting facilities could only be reset, never
	// left: the set-up ends on the world map as after its last placement.
	if (_first && !hasStartingFacilities())
		return;
	auto *baseScreen = new BasescapeState(_base, _globe);
	game->pushState(baseScreen);
	if (_first)
		game->pushState(new SelectStartFacilityState(_base, baseScreen, _globe));
}

}
