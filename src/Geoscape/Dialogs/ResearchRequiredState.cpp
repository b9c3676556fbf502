/*
 * Tells the player which ammunition still has to be researched for a weapon. The constructor does
 * all the work, and both keys and the button lead to the inherited onClose.
 */
#include "ResearchRequiredState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Rules/RuleItem.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"

namespace Orvane
{

ResearchRequiredState::ResearchRequiredState(const RuleItem *weapon) : GeoscapeNoticeState(nullptr, 0)
{
	addWindow(288, 180, 16, 10, POPUP_NONE, 239, "BACK05.SCR");
	_btnOk = addButton(160, 18, 80, 150, 133, "STR_OK");
	_txtMessage = addText(288, 80, 16, 50, 239);
	centerAllSurfaces();

	_btnOk->setClickHandler(InputHandler(&ResearchRequiredState::onClose), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&ResearchRequiredState::onClose), Options::keyCancel);
	_btnOk->setKeyPressHandler(InputHandler(&ResearchRequiredState::onClose), Options::keyOk);

	const Language &language = *game->getLanguage();
	// Both stay empty for a null weapon, and the message is then shown with blank arguments.
	std::wstring ammo, name;
	if (weapon != nullptr)
	{
		name = language.lookup(weapon->getType()).text();
		// A weapon that takes no ammunition names none, rather than one past its list.
		if (!weapon->getCompatibleAmmo().empty())
			ammo = language.lookup(weapon->getCompatibleAmmo().front()).text();
	}
	_txtMessage->setBig();
	_txtMessage->setAlign(1);
	_txtMessage->setVerticalAlign(1);
	// The order of the arguments matters: the ammunition to research comes first, the weapon
	// second. Of several compatible kinds, the first in the weapon's list is named.
	_txtMessage->setText(
		language.lookup("STR_YOU_NEED_TO_RESEARCH_ITEM_TO_PRODUCE_ITEM").withArg(ammo).withArg(name).text());
}

ResearchRequiredState::~ResearchRequiredState() = default;

}
