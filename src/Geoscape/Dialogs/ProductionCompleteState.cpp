/*
 * Reports the end of a production run, its stop, or a finished facility, and offers the screen
 * that follows from it. The kind given to the constructor steers three things that have to agree:
 * the message, the label of the second button and the screen onFollowUp opens. That screen comes
 * from an opener hook that may be unset, in which case the notice closes and a line is logged.
 */
#include "ProductionCompleteState.h"
#include "BaseScreenOpeners.h"
#include "BaseWorkOpeners.h"
#include "Campaign/Base.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Geoscape/GeoscapeState.h"
#include "Geoscape/Notices.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

namespace
{

/// The message of the kind; none for a kind without one.
const char *messageOf(int kind)
{
	// A new kind needs a case here, or its notice appears without text.
	switch (kind)
	{
	case ProductionCompleteNotice::FINISHED: return "STR_PRODUCTION_OF_ITEM_AT_BASE_IS_COMPLETE";
	case ProductionCompleteNotice::NOT_ENOUGH_MONEY: return "STR_NOT_ENOUGH_MONEY_TO_PRODUCE_ITEM_AT_BASE";
	case ProductionCompleteNotice::NOT_ENOUGH_MATERIALS: return "STR_NOT_ENOUGH_SPECIAL_MATERIALS_TO_PRODUCE_ITEM_AT_BASE";
	case ProductionCompleteNotice::FACILITY_BUILT: return "STR_CONSTRUCTION_OF_FACILITY_AT_BASE_IS_COMPLETE";
	default: return nullptr;
	}
}

}

ProductionCompleteState::ProductionCompleteState(Base *base, const std::wstring &name, GeoscapeState *map, int kind)
	: GeoscapeNoticeState(map, 6), _base(base), _kind(kind)
{
	const bool built = _kind == ProductionCompleteNotice::FACILITY_BUILT;
	addWindow(256, 160, 32, 20, POPUP_BOTH, 239, "BACK17.SCR");
	_btnOk = addButton(118, 18, 40, 154, 133, "STR_OK");
	// Each kind other than a built facility gets the manufacture label, matching the else branch
	// of onFollowUp.
	_btnFollowUp = addButton(118, 18, 162, 154, 133, built ? "STR_GO_TO_BASE" : "STR_ALLOCATE_MANUFACTURE");
	_txtMessage = addText(246, 110, 37, 35, 239);
	centerAllSurfaces();

	// Enter is left unbound: the news is read before anything is opened.
	_btnOk->setClickHandler(InputHandler(&ProductionCompleteState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ProductionCompleteState::onClose), Options::keyCancel);
	_btnFollowUp->setClickHandler(InputHandler(&ProductionCompleteState::onFollowUp), SDL_BUTTON_LEFT);

	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	_txtMessage->setWordWrap(true);
	if (const char *key = messageOf(_kind))
	{
		const Language &language = *game->getLanguage();
		// The arguments fill the message in order: first the item or facility, then the base.
		_txtMessage->setText(language.lookup(key).withArg(name).withArg(_base->getName(&language)).text());
	}
}

ProductionCompleteState::~ProductionCompleteState() = default;

void ProductionCompleteState::onFollowUp(InputEvent *)
{
	// The map is optional; without one the time speed stays as it is.
	if (_map != nullptr)
		_map->resetTimeSpeed();
	game->popState();
	// Stays null when the hook for this kind is unset, which leads to the log line below.
	State *screen = nullptr;
	if (_kind == ProductionCompleteNotice::FACILITY_BUILT)
	{
		if (BaseScreenOpeners::openBaseScreen)
			screen = BaseScreenOpeners::openBaseScreen(_base, _map != nullptr ? _map->getGlobe() : nullptr);
	}
	else if (BaseWorkOpeners::openManufacture)
	{
		screen = BaseWorkOpeners::openManufacture(_base);
	}
	if (screen != nullptr)
		game->pushState(screen);
	else
		Log(LOG_INFO) << "The screen after the production news cannot be opened from here yet: the notice only closes";
}

}
