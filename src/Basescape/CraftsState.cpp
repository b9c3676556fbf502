/*
 * Lists the crafts of a base and leads on to one craft's screen or, on leaving, to the sale of
 * surplus stores. The constructor sets up the widgets and fixed texts, while init fills the rows
 * in the order of the base's craft vector. A selected row is therefore the craft's index, and
 * onSelectCraft passes it on as such.
 */
#include "CraftsState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Campaign/Craft.h"
#include "Campaign/CraftWeapon.h"
#include "CraftInfoState.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Options.h"
#include "FrontEnd/ErrorMessageState.h"
#include "Resources/ResourcePack.h"
#include "Rules/RuleCraft.h"
#include "Trade/SellState.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

// MESSAGE_COLOR and MESSAGE_BLOCK belong to the storage message that onOk opens, not to this
// screen, so they stay separate from the frame's values even where the numbers agree.
const Uint8 FRAME_COLOR = 241, LIST_COLOR = 218, MESSAGE_COLOR = 241;
const int BACKGROUND_BLOCK = 3, MESSAGE_BLOCK = 0;

}

CraftsState::CraftsState(Base *base) : State(true), _base(base)
{
	_window = new Window(this, 320, 200, 0, 0, POPUP_NONE);
	_btnOk = new TextButton(288, 16, 16, 176);
	_txtTitle = new Text(298, 17, 16, 8);
	_txtBase = new Text(298, 17, 16, 24);
	_txtName = new Text(94, 9, 16, 40);
	_txtStatus = new Text(50, 9, 110, 40);
	_txtWeapons = new Text(50, 17, 160, 40);
	_txtCrew = new Text(58, 9, 210, 40);
	_txtTanks = new Text(46, 9, 268, 40);
	_lstCrafts = new TextList(288, 118, 8, 58);

	setPalette("PAL_BASESCAPE", BACKGROUND_BLOCK);

	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtBase);
	add(_txtName);
	add(_txtStatus);
	add(_txtWeapons);
	add(_txtCrew);
	add(_txtTanks);
	add(_lstCrafts);
	centerAllSurfaces();

	const Language *language = game->getLanguage();
	_window->setColor(FRAME_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK14.SCR"));

	_btnOk->setColor(LIST_COLOR);
	_btnOk->setText(language->lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&CraftsState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&CraftsState::onOk), Options::keyCancel);

	for (Text *title : {_txtTitle, _txtBase})
	{
		title->setColor(FRAME_COLOR);
		title->setBig();
	}
	_txtTitle->setText(language->lookup("STR_INTERCEPTION_CRAFT"));
	_txtBase->setText(language->lookup("STR_BASE_").withArg(_base->getName(language)));

	const std::pair<Text *, const char *> headings[] = {{_txtName, "STR_NAME_UC"}, {_txtStatus, "STR_STATUS"},
		{_txtWeapons, "STR_WEAPON_SYSTEMS"}, {_txtCrew, "STR_CREW"}, {_txtTanks, "STR_HWPS"}};
	for (const auto &heading : headings)
	{
		heading.first->setColor(FRAME_COLOR);
		heading.first->setText(language->lookup(heading.second));
	}
	_txtWeapons->setWordWrap(true);

	_lstCrafts->setColor(LIST_COLOR);
	_lstCrafts->setArrowColor(FRAME_COLOR);
	// The widths add up to 280, which with the margin of 8 fills the list's 288. The name starts
	// at 8 + 8 = 16, the status at 16 + 94 = 110 and the tanks at 268, each level with its
	// heading.
	_lstCrafts->setColumns(5, 94, 68, 44, 46, 28);
	_lstCrafts->setSelectable(true);
	_lstCrafts->setBackground(_window);
	_lstCrafts->setLeftMargin(8);
	_lstCrafts->setClickHandler(InputHandler(&CraftsState::onSelectCraft), SDL_BUTTON_LEFT);
}

CraftsState::~CraftsState() = default;

void CraftsState::init()
{
	State::init();
	_lstCrafts->clearList();
	const Language *language = game->getLanguage();
	for (const Craft *craft : *_base->getCrafts())
	{
		// Empty slots are null entries in the craft's weapon vector, so only the others count. One
		// weapon on a craft with two slots gives "1/2", and a craft whose rules allow none gives
		// "0/0" without its vector being read.
		int armed = 0;
		if (craft->getRules()->getWeapons() > 0)
			for (const CraftWeapon *weapon : *craft->getWeapons())
				armed += weapon != nullptr ? 1 : 0;
		const std::wstring weapons = std::to_wstring(armed) + L"/" + std::to_wstring(craft->getRules()->getWeapons());
		// The status is itself a language key: the same value is looked up for display here and
		// compared with Craft::OUT in onSelectCraft.
		_lstCrafts->addRow(5, craft->getName(language), language->lookup(craft->getStatus()).text(), weapons,
			std::to_wstring(craft->getNumSoldiers()), std::to_wstring(craft->getVehicles()->size()));
	}
}

// The list is closed first, so that the sale screen takes its place instead of lying on top of it.
// The tests after that run in order, with the null campaign ruled out before its months are read.
void CraftsState::onOk(InputEvent *)
{
	game->popState();
	const Campaign *campaign = game->getCampaign();
	// The quick battle's set-up game has no stores to keep within limits.
	if (campaign == nullptr || campaign->getMonthsPassed() <= -1 || !Options::storageLimitsEnforced ||
		!_base->storesOverfull(0))
		return;
	// The sale goes in first and the message after it, so the player reads the message on top and
	// finds the sale beneath on closing it.
	game->pushState(new SellState(_base, SellState::ORIGIN_BASE));
	const Language *language = game->getLanguage();
	game->pushState(new ErrorMessageState(language->lookup("STR_STORAGE_EXCEEDED").withArg(_base->getName(language)),
		_palette, MESSAGE_COLOR, "BACK01.SCR", MESSAGE_BLOCK));
}

// The bounds test must precede the status test, which indexes the vector. A craft that is out does
// not open, and its row stays without effect.
void CraftsState::onSelectCraft(InputEvent *)
{
	const unsigned row = _lstCrafts->getSelectedRow();
	const std::vector<Craft *> &crafts = *_base->getCrafts();
	if (row >= crafts.size() || crafts[row]->getStatus() == Craft::OUT)
		return;
	game->pushState(new CraftInfoState(_base, row));
}

}
