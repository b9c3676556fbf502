/*
 * Runs the hub screen of one base and routes its clicks and keys to other screens. The shown base
 * lives in _base: the constructor only stores it, and init() passes it through selectBase(), which
 * may replace it, before refilling the grid, name, area and funds. Picking another base on the
 * strip, by click or key, sets _base and calls init() again, so there is one refresh path. The
 * grid's handlers take the facility from the view's hover state, not from the event, and
 * screenFor() turns it into the destination of a right click.
 */
#include "BasescapeState.h"
#include <algorithm>
#include "BaseInfoState.h"
#include "BaseView.h"
#include "BuildFacilitiesState.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/Region.h"
#include "DismantleFacilityState.h"
#include "CraftInfoState.h"
#include "CraftsState.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "MiniBaseView.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Rules/RuleRegion.h"
#include "Trade/ManageAlienContainmentState.h"
#include "SoldiersState.h"
#include "Trade/PurchaseState.h"
#include "Trade/ManufactureState.h"
#include "Trade/ResearchState.h"
#include "Trade/SellState.h"
#include "Trade/TransferBaseState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextEdit.h"

namespace Orvane
{

// Starts with an empty newBase, which compares equal to nullptr until a maker is assigned; init()
// and onNewBase() both test for that.
BasescapeState::Openers BasescapeState::openers;

namespace
{

const Uint8 BUTTON_COLOR = 213, LINE_COLOR = 218, NAME_COLOR = 241, AREA_COLOR = 246;
const Uint8 REFUSAL_COLOR = 241;
const int REFUSAL_BLOCK = 6;

}

// The base may be null here, so nothing in the constructor reads it; selectBase() finds a real one
// on the first init().
BasescapeState::BasescapeState(Base *base, Globe *globe) : State(true), _base(base), _globe(globe)
{
	_view = new BaseView();
	_mini = new MiniBaseView(128, 16, 192, 41);
	_txtFacility = new Text(192, 9, 0, 0);
	_edtBase = new TextEdit(this, 127, 17, 193, 0);
	_txtLocation = new Text(126, 9, 194, 16);
	_txtFunds = new Text(126, 9, 194, 24);
	// The order decides both the place on screen and the label: entry i sits at y = 58 + 13 * i
	// and takes keys[i] below. The eleventh button starts at 188 and, being 12 high, ends at 200.
	TextButton **buttons[] = {&_btnNewBase, &_btnBaseInfo, &_btnSoldiers, &_btnCrafts, &_btnFacilities, &_btnResearch,
		&_btnManufacture, &_btnTransfer, &_btnPurchase, &_btnSell, &_btnGeoscape};
	int y = 58;
	for (TextButton **button : buttons)
	{
		*button = new TextButton(128, 12, 192, y);
		y += 13;
	}

	setPalette("PAL_BASESCAPE");

	add(_view);
	add(_mini);
	add(_txtFacility);
	add(_edtBase);
	add(_txtLocation);
	add(_txtFunds);
	for (TextButton **button : buttons)
		add(*button);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	ResourcePack *pack = game->getResourcePack();
	SpriteSet *bits = pack->getSpriteSet("BASEBITS.PCK");

	_view->setSpriteSet(bits);
	_view->setClickHandler(InputHandler(&BasescapeState::onGridLeftClick), SDL_BUTTON_LEFT);
	_view->setClickHandler(InputHandler(&BasescapeState::onGridRightClick), SDL_BUTTON_RIGHT);
	_view->setOverHandler(InputHandler(&BasescapeState::onGridOver));
	_view->setLeaveHandler(InputHandler(&BasescapeState::onGridLeave));

	_mini->setSpriteSet(bits);
	// Without a campaign the strip is given no list, and the strip's handlers return early in that
	// case.
	if (Campaign *campaign = game->getCampaign())
		_mini->setBases(campaign->getBases());
	_mini->setClickHandler(InputHandler(&BasescapeState::onStripClick), SDL_BUTTON_LEFT);
	// The handler is not tied to one of the base keys here, because onStripKey() compares the
	// pressed key with all eight itself.
	_mini->setKeyPressHandler(InputHandler(&BasescapeState::onStripKey), -1);

	_txtFacility->setColor(LINE_COLOR);

	_edtBase->setColor(NAME_COLOR);
	_edtBase->setBig();
	_edtBase->onChange(InputHandler(&BasescapeState::onNameChange));

	_txtLocation->setColor(AREA_COLOR);
	_txtFunds->setColor(LINE_COLOR);

	// Must match the buttons array entry for entry, for instance index 3 is _btnCrafts and
	// STR_EQUIP_CRAFT. The loop runs to the size of buttons, so a shorter list here would be read
	// past its end.
	const char *keys[] = {"STR_BUILD_NEW_BASE_UC", "STR_BASE_INFORMATION", "STR_SOLDIERS_UC", "STR_EQUIP_CRAFT",
		"STR_BUILD_FACILITIES", "STR_RESEARCH", "STR_MANUFACTURE", "STR_TRANSFER_UC", "STR_PURCHASE_RECRUIT",
		"STR_SELL_SACK_UC", "STR_GEOSCAPE_UC"};
	for (size_t i = 0; i < std::size(buttons); ++i)
	{
		(*buttons[i])->setColor(BUTTON_COLOR);
		(*buttons[i])->setText(language->lookup(keys[i]));
	}
	_btnNewBase->setClickHandler(InputHandler(&BasescapeState::onNewBase), SDL_BUTTON_LEFT);
	_btnBaseInfo->setClickHandler(InputHandler(&BasescapeState::onBaseInfo), SDL_BUTTON_LEFT);
	_btnSoldiers->setClickHandler(InputHandler(&BasescapeState::onSoldiers), SDL_BUTTON_LEFT);
	_btnFacilities->setClickHandler(InputHandler(&BasescapeState::onFacilities), SDL_BUTTON_LEFT);
	_btnCrafts->setClickHandler(InputHandler(&BasescapeState::onCrafts), SDL_BUTTON_LEFT);
	_btnResearch->setClickHandler(InputHandler(&BasescapeState::onResearch), SDL_BUTTON_LEFT);
	_btnTransfer->setClickHandler(InputHandler(&BasescapeState::onTransfer), SDL_BUTTON_LEFT);
	_btnPurchase->setClickHandler(InputHandler(&BasescapeState::onPurchase), SDL_BUTTON_LEFT);
	_btnSell->setClickHandler(InputHandler(&BasescapeState::onSell), SDL_BUTTON_LEFT);
	_btnManufacture->setClickHandler(InputHandler(&BasescapeState::onManufacture), SDL_BUTTON_LEFT);
	_btnGeoscape->setClickHandler(InputHandler(&BasescapeState::onWorldMap), SDL_BUTTON_LEFT);
	_btnGeoscape->setKeyPressHandler(InputHandler(&BasescapeState::onWorldMap), Options::keyCancel);
}

// Defined here, where Base is a complete type: the header only declares it, and destroying the
// unique_ptr _ownBase needs the full class.
BasescapeState::~BasescapeState() = default;

// The argument is only compared with the list entries and never dereferenced, so null or a base no
// longer in the list is acceptable. The third base of four gives index 2; an unknown one keeps
// index 0 and so shows the first.
void BasescapeState::selectBase(Base *base)
{
	Campaign *campaign = game->getCampaign();
	const std::vector<Base *> *bases = campaign != nullptr ? campaign->getBases() : nullptr;
	size_t index = 0;
	if (bases == nullptr || bases->empty())
	{
		// One empty base for as long as the screen lives, however often it is shown.
		if (_ownBase == nullptr)
			_ownBase = std::make_unique<Base>(game->getRuleset());
		_base = _ownBase.get();
	}
	else
	{
		auto found = std::find(bases->begin(), bases->end(), base);
		if (found != bases->end())
			index = static_cast<size_t>(found - bases->begin());
		_base = (*bases)[index];
	}
	// The strip and the campaign get the same index, so they agree on the selection; it is 0 as
	// well when the empty own base is shown.
	_mini->setSelectedBase(index);
	if (campaign != nullptr)
		campaign->setSelectedBase(index);
	_mini->setRedraw();
}

void BasescapeState::init()
{
	State::init();
	// Has to come first: until this call _base may be null or missing from the campaign's list,
	// and the lines below all read it.
	selectBase(_base);
	_view->setBase(_base);
	_mini->draw();
	_edtBase->setText(_base->getName());

	const Campaign *campaign = game->getCampaign();
	const Language *language = game->getLanguage();
	const Region *region = campaign != nullptr ? campaign->findRegionAt(_base->getLongitude(), _base->getLatitude()) : nullptr;
	// A base in no region has no area line; it must not keep the one of the base shown before.
	_txtLocation->setText(region != nullptr ? std::wstring(language->lookup(region->getRules()->getType())) : L"");

	// Without a campaign the line shows funds of 0 instead of being left blank.
	const int funds = campaign != nullptr ? campaign->getFunds() : 0;
	_txtFunds->setText(language->lookup("STR_FUNDS").withArg(Text::formatFunding(funds)));

	const size_t count = campaign != nullptr ? campaign->getBases()->size() : 0;
	// Tested on each init(), so the button follows the number of bases: with 7 it shows, with 8 it
	// is hidden. Without an opener it stays hidden whatever the count.
	_btnNewBase->setVisible(count < MAX_BASES && openers.newBase != nullptr);
}

// The first matching capacity wins, so the order of the tests is part of the behaviour: a facility
// with both storage and personnel leads to Sell, not to Soldiers. Craft capacity is tested before
// the others and returns in every case.
BasescapeState::FacilityScreen BasescapeState::screenFor(const BaseFacility *facility) const
{
	if (facility == nullptr)
		return FacilityScreen::BaseInfo;
	const RuleBaseFacility *rule = facility->getRules();
	if (rule->getCrafts() > 0)
	{
		if (facility->getCraft() == nullptr)
			return FacilityScreen::Crafts;
		const std::vector<Craft *> &crafts = *_base->getCrafts();
		// A craft missing from the base's list has no index to open the craft screen with, so the
		// answer is None. The CraftInfo case of onGridRightClick() relies on this check.
		const bool known = std::find(crafts.begin(), crafts.end(), facility->getCraft()) != crafts.end();
		return known ? FacilityScreen::CraftInfo : FacilityScreen::None;
	}
	if (rule->getStorage() > 0)
		return FacilityScreen::Sell;
	if (rule->getPersonnel() > 0)
		return FacilityScreen::Soldiers;
	// When the option is off or no psi lab is available, the test falls through to the ones below;
	// a facility with psi labs and none of the later features then ends at None.
	if (rule->getPsiLabs() > 0 && Options::anytimePsiTraining && _base->getAvailablePsiLabs() > 0)
		return FacilityScreen::PsiTraining;
	if (rule->getLaboratories() > 0)
		return FacilityScreen::Research;
	if (rule->getWorkshops() > 0)
		return FacilityScreen::Manufacture;
	if (rule->getAliens() > 0)
		return FacilityScreen::Containment;
	if (rule->isLift() || rule->getRadarRange() > 0)
		return FacilityScreen::WorldMap;
	return FacilityScreen::None;
}

void BasescapeState::refuse(const std::string &key)
{
	game->pushState(new ErrorMessageState(game->getLanguage()->lookup(key), _palette, REFUSAL_COLOR, "BACK13.SCR", REFUSAL_BLOCK));
}

void BasescapeState::onNewBase(InputEvent *)
{
	// The button is hidden without an opener, but the handler can also be called directly, and
	// calling an empty std::function throws.
	if (openers.newBase == nullptr)
		return;
	// The new base is not added to the campaign here; the opener takes over the raw pointer. This
	// screen is popped before the push, so the site choice replaces it rather than lying on top of
	// it.
	Base *base = new Base(game->getRuleset());
	game->popState();
	game->pushState(openers.newBase(base, _globe));
}

void BasescapeState::onBaseInfo(InputEvent *)
{
	game->pushState(new BaseInfoState(_base, this));
}

void BasescapeState::onSoldiers(InputEvent *)
{
	game->pushState(new SoldiersState(_base));
}

void BasescapeState::onFacilities(InputEvent *)
{
	game->pushState(new BuildFacilitiesState(_base, this));
}

void BasescapeState::onCrafts(InputEvent *)
{
	game->pushState(new CraftsState(_base));
}

void BasescapeState::onResearch(InputEvent *)
{
	game->pushState(new ResearchState(_base));
}

void BasescapeState::onTransfer(InputEvent *)
{
	game->pushState(new TransferBaseState(_base));
}

void BasescapeState::onPurchase(InputEvent *)
{
	game->pushState(new PurchaseState(_base));
}

void BasescapeState::onSell(InputEvent *)
{
	game->pushState(new SellState(_base, SellState::ORIGIN_BASE));
}

void BasescapeState::onManufacture(InputEvent *)
{
	game->pushState(new ManufactureState(_base));
}

void BasescapeState::onWorldMap(InputEvent *)
{
	// Opens nothing: popping this screen uncovers the one below it. The button, the cancel key and
	// a right click on a lift or radar all leave this way.
	game->popState();
}

void BasescapeState::onGridLeftClick(InputEvent *)
{
	BaseFacility *facility = _view->getHoveredFacility();
	if (facility == nullptr)
		return;
	// The refusals come in a fixed order: a facility that is both in use and needed to keep others
	// connected reports only that it is in use. The dismantle screen opens when neither applies.
	if (facility->inUse())
		refuse("STR_FACILITY_IN_USE");
	else if (!_base->getDisconnectedFacilities(facility).empty())
		refuse("STR_CANNOT_DISMANTLE_FACILITY");
	else
		game->pushState(new DismantleFacilityState(_base, _view, facility));
}

void BasescapeState::onGridRightClick(InputEvent *)
{
	switch (screenFor(_view->getHoveredFacility()))
	{
	case FacilityScreen::BaseInfo:
		game->pushState(new BaseInfoState(_base, this));
		break;
	case FacilityScreen::Crafts:
		game->pushState(new CraftsState(_base));
		break;
	case FacilityScreen::CraftInfo:
	{
		const std::vector<Craft *> &crafts = *_base->getCrafts();
		// The search cannot fail, since screenFor() returned CraftInfo only after finding this
		// craft in the same list. The offset is the craft's index: the second craft gives 1.
		const auto docked = std::find(crafts.begin(), crafts.end(), _view->getHoveredFacility()->getCraft());
		game->pushState(new CraftInfoState(_base, static_cast<size_t>(docked - crafts.begin())));
		break;
	}
	case FacilityScreen::Research:
		game->pushState(new ResearchState(_base));
		break;
	case FacilityScreen::Sell:
		game->pushState(new SellState(_base, SellState::ORIGIN_BASE));
		break;
	case FacilityScreen::Containment:
		game->pushState(new ManageAlienContainmentState(_base, SellState::ORIGIN_BASE));
		break;
	case FacilityScreen::Soldiers:
		game->pushState(new SoldiersState(_base));
		break;
	case FacilityScreen::PsiTraining:
		// The soldier list's maker for the training screen, once that screen exists.
		if (SoldiersState::openers.psiTraining)
			game->pushState(SoldiersState::openers.psiTraining(_base));
		break;
	case FacilityScreen::Manufacture:
		game->pushState(new ManufactureState(_base));
		break;
	case FacilityScreen::WorldMap:
		game->popState();
		break;
	default:
		// The other screens of the base answer once they exist.
		break;
	}
}

void BasescapeState::onGridOver(InputEvent *)
{
	const BaseFacility *facility = _view->getHoveredFacility();
	if (facility == nullptr)
	{
		_txtFacility->setText(L"");
		return;
	}
	const Language *language = game->getLanguage();
	std::wstring line = language->lookup(facility->getRules()->getType());
	// The craft's name is added only for a finished hangar with a craft in it; a hangar still
	// being built, or an empty one, shows just its type.
	if (facility->isFinished() && facility->getRules()->getCrafts() != 0 && facility->getCraft() != nullptr)
		line += L" " + language->lookup("STR_CRAFT_").withArg(facility->getCraft()->getName(language)).text();
	_txtFacility->setText(line);
}

void BasescapeState::onGridLeave(InputEvent *)
{
	_txtFacility->setText(L"");
}

void BasescapeState::onStripClick(InputEvent *)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign == nullptr)
		return;
	const size_t slot = _mini->getHoveredBase();
	// Ignores a slot without a base: with three bases, slots 0 to 2 select one and slot 5 does
	// nothing.
	if (slot < campaign->getBases()->size())
	{
		_base = (*campaign->getBases())[slot];
		init();
	}
}

void BasescapeState::onStripKey(InputEvent *action)
{
	const Campaign *campaign = game->getCampaign();
	if (campaign == nullptr || action->getDetails()->type != SDL_KEYDOWN)
		return;
	const SDLKey keys[] = {Options::keyBaseSelect1, Options::keyBaseSelect2, Options::keyBaseSelect3, Options::keyBaseSelect4,
		Options::keyBaseSelect5, Options::keyBaseSelect6, Options::keyBaseSelect7, Options::keyBaseSelect8};
	// Bounded twice: by the bases that exist, so the fourth key does nothing with three bases, and
	// by MAX_BASES, because keys has only eight entries.
	const size_t count = std::min(campaign->getBases()->size(), MAX_BASES);
	const SDLKey pressed = action->getDetails()->key.keysym.sym;
	for (size_t i = 0; i < count; ++i)
	{
		// If two bases are set to the same key, the lower slot wins, as the first match returns.
		if (pressed == keys[i])
		{
			_base = (*campaign->getBases())[i];
			init();
			return;
		}
	}
}

void BasescapeState::onNameChange(InputEvent *)
{
	// Written to the base at each change the edit box reports, so there is no separate confirm
	// step in this screen.
	_base->setName(_edtBase->getText());
}

}
