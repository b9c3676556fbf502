/*
 * Scores a finished battle, shows the result and leads back to the world map. The constructor
 * builds the widgets first, then has MissionScoring do the scoring, and listLines() turns its
 * lines into rows and a total that is both booked and rated. The scoring object stays alive with
 * the screen because onOk() asks it which notices are due. The battle must last until onOk() has
 * collected its soldiers; after that it is deleted and the follow-up screens are pushed.
 */
#include "DebriefingState.h"
#include <string>
#include <vector>
#include "Basescape/Trade/ManageAlienContainmentState.h"
#include "Basescape/Trade/SellState.h"
#include "Battlescape/Battlefield.h"
#include "Battlescape/CombatUnit.h"
#include "CannotReequipState.h"
#include "Campaign/Base.h"
#include "Campaign/Campaign.h"
#include "Engine/Game.h"
#include "Engine/Language.h"
#include "Engine/Logger.h"
#include "Engine/Options.h"
#include "Engine/Screen.h"
#include "FrontEnd/ErrorMessageState.h"
#include "FrontEnd/MainMenuState.h"
#include "FrontEnd/SaveGameState.h"
#include "Geoscape/GeoscapeState.h"
#include "MissionScoring.h"
#include "NoContainmentState.h"
#include "PromotionsState.h"
#include "Resources/ResourcePack.h"
#include "Widgets/Cursor.h"
#include "Widgets/FpsCounter.h"
#include "Widgets/Text.h"
#include "Widgets/TextButton.h"
#include "Widgets/TextList.h"
#include "Widgets/Window.h"

namespace Orvane
{

namespace
{

const Uint8 TEXT_COLOR = 133, LIST_COLOR = 239, VALUE_COLOR = 138;
const int ROW_HEIGHT = 8, GAP = 5;

/// The world map below the screen, which must forget what scoring deletes; none in a test.
GeoscapeState *worldMapBelow()
{
	// Searches the whole state stack and takes the first state that is a world map, wherever it
	// stands.
	for (State *state : State::game->getStates())
		if (auto *map = dynamic_cast<GeoscapeState *>(state))
			return map;
	return nullptr;
}

}

DebriefingState::DebriefingState() : State(true)
{
	// The battle ran at its own display size, so the world map's size is restored before the
	// widgets are built and centred.
	Options::baseXResolution = Options::baseXGeoscape;
	Options::baseYResolution = Options::baseYGeoscape;
	if (game->getScreen() != nullptr)
		game->getScreen()->resetDisplay(false);
	if (game->getCursor() != nullptr)
		game->getCursor()->setVisible(true);

	_window = new Window(this, 320, 200, 0, 0);
	_btnOk = new TextButton(40, 12, 16, 180);
	_txtTitle = new Text(300, 17, 16, 8);
	_txtItem = new Text(180, 9, 16, 24);
	_txtQuantity = new Text(60, 9, 200, 24);
	_txtScore = new Text(55, 9, 270, 24);
	_txtRecovery = new Text(180, 9, 16, 60);
	_txtRating = new Text(200, 9, 64, 180);
	_lstStats = new TextList(290, 80, 16, 32);
	// Both lists start at the same place; listLines() moves this one below the score rows once
	// their number is known.
	_lstRecovery = new TextList(290, 80, 16, 32);
	_lstTotal = new TextList(290, 9, 16, 12);

	setPalette("PAL_GEOSCAPE", 0);
	add(_window);
	add(_btnOk);
	add(_txtTitle);
	add(_txtItem);
	add(_txtQuantity);
	add(_txtScore);
	add(_txtRecovery);
	add(_txtRating);
	add(_lstStats);
	add(_lstRecovery);
	add(_lstTotal);
	centerAllSurfaces();

	const Language &language = *game->getLanguage();
	_window->setColor(LIST_COLOR);
	_window->setBackground(game->getResourcePack()->getSurface("BACK01.SCR"));
	_btnOk->setColor(LIST_COLOR);
	_btnOk->setText(language.lookup("STR_OK"));
	_btnOk->setClickHandler(InputHandler(&DebriefingState::onOk), SDL_BUTTON_LEFT);
	_btnOk->setKeyPressHandler(InputHandler(&DebriefingState::onOk), Options::keyOk);
	_btnOk->setKeyPressHandler(InputHandler(&DebriefingState::onOk), Options::keyCancel);
	for (Text *text : {_txtTitle, _txtItem, _txtQuantity, _txtScore, _txtRecovery, _txtRating})
	{
		text->setColor(TEXT_COLOR);
		text->setSecondaryColor(TEXT_COLOR);
	}
	_txtTitle->setBig();
	_txtItem->setText(language.lookup("STR_LIST_ITEM"));
	_txtQuantity->setText(language.lookup("STR_QUANTITY_UC"));
	_txtQuantity->setAlign(2);
	_txtScore->setText(language.lookup("STR_SCORE"));
	for (TextList *list : {_lstStats, _lstRecovery})
	{
		list->setColor(LIST_COLOR);
		list->setSecondaryColor(VALUE_COLOR);
		list->setColumns(3, 224, 30, 64);
		list->setDot(true);
	}
	_lstTotal->setColor(TEXT_COLOR);
	_lstTotal->setSecondaryColor(TEXT_COLOR);
	_lstTotal->setColumns(2, 254, 64);
	_lstTotal->setDot(true);

	GeoscapeState *map = worldMapBelow();
	// The map may be null, and the same pointer serves two parameters of the scoring.
	_scoring = std::make_unique<MissionScoring>(*game->getCampaign(), *game->getRuleset(), &language, map, map);
	_scoring->scoreMission();
	_txtTitle->setText(language.lookup(_scoring->getTitle()));
	_txtRecovery->setText(language.lookup(_scoring->getRecoveryHeading()));

	// The order matters: scoreMission() produces the lines, listLines() sums them, and only then
	// is there a total to book and rate.
	const int total = listLines();
	_scoring->bookActivity(total);
	Log(LOG_INFO) << "Debriefing: " << _scoring->getTitle() << ", total " << total;
	_txtRating->setText(language.lookup("STR_RATING").withArg(language.lookup(MissionScoring::ratingKey(total))));

	game->getResourcePack()->playMusic("GMMARS");
	if (game->getCursor() != nullptr)
		game->getCursor()->setColor(252);
	if (game->getFpsCounter() != nullptr)
		game->getFpsCounter()->setColor(252);
}

DebriefingState::~DebriefingState()
{
	// After OK the campaign has no battle left, so this acts only when the game quits with the
	// screen still open. A null game is allowed for.
	Campaign *campaign = game != nullptr ? game->getCampaign() : nullptr;
	if (game != nullptr && game->isQuitRequested() && campaign != nullptr && campaign->getBattle() != nullptr)
		campaign->setBattle(nullptr);
}

// Stacks the blocks by their row counts. With the score list at 32, three score rows and two
// recovery rows, the heading goes to 32 + 24 + 5 = 61, the recovery list to 69 and the total to 69
// + 16 + 5 = 90. Without recovery rows the total itself goes to 61.
int DebriefingState::listLines()
{
	const Language &language = *game->getLanguage();
	int total = 0, statRows = 0, recoveryRows = 0;
	for (const StatLine &line : _scoring->getStatLines())
	{
		// A line with quantity 0 is left out of the total as well as the lists, so the total
		// always matches the rows shown.
		if (line.quantity == 0)
			continue;
		// Code 1 switches a cell to the second colour: both numbers stand out.
		const std::wstring quantity = L"\x01" + std::to_wstring(line.quantity) + L"\x01";
		const std::wstring score = L"\x01" + std::to_wstring(line.score);
		TextList *list = line.recovery ? _lstRecovery : _lstStats;
		list->addRow(3, language.lookup(line.item).text(), quantity, score);
		(line.recovery ? recoveryRows : statRows) += ROW_HEIGHT;
		total += line.score;
	}
	_lstTotal->addRow(2, language.lookup("STR_TOTAL_UC").text(), std::to_wstring(total));

	if (recoveryRows == 0)
	{
		_txtRecovery->setText(L"");
		_lstTotal->setY(_lstStats->getY() + statRows + GAP);
	}
	else
	{
		// Each position is derived from the widget above it, so the three calls must stay in this
		// order. Reading getY() also keeps the shift that centring gave the score list.
		_txtRecovery->setY(_lstStats->getY() + statRows + GAP);
		_lstRecovery->setY(_txtRecovery->getY() + ROW_HEIGHT);
		_lstTotal->setY(_lstRecovery->getY() + recoveryRows + GAP);
	}
	return total;
}

// Pushes the follow-up screens in reverse: the last one pushed is on top and is seen first, so a
// save comes before the notices and the promotions come last. popState() must leave this object
// alive until the method returns, because _scoring and getPalette() are still used after it.
void DebriefingState::onOk(InputEvent *)
{
	Campaign *campaign = game->getCampaign();
	// By id: the soldiers of a lost craft are gone and the dead left their base.
	std::vector<Soldier *> participants;
	if (Battlefield *battle = campaign->getBattle())
	{
		for (const CombatUnit *unit : battle->getUnits())
		{
			// The original faction counts, so a soldier who changed sides during the battle is
			// still a participant.
			if (unit->getOriginalFaction() != CombatUnit::FACTION_PLAYER)
				continue;
			if (Soldier *soldier = campaign->findSoldierById(unit->getId()))
				participants.push_back(soldier);
		}
	}
	// Deletes the battle with its units, so the participants must have been collected by now.
	campaign->setBattle(nullptr);
	game->popState();
	// With the month count at -1 there is no world map to return to: the main menu follows,
	// without notices or a save.
	if (campaign->getMonthsPassed() == -1)
	{
		MainMenuState::returnToMenu();
		return;
	}

	Base *base = _scoring->getBase();
	// A lost base skips the notices, but the save below still happens.
	if (!_scoring->getBaseLost())
	{
		if (campaign->promoteSoldiers(participants))
			game->pushState(new PromotionsState());
		if (!_scoring->getMissingItems().empty())
			game->pushState(new CannotReequipState(_scoring->getMissingItems()));
		const Language &language = *game->getLanguage();
		// Missing containment takes precedence over exceeded containment, so at most one of the
		// two notices is opened.
		if (_scoring->getNoContainment())
			game->pushState(new NoContainmentState());
		else if (_scoring->getContainmentExceeded() && base != nullptr)
		{
			game->pushState(new ManageAlienContainmentState(base, SellState::ORIGIN_BATTLE));
			// Pushed after the management screen, so the message lies on top and closing it
			// uncovers the screen where the player can act.
			game->pushState(new ErrorMessageState(
				language.lookup("STR_CONTAINMENT_EXCEEDED").withArg(base->getName(&language)).text(), getPalette(),
				TEXT_COLOR, "BACK01.SCR", 0));
		}
		// Full stores wait while containment is exceeded, so the player is not sent to both
		// screens at once.
		if (!_scoring->getContainmentExceeded() && Options::storageLimitsEnforced && base != nullptr &&
			base->storesOverfull())
		{
			game->pushState(new SellState(base, SellState::ORIGIN_BATTLE));
			game->pushState(new ErrorMessageState(
				language.lookup("STR_STORAGE_EXCEEDED").withArg(base->getName(&language)).text(), getPalette(),
				TEXT_COLOR, "BACK01.SCR", 0));
		}
	}
	// An ironman campaign is saved whatever the autosave option says, and only one save is pushed.
	if (campaign->isIronman())
		game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::Ironman, getPalette()));
	else if (Options::autosave)
		game->pushState(new SaveGameState(ScreenOrigin::WorldMap, SaveKind::AutoWorldMap, getPalette()));
}

}
