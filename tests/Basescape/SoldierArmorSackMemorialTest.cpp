/*
 * Checks how armour moves between a soldier and the stores, how a soldier is sacked, and what the
 * memorial lists. The tests put soldiers into the fixture's camp, open a screen over a blank
 * state, act on it through clicks and keys, and then look at the stock, the soldier list and the
 * state now on top. Finding the blank state there means that the screen closed itself. Sacking is
 * tested both from the soldier screen, which has to move on to the next soldier, and with the sack
 * screen opened alone.
 */
#include "SoldierScreensFixture.h"
#include "Basescape/SackSoldierState.h"
#include "Basescape/SoldierArmorState.h"
#include "Basescape/SoldierMemorialState.h"
#include "Rules/RuleArmor.h"
#include "Widgets/TextButton.h"

using namespace Orvane;
using namespace Orvane::Testing;

namespace
{

struct SoldierArmorSackMemorialTest : SoldierScreenTest
{
	SoldierArmorState *armour(size_t index) { return show(new SoldierArmorState(camp, index)); }
	// Reads one column from top to bottom. A cell that does not exist becomes "(none)", which
	// keeps it apart from a cell whose text is empty.
	static std::vector<std::wstring> rows(const TextList *list, unsigned column)
	{
		std::vector<std::wstring> out;
		for (unsigned r = 0; r < list->getRows(); ++r)
		{
			const Text *cell = list->getCell(r, column);
			out.push_back(cell != nullptr ? cell->getText() : L"(none)");
		}
		return out;
	}
	/// Chooses the armour of that type on a fresh armour screen for the soldier.
	void wear(size_t index, const std::string &type)
	{
		SoldierArmorState *screen = armour(index);
		// Looks the armour up by its type, as its row changes with the stock. Entry r of getArmors
		// belongs to row r of the list. If the type is not offered the test is marked as failed,
		// but goes on with the screen still open.
		for (unsigned r = 0; r < screen->getArmors().size(); ++r)
		{
			if (screen->getArmors()[r]->getType() == type)
			{
				clickRow(*screen, screen->getList(), r);
				return;
			}
		}
		ADD_FAILURE() << type << " is not offered";
	}
};

TEST_F(SoldierArmorSackMemorialTest, TheArmoursInStockAndThoseThatNeedNoItem)
{
	// The soldier wears a SUIT while the stores hold none, so a SUIT row would show that worn
	// armour is wrongly counted as stock.
	Soldier *soldier = addSoldier(L"Ada Lindqvist-Harrowgate", nullptr, "SUIT");
	// The title must show the plain name, without this suffix.
	soldier->setStatString(L"Sn");
	camp->getItems()->addItem("VEST_ITEM", 3);
	SoldierArmorState *screen = armour(0);
	EXPECT_EQ(screen->getTitle()->getText(), text("STR_SELECT_ARMOR_FOR_SOLDIER", L"Ada Lindqvist-Harrowgate"));
	// No suit in the stores (the one worn does not count); the rovers' hull names no item.
	// The armours that need no item come first in the rules' order.
	EXPECT_EQ(rows(screen->getList(), 0), (std::vector<std::wstring>{tr("STR_NONE_UC"), L"CAPE", L"VEST"}));
	EXPECT_EQ(rows(screen->getList(), 1), (std::vector<std::wstring>{L"(none)", L"(none)", L"3"}));
	game->popState();

	// At -1 months the vest is still offered, but a dash takes the place of its count.
	campaign->setMonthsPassed(-1);
	EXPECT_EQ(rows(armour(0)->getList(), 1), (std::vector<std::wstring>{L"(none)", L"(none)", L"-"}));
	game->popState();

	// Nothing in stock and no armour without an item: only Cancel.
	camp->getItems()->removeItem("VEST_ITEM", 3);
	// Ties the two free armours to an item that is not in stock, which takes away the last rows
	// that need no stores.
	for (const char *type : {"STR_NONE_UC", "CAPE"})
		rules()->getArmor(type)->load(YAML::Load("storeItem: SUIT_ITEM"));
	screen = armour(0);
	EXPECT_EQ(screen->getList()->getRows(), 0u);
	key(*screen, Options::keyCancel);
	EXPECT_NE(topAs<BlankState>(), nullptr);
}

TEST_F(SoldierArmorSackMemorialTest, ArmourPutOnComesFromTheStoresAndGoesBack)
{
	Soldier *soldier = addSoldier(L"Ada");
	camp->getItems()->addItem("SUIT_ITEM", 2);
	camp->getItems()->addItem("VEST_ITEM", 1);
	// The stock expected after each choice, starting from 2 suits and 1 vest. Choosing the suit
	// twice leaves 1, as the worn one goes back before or as the new one is taken. The vest then
	// returns the suit (2) and uses up the only vest (0), and the cape returns the vest without
	// taking anything.
	const struct
	{
		const char *choice;
		int suits, vests;
	} steps[] = {
		{"SUIT", 1, 1},
		{"SUIT", 1, 1},
		{"VEST", 2, 0},
		{"CAPE", 2, 1},
		{"STR_NONE_UC", 2, 1},
	};
	for (const auto &s : steps)
	{
		wear(0, s.choice);
		EXPECT_EQ(soldier->getArmor()->getType(), s.choice);
		EXPECT_EQ(stock("SUIT_ITEM"), s.suits) << s.choice;
		EXPECT_EQ(stock("VEST_ITEM"), s.vests) << s.choice;
		EXPECT_NE(topAs<BlankState>(), nullptr) << "the choice closes the screen";
	}

	// At -1 months a change of armour leaves the stores alone: both counts stay as the steps above
	// left them, though a suit and then a vest are put on.
	campaign->setMonthsPassed(-1);
	wear(0, "SUIT");
	wear(0, "VEST");
	EXPECT_EQ(soldier->getArmor()->getType(), "VEST");
	EXPECT_EQ(stock("SUIT_ITEM"), 2);
	EXPECT_EQ(stock("VEST_ITEM"), 1);
}

TEST_F(SoldierArmorSackMemorialTest, AnArmourThatNamesNoItemGivesNothingBack)
{
	addSoldier(L"Ada", nullptr, "ROVER_HULL");
	camp->getItems()->addItem("VEST_ITEM", 1);
	wear(0, "VEST");
	EXPECT_EQ(camp->getItems()->getContents().count(""), 0u);
	// The new armour is still paid for from the stores: 1 - 1 = 0.
	EXPECT_EQ(stock("VEST_ITEM"), 0);
}

TEST_F(SoldierArmorSackMemorialTest, SackingReturnsTheArmourAndTheLastClosesTheSoldierScreen)
{
	addSoldier(L"Ada", nullptr, "SUIT");
	addSoldier(L"Bo");
	addSoldier(L"Cy", nullptr, "CAPE");
	auto *info = show(new SoldierInfoState(camp, 0));
	press(*info, info->getSackButton());
	auto *sack = topAs<SackSoldierState>();
	ASSERT_NE(sack, nullptr);
	// Cancel must leave all three soldiers in place, as the sackings below count on starting from
	// Ada.
	press(*sack, sack->getCancelButton());
	settle();
	EXPECT_EQ(camp->getSoldiers()->size(), 3u);

	const struct
	{
		const wchar_t *shownAfter;
		int suits;
	} sackings[] = {{L"Bo", 1}, {L"Cy", 1}};
	// The soldier screen stays open and keeps index 0, so whoever moves up into that place is
	// shown next. Ada's suit brings the stock to 1; Bo's armour adds no suit, so it stays 1.
	for (const auto &s : sackings)
	{
		press(*info, info->getSackButton());
		key(*topAs<SackSoldierState>(), Options::keyOk);
		settle();
		ASSERT_EQ(topAs<SoldierInfoState>(), info);
		EXPECT_EQ(info->getSoldier()->getName(), s.shownAfter);
		EXPECT_EQ(stock("SUIT_ITEM"), s.suits);
	}
	ASSERT_EQ(camp->getSoldiers()->size(), 1u);
	press(*info, info->getSackButton());
	press(*topAs<SackSoldierState>(), topAs<SackSoldierState>()->getOkButton());
	settle();
	EXPECT_TRUE(camp->getSoldiers()->empty());
	EXPECT_EQ(stock("STR_NONE"), 0) << "an armour that needs no item leaves nothing";
	EXPECT_NE(topAs<BlankState>(), nullptr) << "the soldier screen closed itself";

	// The others keep their order.
	for (const wchar_t *n : {L"Dee", L"Eve", L"Fay"})
		addSoldier(n);
	// Sacks from the middle, with no soldier screen below: removing index 1 takes Eve out and
	// moves Fay from 2 to 1.
	show(new SackSoldierState(camp, 1));
	press(*topAs<SackSoldierState>(), topAs<SackSoldierState>()->getOkButton());
	ASSERT_EQ(camp->getSoldiers()->size(), 2u);
	EXPECT_EQ(camp->getSoldiers()->at(0)->getName(), L"Dee");
	EXPECT_EQ(camp->getSoldiers()->at(1)->getName(), L"Fay");

	// An armour that names no item (a mod's, worn through a save) gives nothing back.
	camp->getSoldiers()->at(0)->setArmor(rules()->getArmor("ROVER_HULL"));
	show(new SackSoldierState(camp, 0));
	press(*topAs<SackSoldierState>(), topAs<SackSoldierState>()->getOkButton());
	EXPECT_EQ(camp->getItems()->getContents().count(""), 0u);
}

TEST_F(SoldierArmorSackMemorialTest, AnEmptyMemorialCountsTheSoldiersOfEveryBase)
{
	addSoldier(L"Ada");
	addSoldier(L"Bo");
	Base *other = loadBase(betaBase());
	campaign->getBases()->push_back(other);
	other->getSoldiers()->push_back(makeSoldier(L"Cy"));
	// A soldier still on the way counts as recruited: Ada and Bo here, Cy in the other base and
	// Dee in the transfer make 4.
	auto *coming = new Transfer(24);
	coming->setSoldier(makeSoldier(L"Dee"));
	other->getTransfers()->push_back(coming);
	auto *memorial = show(new SoldierMemorialState());
	EXPECT_EQ(game->getResourcePack()->getCurrentMusic(), "GMLOSE");
	EXPECT_EQ(memorial->getList()->getRows(), 0u);
	EXPECT_EQ(memorial->getLostText()->getText(), text("STR_SOLDIERS_LOST", L"0"));
	EXPECT_EQ(memorial->getRecruitedText()->getText(), text("STR_SOLDIERS_RECRUITED", L"4"));
	key(*memorial, Options::keyCancel);
	EXPECT_NE(topAs<BlankState>(), nullptr);
	// Leaving the memorial has to change the music back, since opening it switched to GMLOSE.
	EXPECT_EQ(game->getResourcePack()->getCurrentMusic(), "GMGEO");
}

TEST_F(SoldierArmorSackMemorialTest, TheDeadNewestFirstWithTheirDates)
{
	addSoldier(L"Ada");
	addDead(L"Dee", 1, 3, 2030, 1);
	addDead(L"Eve Lindqvist-Harrowgate", 22, 9, 2031, 5);
	campaign->getDeadSoldiers()->back()->setStatString(L"Sn");
	auto *memorial = show(new SoldierMemorialState());
	EXPECT_EQ(memorial->getLostText()->getText(), text("STR_SOLDIERS_LOST", L"2"));
	// The dead count as recruited too: one living soldier and two dead make 3.
	EXPECT_EQ(memorial->getRecruitedText()->getText(), text("STR_SOLDIERS_RECRUITED", L"3"));
	TextList *list = memorial->getList();
	ASSERT_EQ(list->getRows(), 2u);
	// The columns are name, rank, day, month and year. Eve was added last and must come first, and
	// her stat string must not show beside her name.
	const std::vector<std::wstring> newest = {L"Eve Lindqvist-Harrowgate", tr("STR_COMMANDER"), text("STR_DATE_SECOND", L"22"),
		tr("STR_SEP"), L"2031"};
	const std::vector<std::wstring> oldest = {L"Dee", tr("STR_SQUADDIE"), text("STR_DATE_FIRST", L"1"), tr("STR_MAR"), L"2030"};
	for (unsigned c = 0; c < 5; ++c)
	{
		EXPECT_EQ(list->getCell(0, c)->getText(), newest[c]) << c;
		EXPECT_EQ(list->getCell(1, c)->getText(), oldest[c]) << c;
		EXPECT_EQ(list->getCell(0, c)->getColor(), 246) << c;
	}
	clickRow(*memorial, list, 0);
	settle();
	auto *info = topAs<SoldierInfoState>();
	ASSERT_NE(info, nullptr);
	// Row 0 is the last entry of the dead, so the click has to turn the row number round before it
	// picks the soldier.
	EXPECT_EQ(info->getSoldier(), campaign->getDeadSoldiers()->back());
	EXPECT_EQ(game->getResourcePack()->getCurrentMusic(), "GMLOSE") << "the details keep the memorial's music";
}

}
