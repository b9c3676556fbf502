/*
 * Asks for confirmation and then removes either one facility or, for a lift, the whole base. onOk
 * does all the work and chooses the branch by the facility's rules; onCancel only closes. In both
 * branches the object leaves its owner's list and the grid lets go of it before it is deleted.
 */
#include "DismantleFacilityState.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include "BaseView.h"
#include "Campaign/Base.h"
#include "Campaign/BaseFacility.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleBaseFacility.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 WINDOW_COLOR = 241, BUTTON_COLOR = 246, TEXT_COLOR = 218;
const int BACKGROUND_BLOCK = 6;

}

// The facility must not be null, since its type is read here for the text. The campaign and the
// grid may be missing, and onOk tests for both.
DismantleFacilityState::DismantleFacilityState(Base *base, BaseView *grid, BaseFacility *facility)
	: State(false), _base(base), _view(grid), _fac(facility)
{
	_window = new Window(this, 152, 80, 20, 60);
	_btnOk = new TextButton(44, 16, 36, 115);
	_btnCancel = new TextButton(44, 16, 112, 115);
	_txtTitle = new Text(142, 9, 25, 75);
	_txtFacility = new Text(142, 9, 25, 85);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_btnCancel);
	add(_txtTitle);
	add(_txtFacility);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(WINDOW_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK13.SCR"));

	_btnOk->setColor(BUTTON_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&DismantleFacilityState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&DismantleFacilityState::onOk), Options::keyOk);

	_btnCancel->setColor(BUTTON_COLOR);
	_btnCancel->setText(language->lookup("STR_CANCEL_UC"));
	_btnCancel->setClickHandler(InputHandler(&DismantleFacilityState::onCancel), SDL_BUTTON_LEFT);
	_btnCancel->setKeyPressHandler(InputHandler(&DismantleFacilityState::onCancel), Options::keyCancel);

	for (Text *text : {_txtTitle, _txtFacility})
	{
		text->setColor(TEXT_COLOR);
		text->setAlign(1);
	}
	_txtTitle->setText(language->lookup("STR_DISMANTLE"));
	_txtFacility->setText(language->lookup(_fac->getRules()->getType()));
}

DismantleFacilityState::~DismantleFacilityState() = default;

// A refund depends on the build time left exceeding the full time in the rules: with a rule of 12,
// a facility at 15 is still queued and repaid, while one at 12 or less is not. The queue is
// recomputed after the deletion, when the base's list no longer holds the facility. For a lift,
// nothing here checks that the base is otherwise empty, so whoever opens this dialog must have
// done so.
void DismantleFacilityState::onOk(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	const RuleBaseFacility *rule = _fac->getRules();
	if (!rule->isLift())
	{
		// Only what still waits for a neighbour has cost nothing yet but its price.
		if (campaign != nullptr && _fac->getBuildTime() > rule->getBuildTime())
			campaign->changeFunds(rule->getBuildCost());
		std::vector<BaseFacility *> &facilities = *_base->getFacilities();
		facilities.erase(std::remove(facilities.begin(), facilities.end(), _fac), facilities.end());
		if (_view != nullptr)
			_view->forgetFacility();
		delete _fac;
		if (_view != nullptr && Options::allowBuildingQueue)
			_view->recomputeQueue();
	}
	else if (campaign != nullptr)
	{
		std::vector<Base *> &bases = *campaign->getBases();
		const auto found = std::find(bases.begin(), bases.end(), _base);
		// A base that is not in the campaign's list is not deleted; the dialog then just closes.
		if (found != bases.end())
		{
			bases.erase(found);
			// The grid must not reach the deleted base before the base screen shows another.
			if (_view != nullptr)
				_view->setBase(nullptr);
			delete _base;
		}
	}
	// The facility may be gone by now, so the pointer is cleared; nothing after this may use it or
	// _base.
	_fac = nullptr;
	game->popState();
}

void DismantleFacilityState::onCancel(InputEvent *)
{
	game->popState();
}

}
