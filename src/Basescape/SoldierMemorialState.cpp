/*
 * Lists the dead from the end of the campaign's list to its start and sums up soldiers recruited
 * and lost. Everything is read in the constructor and nothing refreshes it later. A row number
 * counts from the newest death, and onSoldierClick() passes it on unchanged, because
 * SoldierInfoState turns it into a list position itself. The constructor changes the music and
 * onOk() changes it again on the way out.
 */
#include "SoldierMemorialState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/DeathRecord.h"
#include "Campaign/Soldier.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "Resources/ResourcePack.h"
#include "SoldierInfoState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 COLOR = 218, SECOND_COLOR = 208, ROW_COLOR = 246;
const int BACKGROUND_BLOCK = 7;
const size_t NAME_LIMIT = 20;

}

SoldierMemorialState::SoldierMemorialState() : State(true)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(288, 16, 16, 176);
	_txtTitle = new Text(310, 17, 5, 8);
	_txtName = new Text(114, 9, 16, 36);
	_txtRank = new Text(102, 9, 130, 36);
	// The month is written out in full: the date takes room from the rank, and its heading
	// moves with it.
	_txtDate = new Text(90, 9, 190, 36);
	_txtRecruited = new Text(150, 9, 16, 24);
	_txtLost = new Text(150, 9, 160, 24);
	_lstSoldiers = new TextList(288, 120, 8, 44);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtName);
	add(_txtRank);
	add(_txtDate);
	add(_txtRecruited);
	add(_txtLost);
	add(_lstSoldiers);
	centerAllSurfaces();

	ResourcePack *pack = game->getResourcePack();
	pack->playMusic("GMLOSE");
	const Language *language = game->getLanguage();

	_window->setColor(COLOR);
	_window->setBackground(pack->getSurface("BACK02.SCR"));

	_btnOk->setColor(COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&SoldierMemorialState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&SoldierMemorialState::onOk), Options::keyCancel);

	_txtTitle->setColor(COLOR);
	_txtTitle->setBig();
	_txtTitle->setAlign(1);
	_txtTitle->setText(language->lookup("STR_MEMORIAL"));

	_txtName->setColor(COLOR);
	_txtName->setText(language->lookup("STR_NAME_UC"));
	_txtRank->setColor(COLOR);
	_txtRank->setText(language->lookup("STR_RANK"));
	_txtDate->setColor(COLOR);
	_txtDate->setText(language->lookup("STR_DATE_UC"));

	Campaign *campaign = game->getCampaign();
	// Without a campaign the reference needs something lasting to bind to, and the screen then
	// opens with no rows and totals of 0. It is static and must stay empty.
	static std::vector<Soldier *> noDead;
	const std::vector<Soldier *> &dead = campaign != nullptr ? *campaign->getDeadSoldiers() : noDead;
	// The total is worked out, not stored: the dead plus the soldiers of each base. With 3 dead
	// and bases of 8 and 5 it shows 16.
	int64_t recruited = static_cast<int64_t>(dead.size());
	if (campaign != nullptr)
		for (const Base *base : *campaign->getBases())
			recruited += base->getTotalSoldiers();

	_txtRecruited->setColor(COLOR);
	_txtRecruited->setSecondaryColor(SECOND_COLOR);
	_txtRecruited->setText(language->lookup("STR_SOLDIERS_RECRUITED").withArg(std::to_wstring(recruited)));
	_txtLost->setColor(COLOR);
	_txtLost->setSecondaryColor(SECOND_COLOR);
	_txtLost->setText(language->lookup("STR_SOLDIERS_LOST").withArg(std::to_wstring(dead.size())));

	_lstSoldiers->setColor(ROW_COLOR);
	_lstSoldiers->setArrowColor(COLOR);
	// The widths add up to 280, which with the margin of 8 fills the list's 288. They also fix the
	// headings: names start at 8 + 8 = 16, ranks at 16 + 114 = 130, and the day at 130 + 60 = 190,
	// where one heading covers day, month and year.
	_lstSoldiers->setColumns(5, 114, 60, 28, 54, 24);
	// The longest names take two lines.
	_lstSoldiers->setWordWrap(true);
	_lstSoldiers->setSelectable(true);
	_lstSoldiers->setBackground(_window);
	_lstSoldiers->setLeftMargin(8);
	_lstSoldiers->setClickHandler(InputHandler(&SoldierMemorialState::onSoldierClick), SDL_BUTTON_LEFT);

	// The order must stay the exact reverse of the list, without skipping anyone, or a click would
	// open the details of someone else.
	for (auto it = dead.rbegin(); it != dead.rend(); ++it)
	{
		const Soldier *soldier = *it;
		std::wstring day, month, year;
		// A soldier without a death record still gets a row, with the three date cells empty, so
		// row numbers keep matching the list.
		if (const DeathRecord *death = soldier->getDeath())
		{
			const GameClock &when = death->getTime();
			day = when.getDayString(language);
			month = language->lookup(when.getMonthString());
			year = std::to_wstring(when.getYear());
		}
		_lstSoldiers->addRow(5, soldier->getDisplayName(false, NAME_LIMIT), std::wstring(language->lookup(soldier->getRankWord())),
			day, month, year);
	}
}

SoldierMemorialState::~SoldierMemorialState() = default;

void SoldierMemorialState::onOk(InputEvent *)
{
	game->popState();
	// The memorial's track would otherwise play on after the screen has closed; a new way of
	// leaving has to do this too.
	game->getResourcePack()->playMusic("GMGEO", true);
}

void SoldierMemorialState::onSoldierClick(InputEvent *)
{
	const unsigned row = _lstSoldiers->getSelectedRow();
	// The test drops a click that selects no existing row. The null base is what makes the details
	// screen use the dead and stay read-only.
	if (row < _lstSoldiers->getRows())
		game->pushState(new SoldierInfoState(nullptr, row));
}

}
