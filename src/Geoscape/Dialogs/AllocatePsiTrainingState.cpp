/*
 * Lists the soldiers of a base with their psionic values and moves them in and out of psi training
 * by clicks. The constructor fills the list and the _soldiers vector side by side, so a row number
 * is also the index of its soldier. A click goes through onSoldierClick to toggle, which changes
 * the soldier at once, along with the row and the free-place count. OK therefore has nothing to
 * apply and just closes the screen.
 */
#include "AllocatePsiTrainingState.h"
#include <string>
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/InputEvent.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "Rules/Ruleset.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 TEXT_COLOR = 218, REMAINING_COLOR = 208, TRAINING_COLOR = 213, REMOVED_COLOR = 246;
// Passed to getDisplayName as its length argument, for the first column of the list.
const size_t NAME_LENGTH = 20;

// Counts afresh from the soldiers' own flags, so the result holds whatever the screen has cached.
int inTraining(const Base &base)
{
	int count = 0;
	for (const Soldier *soldier : *base.getSoldiers())
		count += soldier->isInPsiTraining() ? 1 : 0;
	return count;
}

}

AllocatePsiTrainingState::AllocatePsiTrainingState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(160, 14, 80, 174);
	_txtTitle = new Text(300, 17, 10, 8);
	_txtRemaining = new Text(300, 10, 10, 24);
	_txtName = new Text(64, 10, 10, 40);
	_txtStrength = new Text(80, 20, 124, 32);
	_txtSkill = new Text(80, 20, 188, 32);
	_txtTraining = new Text(48, 20, 270, 32);
	_lstSoldiers = new TextList(290, 112, 8, 52);

	setPalette("PAL_BASESCAPE", 7);
	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtRemaining);
	add(_txtName);
	add(_txtStrength);
	add(_txtSkill);
	add(_txtTraining);
	add(_lstSoldiers);
	centerAllSurfaces();

	const Language &lang = *game->getLanguage();
	_window->setColor(TEXT_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));

	_btnOk->setColor(TEXT_COLOR);
	_btnOk->setText(lang.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&AllocatePsiTrainingState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&AllocatePsiTrainingState::onOk), Options::keyCancel);

	_txtTitle->setColor(TEXT_COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(lang.lookup("STR_PSIONIC_TRAINING"));

	_txtRemaining->setColor(TEXT_COLOR);
	_txtRemaining->setSecondaryColor(REMAINING_COLOR);

	// Pairs each heading with its language key so that the loop gives all four the same colour and
	// wrapping. The heading texts stand above the list columns and are placed separately from
	// them, so a change to one layout needs the other changed too.
	const std::pair<Text *, const char *> headers[] = {{_txtName, "STR_NAME"}, {_txtStrength, "STR_PSIONIC__STRENGTH"},
		{_txtSkill, "STR_PSIONIC_SKILL_IMPROVEMENT"}, {_txtTraining, "STR_IN_TRAINING"}};
	for (const auto &header : headers)
	{
		header.first->setColor(TEXT_COLOR);
		header.first->setWordWrap(true);
		header.first->setText(lang.lookup(header.second));
	}

	_lstSoldiers->setColor(TEXT_COLOR);
	_lstSoldiers->setArrowColor(TEXT_COLOR);
	// The four widths add up to 114 + 80 + 62 + 30 = 286, which fits the list's width of 290.
	_lstSoldiers->setColumns(4, 114, 80, 62, 30);
	_lstSoldiers->setAlign(2, 3);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setMargin(2);
	_lstSoldiers->setClickHandler(InputHandler(&AllocatePsiTrainingState::onSoldierClick), SDL_BUTTON_LEFT);

	const Campaign &campaign = *game->getCampaign();
	// Both conditions are needed: the option must be on and every psi requirement of the ruleset
	// discovered. Otherwise strength shows only for soldiers who already have some psi skill.
	const bool strengthKnown = Options::psiStrengthEval && campaign.hasDiscoveredAll(game->getRuleset()->getPsiRequirements());
	// With 10 lab places and 3 soldiers in training this starts at 7. From here on toggle keeps it
	// in step by one per change.
	_free = _base->getAvailablePsiLabs() - inTraining(*_base);
	for (Soldier *soldier : *_base->getSoldiers())
	{
		// Pushed in the same loop as the row is added: skipping or sorting one without the other
		// would make clicks act on the wrong soldier.
		_soldiers.push_back(soldier);
		const UnitStats &stats = soldier->getCurrentStats();
		std::wstring strength;
		if (stats.psiSkill > 0 || strengthKnown)
		{
			// A strength of 60 with an improvement of 2 reads "60/+2" after the leading spaces, or
			// just "60" when strength improvement is switched off.
			strength = L"   " + std::to_wstring(stats.psiStrength);
			if (Options::allowPsiStrengthImprovement)
				strength += L"/+" + std::to_wstring(soldier->getPsiStrImprovement());
		}
		else
			strength = lang.lookup("STR_UNKNOWN").text();
		// A skill of 35 with an improvement of 4 reads "35/+4". Without any skill the text is
		// fixed at "0/+0" and the improvement is not consulted.
		const std::wstring skill = stats.psiSkill > 0
			? std::to_wstring(stats.psiSkill) + L"/+" + std::to_wstring(soldier->getImprovement())
			: L"0/+0";
		const bool training = soldier->isInPsiTraining();
		_lstSoldiers->addRow(4, soldier->getDisplayName(false, NAME_LENGTH), strength, skill,
			lang.lookup(training ? "STR_YES" : "STR_NO").text());
		// The row was just added, so it is the last one, at index getRows() - 1.
		if (training)
			_lstSoldiers->setRowColor(_lstSoldiers->getRows() - 1, TRAINING_COLOR);
	}
	showRemaining();
}

AllocatePsiTrainingState::~AllocatePsiTrainingState() = default;

void AllocatePsiTrainingState::showRemaining()
{
	_txtRemaining->setText(game->getLanguage()->lookup("STR_REMAINING_PSI_LAB_CAPACITY").withArg(_free));
}

void AllocatePsiTrainingState::onOk(InputEvent *)
{
	game->popState();
}

void AllocatePsiTrainingState::onSoldierClick(InputEvent *action)
{
	if (action->getDetails()->button.button != SDL_BUTTON_LEFT)
		return;
	const unsigned row = _lstSoldiers->getSelectedRow();
	// A selected row beyond the soldiers, as with an empty list, is ignored, which keeps the at()
	// in toggle from throwing.
	if (row < _soldiers.size())
		toggle(row);
}

// Flips one soldier. Taking out always works; putting in needs a free place, and with the labs
// full the call returns with nothing changed. The cell text, row colour, _free and the soldier's
// flag have to change together, or the screen would disagree with the base.
void AllocatePsiTrainingState::toggle(size_t row)
{
	Soldier *soldier = _soldiers.at(row);
	const Language &lang = *game->getLanguage();
	const unsigned r = static_cast<unsigned>(row);
	if (soldier->isInPsiTraining())
	{
		_lstSoldiers->setCellText(r, 3, lang.lookup("STR_NO").text());
		_lstSoldiers->setRowColor(r, REMOVED_COLOR);
		++_free;
		soldier->setPsiTraining(false);
	}
	else if (inTraining(*_base) < _base->getAvailablePsiLabs())
	{
		_lstSoldiers->setCellText(r, 3, lang.lookup("STR_YES").text());
		_lstSoldiers->setRowColor(r, TRAINING_COLOR);
		--_free;
		soldier->setPsiTraining(true);
	}
	else
		return;
	showRemaining();
}

}
